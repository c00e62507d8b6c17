// The Torvu console: the port lookup policy, the raw-mode switch on a scripted console, and the real port
// backend delivering the switch to a pseudo terminal.
#include <gtest/gtest.h>

#include "devices/torvu.h"
#include "devices/torvu_internal.h"
#include "device_fakes/fake_serial.h"
#include "device_fakes/pty_pair.h"

namespace kvr::torvu {
namespace {

using serial::SerialPortInfo;
using test::usb_port;

constexpr char SET_RAW_LINE[] = "set vantrel raw\r\n";
constexpr char REBOOT_LINE[] = "reboot\r\n";

struct LookupCase {
    const char* name;
    std::vector<SerialPortInfo> ports;
    std::optional<std::string> expected;
};

TEST(TorvuConsole, FindSerialPortPicksTheLowestSerialThenDeviceName) {
    const std::vector<LookupCase> cases = {
        {"nothing attached", {}, std::nullopt},
        {"only other devices",
         {usb_port("COM1", 0x303A, 0x1001, "1"), {"COM2", std::nullopt, std::nullopt, "X"}},
         std::nullopt},
        {"serial B on COM3, A on COM9",
         {usb_port("COM3", TORVU_VID, TORVU_PID, "B"), usb_port("COM9", TORVU_VID, TORVU_PID, "A")},
         "COM9"},
        {"no serial sorts first",
         {usb_port("COM5", TORVU_VID, TORVU_PID, "A"), usb_port("COM6", TORVU_VID, TORVU_PID)},
         "COM6"},
        {"equal serials: COM10 before COM7",
         {usb_port("COM7", TORVU_VID, TORVU_PID, "S"), usb_port("COM10", TORVU_VID, TORVU_PID, "S")},
         "COM10"},
        {"another product id ignored",
         {usb_port("COM1", TORVU_VID, TORVU_PID + 1, "0"), usb_port("COM2", TORVU_VID, TORVU_PID, "Z")},
         "COM2"},
    };
    for (const auto& c : cases) {
        test::ScriptedPortLister lister{c.ports};
        EXPECT_EQ(detail::find_serial_port(lister.lister()), c.expected) << c.name;
    }
    test::ScriptedPortLister failing{{usb_port("COM3", TORVU_VID, TORVU_PID, "A")}, true};
    EXPECT_EQ(detail::find_serial_port(failing.lister()), std::nullopt) << "a throwing listing";
}

TEST(TorvuConsole, SwitchSendsBothCommandsWithThePauseBetween) {
    test::FakeTorvuConsole console("COM7", "1A2B3C4D-5E6F7A8B-0007-01");
    const auto result = detail::send_set_vantrel_raw("COM7", console.opener(), console.sleeper());
    EXPECT_EQ(result, (devices::DeviceResult{true, "ok"}));
    EXPECT_EQ(console.received(), std::string(SET_RAW_LINE) + REBOOT_LINE);
    EXPECT_EQ(std::string(SET_RAW_LINE).size(), 17u);
    const std::vector<std::string> expected = {"open COM7 115200 1.5 1.5",           "reset_input", "reset_output",
                                               std::string("write ") + SET_RAW_LINE, "flush",       "sleep 0.25",
                                               std::string("write ") + REBOOT_LINE,  "flush",       "close"};
    EXPECT_EQ(console.events(), expected);
}

TEST(TorvuConsole, RefusedOpenNamesThePortAndTheLayersText) {
    test::FakeTorvuConsole console("COM7", "A");
    console.refuse_open = "Access is denied.";
    const auto result = detail::send_set_vantrel_raw("COM7", console.opener(), console.sleeper());
    EXPECT_EQ(result, (devices::DeviceResult{false, "Cannot open COM7: Access is denied."}));
    EXPECT_TRUE(console.received().empty());
    EXPECT_FALSE(console.is_open());
}

TEST(TorvuConsole, FailingRawCommandSendsNoRebootAndClosesThePort) {
    test::FakeTorvuConsole console("COM7", "A");
    console.fail_first_write = true;
    const auto result = detail::send_set_vantrel_raw("COM7", console.opener(), console.sleeper());
    EXPECT_EQ(result, (devices::DeviceResult{false, "set-raw command failed: Write timeout"}));
    EXPECT_TRUE(console.received().empty());
    for (const auto& event : console.events()) EXPECT_EQ(event.find("reboot"), std::string::npos) << event;
    EXPECT_EQ(console.events().back(), "close");
    EXPECT_FALSE(console.is_open());
}

TEST(TorvuConsole, BoardDroppingOffUsbOnRebootIsSuccess) {
    test::FakeTorvuConsole console("COM7", "A");
    console.drop_on_reboot = true;
    ASSERT_EQ(detail::find_serial_port(console.lister()), "COM7");
    const auto result = detail::send_set_vantrel_raw("COM7", console.opener(), console.sleeper());
    EXPECT_EQ(result, (devices::DeviceResult{true, "ok"}));
    EXPECT_EQ(console.received(), SET_RAW_LINE);
    EXPECT_EQ(console.events().back(), "close");
    EXPECT_FALSE(console.is_open());
    EXPECT_FALSE(console.on_usb());
    EXPECT_EQ(detail::find_serial_port(console.lister()), std::nullopt);
}

TEST(TorvuConsole, RealBackendDeliversBothCommandsToThePseudoTerminal) {
    test::PtyPair pty;
    ASSERT_FALSE(pty.slave_path().empty());
    int sleeps = 0;
    const auto result = detail::send_set_vantrel_raw(pty.slave_path(), serial::open_port, [&](double seconds) {
        EXPECT_EQ(seconds, 0.25);
        ++sleeps;
    });
    EXPECT_EQ(result, (devices::DeviceResult{true, "ok"}));
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(pty.read_master(25), std::string(SET_RAW_LINE) + REBOOT_LINE);
}

TEST(TorvuConsole, RealBackendHereHasNoBoard) {
    EXPECT_EQ(find_serial_port(), std::nullopt);
    const auto result = send_set_vantrel_raw("/dev/kvr-no-such-port");
    EXPECT_EQ(result, (devices::DeviceResult{false, "Cannot open /dev/kvr-no-such-port: No such file or directory"}));
}

}  // namespace
}  // namespace kvr::torvu
