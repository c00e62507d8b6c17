#include "mainwindow/parts/devices/device_selection.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <QMessageBox>
#include <QObject>
#include <QTimer>

#include <array>
#include <charconv>
#include <exception>
#include <fstream>
#include <sstream>
#include <system_error>

#include "audio/monotonic_clock.h"
#include "audio/portaudio_backend.h"
#include "common/diagnostics.h"
#include "common/failure_name.h"
#include "common/qt_text/failure_reason.h"
#include "common/qt_text/placeholders.h"
#include "mainwindow/parts/devices/device_selection_internal.h"
#include "views/base/audio_error_text.h"

#ifdef _WIN32
#include <windows.h>
#endif
#ifdef __APPLE__
#include <CoreAudio/CoreAudio.h>
#endif

namespace kvr::gui {

namespace fs = std::filesystem;

namespace {

// The device prompts as message boxes.
class MessageBoxPrompter final : public DevicePrompter {
public:
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& rich_text) override {
        QMessageBox box(QMessageBox::Question, title, rich_text, QMessageBox::Yes | QMessageBox::No, parent);
        box.setTextFormat(Qt::RichText);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    }
    void warn(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox::warning(parent, title, text);
    }
};

std::unique_ptr<DevicePrompter> message_box_prompter() { return std::make_unique<MessageBoxPrompter>(); }

// The whole of `text` as a non-negative decimal integer; none for anything else (empty, signs, overflow).
std::optional<int> decimal_of(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || text.front() == '-') return std::nullopt;
    return value;
}

// The card number of the first "(hw:C,D)" in `name`.
std::optional<int> alsa_card_of(std::string_view name) {
    static constexpr std::string_view OPEN = "(hw:";
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t at = name.find(OPEN); at != std::string_view::npos; at = name.find(OPEN, at + 1)) {
        std::size_t pos = at + OPEN.size();
        const std::size_t card_begin = pos;
        while (pos < name.size() && is_digit(name[pos])) ++pos;
        const std::size_t card_end = pos;
        if (card_end == card_begin || pos >= name.size() || name[pos] != ',') continue;
        const std::size_t device_begin = ++pos;
        while (pos < name.size() && is_digit(name[pos])) ++pos;
        if (pos == device_begin || pos >= name.size() || name[pos] != ')') continue;
        if (auto card = decimal_of(name.substr(card_begin, card_end - card_begin))) return card;
    }
    return std::nullopt;
}

// The entries of `dir` whose names start with `prefix` and end with `suffix`; none when it cannot be listed.
std::vector<fs::path> entries_like(const fs::path& dir, std::string_view prefix, std::string_view suffix = {}) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() >= prefix.size() + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix))
            out.push_back(it->path());
    }
    return out;
}

std::optional<std::string> read_text(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view SPACE = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(SPACE);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(SPACE) - first + 1);
}

#ifdef __APPLE__
// The system object's device list ('dev#', scope 'glob', element 0).
constexpr AudioObjectPropertyAddress DEVICES_ADDRESS{1684370979u, 1735159650u, 0u};

// Runs on a Core Audio thread: only queues a restart of the debounce timer onto the timer's (GUI) thread.
OSStatus coreaudio_devices_changed(AudioObjectID, UInt32, const AudioObjectPropertyAddress*, void* client) {
    try {
        auto* timer = static_cast<QTimer*>(client);
        QMetaObject::invokeMethod(
            timer, [timer] { timer->start(); }, Qt::QueuedConnection);
    } catch (...) {}
    return 0;
}
#endif

}  // namespace

std::string lower_text(std::string_view text) { return qtext(text).toLower().toStdString(); }

std::string_view trimmed_text(std::string_view text) { return trimmed(text); }

std::string device_key_text(std::string_view text) { return qtext(text).trimmed().toLower().toStdString(); }

QString qtext(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

double _sequence_ratio(std::string_view a_text, std::string_view b_text) {
    const QList<uint> a = qtext(a_text).toUcs4();
    const QList<uint> b = qtext(b_text).toUcs4();
    const std::size_t total = static_cast<std::size_t>(a.size() + b.size());
    if (total == 0) return 1.0;
    // Ranges still to search, [alo, ahi) x [blo, bhi); M grows by each longest block found.
    std::vector<std::array<qsizetype, 4>> pending{{0, a.size(), 0, b.size()}};
    std::size_t matched = 0;
    std::vector<qsizetype> row, previous;
    while (!pending.empty()) {
        const auto [alo, ahi, blo, bhi] = pending.back();
        pending.pop_back();
        qsizetype best_i = alo, best_j = blo, best_k = 0;
        previous.assign(static_cast<std::size_t>(bhi - blo + 1), 0);
        for (qsizetype i = alo; i < ahi; ++i) {
            row.assign(previous.size(), 0);
            for (qsizetype j = blo; j < bhi; ++j) {
                if (a[i] != b[j]) continue;
                const auto at = static_cast<std::size_t>(j - blo + 1);
                row[at] = previous[at - 1] + 1;
                if (row[at] > best_k) {  // strictly longer: the earliest block in a, then in b, wins a tie
                    best_k = row[at];
                    best_i = i - best_k + 1;
                    best_j = j - best_k + 1;
                }
            }
            previous.swap(row);
        }
        if (best_k == 0) continue;
        matched += static_cast<std::size_t>(best_k);
        if (alo < best_i && blo < best_j) pending.push_back({alo, best_i, blo, best_j});
        if (best_i + best_k < ahi && best_j + best_k < bhi)
            pending.push_back({best_i + best_k, ahi, best_j + best_k, bhi});
    }
    return 2.0 * static_cast<double>(matched) / static_cast<double>(total);
}

bool _is_orv_device_name(std::string_view name) {
    const std::string low = lower_text(name);
    for (std::string_view hint : ORV_DEVICE_HINTS)
        if (low.find(hint) != std::string::npos) return true;
    return false;
}

bool _is_device_change_event(std::string_view event_type, unsigned message, std::uintptr_t wparam) {
    return event_type == "windows_generic_MSG" && message == DEVICE_CHANGE_MESSAGE &&
           (wparam == DEVNODES_CHANGED_EVENT || wparam == DEVICE_ARRIVAL_EVENT ||
            wparam == DEVICE_REMOVE_COMPLETE_EVENT);
}

std::set<int> _pa_alsa_cards(const std::vector<audio::DeviceInfo>& devices) {
    std::set<int> cards;
    for (const auto& device : devices)
        if (auto card = alsa_card_of(device.name)) cards.insert(*card);
    return cards;
}

std::set<int> _alsa_busy_capture_cards(const fs::path& proc_dir) {
    std::set<int> cards;
    for (const fs::path& card_dir : entries_like(proc_dir, "card")) {
        const std::string card_name = card_dir.filename().string();
        const char first = card_name.size() > 4 ? card_name[4] : '\0';
        if (first < '0' || first > '9') continue;  // not card[0-9]*
        const std::optional<int> card = decimal_of(std::string_view(card_name).substr(4));
        if (!card) continue;  // "card1x" and the like name no card
        for (const fs::path& pcm_dir : entries_like(card_dir, "pcm", "c"))
            for (const fs::path& sub_dir : entries_like(pcm_dir, "sub")) {
                const std::optional<std::string> status = read_text(sub_dir / "status");
                if (status && trimmed(*status) != "closed") cards.insert(*card);
            }
    }
    return cards;
}

DeviceCommon::DeviceCommon(MainWindowContext& context_in, DeviceEnvironment environment_in)
    : context(context_in), environment(std::move(environment_in)) {}

DeviceCommon::~DeviceCommon() = default;

DeviceSelection::DeviceSelection(MainWindowContext& context, DeviceEnvironment environment)
    : common_(context, std::move(environment)), input_(common_), output_(common_) {
    // The pieces run these steps through the façade, so that an override sees every call.
    DeviceSteps& steps = common_.steps;
    steps.populate_input_devices = [this] { populate_input_devices(); };
    steps.on_input_device_changed = [this](int i) { on_input_device_changed(i); };
    steps.update_input_status = [this] { update_input_status_widget(); };
    steps.update_input_fallback_indicator = [this] { update_input_fallback_indicator(); };
    steps.rescan_audio_devices = [this] { rescan_audio_devices(); };
    steps.on_device_changed = [this](int i) { on_device_changed(i); };
    steps.on_aec_device_changed = [this](int i) { on_aec_device_changed(i); };
}

// The watcher is parented to the window for its thread; the part, destroyed before the window's children,
// takes it down first so that no signal reaches a destroyed part.
DeviceSelection::~DeviceSelection() {
    remove_coreaudio_listener();
    delete snd_watcher_;
}

void DeviceSelection::attach_window(DeviceWindowLinks links) { common_.links = std::move(links); }

void DeviceSelection::attach_widgets(DeviceWidgets widgets) { common_.widgets = std::move(widgets); }

audio::AudioBackend& DeviceCommon::backend() const {
    return context.audio ? *context.audio : audio::portaudio_backend();
}

BoardSupport& DeviceCommon::boards() {
    if (environment.boards) return *environment.boards;
    if (!own_boards) own_boards = system_board_support();
    return *own_boards;
}

DevicePrompter& DeviceCommon::prompter() {
    if (environment.prompter) return *environment.prompter;
    if (!own_prompter) own_prompter = message_box_prompter();
    return *own_prompter;
}

void DeviceCommon::show_status(const QString& text) const {
    if (context.show_status) context.show_status(text);
}

void DeviceSelection::_install_coreaudio_listener() {
#ifdef __APPLE__
    try {
        if (!common_.links.device_change_timer || ca_timer_) return;
        QTimer* timer = common_.links.device_change_timer;
        if (AudioObjectAddPropertyListener(1, &DEVICES_ADDRESS, coreaudio_devices_changed, timer) != 0) return;
        ca_timer_ = common_.links.device_change_timer;
    } catch (...) {}
#endif
}

DeviceCommon::DeviceLists DeviceCommon::query_devices() const {
    DeviceLists lists;
    try {
        lists.apis = backend().host_apis();
        lists.devices = backend().devices();
    } catch (const std::exception& e) {
        return {
            {}, {}, e.what()[0] ? e.what() : QCoreApplication::translate("MainWindow", "unknown error").toStdString()};
    } catch (...) {
        return {{}, {}, QCoreApplication::translate("MainWindow", "unknown error").toStdString()};
    }
    return lists;
}

void DeviceCommon::report_query_failure(QComboBox* combo, const char* message, const std::string& error) const {
    diagnostic("[devices] query failed: " + error);
    show_status(placeholders::fill(QCoreApplication::translate("MainWindow", message),
                                   {{"error", views::audio_error_clause(error)}}));
    combo->blockSignals(false);
}

void DeviceSelection::remove_coreaudio_listener() {
#ifdef __APPLE__
    if (!ca_timer_) return;
    try {
        AudioObjectRemovePropertyListener(1, &DEVICES_ADDRESS, coreaudio_devices_changed, ca_timer_);
    } catch (...) {}
#endif
    ca_timer_ = nullptr;
}

bool DeviceCommon::capture_busy() const {
    if (widgets.capture_open && widgets.capture_open()) return true;
    if (widgets.recording_path && widgets.recording_path()) return true;
    return links.recording && links.recording();
}

double DeviceCommon::now_s() const { return (environment.clock ? *environment.clock : audio::steady_clock()).now_s(); }

void DeviceCommon::restart_device_timer(std::optional<int> interval_ms) {
    if (!links.device_change_timer) return;
    if (interval_ms)
        links.device_change_timer->start(*interval_ms);
    else
        links.device_change_timer->start();
}

void DeviceSelection::on_native_event(std::string_view event_type, const void* message) {
#ifdef _WIN32
    try {
        if (event_type != "windows_generic_MSG" || !message) return;
        const MSG* msg = static_cast<const MSG*>(message);
        if (_is_device_change_event(event_type, msg->message, static_cast<std::uintptr_t>(msg->wParam)))
            common_.restart_device_timer(std::nullopt);
    } catch (...) {}
#else
    (void)event_type;
    (void)message;
#endif
}

void DeviceSelection::install_device_change_watcher() {
    // Windows: the broadcast device-change message reaches the window's native-event hook.
    if (common_.environment.os == platform::OsKind::MacOS) _install_coreaudio_listener();
    if (common_.environment.os != platform::OsKind::Linux) return;
    try {
        std::error_code ec;
        if (!fs::is_directory(common_.environment.alsa_dev_dir, ec)) return;
        auto* watcher = new QFileSystemWatcher(common_.links.window);
        if (!watcher->addPath(QString::fromStdString(common_.environment.alsa_dev_dir.string()))) {
            delete watcher;
            return;
        }
        QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, watcher,
                         [this](const QString& path) { _on_alsa_dir_changed(path); });
        snd_watcher_ = watcher;
    } catch (...) {}
}

void DeviceSelection::_on_alsa_dir_changed(const QString& /*path*/) {
    try {
        const QString dir = QString::fromStdString(common_.environment.alsa_dev_dir.string());
        std::error_code ec;
        if (snd_watcher_ && !snd_watcher_->directories().contains(dir) &&
            fs::is_directory(common_.environment.alsa_dev_dir, ec))
            snd_watcher_->addPath(dir);
    } catch (...) {}
    alsa_busy_deadline_ = common_.now_s() + ALSA_BUSY_WAIT_S;
    common_.restart_device_timer(DEVICE_CHANGE_DEBOUNCE_MS);
}

bool DeviceSelection::_wait_for_busy_alsa_cards() {
    if (!alsa_busy_deadline_ || common_.now_s() >= *alsa_busy_deadline_) {
        alsa_busy_deadline_.reset();
        return false;
    }
    std::set<int> known;
    try {
        known = _pa_alsa_cards(common_.backend().devices());
    } catch (...) {
        known.clear();
    }
    for (int card : _alsa_busy_capture_cards(common_.environment.proc_asound_dir))
        if (!known.contains(card)) {
            common_.restart_device_timer(ALSA_BUSY_POLL_MS);
            return true;
        }
    alsa_busy_deadline_.reset();
    return false;
}

void DeviceSelection::rescan_audio_devices() {
    try {
        if (common_.links.close_player) common_.links.close_player();
    } catch (...) {}
    try {
        common_.backend().terminate();
        common_.backend().initialize();
    } catch (const std::exception& e) {
        diagnostic("[recorder] device rescan failed: " + failure_text(e));
        common_.show_status(placeholders::fill(
            QCoreApplication::translate("MainWindow", "Device rescan failed: {error}"),
            {{"error", views::audio_error_code(failure_text(e)) ? views::audio_error_sentence(failure_text(e))
                                                                : failure_reason::clause(e)}}));
        return;
    }
    input_.forget_probes();
    try {
        populate_devices();
    } catch (...) {}
}

void DeviceSelection::on_devices_probed() {
    try {
        input_.forget_probes();
        populate_devices();
        populate_input_devices();
        update_input_status_widget();
        if (common_.links.update_add_recorder_btn_state) common_.links.update_add_recorder_btn_state();
    } catch (...) {
        if (common_.context.report_unhandled) common_.context.report_unhandled(std::current_exception());
    }
}

void DeviceSelection::handle_device_change() {
    // A timer slot: nothing escapes it (a failure goes to the window's report of unhandled failures).
    try {
        if (common_.links.recording && common_.links.recording()) {
            common_.restart_device_timer(DEVICE_CHANGE_RECORDING_RETRY_MS);
            return;
        }
        if (common_.environment.os == platform::OsKind::Linux && _wait_for_busy_alsa_cards()) return;
        rescan_audio_devices();
        populate_input_devices();
        update_input_status_widget();
        if (common_.links.update_add_recorder_btn_state) common_.links.update_add_recorder_btn_state();
    } catch (...) {
        if (common_.context.report_unhandled) common_.context.report_unhandled(std::current_exception());
    }
}

// ---- the pieces' steps, through the façade

void DeviceSelection::populate_input_devices() { input_.populate_input_devices(); }

void DeviceSelection::on_input_device_changed(int combo_idx) { input_.on_input_device_changed(combo_idx); }

bool DeviceSelection::slot_live_audiodev(std::optional<bool> take_capture_is_torvu) const {
    return input_.slot_live_audiodev(take_capture_is_torvu);
}

void DeviceSelection::update_input_fallback_indicator() { input_.update_input_fallback_indicator(); }

void DeviceSelection::update_input_status_widget() { input_.update_input_status_widget(); }

DeviceChoice DeviceSelection::find_kelvarinth_raw_wkm() { return input_.find_kelvarinth_raw_wkm(); }

DeviceChoice DeviceSelection::find_doa_capture_device(const std::optional<std::string>& hint, int want_channels) const {
    return input_.find_doa_capture_device(hint, want_channels);
}

void DeviceSelection::populate_devices() { output_.populate_devices(); }

void DeviceSelection::on_device_changed(int combo_idx) { output_.on_device_changed(combo_idx); }

void DeviceSelection::on_aec_device_changed(int combo_idx) { output_.on_aec_device_changed(combo_idx); }

std::optional<int> DeviceSelection::aec_output_device() const { return output_.aec_output_device(); }

void DeviceSelection::refresh_aec_output_visible() { output_.refresh_aec_output_visible(); }

}  // namespace kvr::gui
