#include "mainwindow/base/board_support.h"

#include <algorithm>
#include <tuple>

#include "devices/serial_port.h"
#include "devices/torvu.h"

namespace kvr::gui {

namespace {

class SystemBoardSupport final : public BoardSupport {
public:
    usb_identity::BoardSnapshot snapshot() override { return usb_identity::snapshot(); }

    std::vector<TorvuConsole> torvu_consoles() override {
        std::vector<std::pair<std::string, TorvuConsole>> found;  // (serial number, console)
        try {
            for (const serial::SerialPortInfo& port : serial::list_ports())
                if (port.vid == torvu::TORVU_VID && port.pid == torvu::TORVU_PID)
                    found.push_back(
                        {port.serial_number.value_or(""), {port.device, usb_identity::stable_uid(port.serial_number)}});
        } catch (...) {
            return {};
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return std::tie(a.first, a.second.port) < std::tie(b.first, b.second.port);
        });
        std::vector<TorvuConsole> out;
        for (auto& entry : found) out.push_back(std::move(entry.second));
        return out;
    }

    devices::DeviceResult send_set_vantrel_raw(const std::string& port) override {
        return torvu::send_set_vantrel_raw(port);
    }
};

}  // namespace

std::unique_ptr<BoardSupport> system_board_support() { return std::make_unique<SystemBoardSupport>(); }

}  // namespace kvr::gui
