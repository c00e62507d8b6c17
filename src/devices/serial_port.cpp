#include "devices/serial_port.h"

#include <QSerialPortInfo>

#include <algorithm>
#include <chrono>
#include <thread>
#include <tuple>

#include "devices/device_result.h"
#include "devices/serial_port_internal.h"

namespace kvr::devices {

void real_sleep(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

double real_monotonic_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string exception_text(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace kvr::devices

namespace kvr::serial {

namespace {
const std::string EMPTY;
}  // namespace

namespace detail {

std::string listed_device_name(platform::OsKind os, std::string_view port_name, std::string_view system_location) {
    return std::string(os == platform::OsKind::Windows ? port_name : system_location);
}

}  // namespace detail

std::vector<SerialPortInfo> list_ports() {
    const platform::OsKind os = platform::current_profile().os;
    std::vector<SerialPortInfo> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortInfo port;
        port.device =
            detail::listed_device_name(os, info.portName().toStdString(), info.systemLocation().toStdString());
        if (info.hasVendorIdentifier() && info.hasProductIdentifier()) {
            port.vid = info.vendorIdentifier();
            port.pid = info.productIdentifier();
        }
        const QString serial = info.serialNumber();
        if (!serial.isEmpty()) port.serial_number = serial.toStdString();
        ports.push_back(std::move(port));
    }
    return ports;
}

std::optional<std::string> find_usb_port(const PortLister& lister, int vid, int pid) noexcept {
    try {
        std::vector<SerialPortInfo> matches;
        for (auto& port : lister()) {
            if (port.vid == vid && port.pid == pid) matches.push_back(std::move(port));
        }
        if (matches.empty()) return std::nullopt;
        const auto key = [](const SerialPortInfo& port) {
            return std::forward_as_tuple(port.serial_number ? *port.serial_number : EMPTY, port.device);
        };
        const auto lowest = std::min_element(matches.begin(), matches.end(),
                                             [&](const auto& a, const auto& b) { return key(a) < key(b); });
        return lowest->device;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace kvr::serial
