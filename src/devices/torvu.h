#pragma once
// The Torvu board's USB serial console: finding the console port of a connected board by its USB ids, and
// switching the board's firmware to raw output followed by a reboot. No state, no threads, no GUI toolkit; both
// operations run synchronously on the caller's thread and report every outcome as a value.
#include <optional>
#include <string>
#include <string_view>

#include "devices/device_result.h"

namespace kvr::torvu {

inline constexpr int TORVU_VID = 0x16C0;                            // USB vendor id of the board's firmware
inline constexpr int TORVU_PID = 0x0498;                            // USB product id of the board's firmware
inline constexpr int SERIAL_BAUD = 115200;                          // console baud rate
inline constexpr double SERIAL_TIMEOUT_S = 1.5;                     // console read and write time-out, seconds
inline constexpr std::string_view SET_RAW_CMD = "set vantrel raw";  // switches the firmware to raw output
inline constexpr std::string_view REBOOT_CMD = "reboot";            // restarts the board
inline constexpr int REBOOT_WAIT_MS = 4000;  // a caller's wait after a successful switch before re-enumerating

// The console port of a connected board (the lowest serial number first when several are attached), or none
// when no board is attached or the ports cannot be listed. Never throws.
std::optional<std::string> find_serial_port();

// Sends SET_RAW_CMD and then REBOOT_CMD, each followed by CR LF, to the board on `com_port`. {true, "ok"} once
// the raw-mode command is written (a failing reboot write is the board dropping off USB); otherwise
// {false, "Cannot open <port>: <reason>"} or {false, "set-raw command failed: <reason>"}. The port is closed
// on every path. Blocks for at least 0.25 s. Never throws.
devices::DeviceResult send_set_vantrel_raw(const std::string& com_port);

}  // namespace kvr::torvu
