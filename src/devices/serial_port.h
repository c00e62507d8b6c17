#pragma once
// The serial-port facility of the device modules: listing ports with their USB identity, opening one by name
// with a baud rate and read/write time-outs, and blocking I/O on it. The real backend needs no Qt event loop, so
// any thread (a plain std::jthread worker included) may open and drive a port; one port is driven by one thread
// at a time. Every failure of the layer is a SerialError whose text ends the device modules' messages.
// Tests replace the facility with scripted fakes (a lister and an opener).
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"

namespace kvr::serial {

// A failure of the serial layer (listing, opening, reading, writing, line control). what() is the layer's text.
class SerialError : public UserError {
public:
    explicit SerialError(const std::string& message) : UserError(message) {}
};

// One listed port.
struct SerialPortInfo {
    std::string device;                        // the name to open it by: "COM7", "/dev/ttyACM0"
    std::optional<int> vid;                    // USB vendor id; none for a port that is not on USB
    std::optional<int> pid;                    // USB product id; none for a port that is not on USB
    std::optional<std::string> serial_number;  // USB iSerial string, when the device has one
    bool operator==(const SerialPortInfo&) const = default;
};

// How a port is opened. Time-outs are in seconds; nothing else is configured (8N1, no flow control, DTR and
// RTS asserted as the system sets them on opening).
struct PortSettings {
    int baud = 115200;
    double read_timeout_s = 1.0;
    double write_timeout_s = 1.0;
};

// An open port. Owned by whoever opened it; not copyable; every operation throws SerialError on failure,
// except close(), which never throws and may be called any number of times.
class SerialPort {
public:
    SerialPort() = default;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;
    virtual ~SerialPort() = default;

    // Bytes received and not yet read.
    virtual std::size_t in_waiting() = 0;
    // Up to `n` bytes: returns once `n` have arrived or the read time-out has passed (possibly with none).
    virtual std::string read(std::size_t n) = 0;
    // Queues all of `bytes`; throws when they cannot be handed to the system within the write time-out.
    virtual void write(std::string_view bytes) = 0;
    // Waits until everything written has been transmitted.
    virtual void flush() = 0;
    // Discards bytes received and not yet read / written and not yet transmitted.
    virtual void reset_input_buffer() = 0;
    virtual void reset_output_buffer() = 0;
    // Asserts (true) or clears (false) a modem-control line.
    virtual void set_dtr(bool asserted) = 0;
    virtual void set_rts(bool asserted) = 0;
    virtual void close() noexcept = 0;
};

// Lists the ports (throws on failure) / opens one by device name (throws SerialError on failure).
using PortLister = std::function<std::vector<SerialPortInfo>()>;
using PortOpener = std::function<std::unique_ptr<SerialPort>(const std::string& device, const PortSettings&)>;

// The real backend: the system's port list (QSerialPortInfo) and the system's serial driver (termios on
// Linux and macOS, the Win32 communications API on Windows).
std::vector<SerialPortInfo> list_ports();
std::unique_ptr<SerialPort> open_port(const std::string& device, const PortSettings& settings);

// The device name of the port whose USB ids are `vid` and `pid`, taking the lowest (serial number or "",
// device name) in plain character order when several match, so the choice is stable; none when nothing
// matches or the listing fails in any way. Never throws.
std::optional<std::string> find_usb_port(const PortLister& lister, int vid, int pid) noexcept;

// Closes the port when it goes out of scope, whichever way its scope is left; close errors are swallowed.
class PortCloser {
public:
    explicit PortCloser(SerialPort& port) : port_(port) {}
    PortCloser(const PortCloser&) = delete;
    PortCloser& operator=(const PortCloser&) = delete;
    ~PortCloser() { port_.close(); }

private:
    SerialPort& port_;
};

}  // namespace kvr::serial
