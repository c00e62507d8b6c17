#pragma once
// Internals of the Orv flasher, reachable from tests: the ROM-loader client with its SLIP framing and
// constants, and the flasher's operations over an injected serial facility, clock, sleep and firmware folders.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devices/orv.h"
#include "devices/serial_port.h"

namespace kvr::orv::detail {

inline constexpr std::uint8_t CMD_FLASH_END = 0x04;
inline constexpr std::uint8_t CMD_SYNC = 0x08;
inline constexpr std::uint8_t CMD_READ_REG = 0x0A;
inline constexpr std::uint8_t CMD_SPI_SET_PARAMS = 0x0B;
inline constexpr std::uint8_t CMD_SPI_ATTACH = 0x0D;
inline constexpr std::uint8_t CMD_FLASH_DEFL_BEGIN = 0x10;
inline constexpr std::uint8_t CMD_FLASH_DEFL_DATA = 0x11;
inline constexpr std::uint8_t CMD_FLASH_DEFL_END = 0x12;
inline constexpr std::uint8_t CMD_SPI_FLASH_MD5 = 0x13;
inline constexpr std::uint32_t CHIP_MAGIC_REG = 0x40001000;
inline constexpr std::uint32_t CHIP_MAGIC_ESP32S3 = 9;
inline constexpr std::uint32_t FLASH_BLOCK = 1024;  // compressed bytes per data block; the erase rounding unit
inline constexpr std::size_t STATUS_LEN = 4;
inline constexpr std::uint32_t ASSUMED_FLASH_SIZE = 16 * 1024 * 1024;
inline constexpr double DEFAULT_TIMEOUT_S = 3.0;
inline constexpr int SYNC_ATTEMPTS = 7;

// Port settings of a conversation: the client keeps its own deadlines and polls every read time-out.
inline constexpr double READ_TIMEOUT_S = 0.05;
inline constexpr double WRITE_TIMEOUT_S = 5.0;

// ---- SLIP framing

// 0xC0, the packet with 0xDB -> 0xDB 0xDD and then 0xC0 -> 0xDB 0xDC, 0xC0.
std::string slip_encode(std::string_view payload);
// The packet of a frame's inside (0xDB 0xDC -> 0xC0, then 0xDB 0xDD -> 0xDB).
std::string slip_decode(std::string_view frame);

// ---- sizes and waits of a compressed write

std::uint32_t erase_size(std::size_t image_length);  // rounded up to FLASH_BLOCK
double erase_timeout_s(std::size_t image_length);    // 30 s per MiB, at least 5 s
double md5_timeout_s(std::size_t image_length);      // 8 s per MiB, at least 8 s
std::string md5_hex(std::string_view bytes);         // 32 lower-case hex digits

// One conversation with the ROM loader on a port opened (and later closed) by the caller. Port errors pass
// through untranslated; conversation failures are FlashError. Driven by one thread at a time.
class RomClient {
public:
    // `clock` and `sleep` default to the real ones; tests pass a simulated clock.
    explicit RomClient(serial::SerialPort& ser, devices::ClockFn clock = nullptr, devices::SleepFn sleep = nullptr);

    // The next frame's packet, or none when `timeout_s` passes first. A frame already complete in the receive
    // buffer is returned without reading.
    std::optional<std::string> read_frame(double timeout_s);
    // One request and its response: (value, data without the status bytes).
    std::pair<std::uint32_t, std::string> command(std::uint8_t op, std::string_view data, std::uint32_t checksum = 0,
                                                  double timeout_s = DEFAULT_TIMEOUT_S);
    void sync();
    std::uint32_t read_reg(std::uint32_t addr);
    void check_chip();
    void attach_flash();
    void flash_image(std::string_view image, std::uint32_t offset, const ProgressFn& progress = nullptr);
    void verify_md5(std::string_view image, std::uint32_t offset);
    void finish(bool compressed = false);

    // Received bytes not yet consumed as frames.
    const std::string& rx() const { return rx_; }

private:
    serial::SerialPort& ser_;
    std::string rx_;
    devices::ClockFn clock_;
    devices::SleepFn sleep_;
};

// ---- the flasher over injected parts

// The user's firmware folder, then assets/firmware under each data folder (runtime_paths::data_dirs()): the
// bundle folder, then the source tree in a program that runs from the build tree.
std::vector<std::filesystem::path> default_firmware_folders();

struct Environment {
    serial::PortLister list_ports = serial::list_ports;
    serial::PortOpener open_port = serial::open_port;
    devices::ClockFn clock = devices::real_monotonic_seconds;
    devices::SleepFn sleep = devices::real_sleep;
    // The folders find_firmware looks in, best first.
    std::function<std::vector<std::filesystem::path>()> firmware_folders = default_firmware_folders;
};

// The last "orv-*.bin" (sorted by path in code-unit order) of the first folder that has one; an unreadable
// folder is skipped.
std::optional<std::filesystem::path> find_firmware_in(const std::vector<std::filesystem::path>& folders);

std::optional<std::string> find_bootloader_port(const serial::PortLister& lister) noexcept;

// Validation of image bytes already read.
devices::DeviceResult validate_image(std::string_view image);

// Opens `com_port` for a conversation; FlashError "Cannot open <port>: <reason>. Is another program using it?".
std::unique_ptr<serial::SerialPort> open(const std::string& com_port, const Environment& env);

devices::DeviceResult probe_bootloader(const std::string& com_port, const Environment& env) noexcept;
devices::DeviceResult flash_firmware(const std::string& com_port, const std::filesystem::path& firmware_path,
                                     const ProgressFn& progress, const Environment& env) noexcept;

// The command-line flasher: argv without the program name; returns the exit status.
int main(const std::vector<std::string>& argv, const Environment& env, std::ostream& out, std::ostream& err);

}  // namespace kvr::orv::detail
