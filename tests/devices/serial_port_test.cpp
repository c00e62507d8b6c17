// The real port backend over a pseudo terminal: reads bounded by the read time-out, waiting bytes, discarded
// input, writes, and a device that vanishes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "devices/serial_port.h"
#include "devices/serial_port_internal.h"
#include "device_fakes/pty_pair.h"

namespace kvr::serial {
namespace {

std::unique_ptr<SerialPort> open_slave(const test::PtyPair& pty, double read_timeout_s = 0.05) {
    return open_port(pty.slave_path(), PortSettings{115200, read_timeout_s, 1.0});
}

TEST(SerialPortBackend, ReadsWhatArrivedWithinTheTimeout) {
    test::PtyPair pty;
    auto port = open_slave(pty);
    EXPECT_EQ(port->read(4), "") << "nothing arrives: empty after the time-out";
    pty.write_master("abcdef");
    // Wait until the pseudo terminal has passed the bytes on.
    for (int i = 0; i < 1000 && port->in_waiting() < 6; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(port->in_waiting(), 6u);
    EXPECT_EQ(port->read(4), "abcd");
    EXPECT_EQ(port->read(10), "ef") << "fewer than asked once the time-out passes";
    port->write("xyz");
    port->flush();
    EXPECT_EQ(pty.read_master(3), "xyz");
}

TEST(SerialPortBackend, ResetInputDiscardsWaitingBytes) {
    test::PtyPair pty;
    auto port = open_slave(pty);
    pty.write_master("stale");
    for (int i = 0; i < 1000 && port->in_waiting() < 5; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    port->reset_input_buffer();
    port->reset_output_buffer();
    EXPECT_EQ(port->in_waiting(), 0u);
    EXPECT_EQ(port->read(1), "");
}

TEST(SerialPortBackend, VanishedDeviceAndClosedPortFailWithTheLayersError) {
    test::PtyPair pty;
    auto port = open_slave(pty, 1.0);
    pty.hang_up();
    EXPECT_THROW(port->read(1), SerialError);
    port->close();
    port->close();
    EXPECT_THROW(port->write("x"), SerialError);
    EXPECT_THROW(open_port("/dev/kvr-no-such-port", PortSettings{}), SerialError);
    EXPECT_THROW(open_port(pty.slave_path(), PortSettings{12345, 1.0, 1.0}), SerialError);
}

TEST(SerialPortBackend, APortHeldByAnotherOpenIsRefused) {
    test::PtyPair pty;
    auto holder = open_slave(pty);
    try {
        open_slave(pty);
        FAIL() << "a second open succeeded";
    } catch (const SerialError& e) {
        EXPECT_STREQ(e.what(), "the port is in use by another program");
    }
    holder->close();
    EXPECT_NO_THROW(open_slave(pty)) << "free again once closed";
}

TEST(SerialPortBackend, ListedPortsAreOpenedByTheSystemsName) {
    using platform::OsKind;
    EXPECT_EQ(detail::listed_device_name(OsKind::Windows, "COM7", "\\\\.\\COM7"), "COM7");
    EXPECT_EQ(detail::listed_device_name(OsKind::Linux, "ttyACM0", "/dev/ttyACM0"), "/dev/ttyACM0");
    EXPECT_EQ(detail::listed_device_name(OsKind::MacOS, "cu.usbmodem1101", "/dev/cu.usbmodem1101"),
              "/dev/cu.usbmodem1101");
}

TEST(SerialPortBackend, ListingWorksHere) { EXPECT_NO_THROW(list_ports()); }

}  // namespace
}  // namespace kvr::serial
