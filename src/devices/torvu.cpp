#include "devices/torvu.h"

#include <exception>
#include <memory>

#include "devices/torvu_internal.h"

namespace kvr::torvu {

namespace detail {

namespace {

// Seconds between the raw-mode command and the reboot command.
constexpr double COMMAND_GAP_S = 0.25;

std::string console_line(std::string_view command) { return std::string(command) + "\r\n"; }

// Writes one console line and waits until it is transmitted.
void send_line(serial::SerialPort& port, std::string_view command) {
    port.write(console_line(command));
    port.flush();
}

}  // namespace

std::optional<std::string> find_serial_port(const serial::PortLister& lister) noexcept {
    return serial::find_usb_port(lister, TORVU_VID, TORVU_PID);
}

devices::DeviceResult send_set_vantrel_raw(const std::string& com_port, const serial::PortOpener& opener,
                                           const devices::SleepFn& sleep) noexcept {
    std::unique_ptr<serial::SerialPort> port;
    try {
        port = opener(com_port, serial::PortSettings{SERIAL_BAUD, SERIAL_TIMEOUT_S, SERIAL_TIMEOUT_S});
        if (!port) throw serial::SerialError("no port");
    } catch (...) {
        return {false, "Cannot open " + com_port + ": " + devices::exception_text(std::current_exception())};
    }
    serial::PortCloser closer(*port);
    try {
        port->reset_input_buffer();
        port->reset_output_buffer();
    } catch (...) {
        // Stale bytes in either direction do not stop the switch.
    }
    try {
        send_line(*port, SET_RAW_CMD);
    } catch (...) {
        return {false, "set-raw command failed: " + devices::exception_text(std::current_exception())};
    }
    try {
        sleep(COMMAND_GAP_S);
        send_line(*port, REBOOT_CMD);
    } catch (...) {
        // The board drops off USB as soon as it reboots, so this write may fail: the expected outcome.
    }
    return {true, "ok"};
}

}  // namespace detail

std::optional<std::string> find_serial_port() { return detail::find_serial_port(serial::list_ports); }

devices::DeviceResult send_set_vantrel_raw(const std::string& com_port) {
    return detail::send_set_vantrel_raw(com_port, serial::open_port, devices::real_sleep);
}

}  // namespace kvr::torvu
