#include "rom_loader_sim.h"

#include <openssl/evp.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace kvr::test {

namespace {

constexpr std::uint8_t SYNC = 0x08, READ_REG = 0x0A, SPI_SET_PARAMS = 0x0B, DEFL_BEGIN = 0x10, DEFL_DATA = 0x11,
                       SPI_FLASH_MD5 = 0x13;
constexpr std::uint32_t CHIP_MAGIC_REG = 0x40001000;
constexpr std::size_t FLASH_SIZE = 16 * 1024 * 1024;
constexpr std::uint8_t ERR_INVALID = 0x05, ERR_CHECKSUM = 0x07, ERR_FLASH_WRITE = 0x08, ERR_DEFLATE = 0x0B;

std::uint32_t u32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

void put_u32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::string slip(std::string_view packet) {
    std::string frame = "\xC0";
    for (const char c : packet) {
        if (c == '\xDB')
            frame += "\xDB\xDD";
        else if (c == '\xC0')
            frame += "\xDB\xDC";
        else
            frame += c;
    }
    return frame + "\xC0";
}

std::string unslip(std::string_view inside) {
    std::string out;
    for (std::size_t i = 0; i < inside.size(); ++i) {
        if (inside[i] == '\xDB' && i + 1 < inside.size()) {
            out += inside[i + 1] == '\xDC' ? '\xC0' : '\xDB';
            ++i;
        } else {
            out += inside[i];
        }
    }
    return out;
}

// A response frame: direction 1, opcode, size, value, data, status (failure flag, error code, 0, 0).
std::string response(std::uint8_t op, std::uint32_t value, std::string_view data, std::uint8_t error = 0) {
    std::string packet{'\x01', static_cast<char>(op)};
    const auto size = data.size() + 4;
    packet += static_cast<char>(size & 0xFF);
    packet += static_cast<char>(size >> 8);
    put_u32(packet, value);
    packet.append(data);
    packet += {static_cast<char>(error ? 1 : 0), static_cast<char>(error), '\0', '\0'};
    return slip(packet);
}

std::string md5_hex(const std::uint8_t* bytes, std::size_t length, bool upper) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes, length, digest, &size, EVP_md5(), nullptr);
    std::string hex;
    char two[3];
    for (unsigned int i = 0; i < size; ++i) {
        std::snprintf(two, sizeof two, upper ? "%02X" : "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

}  // namespace

RomLoaderSim::RomLoaderSim() : flash(FLASH_SIZE, 0xFF) {}

RomLoaderSim::~RomLoaderSim() {
    if (inflating_) inflateEnd(&inflater_);
}

std::string RomLoaderSim::receive(std::string_view bytes) {
    input_.append(bytes);
    std::string out;
    for (;;) {
        const auto start = input_.find('\xC0');
        if (start == std::string::npos) {
            input_.clear();
            break;
        }
        const auto end = input_.find('\xC0', start + 1);
        if (end == std::string::npos) {
            input_.erase(0, start);
            break;
        }
        if (end == start + 1) {
            input_.erase(0, end);
            continue;
        }
        const std::string packet = unslip(std::string_view(input_).substr(start + 1, end - start - 1));
        input_.erase(0, end + 1);
        if (packet.size() >= 8 && packet[0] == 0) out += handle(packet);
    }
    return silent ? std::string() : out;
}

std::string RomLoaderSim::handle(std::string_view packet) {
    const auto op = static_cast<std::uint8_t>(packet[1]);
    const std::uint32_t checksum = u32(packet, 4);
    const std::string_view data = packet.substr(8);
    opcodes.push_back(op);
    std::string prefix;
    if (garbage) prefix += "noise\x01\x02";
    if (stray_replies) {
        prefix += slip(packet.substr(0, 12 <= packet.size() ? 12 : packet.size()));  // the request echoed back
        prefix += response(static_cast<std::uint8_t>(op == SYNC ? READ_REG : SYNC), 0, "");
        prefix += slip(std::string{'\x01', static_cast<char>(op), '\x00', '\x00', '\x00'});  // too short
        prefix += "\xC0\xC0";
    }
    if (fail_opcode == op) return prefix + response(op, 0, "", rom_error_code);

    std::uint32_t value = 0;
    std::string reply_data;
    switch (op) {
        case SYNC: {
            std::string all;
            for (int i = 0; i < sync_answers; ++i) all += prefix + response(op, 0, "");
            return all;
        }
        case READ_REG: value = data.size() >= 4 && u32(data, 0) == CHIP_MAGIC_REG ? chip_magic : 0; break;
        case SPI_SET_PARAMS:
            for (std::size_t at = 0; at + 4 <= data.size(); at += 4) spi_params.push_back(u32(data, at));
            break;
        case DEFL_BEGIN: {
            if (data.size() < 20) return prefix + response(op, 0, "", ERR_INVALID);
            erase_size = u32(data, 0);
            blocks_announced = u32(data, 4);
            block_size = u32(data, 8);
            flash_offset = u32(data, 12);
            if (std::uint64_t{flash_offset} + erase_size > flash.size())
                return prefix + response(op, 0, "", ERR_FLASH_WRITE);
            std::fill_n(flash.begin() + flash_offset, erase_size, 0xFF);
            if (inflating_) inflateEnd(&inflater_);
            inflater_ = z_stream{};
            inflateInit(&inflater_);
            inflating_ = true;
            write_position_ = flash_offset;
            expected_sequence_ = 0;
            break;
        }
        case DEFL_DATA: {
            if (const std::uint8_t failure = data_block(packet, checksum)) return prefix + response(op, 0, "", failure);
            break;
        }
        case SPI_FLASH_MD5: {
            const std::uint32_t offset = u32(data, 0), length = u32(data, 4);
            if (corrupt_flash) flash[offset + length / 2] ^= 0x5A;
            reply_data = md5_hex(flash.data() + offset, length, md5_upper_case);
            break;
        }
        default: break;
    }
    if (unanswered_opcode == op) return prefix;
    return prefix + response(op, value, reply_data);
}

std::uint8_t RomLoaderSim::data_block(std::string_view packet, std::uint32_t checksum) {
    const std::string_view data = packet.substr(8);
    const std::size_t declared = static_cast<std::uint8_t>(packet[2]) | (static_cast<std::uint8_t>(packet[3]) << 8);
    if (data.size() < 16 || declared != data.size() || u32(data, 0) != data.size() - 16 ||
        u32(data, 4) != expected_sequence_ || !inflating_) {
        return ERR_INVALID;
    }
    const std::string_view block = data.substr(16);
    std::uint8_t sum = 0xEF;
    for (const char c : block) sum ^= static_cast<std::uint8_t>(c);
    if (sum != checksum) {
        return ERR_CHECKSUM;
    }
    inflater_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
    inflater_.avail_in = static_cast<uInt>(block.size());
    while (inflater_.avail_in > 0) {
        if (write_position_ >= flash.size()) {
            return ERR_FLASH_WRITE;
        }
        inflater_.next_out = flash.data() + write_position_;
        inflater_.avail_out = static_cast<uInt>(flash.size() - write_position_);
        const int status = inflate(&inflater_, Z_NO_FLUSH);
        const auto produced = static_cast<std::uint32_t>(inflater_.next_out - (flash.data() + write_position_));
        write_position_ += produced;
        bytes_inflated += produced;
        if (status == Z_STREAM_END) break;
        if (status != Z_OK) {
            return ERR_DEFLATE;
        }
    }
    ++expected_sequence_;
    ++blocks_received;
    if (vanish_after_blocks && blocks_received >= *vanish_after_blocks) vanished = true;
    return 0;
}

// ---- the in-process port

namespace {

class SimulatedRomPort final : public serial::SerialPort {
public:
    SimulatedRomPort(SimulatedRomPorts& ports, double read_timeout_s)
        : ports_(ports), read_timeout_s_(read_timeout_s) {}
    ~SimulatedRomPort() override { close(); }

    std::size_t in_waiting() override {
        check();
        return std::min(pending_.size(), ports_.max_chunk);
    }
    std::string read(std::size_t n) override {
        check();
        if (pending_.empty()) {
            ports_.clock().now += read_timeout_s_;
            return {};
        }
        const std::size_t take = std::min({n, ports_.max_chunk, pending_.size()});
        std::string out = pending_.substr(0, take);
        pending_.erase(0, take);
        return out;
    }
    void write(std::string_view bytes) override {
        check();
        pending_ += ports_.sim().receive(bytes);
        check();  // the device may leave while it handles the request
    }
    void flush() override { check(); }
    void reset_input_buffer() override {
        check();
        pending_.clear();
    }
    void reset_output_buffer() override { check(); }
    void set_dtr(bool asserted) override { line(asserted ? "dtr on" : "dtr off"); }
    void set_rts(bool asserted) override { line(asserted ? "rts on" : "rts off"); }
    void close() noexcept override {
        if (!closed_) ++ports_.closed;
        closed_ = true;
    }

private:
    void check() const {
        if (closed_) throw serial::SerialError("port is closed");
        if (ports_.sim().vanished) throw serial::SerialError("the device is no longer available (disconnected?)");
    }
    void line(const char* event) {
        check();
        ports_.sim().line_events.push_back(event);
    }

    SimulatedRomPorts& ports_;
    double read_timeout_s_;
    std::string pending_;
    bool closed_ = false;
};

}  // namespace

serial::PortOpener SimulatedRomPorts::opener() {
    return [this](const std::string&, const serial::PortSettings& settings) -> std::unique_ptr<serial::SerialPort> {
        ++opened;
        last_settings = settings;
        return std::make_unique<SimulatedRomPort>(*this, settings.read_timeout_s);
    };
}

// ---- behind a pseudo terminal

PtyRomLoader::PtyRomLoader(PtyPair& pty, RomLoaderSim& sim)
    : worker_([&pty, &sim](std::stop_token stop) {
          try {
              while (!stop.stop_requested() && !sim.vanished) {
                  pollfd waiter{pty.master(), POLLIN, 0};
                  if (::poll(&waiter, 1, 20) <= 0) continue;
                  char buffer[4096];
                  const ssize_t got = ::read(pty.master(), buffer, sizeof buffer);
                  if (got <= 0) continue;
                  const std::string reply = sim.receive(std::string_view(buffer, static_cast<std::size_t>(got)));
                  if (sim.vanished) break;
                  pty.write_master(reply);
              }
              if (sim.vanished) pty.hang_up();
          } catch (...) {
              ADD_FAILURE() << "the pseudo-terminal loader failed";
          }
      }) {}

std::string synthetic_image(std::size_t size) {
    std::string image(size, '\xFF');
    image[0] = '\xE9';
    image[12] = 9;
    image[13] = 0;
    for (std::size_t i = 16; i < std::min<std::size_t>(size, 0x1000); ++i) image[i] = static_cast<char>(i * 7);
    image[0x8000] = '\xAA';
    image[0x8001] = '\x50';
    image[0x10000] = '\xE9';
    std::uint32_t state = 12345;
    for (std::size_t i = 0x10001; i < std::min<std::size_t>(size, 0x10000 + 24 * 1024); ++i) {
        state = state * 1103515245u + 12345u;
        image[i] = static_cast<char>(state >> 24);
    }
    return image;
}

}  // namespace kvr::test
