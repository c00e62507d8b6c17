#pragma once
// The Orv firmware flasher: finds an Orv held in ROM download mode by its USB ids, finds and checks the firmware
// image shipped beside the program, probes the ESP32-S3 ROM loader and flashes the image with progress and a
// ROM-side MD5 check. No state, no threads of its own, no GUI toolkit. probe_bootloader and flash_firmware block
// for a whole conversation (a flash takes tens of seconds): run them on a worker thread; the progress callable
// runs on that thread. Each opens and closes its port itself and reports its outcome as a value.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/errors.h"
#include "devices/device_result.h"

namespace kvr::orv {

inline constexpr int BOOTLOADER_VID = 0x303A;  // the chip's USB serial/JTAG port in ROM download mode
inline constexpr int BOOTLOADER_PID = 0x1001;
inline constexpr int SERIAL_BAUD = 115200;
inline constexpr std::uint32_t FLASH_OFFSET = 0;  // the whole merged image is written and verified here

// A failure of the conversation with the ROM loader; what() is the user's message. `cause` keeps the failure it
// stands for, when there is one.
class FlashError : public UserError {
public:
    explicit FlashError(const std::string& message, std::exception_ptr cause = nullptr)
        : UserError(message), cause_(std::move(cause)) {}
    const std::exception_ptr& cause() const { return cause_; }

private:
    std::exception_ptr cause_;
};

// Called with (done, total) in bytes of the compressed image after each acknowledged block; the last call has
// done == total.
using ProgressFn = std::function<void(long long done, long long total)>;

// The port of an Orv in download mode (the lowest serial number first when several are), or none. Never throws.
std::optional<std::string> find_bootloader_port();

// The folder where the user puts an Orv firmware image: "firmware" in the user's data folder. Never created here.
std::filesystem::path user_firmware_folder();

// The newest "orv-*.bin" (the highest name in code-unit order) of the first folder that holds one: the user's
// firmware folder, then assets/firmware of the installation (none ships with this build); or none.
std::optional<std::filesystem::path> find_firmware();

// Whether `path` holds a merged ESP32-S3 image: {true, "ok"} or {false, the failed check's message}.
devices::DeviceResult validate_firmware(const std::filesystem::path& path);

// Handshake and chip check on `com_port`: {true, "Connected to the Orv bootloader on <port>."} or
// {false, message}. Never throws.
devices::DeviceResult probe_bootloader(const std::string& com_port);

// Validates the image, then flashes it to `com_port` and verifies it: {true, "ok"} or {false, message}. An invalid
// image never opens the port. Never throws (a throwing `progress` ends the flash as a failure).
devices::DeviceResult flash_firmware(const std::string& com_port, const std::filesystem::path& firmware_path,
                                     const ProgressFn& progress = nullptr);

}  // namespace kvr::orv
