#pragma once
// Scripted stand-ins for the serial facility: a port lister and a Torvu console that records every byte and
// every call, and can refuse to open, fail its first write, or drop off USB when told to reboot. One test
// thread drives them; they must outlive the lister, opener and sleep functions taken from them.
#include <optional>
#include <string>
#include <vector>

#include "devices/device_result.h"
#include "devices/serial_port.h"

namespace kvr::test {

// A port list given by the test; `fail` makes the listing throw.
struct ScriptedPortLister {
    std::vector<serial::SerialPortInfo> ports;
    bool fail = false;

    serial::PortLister lister();
};

// A listed USB port.
serial::SerialPortInfo usb_port(std::string device, int vid, int pid,
                                std::optional<std::string> serial_number = std::nullopt);

class FakeTorvuConsole {
public:
    FakeTorvuConsole(std::string device, std::string serial_number);

    // Faults, set by the test before use.
    std::optional<std::string> refuse_open;  // opening throws SerialError with this text
    bool fail_first_write = false;           // the first write throws
    bool drop_on_reboot = false;             // "reboot" takes the board off USB: that write and later ones fail

    // Opens this console's device only; records "open <device> <baud> <read> <write>".
    serial::PortOpener opener();
    // Records "sleep <seconds>".
    devices::SleepFn sleeper();
    // Lists the console's USB port while the board is on USB.
    serial::PortLister lister();

    // Every byte the board received, and every call in order ("reset_input", "write <bytes>", "flush", ...).
    const std::string& received() const { return received_; }
    const std::vector<std::string>& events() const { return events_; }
    bool is_open() const { return open_; }
    bool on_usb() const { return !dropped_; }

private:
    friend class FakeConsolePort;
    std::string device_;
    std::string serial_number_;
    std::string received_;
    std::vector<std::string> events_;
    int writes_ = 0;
    bool open_ = false;
    bool dropped_ = false;
};

}  // namespace kvr::test
