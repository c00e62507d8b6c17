// The Orv flasher: image checks, the shipped-image and port lookups, the probe and the flash against the
// simulated loader (in process and behind a pseudo terminal with the real port backend), and the command-line
// flasher's texts and exit statuses.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "support/temp_dir.h"
#include "config/runtime_paths.h"
#include "devices/orv.h"
#include "devices/orv_internal.h"
#include "device_fakes/fake_serial.h"
#include "device_fakes/rom_loader_sim.h"

namespace kvr::orv::detail {
namespace {

using devices::DeviceResult;
using namespace std::string_literals;

constexpr char NO_RESPONSE[] =
    "No response from the Orv bootloader. Make sure you held the \u201c+\u201d (volume up) button while plugging "
    "the device in.";

// A port that forwards to another and counts its closes.
class CountingPort final : public serial::SerialPort {
public:
    CountingPort(std::unique_ptr<serial::SerialPort> inner, int& closes) : inner_(std::move(inner)), closes_(closes) {}
    ~CountingPort() override { close(); }
    std::size_t in_waiting() override { return inner_->in_waiting(); }
    std::string read(std::size_t n) override { return inner_->read(n); }
    void write(std::string_view bytes) override { inner_->write(bytes); }
    void flush() override { inner_->flush(); }
    void reset_input_buffer() override { inner_->reset_input_buffer(); }
    void reset_output_buffer() override { inner_->reset_output_buffer(); }
    void set_dtr(bool on) override { inner_->set_dtr(on); }
    void set_rts(bool on) override { inner_->set_rts(on); }
    void close() noexcept override {
        if (!closed_) ++closes_;
        closed_ = true;
        inner_->close();
    }

private:
    std::unique_ptr<serial::SerialPort> inner_;
    int& closes_;
    bool closed_ = false;
};

// The flasher's surroundings on the simulated loader: one port in download mode, a simulated clock, no folders.
struct SimulatedOrv {
    test::RomLoaderSim sim;
    test::SimClock clock;
    test::SimulatedRomPorts ports{sim, clock};
    test::ScriptedPortLister lister{{test::usb_port("COM9", BOOTLOADER_VID, BOOTLOADER_PID, "1")}};
    std::vector<std::filesystem::path> folders;

    Environment environment() {
        return Environment{lister.lister(), ports.opener(), clock.clock(), clock.sleeper(), [this] { return folders; }};
    }
};

std::filesystem::path write_image(const test::TempDir& dir, const std::string& name, const std::string& bytes) {
    return dir.write(name, bytes);
}

TEST(OrvImage, ValidationChecksEveryHeader) {
    test::TempDir dir;
    const auto with = [](std::size_t size, std::size_t at, std::string bytes) {
        std::string image = test::synthetic_image(size);
        image.replace(at, bytes.size(), bytes);
        return image;
    };
    const struct {
        const char* name;
        std::string image;
        DeviceResult expected;
    } cases[] = {
        {"65,536 bytes", test::synthetic_image(65536), {false, "Firmware image too small to be a merged image."}},
        {"65,537 bytes", test::synthetic_image(65537), {true, "ok"}},
        {"no ESP header", with(65537, 0, "\x00"s), {false, "Firmware image has no ESP image header."}},
        {"chip id 0", with(65537, 12, "\x00\x00"s), {false, "Firmware image targets chip id 0, not ESP32-S3 (9)."}},
        {"chip id 0x0109",
         with(65537, 12, "\x09\x01"s),
         {false, "Firmware image targets chip id 265, not ESP32-S3 (9)."}},
        {"partition magic reversed",
         with(65537, 0x8000, "\x50\xAA"s),
         {false, "Firmware image has no partition table at 0x8000."}},
        {"no app image", with(65537, 0x10000, "\xFF"s), {false, "Firmware image has no app image at 0x10000."}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validate_firmware(write_image(dir, "orv-x.bin", c.image)), c.expected) << c.name;
    const auto missing = validate_firmware(dir.path() / "absent.bin");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message.rfind("Cannot read firmware image: No such file or directory", 0), 0u) << missing.message;
    EXPECT_FALSE(validate_firmware(dir.path()).ok) << "a folder is no image";
}

TEST(OrvImage, FindFirmwareTakesTheHighestNameOfTheFirstFolderWithOne) {
    test::TempDir first, second;
    EXPECT_EQ(find_firmware_in({first.path() / "missing", second.path()}), std::nullopt);
    second.write("orv-0.9.bin", "x");
    EXPECT_EQ(find_firmware_in({first.path() / "missing", second.path()}), second.path() / "orv-0.9.bin");
    first.write("orv-1.10.bin", "x");
    first.write("orv-1.2.bin", "x");
    first.write("orv-9.bin.txt", "x");
    first.write("xorv-9.bin", "x");
    EXPECT_EQ(find_firmware_in({first.path(), second.path()}), first.path() / "orv-1.2.bin");
    EXPECT_EQ(find_firmware(), std::nullopt) << "no image ships with this build";
}

// The user's data folder is looked in first, and is the folder the flasher names when it finds none.
TEST(OrvImage, TheUsersFirmwareFolderComesBeforeTheInstallations) {
    const std::vector<std::filesystem::path> folders = default_firmware_folders();
    ASSERT_GE(folders.size(), 2u);
    EXPECT_EQ(folders.front(), runtime_paths::user_data_dir() / "firmware");
    EXPECT_EQ(folders.front(), user_firmware_folder());
    EXPECT_EQ(folders[1].filename(), "firmware");
    EXPECT_EQ(folders[1].parent_path().filename(), "assets");
    std::filesystem::create_directories(user_firmware_folder());
    const std::filesystem::path image = user_firmware_folder() / "orv-3.0.bin";
    { std::ofstream(image) << "x"; }
    EXPECT_EQ(find_firmware(), image);
    std::filesystem::remove(image);
    EXPECT_EQ(find_firmware(), std::nullopt);
}

TEST(OrvImage, BootloaderPortByLowestSerial) {
    test::ScriptedPortLister lister{{test::usb_port("COM3", BOOTLOADER_VID, BOOTLOADER_PID, "2"),
                                     test::usb_port("COM8", BOOTLOADER_VID, BOOTLOADER_PID, "1"),
                                     test::usb_port("COM1", 0x16C0, 0x0498, "0")}};
    EXPECT_EQ(find_bootloader_port(lister.lister()), "COM8");
    lister.fail = true;
    EXPECT_EQ(find_bootloader_port(lister.lister()), std::nullopt);
    EXPECT_EQ(orv::find_bootloader_port(), std::nullopt) << "no Orv here";
}

TEST(OrvProbe, OutcomesAndThePortAlwaysClosed) {
    {
        SimulatedOrv orv;
        EXPECT_EQ(probe_bootloader("COM9", orv.environment()),
                  (DeviceResult{true, "Connected to the Orv bootloader on COM9."}));
        EXPECT_EQ(orv.ports.last_settings->baud, 115200);
        EXPECT_EQ(orv.ports.last_settings->read_timeout_s, 0.05);
        EXPECT_EQ(orv.ports.last_settings->write_timeout_s, 5.0);
        EXPECT_EQ(orv.ports.closed, 1);
    }
    {
        SimulatedOrv orv;
        orv.sim.silent = true;
        EXPECT_EQ(probe_bootloader("COM9", orv.environment()), (DeviceResult{false, NO_RESPONSE}));
        EXPECT_EQ(orv.ports.closed, 1);
    }
    {
        SimulatedOrv orv;
        orv.sim.vanished = true;
        EXPECT_EQ(probe_bootloader("COM9", orv.environment()),
                  (DeviceResult{false, "Probe failed: the device is no longer available (disconnected?)"}));
        EXPECT_EQ(orv.ports.closed, 1);
    }
    {
        SimulatedOrv orv;
        auto env = orv.environment();
        env.open_port = [](const std::string&, const serial::PortSettings&) -> std::unique_ptr<serial::SerialPort> {
            throw serial::SerialError("Access is denied");
        };
        EXPECT_EQ(probe_bootloader("COM9", env),
                  (DeviceResult{false, "Cannot open COM9: Access is denied. Is another program using it?"}));
    }
}

struct FlashCase {
    const char* name;
    std::function<void(test::RomLoaderSim&)> fault;
    std::function<void(const DeviceResult&, const test::RomLoaderSim&, const std::string& image)> check;
};

std::vector<FlashCase> flash_cases() {
    const auto ok = [](const DeviceResult& result, const test::RomLoaderSim& sim, const std::string& image) {
        EXPECT_EQ(result, (DeviceResult{true, "ok"}));
        EXPECT_TRUE(std::string(sim.flash.begin(), sim.flash.begin() + static_cast<long>(image.size())) == image)
            << "flash equals image";
    };
    return {
        {"clean", [](test::RomLoaderSim&) {}, ok},
        {"rejected end command", [](test::RomLoaderSim& sim) { sim.fail_opcode = CMD_FLASH_DEFL_END; }, ok},
        {"upper-case digest", [](test::RomLoaderSim& sim) { sim.md5_upper_case = true; }, ok},
        {"corrupted flash", [](test::RomLoaderSim& sim) { sim.corrupt_flash = true; },
         [](const DeviceResult& result, const test::RomLoaderSim&, const std::string& image) {
             EXPECT_FALSE(result.ok);
             EXPECT_EQ(result.message.rfind("Verification failed: flash MD5 ", 0), 0u) << result.message;
             EXPECT_NE(result.message.find(" != image MD5 " + md5_hex(image) + "."), std::string::npos);
         }},
        {"ROM error on the erase", [](test::RomLoaderSim& sim) { sim.fail_opcode = CMD_FLASH_DEFL_BEGIN; },
         [](const DeviceResult& result, const test::RomLoaderSim&, const std::string&) {
             EXPECT_EQ(result, (DeviceResult{false, "Bootloader rejected command 0x10 (ROM error 0x05)."}));
         }},
        {"another chip", [](test::RomLoaderSim& sim) { sim.chip_magic = 0x12; },
         [](const DeviceResult& result, const test::RomLoaderSim& sim, const std::string&) {
             EXPECT_EQ(
                 result,
                 (DeviceResult{false, "Connected device is not an ESP32-S3 (chip magic 0x12) \u2014 is this an Orv?"}));
             EXPECT_EQ(sim.blocks_received, 0);
         }},
        {"port vanishing", [](test::RomLoaderSim& sim) { sim.vanish_after_blocks = 3; },
         [](const DeviceResult& result, const test::RomLoaderSim&, const std::string&) {
             EXPECT_FALSE(result.ok);
             EXPECT_EQ(result.message.rfind("Flashing failed: ", 0), 0u) << result.message;
         }},
    };
}

TEST(OrvFlash, InProcessOutcomes) {
    test::TempDir dir;
    const std::string image = test::synthetic_image(1 << 20);
    const auto path = write_image(dir, "orv-1.0.bin", image);
    for (const auto& c : flash_cases()) {
        SimulatedOrv orv;
        c.fault(orv.sim);
        long long last_done = -1, last_total = 0;
        const auto result = flash_firmware(
            "COM9", path, [&](long long d, long long t) { last_done = d, last_total = t; }, orv.environment());
        c.check(result, orv.sim, image);
        EXPECT_EQ(orv.ports.opened, 1) << c.name;
        EXPECT_EQ(orv.ports.closed, 1) << c.name;
        if (result.ok) {
            EXPECT_EQ(last_done, last_total) << c.name;
            EXPECT_EQ(orv.sim.line_events, (std::vector<std::string>{"dtr off", "rts on", "rts off"})) << c.name;
        }
    }
}

TEST(OrvFlash, InvalidImageOrUnreadableFileOpensNoPort) {
    test::TempDir dir;
    SimulatedOrv orv;
    EXPECT_EQ(
        flash_firmware("COM9", write_image(dir, "orv-1.bin", test::synthetic_image(65536)), nullptr, orv.environment()),
        (DeviceResult{false, "Firmware image too small to be a merged image."}));
    const auto missing = flash_firmware("COM9", dir.path() / "absent.bin", nullptr, orv.environment());
    EXPECT_EQ(missing.message.rfind("Cannot read firmware image: ", 0), 0u) << missing.message;
    EXPECT_EQ(orv.ports.opened, 0);
    EXPECT_TRUE(orv.sim.opcodes.empty());
}

TEST(OrvFlash, RealBackendOverAPseudoTerminal) {
    test::TempDir dir;
    const std::string image = test::synthetic_image(1 << 20);
    const auto path = write_image(dir, "orv-1.0.bin", image);
    for (const auto& c : flash_cases()) {
        test::PtyPair pty;
        test::RomLoaderSim sim;
        c.fault(sim);
        int closes = 0;
        Environment env;
        env.open_port = [&](const std::string& device, const serial::PortSettings& settings) {
            return std::make_unique<CountingPort>(serial::open_port(device, settings), closes);
        };
        DeviceResult result;
        {
            // The flash runs on a plain worker thread with no event loop, as the update dialog runs it.
            test::PtyRomLoader loader(pty, sim);
            std::jthread worker([&] { result = flash_firmware(pty.slave_path(), path, nullptr, env); });
        }
        c.check(result, sim, image);
        EXPECT_EQ(closes, 1) << c.name;
    }
}

TEST(OrvCommandLine, TextsAndExitStatuses) {
    test::TempDir dir;
    const std::string image = test::synthetic_image(100000);
    const auto path = write_image(dir, "orv-2.0.bin", image);
    const auto run = [](SimulatedOrv& orv, const std::vector<std::string>& argv, std::string& out, std::string& err) {
        std::ostringstream out_stream, err_stream;
        const int status = main(argv, orv.environment(), out_stream, err_stream);
        out = out_stream.str();
        err = err_stream.str();
        return status;
    };
    std::string out, err;
    {
        SimulatedOrv orv;
        EXPECT_EQ(run(orv, {}, out, err), 2);
        EXPECT_EQ(err, "No orv-*.bin found and no image given.\n");  // the simulation's environment has no folders
        EXPECT_EQ(orv.ports.opened, 0);
    }
    {
        SimulatedOrv orv;
        orv.lister.ports.clear();
        EXPECT_EQ(run(orv, {path.string()}, out, err), 2);
        EXPECT_EQ(err,
                  "No Orv bootloader found. Hold the \"+\" (volume up) button while plugging the device in, "
                  "then retry.\n");
    }
    {
        SimulatedOrv orv;
        orv.folders = {dir.path()};
        EXPECT_EQ(run(orv, {}, out, err), 0);
        EXPECT_EQ(err, "");
        const std::string head = "Flashing orv-2.0.bin on COM9\u2026\n";
        const std::string tail = "\nFlashing successful \u2014 unplug the Orv and plug it back in.\n";
        ASSERT_EQ(out.rfind(head, 0), 0u) << out;
        ASSERT_GE(out.size(), head.size() + tail.size());
        EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
        const std::string progress = out.substr(head.size(), out.size() - head.size() - tail.size());
        EXPECT_EQ(progress.rfind("\r  1024/", 0), 0u) << progress;
        const auto last = progress.substr(progress.rfind('\r'));
        const auto total = last.substr(3, last.find('/') - 3);
        EXPECT_EQ(last, "\r  " + total + "/" + total + " bytes (100%)");
        EXPECT_EQ(std::string(orv.sim.flash.begin(), orv.sim.flash.begin() + 100000), image);
    }
    {
        SimulatedOrv orv;
        EXPECT_EQ(run(orv, {(dir.path() / "missing.bin").string(), "ignored"}, out, err), 1);
        EXPECT_EQ(err.rfind("FAILED: Cannot read firmware image: ", 0), 0u) << err;
        EXPECT_NE(err.find("missing.bin"), std::string::npos) << err;
        EXPECT_EQ(out, "Flashing missing.bin on COM9\u2026\n\n");
    }
}

}  // namespace
}  // namespace kvr::orv::detail
