// The client of the ESP32-S3 ROM serial loader: SLIP framing, one request/response exchange, and the loader
// operations that write one compressed image and prove it.
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>

#include "devices/orv_internal.h"

namespace kvr::orv::detail {

namespace {

constexpr char SLIP_END = '\xC0';
constexpr char SLIP_ESC = '\xDB';
constexpr char SLIP_ESC_END = '\xDC';
constexpr char SLIP_ESC_ESC = '\xDD';

constexpr std::size_t HEADER_LEN = 8;
constexpr std::uint8_t DIRECTION_REQUEST = 0x00;
constexpr std::uint8_t DIRECTION_RESPONSE = 0x01;
constexpr double SYNC_TIMEOUT_S = 0.5;
constexpr double SYNC_SETTLE_S = 0.05;
constexpr double RESET_PULSE_S = 0.2;
constexpr std::uint8_t CHECKSUM_SEED = 0xEF;
constexpr double MIB = 1048576.0;

void put_u32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::uint32_t get_u32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

std::string words(std::initializer_list<std::uint32_t> values) {
    std::string out;
    for (const auto value : values) put_u32(out, value);
    return out;
}

std::string hex2(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x", value & 0xFFu);
    return text;
}

std::string sync_data() {
    std::string data = "\x07\x07\x12\x20";
    data.append(32, '\x55');
    return data;
}

std::string compress(std::string_view image) {
    uLongf length = compressBound(static_cast<uLong>(image.size()));
    std::string out(length, '\0');
    const int status = compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                                 reinterpret_cast<const Bytef*>(image.data()), static_cast<uLong>(image.size()), 9);
    if (status != Z_OK) throw std::runtime_error("zlib compression failed");
    out.resize(length);
    return out;
}

}  // namespace

std::string slip_encode(std::string_view payload) {
    std::string frame(1, SLIP_END);
    for (const char byte : payload) {
        if (byte == SLIP_ESC) {
            frame += {SLIP_ESC, SLIP_ESC_ESC};
        } else if (byte == SLIP_END) {
            frame += {SLIP_ESC, SLIP_ESC_END};
        } else {
            frame += byte;
        }
    }
    frame += SLIP_END;
    return frame;
}

std::string slip_decode(std::string_view frame) {
    // 0xDB 0xDC -> 0xC0 over the whole frame first, then 0xDB 0xDD -> 0xDB, as two successive replacements.
    std::string first;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        if (frame[i] == SLIP_ESC && i + 1 < frame.size() && frame[i + 1] == SLIP_ESC_END) {
            first += SLIP_END;
            ++i;
        } else {
            first += frame[i];
        }
    }
    std::string packet;
    for (std::size_t i = 0; i < first.size(); ++i) {
        packet += first[i];
        if (first[i] == SLIP_ESC && i + 1 < first.size() && first[i + 1] == SLIP_ESC_ESC) ++i;
    }
    return packet;
}

std::uint32_t erase_size(std::size_t image_length) {
    return static_cast<std::uint32_t>((image_length + FLASH_BLOCK - 1) / FLASH_BLOCK * FLASH_BLOCK);
}
double erase_timeout_s(std::size_t image_length) {
    return std::max(5.0, static_cast<double>(image_length) * 30.0 / MIB);
}
double md5_timeout_s(std::size_t image_length) { return std::max(8.0, static_cast<double>(image_length) * 8.0 / MIB); }

std::string md5_hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 is not available");
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) hex += hex2(digest[i]);
    return hex;
}

RomClient::RomClient(serial::SerialPort& ser, devices::ClockFn clock, devices::SleepFn sleep)
    : ser_(ser),
      clock_(clock ? std::move(clock) : devices::ClockFn(devices::real_monotonic_seconds)),
      sleep_(sleep ? std::move(sleep) : devices::SleepFn(devices::real_sleep)) {}

std::optional<std::string> RomClient::read_frame(double timeout_s) {
    const double deadline = clock_() + timeout_s;
    for (;;) {
        const auto start = rx_.find(SLIP_END);
        if (start != std::string::npos) {
            const auto end = rx_.find(SLIP_END, start + 1);
            if (end == start + 1) {
                rx_.erase(0, end);  // an empty frame: its closing delimiter may open the next one
                continue;
            }
            if (end != std::string::npos) {
                std::string packet = slip_decode(std::string_view(rx_).substr(start + 1, end - start - 1));
                rx_.erase(0, end + 1);
                return packet;
            }
        }
        if (clock_() > deadline) return std::nullopt;
        const std::size_t waiting = ser_.in_waiting();
        rx_ += ser_.read(waiting ? waiting : 1);
    }
}

std::pair<std::uint32_t, std::string> RomClient::command(std::uint8_t op, std::string_view data, std::uint32_t checksum,
                                                         double timeout_s) {
    std::string packet{static_cast<char>(DIRECTION_REQUEST), static_cast<char>(op)};
    packet.push_back(static_cast<char>(data.size() & 0xFF));
    packet.push_back(static_cast<char>((data.size() >> 8) & 0xFF));
    put_u32(packet, checksum);
    packet.append(data);
    ser_.write(slip_encode(packet));
    ser_.flush();

    const double deadline = clock_() + timeout_s;
    for (;;) {
        const double remaining = deadline - clock_();
        if (remaining <= 0) throw FlashError("Timeout waiting for bootloader response (command 0x" + hex2(op) + ").");
        const auto frame = read_frame(remaining);
        if (!frame || frame->size() < HEADER_LEN + STATUS_LEN) continue;
        // Stale replies (the extra answers to a handshake) and requests echoed back are dropped here.
        if (static_cast<std::uint8_t>((*frame)[0]) != DIRECTION_RESPONSE ||
            static_cast<std::uint8_t>((*frame)[1]) != op)
            continue;
        const std::string_view status = std::string_view(*frame).substr(frame->size() - STATUS_LEN);
        if (status[0] != 0) {
            throw FlashError("Bootloader rejected command 0x" + hex2(op) + " (ROM error 0x" +
                             hex2(static_cast<std::uint8_t>(status[1])) + ").");
        }
        return {get_u32(*frame, 4), frame->substr(HEADER_LEN, frame->size() - HEADER_LEN - STATUS_LEN)};
    }
}

void RomClient::sync() {
    std::exception_ptr last_failure;
    for (int attempt = 0; attempt < SYNC_ATTEMPTS; ++attempt) {
        ser_.reset_input_buffer();
        rx_.clear();
        try {
            command(CMD_SYNC, sync_data(), 0, SYNC_TIMEOUT_S);
        } catch (const FlashError&) {
            last_failure = std::current_exception();
            continue;
        }
        // The loader answers one SYNC several times: let the extra answers arrive, then drop them.
        sleep_(SYNC_SETTLE_S);
        ser_.reset_input_buffer();
        rx_.clear();
        return;
    }
    throw FlashError(
        "No response from the Orv bootloader. Make sure you held the \u201c+\u201d (volume up) button while "
        "plugging the device in.",
        last_failure);
}

std::uint32_t RomClient::read_reg(std::uint32_t addr) { return command(CMD_READ_REG, words({addr})).first; }

void RomClient::check_chip() {
    const std::uint32_t magic = read_reg(CHIP_MAGIC_REG);
    if (magic != CHIP_MAGIC_ESP32S3) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(magic));
        throw FlashError(std::string("Connected device is not an ESP32-S3 (chip magic 0x") + hex +
                         ") \u2014 is this an Orv?");
    }
}

void RomClient::attach_flash() {
    command(CMD_SPI_ATTACH, words({0, 0}));
    command(CMD_SPI_SET_PARAMS, words({0, ASSUMED_FLASH_SIZE, 65536, 4096, 256, 0xFFFF}));
}

void RomClient::flash_image(std::string_view image, std::uint32_t offset, const ProgressFn& progress) {
    const std::string compressed = compress(image);
    const std::size_t total = compressed.size();
    const auto blocks = static_cast<std::uint32_t>((total + FLASH_BLOCK - 1) / FLASH_BLOCK);
    command(CMD_FLASH_DEFL_BEGIN, words({erase_size(image.size()), blocks, FLASH_BLOCK, offset, 0}), 0,
            erase_timeout_s(image.size()));
    for (std::uint32_t sequence = 0; sequence < blocks; ++sequence) {
        const std::string_view block =
            std::string_view(compressed).substr(std::size_t{sequence} * FLASH_BLOCK, FLASH_BLOCK);
        std::uint8_t checksum = CHECKSUM_SEED;
        for (const char byte : block) checksum ^= static_cast<std::uint8_t>(byte);
        std::string data = words({static_cast<std::uint32_t>(block.size()), sequence, 0, 0});
        data.append(block);
        command(CMD_FLASH_DEFL_DATA, data, checksum);
        if (progress) {
            const auto done = std::min<std::size_t>((std::size_t{sequence} + 1) * FLASH_BLOCK, total);
            progress(static_cast<long long>(done), static_cast<long long>(total));
        }
    }
}

void RomClient::verify_md5(std::string_view image, std::uint32_t offset) {
    const auto [value, data] =
        command(CMD_SPI_FLASH_MD5, words({offset, static_cast<std::uint32_t>(image.size()), 0, 0}), 0,
                md5_timeout_s(image.size()));
    (void)value;
    // The digest as ASCII text, lower-cased; bytes outside ASCII read as U+FFFD.
    std::string device_digest;
    for (const char byte : std::string_view(data).substr(0, 32)) {
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 0x80)
            device_digest += "\xEF\xBF\xBD";
        else
            device_digest += static_cast<char>(code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code);
    }
    const std::string image_digest = md5_hex(image);
    if (device_digest != image_digest)
        throw FlashError("Verification failed: flash MD5 " + device_digest + " != image MD5 " + image_digest + ".");
}

void RomClient::finish(bool compressed) {
    try {
        command(compressed ? CMD_FLASH_DEFL_END : CMD_FLASH_END, words({1}));
    } catch (const FlashError&) {
        // The write is already proven by the MD5; the ROM loader may reject this command even after a perfect write.
    }
    try {
        ser_.set_dtr(false);
        ser_.set_rts(true);
        sleep_(RESET_PULSE_S);
        ser_.set_rts(false);
    } catch (...) {
        // Without the pulse the user's unplug and replug boots the new firmware.
    }
}

}  // namespace kvr::orv::detail
