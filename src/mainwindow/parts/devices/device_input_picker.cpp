// The Input picker: rebuilding it from the capture devices, choosing a row, storing the selection and the
// kernel-streaming probe with its fall-back to the shared-mode twin.
#include <QCoreApplication>
#include <QLabel>
#include <QStandardItemModel>
#include <QVariantList>

#include <exception>

#include "common/diagnostics.h"
#include "common/qt_text/placeholders.h"
#include "mainwindow/parts/devices/device_input_picker.h"
#include "mainwindow/parts/devices/device_selection.h"
#include "mainwindow/parts/devices/device_selection_internal.h"
#include "pipeline/pipeline_rates.h"
#include "views/base/views_module.h"
#include "views/selector/cascading_combo.h"

namespace kvr::gui {

namespace {

// One row of the rebuilt picker.
struct InputRow {
    QString text;
    QVariantList data;  // (device index, input channels, Torvu flag, rate; 0 on a disabled row)
    QString variant_key;
    bool enabled = true;
};

// Row positions the choice picks from, -1 for none.
struct RowChoice {
    int new_torvu = -1, any_torvu = -1, new_orv = -1, any_orv = -1, exact = -1, by_name = -1, default_input = -1;
};

// Which name of a host API list equals `wanted`, trimmed and lower-cased; none.
std::optional<std::size_t> host_api_named(const std::vector<audio::HostApiInfo>& apis, std::string_view wanted) {
    const std::string key = device_key_text(wanted);
    for (std::size_t i = 0; i < apis.size(); ++i)
        if (device_key_text(apis[i].name) == key) return i;
    return std::nullopt;
}

std::string host_api_name_of(const std::vector<audio::HostApiInfo>& apis, int host_api) {
    return host_api >= 0 && host_api < static_cast<int>(apis.size()) ? apis[static_cast<std::size_t>(host_api)].name
                                                                     : std::string();
}

bool contains_text(const std::string& haystack, std::string_view needle) {
    return haystack.find(needle) != std::string::npos;
}

// The device listed by a row, as the choice rules see it.
struct ListedDevice {
    const audio::DeviceInfo& info;
    bool torvu;
    bool orv;
    bool is_new;    // its key was not listed at the previous rebuild
    QString label;  // the base label: name, channels, short board id
};

// The previous choice: the device name without the row's suffixes, and its rate (0 without a name).
struct PreviousChoice {
    std::string name;
    int rate = 0;
};

// Appends the rows of one device (one per rate, or one greyed row) and notes the choice positions they hold.
void add_device_rows(std::vector<InputRow>& rows, RowChoice& choice, const ListedDevice& d,
                     const std::vector<int>& rates, const PreviousChoice& previous, int default_input) {
    const QVariant index = d.info.index, channels = d.info.max_input_channels;
    if (rates.empty()) {
        rows.push_back({d.label + QCoreApplication::translate("MainWindow", "  — unsupported sample rate"),
                        {index, channels, d.torvu, 0},
                        QString(),
                        false});
        return;
    }
    for (std::size_t r = 0; r < rates.size(); ++r) {
        const int position = static_cast<int>(rows.size());
        rows.push_back({d.label + QStringLiteral(" · %1 kHz").arg(rates[r] / 1000),
                        {index, channels, d.torvu, rates[r]},
                        rates.size() > 1 ? d.label : QString(),
                        true});
        if (r == 0 && d.torvu) {
            if (choice.any_torvu < 0) choice.any_torvu = position;
            if (d.is_new) choice.new_torvu = position;
        }
        if (r == 0 && d.orv) {
            if (choice.any_orv < 0) choice.any_orv = position;
            if (d.is_new) choice.new_orv = position;
        }
        if (!previous.name.empty() && previous.name == d.info.name) {
            if (rates[r] == previous.rate) choice.exact = position;
            if (choice.by_name < 0) choice.by_name = position;
        } else if (r == 0 && default_input >= 0 && d.info.index == default_input) {
            choice.default_input = position;
        }
    }
}

// Adds the rows to the (cleared) picker, greys the disabled ones and makes the chosen row current: the first
// of the choice order that exists, else the first enabled row, else what the picker left.
void fill_picker(views::CascadingComboBox& combo, const std::vector<InputRow>& rows, const RowChoice& choice) {
    for (const InputRow& row : rows) {
        combo.addItem(row.text, row.data);
        if (!row.variant_key.isEmpty()) combo.setItemData(combo.count() - 1, row.variant_key, views::VariantKeyRole);
    }
    if (auto* model = qobject_cast<QStandardItemModel*>(combo.model()))
        for (int i = 0; i < static_cast<int>(rows.size()); ++i)
            if (QStandardItem* item = model->item(i)) item->setEnabled(rows[static_cast<std::size_t>(i)].enabled);
    int chosen = -1;
    for (int candidate : {choice.new_torvu, choice.new_orv, choice.exact, choice.by_name, choice.any_torvu,
                          choice.any_orv, choice.default_input})
        if (chosen < 0 && candidate >= 0) chosen = candidate;
    for (int i = 0; chosen < 0 && i < static_cast<int>(rows.size()); ++i)
        if (rows[static_cast<std::size_t>(i)].enabled) chosen = i;
    if (chosen >= 0) combo.setCurrentIndex(chosen);
}

}  // namespace

InputPicker::InputPicker(DeviceCommon& common) : common_(common) {}

SelectedCaptureDevice InputPicker::selected_capture_device() const {
    return {input_device_idx_,      input_device_name_, input_device_channels_,
            input_device_is_torvu_, input_device_rate_, input_device_fallback_};
}

std::vector<int> InputPicker::_input_supported_rates(int device_idx) const {
    audio::StreamParameters params{device_idx, 0, audio::SampleFormat::Float32, 0.0, nullptr};
    try {
        for (const audio::DeviceInfo& d : common_.backend().devices())
            if (d.index == device_idx) {
                params.channel_count = d.max_input_channels;
                params.suggested_latency = d.default_low_input_latency;
            }
    } catch (...) {  // the checks below refuse an unknown device
    }
    auto extra = platform::raw_input_extra_settings_for(common_.environment.os);
#if defined(__APPLE__)
    if (extra) params.host_api_specific_stream_info = &extra->stream_info;
#endif
    (void)extra;
    std::vector<int> rates;
    for (int rate : processors::PIPELINE_SAMPLE_RATES)
        for (audio::SampleFormat format : {audio::SampleFormat::Float32, audio::SampleFormat::Int32}) {
            params.sample_format = format;
            bool accepted = false;
            try {
                accepted = common_.backend().is_format_supported(params, std::nullopt, rate).first;
            } catch (...) {  // a failing check is a refusal
            }
            if (accepted) {
                rates.push_back(rate);
                break;
            }
        }
    return rates;
}

void InputPicker::populate_input_devices() {
    views::CascadingComboBox* combo = common_.widgets.input_combo;
    if (!combo) return;
    combo->blockSignals(true);
    combo->clear();
    const auto [apis, devices, error] = common_.query_devices();
    if (!error.empty())
        return common_.report_query_failure(
            combo, QT_TRANSLATE_NOOP("MainWindow", "Could not list audio input devices: {error}"), error);
    const platform::OsKind os = common_.environment.os;
    const std::optional<std::size_t> raw_api = host_api_named(apis, platform::raw_capture_hostapi_for(os));
    const int default_input = raw_api ? apis[*raw_api].default_input_device : -1;
    // Taken for the first Torvu device only: it lists the serial ports, which a list without one never needs.
    std::optional<usb_identity::BoardSnapshot> snapshot;
    auto excluded_as_duplex = [&](const audio::DeviceInfo& d) {
        return platform::input_excludes_duplex_for(os) && d.max_output_channels != 0;
    };
    auto on_raw_api = [&](const audio::DeviceInfo& d) { return raw_api && d.host_api == static_cast<int>(*raw_api); };
    long long wdmks_total = 0;
    bool raw_filtering = false;
    for (const audio::DeviceInfo& d : devices) {
        if (d.max_input_channels <= 0) continue;
        if (!excluded_as_duplex(d) && on_raw_api(d) && contains_text(lower_text(d.name), KELVARINTH_RAW_DEVICE_HINT))
            ++wdmks_total;
        if (platform::is_raw_capture_device_for(os, d.name, host_api_name_of(apis, d.host_api))) raw_filtering = true;
    }
    PreviousChoice previous;
    previous.name = input_device_name_.substr(0, input_device_name_.find("  ("));
    previous.rate = previous.name.empty() ? 0 : input_device_rate_;
    std::set<std::string> keys;
    std::vector<InputRow> rows;
    RowChoice choice;
    long long wdmks_ordinal = 0;
    for (const audio::DeviceInfo& d : devices) {
        const std::string api_name = host_api_name_of(apis, d.host_api);
        if (d.max_input_channels <= 0 || excluded_as_duplex(d)) continue;
        if (raw_filtering && !platform::is_raw_capture_device_for(os, d.name, api_name)) continue;
        const std::string low = lower_text(d.name);
        const bool torvu = contains_text(low, KELVARINTH_RAW_DEVICE_HINT);
        const bool orv = !torvu && _is_orv_device_name(d.name) && d.max_input_channels >= ORV_RAW_MIN_INPUT_CHANNELS;
        if (!torvu) {
            bool blocked = false;
            for (std::string_view fragment : platform::input_name_blocklist_for(os))
                blocked = blocked || contains_text(low, fragment);
            if (blocked || raw_declined_devices_.contains(device_key_text(d.name))) continue;
        }
        std::optional<std::string> board_id;
        if (torvu) {
            std::optional<long long> ordinal;
            if (on_raw_api(d)) ordinal = wdmks_ordinal++;
            if (!snapshot) snapshot.emplace(common_.boards().snapshot());
            board_id = snapshot->board_id_for(d.name, api_name, ordinal, wdmks_total);
        }
        const std::optional<std::string> short_id = usb_identity::short_board_id(board_id);
        const std::string key = d.name + "|" + board_id.value_or("");
        keys.insert(key);
        const bool is_new = !seen_input_devices_.contains(key);
        QString base = qtext(d.name) + QStringLiteral("  (%1 ch)").arg(d.max_input_channels);
        if (short_id) base += QStringLiteral(" · #") + qtext(*short_id);
        add_device_rows(rows, choice, {d, torvu, orv, is_new, base}, _input_supported_rates(d.index), previous,
                        default_input);
    }
    fill_picker(*combo, rows, choice);
    seen_input_devices_ = std::move(keys);
    combo->rebuild_menu();
    combo->blockSignals(false);
    common_.steps.on_input_device_changed(combo->currentIndex());
}

void InputPicker::store_no_device() {
    input_device_idx_.reset();
    input_device_name_.clear();
    input_device_channels_ = RECORDER_INPUT_CHANNELS;
    input_device_is_torvu_ = true;
    input_device_rate_ = 48000;
    input_device_fallback_ = false;
    input_fallback_wasapi_name_.clear();
}

void InputPicker::on_input_device_changed(int combo_idx) {
    QComboBox* combo = common_.widgets.input_combo;
    QVariantList data;
    bool usable = false;
    if (combo && combo_idx >= 0 && combo_idx < combo->count()) {
        data = combo->itemData(combo_idx).toList();
        const auto* model = qobject_cast<QStandardItemModel*>(combo->model());
        const QStandardItem* item = model ? model->item(combo_idx) : nullptr;
        usable = data.size() == 4 && (!item || item->isEnabled());
    }
    if (!usable) {
        store_no_device();
    } else {
        input_device_idx_ = data[0].toInt();
        input_device_channels_ = data[1].toInt();
        input_device_is_torvu_ = data[2].toBool();
        input_device_rate_ = data[3].toInt() == 0 ? 48000 : data[3].toInt();
        input_device_name_ = combo->itemText(combo_idx).toStdString();
        if (!common_.capture_busy()) {
            input_device_fallback_ = false;
            input_fallback_wasapi_name_.clear();
            if (!input_device_is_torvu_ && platform::supports_phantom_pin_probe_for(common_.environment.os)) {
                std::string raw_name;
                try {
                    for (const audio::DeviceInfo& d : common_.backend().devices())
                        if (d.index == *input_device_idx_) raw_name = d.name;
                } catch (...) {  // unreadable: no probe and no fall-back
                }
                if (!raw_name.empty()) {
                    auto verdict = wdmks_probe_ok_.find(raw_name);
                    if (verdict == wdmks_probe_ok_.end())
                        verdict = wdmks_probe_ok_
                                      .emplace(raw_name, _wdmks_input_opens(*input_device_idx_, input_device_rate_,
                                                                            input_device_channels_))
                                      .first;
                    if (!verdict->second) _apply_wasapi_fallback(raw_name);
                }
            }
        }
    }
    _refresh_recorder_slots_for_device();
    if (common_.links.update_add_recorder_btn_state) common_.links.update_add_recorder_btn_state();
    common_.steps.update_input_status();
    common_.steps.update_input_fallback_indicator();
}

bool InputPicker::slot_live_audiodev(std::optional<bool> take_capture_is_torvu) const {
    if (take_capture_is_torvu) return !*take_capture_is_torvu;
    return live_audiodev();
}

void InputPicker::_refresh_recorder_slots_for_device() {
    if (!common_.widgets.card_keys) return;
    const std::optional<std::vector<std::string>> keys = common_.widgets.card_keys();
    if (!keys) return;
    const std::optional<std::string> recording =
        common_.widgets.recording_path ? common_.widgets.recording_path() : std::nullopt;
    for (const std::string& key : *keys) {
        if (!key.starts_with("<live>/") || key == recording) continue;
        if (common_.widgets.follow_device_if_empty)
            common_.widgets.follow_device_if_empty(key, input_device_channels_, input_device_rate_);
        if (common_.widgets.sync_hw_for_file) common_.widgets.sync_hw_for_file(key);
    }
}

DeviceChoice InputPicker::_wkm_or_wasapi(int wkm_idx, const std::string& name, int want_channels) {
    if (!platform::supports_phantom_pin_probe_for(common_.environment.os) || common_.capture_busy())
        return {wkm_idx, name};
    auto verdict = wdmks_probe_ok_.find(name);
    if (verdict == wdmks_probe_ok_.end())
        verdict = wdmks_probe_ok_.emplace(name, _wdmks_input_opens(wkm_idx, 48000, want_channels)).first;
    if (verdict->second) return {wkm_idx, name};
    const DeviceChoice twin = _find_wasapi_shared_twin(name, want_channels);
    if (!twin.index) return {wkm_idx, name};
    diagnostic("[input] Kelvarinth Raw WDM-KS pin idx=" + std::to_string(wkm_idx) +
               " won't open (-9996); using WASAPI-shared twin idx=" + std::to_string(*twin.index) + " ('" + twin.name +
               "')");
    return twin;
}

// ---- kernel-streaming probe and shared-mode fall-back

bool InputPicker::_wdmks_input_opens(int device_idx, int rate, int channels) {
    double latency = 0.0;
    try {
        for (const audio::DeviceInfo& d : common_.backend().devices())
            if (d.index == device_idx) latency = d.default_low_input_latency;
    } catch (...) {  // the open reports the device's failure
    }
    const audio::TrialOpenResult result = audio::trial_open_input(
        common_.backend(), {device_idx, channels, audio::SampleFormat::Float32, latency, nullptr}, rate);
    if (result.ok()) return true;
    diagnostic("[input] WDM-KS probe-open failed for idx=" + std::to_string(device_idx) + " (" +
               std::to_string(channels) + "ch @ " + std::to_string(rate) + "): AudioBackendError: " + result.message);
    return false;
}

DeviceChoice InputPicker::_find_wasapi_shared_twin(const std::string& wdmks_name, int want_channels) const {
    const auto [apis, devices, error] = common_.query_devices();
    if (!error.empty()) return {};
    const std::optional<std::size_t> shared =
        host_api_named(apis, platform::preferred_output_hostapi_for(common_.environment.os));
    if (!shared) return {};
    const std::string target = device_key_text(wdmks_name);
    DeviceChoice best;
    double best_score = 0.0;
    for (const audio::DeviceInfo& d : devices) {
        if (d.host_api != static_cast<int>(*shared) || d.max_input_channels < want_channels) continue;
        const double score = _sequence_ratio(target, device_key_text(d.name));
        if (score > best_score) {
            best = {d.index, d.name};
            best_score = score;
        }
    }
    if (best.index && best_score >= TWIN_MIN_RATIO) return best;
    return {};
}

void InputPicker::_apply_wasapi_fallback(const std::string& wdmks_name) {
    const DeviceChoice twin = _find_wasapi_shared_twin(wdmks_name, input_device_channels_);
    if (!twin.index) return;
    bool accepted = false;
    try {
        accepted = common_.backend()
                       .is_format_supported(audio::StreamParameters{*twin.index, input_device_channels_,
                                                                    audio::SampleFormat::Float32, 0.0, nullptr},
                                            std::nullopt, input_device_rate_)
                       .first;
    } catch (...) {  // a failing check is a refusal
    }
    if (!accepted) {
        std::optional<int> usable;
        for (int rate : _input_supported_rates(*twin.index))
            if (!usable && rate <= input_device_rate_) usable = rate;
        if (!usable) return;
        input_device_rate_ = *usable;
    }
    input_device_idx_ = twin.index;
    input_device_fallback_ = true;
    input_fallback_wasapi_name_ = twin.name;
}

void InputPicker::update_input_fallback_indicator() {
    QLabel* label = common_.widgets.input_fallback;
    if (!label) return;
    label->setVisible(input_device_fallback_);
    if (input_device_fallback_)
        label->setToolTip(placeholders::fill(
            QCoreApplication::translate(
                "MainWindow",
                "WDM-KS could not open this device, so it is being captured through WASAPI shared mode via "
                "\"{wasapi_name}\". Audio now passes through the Windows audio engine instead of bypassing it — you "
                "must configure the device manually (sample rate, channel count, and disable enhancements such as "
                "Voice Clarity) for correct operation."),
            {{"wasapi_name", qtext(input_fallback_wasapi_name_)}}));
    else
        label->setToolTip(QString());
}

}  // namespace kvr::gui
