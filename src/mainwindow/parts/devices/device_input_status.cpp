// The Input status label and the raw-mode offer: a Torvu board running a processed mode is offered a switch
// to raw mode through its serial console, once per plug cycle.
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

#include <exception>

#include "common/diagnostics.h"
#include "common/qt_text/placeholders.h"
#include "mainwindow/parts/devices/device_input_picker.h"
#include "mainwindow/parts/devices/device_selection_internal.h"

namespace kvr::gui {

namespace {

constexpr char WINDOW_TITLE[] = "Kelvarinth Vantrel Interface";
constexpr char SET_RAW_CMD[] = "set vantrel raw";

// Why the raw-mode command did not reach the board, after a colon: its serial port could not be opened, or the
// board did not take the command. The board layer's words go to the log.
QString send_failure_clause(const devices::DeviceResult& sent) {
    diagnostic("[devices] set-raw not sent: " + sent.message);
    if (sent.message.starts_with("Cannot open "))
        return QCoreApplication::translate("MainWindow", "its serial port could not be opened");
    return QCoreApplication::translate("MainWindow", "the board did not take the command (the log has the details)");
}

// Sets `flag` for its lifetime and clears it on every way out.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};

}  // namespace

void InputPicker::update_input_status_widget() {
    QLabel* label = common_.widgets.input_status;
    if (!label) return;
    const bool selected = input_device_idx_.has_value();
    if (selected) {
        label->setText(QString());
    } else {
        label->setText(QCoreApplication::translate("MainWindow", "No input device"));
        label->setStyleSheet(QStringLiteral("color:#c0392b; font-weight:bold;"));
    }
    if (selected && input_device_is_torvu_) {
        set_raw_offer_handled_.clear();
        return;
    }
    const DeviceChoice found = _find_kelvarinth_non_raw_wdm();
    if (found.index) {
        _maybe_offer_set_vantrel_raw(found.name);
    } else {
        set_raw_offer_handled_.clear();
        raw_declined_devices_.clear();
    }
}

std::optional<std::string> InputPicker::console_for(const std::string& product_name) {
    const std::vector<TorvuConsole> consoles = common_.boards().torvu_consoles();
    std::optional<std::string> board_id;
    try {
        board_id = common_.boards().snapshot().board_id_for(product_name);
    } catch (...) {  // no board id: only an unambiguous single console may be used
    }
    if (board_id)
        for (const TorvuConsole& console : consoles)
            if (console.board_id == board_id) return console.port;
    // The only console connected, unless its board is known to be another one.
    if (consoles.size() == 1 && (!board_id || !consoles.front().board_id)) return consoles.front().port;
    return std::nullopt;
}

void InputPicker::_maybe_offer_set_vantrel_raw(const std::string& product_name) {
    if (set_raw_offer_active_) return;
    if (common_.widgets.recording_path ? common_.widgets.recording_path().has_value()
                                       : (common_.links.recording && common_.links.recording()))
        return;
    const std::string key = device_key_text(product_name);
    if (set_raw_offer_handled_.contains(key) || raw_declined_devices_.contains(key)) return;
    const std::optional<std::string> port = console_for(product_name);
    if (!port) {
        common_.show_status(placeholders::fill(
            QCoreApplication::translate("MainWindow",
                                        "{product_name} detected; no Kelvarinth CDC port found for raw-mode switch."),
            {{"product_name", qtext(product_name)}}));
        return;
    }
    FlagGuard active(set_raw_offer_active_);
    const QString text = placeholders::fill(
        QCoreApplication::translate(
            "MainWindow",
            "Detected <b>{product_name}</b>, which is not in raw mode.<br><br>The recorder needs the device in raw "
            "mode (12 ch, 48 kHz). Switch it now by sending <code>{cmd}</code> on {com_port}?<br><br>The device will "
            "reboot and re-enumerate as \"Kelvarinth Raw\". If you decline, the device is left out of the Input "
            "dropdown."),
        {{"product_name", qtext(product_name).toHtmlEscaped()},
         {"cmd", QString::fromLatin1(SET_RAW_CMD)},
         {"com_port", qtext(*port).toHtmlEscaped()}});
    const bool yes = common_.prompter().ask_yes_no(common_.widgets.window, QString::fromLatin1(WINDOW_TITLE), text);
    set_raw_offer_handled_.insert(key);
    if (!yes) {
        raw_declined_devices_.insert(key);
        QTimer::singleShot(0, common_.widgets.window, [this] {
            try {  // a timer slot: nothing escapes it
                common_.steps.populate_input_devices();
            } catch (...) {
                if (common_.context.report_unhandled) common_.context.report_unhandled(std::current_exception());
            }
        });
        return;
    }
    common_.show_status(placeholders::fill(
        QCoreApplication::translate("MainWindow", "Switching {product_name} to raw mode on {com_port}…"),
        {{"product_name", qtext(product_name)}, {"com_port", qtext(*port)}}));
    const devices::DeviceResult sent = common_.boards().send_set_vantrel_raw(*port);
    if (!sent.ok) {
        common_.prompter().warn(
            common_.widgets.window, QString::fromLatin1(WINDOW_TITLE),
            placeholders::fill(QCoreApplication::translate("MainWindow", "Failed to send '{cmd}': {error}"),
                               {{"cmd", QString::fromLatin1(SET_RAW_CMD)}, {"error", send_failure_clause(sent)}}));
        set_raw_offer_handled_.erase(key);
        return;
    }
    common_.show_status(placeholders::fill(
        QCoreApplication::translate("MainWindow", "Sent '{cmd}' — waiting for {product_name} to re-enumerate…"),
        {{"cmd", QString::fromLatin1(SET_RAW_CMD)}, {"product_name", qtext(product_name)}}));
    QTimer::singleShot(common_.environment.reboot_wait_ms, common_.widgets.window, [this] { _post_reboot_rescan(); });
}

void InputPicker::_post_reboot_rescan() {
    // A timer slot: nothing escapes it.
    try {
        try {
            common_.steps.rescan_audio_devices();
        } catch (...) {  // the picker and the status are refreshed anyway
        }
        common_.steps.populate_input_devices();
        common_.steps.update_input_status();
    } catch (...) {
        if (common_.context.report_unhandled) common_.context.report_unhandled(std::current_exception());
    }
}

}  // namespace kvr::gui
