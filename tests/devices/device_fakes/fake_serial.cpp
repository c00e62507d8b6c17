#include "fake_serial.h"

#include <memory>

#include "common/text_forms.h"
#include "devices/torvu.h"

namespace kvr::test {

serial::PortLister ScriptedPortLister::lister() {
    return [this] {
        if (fail) throw serial::SerialError("listing failed");
        return ports;
    };
}

serial::SerialPortInfo usb_port(std::string device, int vid, int pid, std::optional<std::string> serial_number) {
    return {std::move(device), vid, pid, std::move(serial_number)};
}

class FakeConsolePort final : public serial::SerialPort {
public:
    explicit FakeConsolePort(FakeTorvuConsole& console) : console_(console) {}
    ~FakeConsolePort() override { close(); }

    std::size_t in_waiting() override { return 0; }
    std::string read(std::size_t) override { return {}; }

    void write(std::string_view bytes) override {
        console_.events_.push_back("write " + std::string(bytes));
        const bool first = console_.writes_++ == 0;
        if (console_.dropped_) throw serial::SerialError("device disconnected");
        if (first && console_.fail_first_write) throw serial::SerialError("Write timeout");
        if (console_.drop_on_reboot && bytes.find(torvu::REBOOT_CMD) != std::string_view::npos) {
            console_.dropped_ = true;
            throw serial::SerialError("device disconnected");
        }
        console_.received_.append(bytes);
    }
    void flush() override { record("flush"); }
    void reset_input_buffer() override { record("reset_input"); }
    void reset_output_buffer() override { record("reset_output"); }
    void set_dtr(bool asserted) override { record(asserted ? "dtr on" : "dtr off"); }
    void set_rts(bool asserted) override { record(asserted ? "rts on" : "rts off"); }
    void close() noexcept override {
        if (!closed_) console_.events_.push_back("close");
        closed_ = true;
        console_.open_ = false;
    }

private:
    void record(const char* event) {
        console_.events_.push_back(event);
        if (console_.dropped_) throw serial::SerialError("device disconnected");
    }

    FakeTorvuConsole& console_;
    bool closed_ = false;
};

FakeTorvuConsole::FakeTorvuConsole(std::string device, std::string serial_number)
    : device_(std::move(device)), serial_number_(std::move(serial_number)) {}

serial::PortOpener FakeTorvuConsole::opener() {
    return
        [this](const std::string& device, const serial::PortSettings& settings) -> std::unique_ptr<serial::SerialPort> {
            events_.push_back("open " + device + " " + std::to_string(settings.baud) + " " +
                              text_forms::float_repr(settings.read_timeout_s) + " " +
                              text_forms::float_repr(settings.write_timeout_s));
            if (refuse_open) throw serial::SerialError(*refuse_open);
            if (device != device_ || dropped_) throw serial::SerialError("No such device");
            open_ = true;
            return std::make_unique<FakeConsolePort>(*this);
        };
}

devices::SleepFn FakeTorvuConsole::sleeper() {
    return [this](double seconds) { events_.push_back("sleep " + text_forms::float_repr(seconds)); };
}

serial::PortLister FakeTorvuConsole::lister() {
    return [this] {
        std::vector<serial::SerialPortInfo> ports;
        if (!dropped_) ports.push_back(usb_port(device_, torvu::TORVU_VID, torvu::TORVU_PID, serial_number_));
        return ports;
    };
}

}  // namespace kvr::test
