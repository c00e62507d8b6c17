#pragma once
// What the device part asks of the maker's boards and of the user, behind small interfaces so that tests
// script them: the Torvu board snapshot and consoles, the raw-mode command, and the question and warning
// boxes of the raw-mode offer. GUI thread only; the real console exchange blocks the caller.
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/device_result.h"
#include "devices/usb_identity.h"

class QWidget;

namespace kvr::gui {

// One connected Torvu console: the port to open and the board id of its USB serial number (none when the
// serial number has no board id).
struct TorvuConsole {
    std::string port;
    std::optional<std::string> board_id;
    bool operator==(const TorvuConsole&) const = default;
};

class BoardSupport {
public:
    virtual ~BoardSupport() = default;
    // One enumeration of the connected boards; never throws.
    virtual usb_identity::BoardSnapshot snapshot() = 0;
    // The connected Torvu consoles (USB 0x16C0:0x0498), lowest serial number first; empty when none or when the
    // ports cannot be listed; never throws.
    virtual std::vector<TorvuConsole> torvu_consoles() = 0;
    // Sends "set vantrel raw" and "reboot" to `port`; never throws.
    virtual devices::DeviceResult send_set_vantrel_raw(const std::string& port) = 0;
};

// The boards connected to this machine (usb_identity, the serial-port list and the Torvu console).
std::unique_ptr<BoardSupport> system_board_support();

class DevicePrompter {
public:
    virtual ~DevicePrompter() = default;
    // A modal question (Yes and No, Yes the default) with rich text; true only for Yes.
    virtual bool ask_yes_no(QWidget* parent, const QString& title, const QString& rich_text) = 0;
    // A modal warning with plain text.
    virtual void warn(QWidget* parent, const QString& title, const QString& text) = 0;
};

}  // namespace kvr::gui
