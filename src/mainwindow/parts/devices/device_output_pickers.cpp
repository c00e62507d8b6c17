// The Output and AEC Speaker pickers: the playback device (stored by name under "output_device"), its 48 kHz
// warning, and the echo reference's loudspeaker, which prefers a newly plugged "Kelvarinth Raw" output.
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QSettings>

#include <exception>

#include "mainwindow/parts/devices/device_output_pickers.h"
#include "mainwindow/parts/devices/device_selection_internal.h"
#include "pipeline/loopback_routing.h"

namespace kvr::gui {

namespace {

constexpr char OUTPUT_DEVICE_KEY[] = "output_device";

QString warning_steps(platform::OsKind os) {
    if (os == platform::OsKind::Windows)
        return QCoreApplication::translate("MainWindow",
                                           "  1. Right-click the speaker icon in the taskbar → “Sound settings”.\n"
                                           "  2. Click the device under “Output” → “Properties”.\n"
                                           "  3. Under “Format”, choose a 48000 Hz option (e.g. “24 bit, 48000 Hz”).");
    if (os == platform::OsKind::MacOS)
        return QCoreApplication::translate("MainWindow",
                                           "  1. Open Audio MIDI Setup (Applications → Utilities).\n"
                                           "  2. Select this device in the sidebar.\n"
                                           "  3. Set “Format” to 48000 Hz.");
    return QCoreApplication::translate(
        "MainWindow",
        "  1. Open your sound settings (e.g. pavucontrol, or GNOME/KDE Sound).\n"
        "  2. Select this device's output profile.\n"
        "  3. Choose a 48000 Hz sample rate, or set default-sample-rate = 48000 in your PipeWire / PulseAudio "
        "configuration.");
}

}  // namespace

void OutputPickers::populate_devices() {
    QComboBox* combo = common_.widgets.output_combo;
    if (!combo) return;
    combo->blockSignals(true);
    combo->clear();
    const auto [apis, devices, error] = common_.query_devices();
    if (!error.empty())
        return common_.report_query_failure(
            combo, QT_TRANSLATE_NOOP("MainWindow", "Could not list audio devices: {error}"), error);
    const std::string preferred(platform::preferred_output_hostapi_for(common_.environment.os));
    std::optional<int> preferred_api;
    for (const audio::HostApiInfo& api : apis)
        if (!preferred_api && api.name == preferred) preferred_api = api.index;
    int default_device = -1;
    for (const audio::HostApiInfo& api : apis)
        if (preferred_api && api.index == *preferred_api) default_device = api.default_output_device;
    const std::string saved =
        common_.context.settings
            ? common_.context.settings->value(OUTPUT_DEVICE_KEY, QString()).toString().toStdString()
            : "";
    int saved_row = -1, selected_row = -1;
    auto add_row = [&](const audio::DeviceInfo& d, const QString& text) {
        combo->addItem(text, d.index);
        combo->setItemData(combo->count() - 1, qtext(d.name), OUTPUT_NAME_ROLE);
        return combo->count() - 1;
    };
    for (const audio::DeviceInfo& d : devices) {
        if (d.max_output_channels <= 0 || (preferred_api && d.host_api != *preferred_api)) continue;
        const int row = add_row(d, qtext(d.name) + QStringLiteral(" · 48 kHz"));
        if (!saved.empty() && saved == d.name) saved_row = row;
        if (default_device >= 0 && d.index == default_device) selected_row = row;
    }
    if (combo->count() == 0)
        for (const audio::DeviceInfo& d : devices) {
            if (d.max_output_channels <= 0) continue;
            std::string api;
            for (const audio::HostApiInfo& a : apis)
                if (a.index == d.host_api) api = a.name;
            const int row =
                add_row(d, qtext(d.name) + QStringLiteral(" [") + qtext(api) + QStringLiteral("] · 48 kHz"));
            if (!saved.empty() && saved.find(d.name) != std::string::npos) saved_row = row;
        }
    if (saved_row >= 0) selected_row = saved_row;
    // Without an output device the picker says so, as the Input side does, instead of standing empty.
    combo->setPlaceholderText(QCoreApplication::translate("MainWindow", "No output device"));
    combo->setCurrentIndex(selected_row >= 0 ? selected_row : (combo->count() > 0 ? 0 : -1));
    combo->blockSignals(false);
    common_.steps.on_device_changed(combo->currentIndex());
    _populate_aec_devices();
}

void OutputPickers::on_device_changed(int combo_idx) {
    QComboBox* combo = common_.widgets.output_combo;
    if (combo_idx < 0 || !combo || combo_idx >= combo->count()) {
        if (common_.widgets.output_warn) common_.widgets.output_warn->hide();
        return;
    }
    const QVariant data = combo->itemData(combo_idx);
    const std::optional<int> device = data.isValid() ? std::optional<int>(data.toInt()) : std::nullopt;
    if (common_.widgets.set_output_device) common_.widgets.set_output_device(device);
    const QString bare = combo->itemData(combo_idx, OUTPUT_NAME_ROLE).toString();
    if (common_.context.settings)
        common_.context.settings->setValue(OUTPUT_DEVICE_KEY, bare.isEmpty() ? combo->itemText(combo_idx) : bare);
    _refresh_device_warning(device);
}

void OutputPickers::_refresh_device_warning(std::optional<int> device_idx) {
    QLabel* warn = common_.widgets.output_warn;
    if (!warn) return;
    bool plays_48k = !device_idx;
    if (device_idx) {
        try {
            plays_48k =
                common_.backend()
                    .is_format_supported(
                        std::nullopt,
                        audio::StreamParameters{*device_idx, 2, audio::SampleFormat::Float32, 0.0, nullptr}, 48000)
                    .first;
        } catch (...) {  // a failing check counts as not configured for 48 kHz
        }
    }
    if (plays_48k) {
        warn->hide();
        warn->setToolTip(QString());
        return;
    }
    warn->setToolTip(QCoreApplication::translate(
                         "MainWindow", "This output device isn't configured for 48 kHz.\nTo fix this issue:\n") +
                     warning_steps(common_.environment.os));
    warn->show();
}

void OutputPickers::_populate_aec_devices() {
    QComboBox* combo = common_.widgets.aec_combo;
    QComboBox* output = common_.widgets.output_combo;
    if (!combo || !output) return;
    combo->blockSignals(true);
    combo->clear();
    combo->addItem(QCoreApplication::translate("MainWindow", "Same as Output"));
    std::set<std::string> names;
    int pick_row = aec_output_name_ && aec_output_name_->empty() ? 0 : -1;
    int new_raw_row = -1, raw_row = -1;
    for (int i = 0; i < output->count(); ++i) {
        combo->addItem(output->itemText(i), output->itemData(i));
        const int row = combo->count() - 1;
        const std::string bare = output->itemData(i, OUTPUT_NAME_ROLE).toString().toStdString();
        combo->setItemData(row, qtext(bare), OUTPUT_NAME_ROLE);
        names.insert(bare);
        if (aec_output_name_ && !aec_output_name_->empty() && *aec_output_name_ == bare && pick_row < 0) pick_row = row;
        if (lower_text(bare).find(KELVARINTH_RAW_DEVICE_HINT) != std::string::npos) {
            if (raw_row < 0) raw_row = row;
            if (!seen_aec_outputs_.contains(bare)) new_raw_row = row;
        }
    }
    int selected = 0;
    for (int candidate : {raw_row, pick_row, new_raw_row})  // the last one that exists, in reverse precedence
        if (candidate >= 0) selected = candidate;
    combo->setCurrentIndex(selected);
    seen_aec_outputs_ = std::move(names);
    combo->blockSignals(false);
    common_.steps.on_aec_device_changed(selected);
}

void OutputPickers::on_aec_device_changed(int combo_idx) {
    QComboBox* combo = common_.widgets.aec_combo;
    if (combo_idx < 0 || !combo || combo_idx >= combo->count()) return;
    aec_output_name_ = combo->itemData(combo_idx, OUTPUT_NAME_ROLE).toString().toStdString();
}

std::optional<int> OutputPickers::aec_output_device() const {
    QComboBox* combo = common_.widgets.aec_combo;
    if (combo && combo->currentIndex() >= 0) {
        const QVariant data = combo->itemData(combo->currentIndex());
        if (data.isValid()) return data.toInt();
    }
    return common_.widgets.player_device ? common_.widgets.player_device() : std::nullopt;
}

void OutputPickers::refresh_aec_output_visible() {
    bool show = false;
    if (common_.widgets.selected_kits && common_.context.registry)
        for (const std::string& family : common_.widgets.selected_kits()) {
            try {
                show = show || (!family.empty() && processors::family_has_loopback(*common_.context.registry, family));
            } catch (...) {  // a family the registry cannot answer for takes no echo reference
            }
        }
    if (common_.widgets.aec_label) common_.widgets.aec_label->setVisible(show);
    if (common_.widgets.aec_combo) common_.widgets.aec_combo->setVisible(show);
}

}  // namespace kvr::gui
