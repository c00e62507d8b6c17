// The ROM-loader client against byte-level scripts and the simulated loader on a simulated clock: framing,
// the command exchange and its failures, the handshake, the chip check, the compressed write, the MD5 check
// and leaving the loader.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "devices/orv_internal.h"
#include "device_fakes/rom_loader_sim.h"

namespace kvr::orv::detail {
namespace {

// A port fed by the test: reads deliver at most `chunk` bytes of `pending`; a read that finds nothing advances
// the simulated clock by the read time-out. Records every write and counts reads.
class FeedPort final : public serial::SerialPort {
public:
    explicit FeedPort(test::SimClock& clock) : clock_(clock) {}
    std::string pending;
    std::size_t chunk = 1 << 20;
    std::string written;
    int reads = 0;

    std::size_t in_waiting() override { return std::min(pending.size(), chunk); }
    std::string read(std::size_t n) override {
        ++reads;
        if (pending.empty()) {
            clock_.now += READ_TIMEOUT_S;
            return {};
        }
        const std::string out = pending.substr(0, std::min({n, chunk, pending.size()}));
        pending.erase(0, out.size());
        return out;
    }
    void write(std::string_view bytes) override { written.append(bytes); }
    void flush() override {}
    void reset_input_buffer() override { pending.clear(); }
    void reset_output_buffer() override {}
    void set_dtr(bool) override {}
    void set_rts(bool) override {}
    void close() noexcept override {}

private:
    test::SimClock& clock_;
};

std::string le32(std::uint32_t value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

// A response packet (before framing): direction, opcode, size, value, data, status.
std::string reply(std::uint8_t direction, std::uint8_t op, std::string_view data = {}, char failed = 0, char code = 0) {
    std::string packet{static_cast<char>(direction), static_cast<char>(op), 0, 0};
    packet += le32(0x11223344);
    packet.append(data);
    packet += {failed, code, 0, 0};
    return packet;
}

std::string message_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const FlashError& e) {
        return e.what();
    }
    return "<no FlashError>";
}

class RomClientTest : public testing::Test {
protected:
    test::RomLoaderSim sim;
    test::SimClock clock;
    test::SimulatedRomPorts ports{sim, clock};
    std::unique_ptr<serial::SerialPort> port = ports.opener()("COM9", {115200, READ_TIMEOUT_S, WRITE_TIMEOUT_S});
    RomClient client{*port, clock.clock(), clock.sleeper()};
};

TEST(SlipFraming, EscapesBothWaysAndRoundTrips) {
    EXPECT_EQ(slip_encode(std::string("\x01\xC0\xDB\x02", 4)), std::string("\xC0\x01\xDB\xDC\xDB\xDD\x02\xC0", 8));
    EXPECT_EQ(slip_encode(std::string("\xDB\xDC", 2)), std::string("\xC0\xDB\xDD\xDC\xC0", 5));
    for (const std::string& packet : {std::string("\xDB\xDC", 2), std::string("\xDB\xDD", 2), std::string("\xC0\xC0"),
                                      std::string("\xDB\xDB\xDC\xC0\xDD"), std::string("plain")}) {
        const std::string frame = slip_encode(packet);
        EXPECT_EQ(slip_decode(std::string_view(frame).substr(1, frame.size() - 2)), packet);
        EXPECT_EQ(frame.find('\xC0', 1), frame.size() - 1) << "no delimiter inside a frame";
    }
}

TEST(SlipFraming, ReaderDropsGarbageSkipsEmptyFramesAssemblesSplitOnes) {
    test::SimClock clock;
    FeedPort port(clock);
    RomClient client(port, clock.clock(), clock.sleeper());
    port.pending = std::string(
        "junk\xC0\xC0"
        "abc\xC0\xC0"
        "def\xC0"
        "ghi",
        17);
    port.chunk = 2;
    EXPECT_EQ(client.read_frame(1.0), "abc");
    EXPECT_EQ(client.read_frame(1.0), "def");
    EXPECT_EQ(client.read_frame(0.5), std::nullopt) << "an unopened tail is no frame";
    EXPECT_GE(clock.now, 0.5);

    // Bytes after a frame stay for the next call, which needs no read and no time.
    port.chunk = 1 << 20;
    port.pending = std::string(
        "\xC0"
        "one\xC0\xC0"
        "two\xC0",
        10);
    EXPECT_EQ(client.read_frame(1.0), "one");
    const int reads = port.reads;
    const double now = clock.now;
    EXPECT_EQ(client.read_frame(0.0), "two");
    EXPECT_EQ(port.reads, reads);
    EXPECT_EQ(clock.now, now);
}

TEST(RomCommand, RequestBytesAndIgnoredResponsesUntilTheDeadline) {
    test::SimClock clock;
    FeedPort port(clock);
    RomClient client(port, clock.clock(), clock.sleeper());
    port.pending = slip_encode(reply(0x00, CMD_FLASH_DEFL_BEGIN)) + slip_encode(reply(0x01, CMD_SYNC)) +
                   slip_encode(std::string("\x01\x10\x00\x00\x00\x00\x00\x00\x00\x00\x00", 11));
    EXPECT_EQ(message_of([&] { client.command(CMD_FLASH_DEFL_BEGIN, "abc", 0, 3.0); }),
              "Timeout waiting for bootloader response (command 0x10).");
    EXPECT_GE(clock.now, 3.0);
    EXPECT_LT(clock.now, 3.2);
    EXPECT_EQ(port.written, slip_encode(std::string("\x00\x10\x03\x00\x00\x00\x00\x00"
                                                    "abc",
                                                    11)));

    port.written.clear();
    port.pending = slip_encode(reply(0x01, CMD_READ_REG, "xy"));
    const auto [value, data] = client.command(CMD_READ_REG, le32(CHIP_MAGIC_REG), 0x01020304);
    EXPECT_EQ(value, 0x11223344u);
    EXPECT_EQ(data, "xy");
    EXPECT_EQ(port.written, slip_encode(std::string("\x00\x0A\x04\x00\x04\x03\x02\x01", 8) + le32(CHIP_MAGIC_REG)));

    port.pending = slip_encode(reply(0x01, CMD_FLASH_DEFL_BEGIN, "", 1, 0x05));
    EXPECT_EQ(message_of([&] { client.command(CMD_FLASH_DEFL_BEGIN, ""); }),
              "Bootloader rejected command 0x10 (ROM error 0x05).");
}

TEST_F(RomClientTest, SilentPortFailsTheHandshakeAfterSevenAttempts) {
    sim.silent = true;
    try {
        client.sync();
        FAIL() << "no FlashError";
    } catch (const FlashError& e) {
        EXPECT_STREQ(e.what(),
                     "No response from the Orv bootloader. Make sure you held the \u201c+\u201d (volume up) button "
                     "while plugging the device in.");
        ASSERT_TRUE(e.cause());
        EXPECT_EQ(message_of([&] { std::rethrow_exception(e.cause()); }),
                  "Timeout waiting for bootloader response (command 0x08).");
    }
    EXPECT_EQ(sim.opcodes, std::vector<std::uint8_t>(7, CMD_SYNC));
    EXPECT_GE(clock.now, 3.5);
    EXPECT_LT(clock.now, 3.9);
}

TEST_F(RomClientTest, HandshakeDropsTheExtraAnswersAndStrayFrames) {
    sim.sync_answers = 4;
    sim.stray_replies = true;
    sim.garbage = true;
    ports.max_chunk = 3;
    client.sync();
    EXPECT_TRUE(client.rx().empty());
    EXPECT_NO_THROW(client.check_chip());
    sim.chip_magic = 0x12;
    EXPECT_EQ(message_of([&] { client.check_chip(); }),
              "Connected device is not an ESP32-S3 (chip magic 0x12) \u2014 is this an Orv?");
    client.attach_flash();
    EXPECT_EQ(sim.spi_params, (std::vector<std::uint32_t>{0, 16777216, 65536, 4096, 256, 0xFFFF}));
}

TEST(RomSizes, EraseSizesAndWaitsScaleWithTheImage) {
    EXPECT_EQ(erase_size(10000), 10240u);
    EXPECT_EQ(erase_size(10240), 10240u);
    EXPECT_EQ(erase_timeout_s(100 * 1024), 5.0);
    EXPECT_EQ(md5_timeout_s(100 * 1024), 8.0);
    EXPECT_EQ(erase_timeout_s(4 * 1048576), 120.0);
    EXPECT_EQ(md5_timeout_s(4 * 1048576), 32.0);
}

TEST_F(RomClientTest, UnansweredEraseAndDigestWaitTheirScaledTimeOuts) {
    const std::string image(4 * 1048576, '\xFF');
    client.sync();
    sim.unanswered_opcode = CMD_FLASH_DEFL_BEGIN;
    double start = clock.now;
    EXPECT_EQ(message_of([&] { client.flash_image(image, 0); }),
              "Timeout waiting for bootloader response (command 0x10).");
    EXPECT_GE(clock.now - start, 120.0);
    EXPECT_LT(clock.now - start, 120.2);
    sim.unanswered_opcode = CMD_SPI_FLASH_MD5;
    start = clock.now;
    EXPECT_EQ(message_of([&] { client.verify_md5(image, 0); }),
              "Timeout waiting for bootloader response (command 0x13).");
    EXPECT_GE(clock.now - start, 32.0);
    EXPECT_LT(clock.now - start, 32.2);
}

TEST_F(RomClientTest, CompressedWriteLandsInFlashWithProgress) {
    const std::string image = test::synthetic_image(70000);
    std::vector<std::pair<long long, long long>> calls;
    client.sync();
    client.flash_image(image, 0x1000, [&](long long done, long long total) { calls.emplace_back(done, total); });
    EXPECT_EQ(sim.erase_size, 70656u);
    EXPECT_EQ(sim.flash_offset, 0x1000u);
    EXPECT_EQ(sim.block_size, 1024u);
    EXPECT_EQ(std::string(sim.flash.begin() + 0x1000, sim.flash.begin() + 0x1000 + 70000), image);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(static_cast<int>(calls.size()), sim.blocks_received);
    EXPECT_EQ(calls.back().first, calls.back().second);
    EXPECT_EQ(calls.front().first, 1024);
    client.verify_md5(image, 0x1000);
}

TEST_F(RomClientTest, ExactMultipleOfTheBlockSendsNoEmptyBlock) {
    // Incompressible bytes whose compressed length is a whole number of blocks.
    std::mt19937 random(7);
    std::string image;
    std::string compressed;
    for (std::size_t length = 3000; length < 20000; ++length) {
        image.resize(length);
        for (auto& c : image) c = static_cast<char>(random());
        uLongf size = compressBound(length);
        compressed.assign(size, '\0');
        compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(image.data()),
                  length, 9);
        if (size % 1024 == 0) {
            compressed.resize(size);
            break;
        }
    }
    ASSERT_EQ(compressed.size() % 1024, 0u);
    long long last_done = 0, last_total = -1;
    client.sync();
    client.flash_image(image, 0, [&](long long done, long long total) { last_done = done, last_total = total; });
    EXPECT_EQ(sim.blocks_announced, compressed.size() / 1024);
    EXPECT_EQ(sim.blocks_received, static_cast<int>(compressed.size() / 1024));
    EXPECT_EQ(last_done, static_cast<long long>(compressed.size()));
    EXPECT_EQ(last_total, last_done);
}

TEST_F(RomClientTest, Md5AcceptsUpperCaseAndNamesBothDigestsOnMismatch) {
    const std::string image = test::synthetic_image(70000);
    client.sync();
    client.flash_image(image, 0);
    sim.md5_upper_case = true;
    EXPECT_NO_THROW(client.verify_md5(image, 0));
    sim.md5_upper_case = false;
    sim.corrupt_flash = true;
    std::string corrupted(sim.flash.begin(), sim.flash.begin() + 70000);
    corrupted[35000] = static_cast<char>(corrupted[35000] ^ 0x5A);
    EXPECT_EQ(message_of([&] { client.verify_md5(image, 0); }),
              "Verification failed: flash MD5 " + md5_hex(corrupted) + " != image MD5 " + md5_hex(image) + ".");
}

TEST_F(RomClientTest, FinishIgnoresARejectedEndAndPulsesReset) {
    client.sync();
    sim.fail_opcode = CMD_FLASH_DEFL_END;
    const double before = clock.now;
    EXPECT_NO_THROW(client.finish(true));
    EXPECT_EQ(sim.opcodes.back(), CMD_FLASH_DEFL_END);
    EXPECT_EQ(sim.line_events, (std::vector<std::string>{"dtr off", "rts on", "rts off"}));
    EXPECT_GE(clock.now - before, 0.2);

    sim.silent = true;
    EXPECT_NO_THROW(client.finish(false));
    EXPECT_EQ(sim.opcodes.back(), CMD_FLASH_END);
}

TEST_F(RomClientTest, SerialErrorsPassThroughUntranslated) {
    client.sync();
    sim.vanish_after_blocks = 2;
    EXPECT_THROW(client.flash_image(test::synthetic_image(0x20000), 0), serial::SerialError);
    EXPECT_THROW(client.finish(true), serial::SerialError) << "the end command's port failure is not caught";
}

}  // namespace
}  // namespace kvr::orv::detail
