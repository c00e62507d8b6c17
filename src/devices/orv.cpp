// The Orv flasher's upper half: the download-mode port, the shipped image, its checks, the probe, the flash and
// the command-line flasher.
#include "devices/orv.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <system_error>

#include "common/text_forms.h"
#include "config/runtime_paths.h"
#include "devices/orv_internal.h"

namespace kvr::orv {

namespace detail {

namespace {

constexpr std::size_t MIN_IMAGE_SIZE = 0x10000;  // an image must be longer: its app image starts here
constexpr unsigned char ESP_IMAGE_MAGIC = 0xE9;
constexpr std::size_t CHIP_ID_OFFSET = 12;
constexpr std::uint16_t ESP32S3_CHIP_ID = 9;
constexpr std::size_t PARTITION_TABLE_OFFSET = 0x8000;
constexpr std::size_t APP_IMAGE_OFFSET = 0x10000;
constexpr std::string_view FIRMWARE_PREFIX = "orv-";
constexpr std::string_view FIRMWARE_SUFFIX = ".bin";

unsigned char byte_at(std::string_view image, std::size_t at) { return static_cast<unsigned char>(image[at]); }

// The whole file, or the reason it cannot be read.
struct ReadResult {
    std::string bytes;
    std::optional<std::string> error;
};

std::string utf8_of(const std::filesystem::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

ReadResult read_file(const std::filesystem::path& path) {
    const auto reason = [&](int code) {
        return std::string(std::strerror(code)) + ": " +
               text_forms::quoted(text_forms::utf8_replace_invalid(utf8_of(path)));
    };
    errno = 0;
#if defined(_WIN32)
    std::FILE* file = ::_wfopen(path.c_str(), L"rb");
#else
    std::FILE* file = std::fopen(path.c_str(), "rb");
#endif
    if (!file) return {{}, reason(errno ? errno : ENOENT)};
    ReadResult result;
    char buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        result.bytes.append(buffer, got);
        if (got < sizeof buffer) break;
    }
    if (std::ferror(file)) result.error = reason(errno ? errno : EIO);
    std::fclose(file);
    return result;
}

bool is_firmware_name(const std::string& name) {
    return name.size() >= FIRMWARE_PREFIX.size() + FIRMWARE_SUFFIX.size() && name.starts_with(FIRMWARE_PREFIX) &&
           name.ends_with(FIRMWARE_SUFFIX);
}

}  // namespace

std::vector<std::filesystem::path> default_firmware_folders() {
    // The user's folder first (an image the user was given), then the bundle folder and (in a program that runs
    // from the build tree) the source tree.
    std::vector<std::filesystem::path> folders{user_firmware_folder()};
    for (const auto& dir : runtime_paths::data_dirs()) folders.push_back(dir / "assets" / "firmware");
    return folders;
}

std::optional<std::filesystem::path> find_firmware_in(const std::vector<std::filesystem::path>& folders) {
    for (const auto& folder : folders) {
        std::vector<std::pair<std::string, std::filesystem::path>> images;  // (path text, path)
        try {
            std::error_code error;
            for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
                 entry.increment(error)) {
                if (is_firmware_name(utf8_of(entry->path().filename())))
                    images.emplace_back(utf8_of(entry->path()), entry->path());
            }
            if (error) continue;  // the folder cannot be listed: the next one
        } catch (const std::exception&) {
            continue;
        }
        if (images.empty()) continue;
        // Code-unit order of the names, so orv-1.2.bin sorts after orv-1.10.bin.
        return std::max_element(images.begin(), images.end())->second;
    }
    return std::nullopt;
}

std::optional<std::string> find_bootloader_port(const serial::PortLister& lister) noexcept {
    return serial::find_usb_port(lister, BOOTLOADER_VID, BOOTLOADER_PID);
}

devices::DeviceResult validate_image(std::string_view image) {
    if (image.size() <= MIN_IMAGE_SIZE) return {false, "Firmware image too small to be a merged image."};
    if (byte_at(image, 0) != ESP_IMAGE_MAGIC) return {false, "Firmware image has no ESP image header."};
    const unsigned chip_id = byte_at(image, CHIP_ID_OFFSET) | (byte_at(image, CHIP_ID_OFFSET + 1) << 8);
    if (chip_id != ESP32S3_CHIP_ID)
        return {false, "Firmware image targets chip id " + std::to_string(chip_id) + ", not ESP32-S3 (9)."};
    if (byte_at(image, PARTITION_TABLE_OFFSET) != 0xAA || byte_at(image, PARTITION_TABLE_OFFSET + 1) != 0x50)
        return {false, "Firmware image has no partition table at 0x8000."};
    if (byte_at(image, APP_IMAGE_OFFSET) != ESP_IMAGE_MAGIC)
        return {false, "Firmware image has no app image at 0x10000."};
    return {true, "ok"};
}

std::unique_ptr<serial::SerialPort> open(const std::string& com_port, const Environment& env) {
    try {
        auto port = env.open_port(com_port, serial::PortSettings{SERIAL_BAUD, READ_TIMEOUT_S, WRITE_TIMEOUT_S});
        if (!port) throw serial::SerialError("no such port");
        return port;
    } catch (...) {
        const auto cause = std::current_exception();
        throw FlashError(
            "Cannot open " + com_port + ": " + devices::exception_text(cause) + ". Is another program using it?",
            cause);
    }
}

namespace {

// One conversation on a freshly opened port, closed again on every path: a FlashError gives its message, any
// other failure (the serial layer's own) `failure_prefix` followed by its text.
template <class Conversation>
devices::DeviceResult converse(const std::string& com_port, const Environment& env, std::string_view failure_prefix,
                               Conversation&& conversation) noexcept {
    const auto failed = [&] {
        return devices::DeviceResult{false,
                                     std::string(failure_prefix) + devices::exception_text(std::current_exception())};
    };
    try {
        std::unique_ptr<serial::SerialPort> port;
        try {
            port = open(com_port, env);
        } catch (const FlashError& e) {
            return {false, e.what()};
        }
        serial::PortCloser closer(*port);
        try {
            RomClient client(*port, env.clock, env.sleep);
            return conversation(client);
        } catch (const FlashError& e) {
            return {false, e.what()};
        } catch (...) {
            return failed();
        }
    } catch (...) {
        return failed();
    }
}

}  // namespace

devices::DeviceResult probe_bootloader(const std::string& com_port, const Environment& env) noexcept {
    // A failure of the serial layer during the probe (the device vanishing) is reported as "Probe failed: ...".
    return converse(com_port, env, "Probe failed: ", [&](RomClient& client) {
        client.sync();
        client.check_chip();
        return devices::DeviceResult{true, "Connected to the Orv bootloader on " + com_port + "."};
    });
}

devices::DeviceResult flash_firmware(const std::string& com_port, const std::filesystem::path& firmware_path,
                                     const ProgressFn& progress, const Environment& env) noexcept {
    try {
        // One read: the bytes validated are the bytes flashed.
        const ReadResult image = read_file(firmware_path);
        if (image.error) return {false, "Cannot read firmware image: " + *image.error};
        if (auto verdict = validate_image(image.bytes); !verdict.ok) return verdict;
        return converse(com_port, env, "Flashing failed: ", [&](RomClient& client) {
            client.sync();
            client.check_chip();
            client.attach_flash();
            client.flash_image(image.bytes, FLASH_OFFSET, progress);
            client.verify_md5(image.bytes, FLASH_OFFSET);
            client.finish(true);
            return devices::DeviceResult{true, "ok"};
        });
    } catch (...) {
        return {false, "Flashing failed: " + devices::exception_text(std::current_exception())};
    }
}

int main(const std::vector<std::string>& argv, const Environment& env, std::ostream& out, std::ostream& err) {
    std::optional<std::filesystem::path> image;
    if (!argv.empty())
        image = std::filesystem::path(std::u8string(argv[0].begin(), argv[0].end()));
    else
        image = find_firmware_in(env.firmware_folders());
    if (!image) {
        std::string searched;
        for (const std::filesystem::path& folder : env.firmware_folders())
            searched += (searched.empty() ? "" : ", ") + utf8_of(folder);
        err << "No orv-*.bin found" << (searched.empty() ? "" : " in " + searched) << " and no image given."
            << std::endl;
        return 2;
    }
    const auto port = find_bootloader_port(env.list_ports);
    if (!port) {
        err << "No Orv bootloader found. Hold the \"+\" (volume up) button while plugging the device in, then retry."
            << std::endl;
        return 2;
    }
    out << "Flashing " << utf8_of(image->filename()) << " on " << *port << "\u2026" << std::endl;
    const auto show = [&out](long long done, long long total) {
        out << "\r  " << done << "/" << total << " bytes (" << (total > 0 ? 100 * done / total : 0) << "%)"
            << std::flush;
    };
    const auto result = flash_firmware(*port, *image, show, env);
    out << std::endl;
    if (!result.ok) {
        err << "FAILED: " << result.message << std::endl;
        return 1;
    }
    out << "Flashing successful \u2014 unplug the Orv and plug it back in." << std::endl;
    return 0;
}

}  // namespace detail

std::optional<std::string> find_bootloader_port() { return detail::find_bootloader_port(serial::list_ports); }

std::filesystem::path user_firmware_folder() { return runtime_paths::user_data_dir() / "firmware"; }

std::optional<std::filesystem::path> find_firmware() {
    return detail::find_firmware_in(detail::default_firmware_folders());
}

devices::DeviceResult validate_firmware(const std::filesystem::path& path) {
    const auto image = detail::read_file(path);
    if (image.error) return {false, "Cannot read firmware image: " + *image.error};
    return detail::validate_image(image.bytes);
}

devices::DeviceResult probe_bootloader(const std::string& com_port) {
    return detail::probe_bootloader(com_port, detail::Environment{});
}

devices::DeviceResult flash_firmware(const std::string& com_port, const std::filesystem::path& firmware_path,
                                     const ProgressFn& progress) {
    return detail::flash_firmware(com_port, firmware_path, progress, detail::Environment{});
}

}  // namespace kvr::orv
