#pragma once
// A simulated ESP32-S3 ROM serial loader speaking the published protocol with SLIP framing: it answers SYNC
// several times, reads the chip-magic register, records SPI attach and parameters, erases on FLASH_DEFL_BEGIN,
// checks each FLASH_DEFL_DATA block's length, sequence and checksum and inflates it (streaming zlib) into a
// 16 MiB flash array, answers SPI_FLASH_MD5 in hex, and records DTR/RTS. Faults on request: silence, a chosen
// ROM error, another chip, a corrupted flash, garbage between frames, split frames, stray replies, and the port
// vanishing after some data blocks.
//
// It runs as an in-process port on a simulated clock (a read that finds nothing advances the clock by the
// port's read time-out), or behind a pseudo terminal served by its own thread. One thread drives it at a time.
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "devices/device_result.h"
#include "devices/serial_port.h"
#include "pty_pair.h"

namespace kvr::test {

class RomLoaderSim {
public:
    RomLoaderSim();
    ~RomLoaderSim();
    RomLoaderSim(const RomLoaderSim&) = delete;
    RomLoaderSim& operator=(const RomLoaderSim&) = delete;

    // ---- behaviour
    int sync_answers = 3;  // answers to each SYNC
    std::uint32_t chip_magic = 9;
    bool silent = false;                            // answers nothing
    std::optional<std::uint8_t> unanswered_opcode;  // this request is handled but never answered
    std::optional<std::uint8_t> fail_opcode;        // answered with a failure status carrying rom_error_code
    std::uint8_t rom_error_code = 0x05;
    bool md5_upper_case = false;
    bool corrupt_flash = false;  // a written byte changes before the MD5 is taken
    bool garbage = false;        // noise bytes before every response
    bool stray_replies = false;  // an echoed request, another opcode's reply, a short and an empty frame first
    std::optional<int> vanish_after_blocks;  // the device leaves once this many data blocks were received

    // ---- what it saw
    std::vector<std::uint8_t> flash;       // 16 MiB, erased to 0xFF
    std::vector<std::uint8_t> opcodes;     // every request, in order
    std::vector<std::string> line_events;  // "dtr off", "rts on", ...
    std::uint32_t erase_size = 0, blocks_announced = 0, block_size = 0, flash_offset = 0;
    int blocks_received = 0;
    std::uint64_t bytes_inflated = 0;
    std::vector<std::uint32_t> spi_params;
    bool vanished = false;

    // Host bytes in, device bytes out.
    std::string receive(std::string_view bytes);

private:
    std::string handle(std::string_view packet);
    // 0 when the block is taken, else the ROM error code.
    std::uint8_t data_block(std::string_view packet, std::uint32_t checksum);

    std::string input_;
    z_stream inflater_{};
    bool inflating_ = false;
    std::uint32_t write_position_ = 0;
    std::uint32_t expected_sequence_ = 0;
};

// A simulated clock shared by the client and the simulated port.
struct SimClock {
    double now = 0.0;
    devices::ClockFn clock() {
        return [this] { return now; };
    }
    devices::SleepFn sleeper() {
        return [this](double seconds) { now += seconds; };
    }
};

// Opens in-process ports onto one simulator; counts opens and closes.
class SimulatedRomPorts {
public:
    SimulatedRomPorts(RomLoaderSim& sim, SimClock& clock) : sim_(sim), clock_(clock) {}

    std::size_t max_chunk = 1 << 20;  // bytes one read delivers at most (split frames when small)
    int opened = 0;
    int closed = 0;
    std::optional<serial::PortSettings> last_settings;

    serial::PortOpener opener();
    RomLoaderSim& sim() { return sim_; }
    SimClock& clock() { return clock_; }

private:
    RomLoaderSim& sim_;
    SimClock& clock_;
};

// Serves a simulator on the master side of a pseudo terminal from its own thread until destroyed (joined then)
// or until the simulated device vanishes (the master then hangs up). The simulator may be inspected after
// stop().
class PtyRomLoader {
public:
    PtyRomLoader(PtyPair& pty, RomLoaderSim& sim);
    void stop() { worker_ = {}; }

private:
    std::jthread worker_;
};

// A merged ESP32-S3 image of `size` bytes: the three headers, chip id 9, some varied bytes in the app region
// and 0xFF padding.
std::string synthetic_image(std::size_t size);

}  // namespace kvr::test
