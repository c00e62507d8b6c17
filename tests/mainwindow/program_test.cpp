// The whole GUI program in a child process (the entry plus a hook that closes the window once shown), with a
// temporary per-user data folder; the libraries the GUI program links and those it links on first use; and the
// console program's dynamic dependencies.
#include <elf.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "command_line_files.h"
#include "config/version.h"
#include "support/child_process.h"
#include "support/data_dir.h"

namespace kvr {
namespace {

using test::count_of;
using test::read_file;

test::ChildResult start(const test::DataDir& dir, const std::string& mode, const std::vector<std::string>& args = {}) {
    return test::run_child(
        KVR_GUI_DRIVER, args,
        {{"XDG_DATA_HOME", dir.root().string()}, {"QT_QPA_PLATFORM", "offscreen"}, {"KVR_DRIVER_MODE", mode}});
}

TEST(GuiProgram, StartsShowsLoadsTheCommandLineAndQuitsCleanly) {
    test::DataDir dir;
    const auto files = test::make_command_line_files(dir.root());
    const auto run = start(dir, "run", files.args);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The driver has no kit module beside it: the registry says so once, and the window opens anyway.
    EXPECT_EQ(count_of(run.err, "[vantrel_kit] bundled kit attach skipped: "), 1) << run.err;
    // Nor the update library (no Linux build has one): one line, and the window opens anyway.
    EXPECT_EQ(count_of(run.err, "WinSparkle: "), 1) << run.err;
    EXPECT_NE(run.err.find("WinSparkle: update checks are off: WinSparkle.dll not found beside the program\n"),
              std::string::npos)
        << run.err;
    // The module set-up reads the benchmark report (the source tree's, for a program run from the build tree).
    EXPECT_EQ(count_of(run.err, "[benchmarks] loading results CSV: "), 1) << run.err;
    EXPECT_NE(run.err.find("/kvblock/library_header/vantrel_kits/benchmark_results.csv\n"), std::string::npos)
        << run.err;
    // The recordings at once (their cards wait for the kits), the plugin once the kits are bound.
    const std::string drop = "[driver] _on_drop: " + files.accepted_wav + "|" + files.missing + "|" + files.folder +
                             "|" + files.accepted_flac + "\n";
    const std::string plugin_drop = "[driver] _on_drop: " + files.archive + "\n";
    EXPECT_EQ(count_of(run.out, "[driver] _on_drop: "), 2) << run.out;
    const auto shown = run.out.find("[driver] shown\n");
    ASSERT_NE(shown, std::string::npos) << run.out;
    EXPECT_GT(run.out.find(drop), shown) << run.out;
    EXPECT_GT(run.out.find(plugin_drop), run.out.find(drop)) << run.out;
    EXPECT_NE(run.out.find(plugin_drop), std::string::npos) << run.out;

    const std::string log = read_file(dir.log());
    EXPECT_TRUE(log.starts_with("=== Kelvarinth Vantrel Interface v2026.11.6 ===\n")) << log;
    EXPECT_NE(log.find(drop), std::string::npos) << "standard output is teed into the log";
    EXPECT_NE(log.rfind("=== exited normally at "), std::string::npos);
    EXPECT_TRUE(dir.crash_logs().empty());
    const std::string ini = read_file(dir.user_dir() / "settings.ini");
    EXPECT_NE(ini.find("[General]\nupdate_channel=stable\n"), std::string::npos) << ini;

    const auto again = start(dir, "run");
    EXPECT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(read_file(dir.user_dir() / "application.log.1"), log);
    EXPECT_EQ(count_of(again.out, "[driver] _on_drop: "), 0);
}

// An option the program does not know is named on standard error (and so in the log) and the window opens as
// without it; Qt's own options, taken by the application object, and what follows "--" are not named.
TEST(GuiProgram, UnknownOptionsAreNamedAndTheWindowOpensAnyway) {
    test::DataDir dir;
    const auto run = start(dir, "run", {"--frobnicate", "-style", "Fusion", "-q", "--", "-not-an-option.wav"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("[driver] shown\n"), std::string::npos) << run.out;
    EXPECT_EQ(count_of(run.err, "Unknown option ignored: "), 2) << run.err;
    EXPECT_NE(run.err.find("Unknown option ignored: --frobnicate\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Unknown option ignored: -q\n"), std::string::npos) << run.err;
    EXPECT_NE(read_file(dir.log()).find("Unknown option ignored: --frobnicate\n"), std::string::npos);
}

TEST(GuiProgram, AFailingModuleSetUpIsACrashReportAndExitOne) {
    test::DataDir dir;
    const auto run = start(dir, "setup-throw");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out.find("[driver] shown"), std::string::npos) << "no window";
    EXPECT_NE(run.err.find("!!! CRASH unhandled exception in main()\n"), std::string::npos) << run.err;
    const auto logs = dir.crash_logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(read_file(logs[0]).find("runtime_error: module set-up failed\n"), std::string::npos);
}

TEST(GuiProgram, AThrowingSlotIsReportedAndTheProgramGoesOn) {
    test::DataDir dir;
    const auto run = start(dir, "slot-throw");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::string log = read_file(dir.log());
    const auto block = log.find("!!! CRASH unhandled exception\n");
    ASSERT_NE(block, std::string::npos) << log;
    EXPECT_NE(log.find("  fatal:  yes\nTraceback (most recent call last):\n", block), std::string::npos);
    EXPECT_NE(log.find("runtime_error: slot failed\n", block), std::string::npos);
    EXPECT_NE(log.find("[driver] still running\n", block), std::string::npos);
    EXPECT_EQ(dir.crash_logs().size(), 1u);
}

TEST(GuiProgram, QuitWithStreamsStuckInTheDriverEndsTheProcessWithItsFilesWritten) {
    // Three streams (the player's, the live monitor's, the input broker's) never return from stop. The stops
    // share the exit budget that starts as the window closes, and the process ends on its own with its log and
    // settings written; how long after the close it ended is printed (the figure, not a check).
    test::DataDir dir;
    const auto run = start(dir, "stuck-stop");
    const auto ended = std::chrono::steady_clock::now().time_since_epoch();
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string mark = "[driver] closing at ";
    const auto at = run.out.find(mark);
    ASSERT_NE(at, std::string::npos) << run.out;
    const long long closed_ns = std::stoll(run.out.substr(at + mark.size()));
    const double seconds =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(ended).count() - closed_ns) / 1e9;
    std::printf("[measure] process ended %.3f s after the window closed (3 stops stuck in the driver)\n", seconds);
    RecordProperty("seconds_after_close", std::to_string(seconds));
    const std::string log = read_file(dir.log());
    EXPECT_EQ(count_of(log, "[audio] a stream's stop did not return within "), 3) << log;
    EXPECT_NE(log.rfind("=== exited normally at "), std::string::npos) << log;
    EXPECT_NE(read_file(dir.user_dir() / "settings.ini").find("update_channel=stable"), std::string::npos);
    EXPECT_NE(run.err.find("[audio] 3 stream stop(s) still inside the driver at exit; left to the process's end"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(dir.crash_logs().empty());
}

TEST(GuiProgram, AQtFatalMessageLeavesAReportWithTheStack) {
    test::DataDir dir;
    const auto run = start(dir, "qfatal");
    EXPECT_EQ(run.signal, SIGABRT) << run.err;
    const std::string log = read_file(dir.log());
    EXPECT_NE(log.find("[qt:fatal] fatal from the driver"), std::string::npos) << log;
    const auto block = log.find("!!! CRASH Qt fatal error: fatal from the driver");
    ASSERT_NE(block, std::string::npos) << log;
    EXPECT_NE(log.find("  fatal:  yes\nStack (no exception):\n", block), std::string::npos);
    EXPECT_NE(log.find("Fatal native fault: Aborted (SIGABRT)", block), std::string::npos) << log;
    ASSERT_EQ(dir.crash_logs().size(), 1u);
    EXPECT_NE(read_file(dir.crash_logs()[0]).find("Stack (no exception):"), std::string::npos);
}

// The shipped program started where no display can be had: one line naming the problem and xvfb-run on standard
// error, exit status 1, and no crash report; without any display variable it stops before the log opens.
TEST(GuiProgram, WithoutADisplayItSaysSoInOneLineAndExitsOne) {
    const std::string advice =
        " Start the program in a desktop session, or run it under xvfb-run (xvfb-run "
        "KelvarinthVantrelInterface).\n";
    struct Case {
        std::vector<std::pair<std::string, std::string>> env;
        std::string line;
        bool log_opened;
    };
    const Case cases[] = {
        {{}, "No display: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset." + advice, false},
        {{{"DISPLAY", ":197"}}, "Cannot open the display :197." + advice, false},
        {{{"LC_ALL", "fr_FR.UTF-8"}},
         "Aucun affichage : DISPLAY, WAYLAND_DISPLAY et QT_QPA_PLATFORM ne sont pas d\xc3\xa9"
         "finies. Lancez le "
         "programme dans une session de bureau, ou sous xvfb-run (xvfb-run KelvarinthVantrelInterface).\n",
         false},
    };
    for (const Case& c : cases) {
        test::DataDir dir;
        auto env = c.env;
        env.emplace_back("XDG_DATA_HOME", dir.root().string());
        if (c.env.empty() || c.env[0].first != "LC_ALL") env.emplace_back("LC_ALL", "C.UTF-8");
        const auto run = test::run_child(KVR_GUI_PROGRAM, {}, env,
                                         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LANG"});
        const std::string label = c.env.empty() ? "no variables" : c.env[0].first + "=" + c.env[0].second;
        EXPECT_EQ(run.exit_code, 1) << label;
        EXPECT_EQ(run.signal, 0) << label;
        EXPECT_EQ(run.err, c.line) << label;
        EXPECT_EQ(run.out, "") << label;
        EXPECT_TRUE(dir.crash_logs().empty()) << label;
        EXPECT_EQ(std::filesystem::exists(dir.log()), c.log_opened) << label;
    }
}

// --help and --version need no display: the usage or the version on standard output, exit status 0, no window,
// no log; the usage in the interface's language.
TEST(GuiProgram, HelpAndVersionPrintAndExitZeroWithoutADisplay) {
    const std::string version_line = std::string("Kelvarinth Vantrel Interface ") + version::VERSION + "\n";
    struct Case {
        std::vector<std::string> args;
        std::string lang;
        std::string out_start;
    };
    const Case cases[] = {
        {{"--version"}, "C.UTF-8", version_line},
        {{"--help"}, "C.UTF-8", version_line + "Usage: KelvarinthVantrelInterface [options] [file ...]\n"},
        {{"-h", "take.wav"}, "C.UTF-8", version_line + "Usage: "},
        {{"--help"}, "fr_FR.UTF-8", version_line + "Utilisation : KelvarinthVantrelInterface"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.lang);
        test::DataDir dir;
        const auto run =
            test::run_child(KVR_GUI_PROGRAM, c.args, {{"XDG_DATA_HOME", dir.root().string()}, {"LC_ALL", c.lang}},
                            {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LANG"});
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.out.starts_with(c.out_start)) << run.out;
        if (c.args.front() != "--version") {
            EXPECT_NE(run.out.find("--version"), std::string::npos) << run.out;
        }
        EXPECT_FALSE(std::filesystem::exists(dir.log()));
    }
}

// A platform Qt is asked for that cannot start (a Wayland display that is not there): no crash report either;
// the display line ends standard error, and Qt's own lines stay in the log. (The program's entry in the test
// driver: the shipped program would first build its kit module's native tier in the fresh data folder.)
TEST(GuiProgram, APlatformThatCannotStartIsNoCrash) {
    test::DataDir dir;
    const auto run = test::run_child(KVR_GUI_DRIVER, {},
                                     {{"XDG_DATA_HOME", dir.root().string()},
                                      {"LC_ALL", "C.UTF-8"},
                                      {"QT_QPA_PLATFORM", "wayland"},
                                      {"WAYLAND_DISPLAY", "kvr-no-such-display"}},
                                     {"DISPLAY", "LANGUAGE", "LANG"});
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_EQ(run.signal, 0);
    EXPECT_NE(run.err.find("\nCannot open the display kvr-no-such-display. Start the program"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("[qt:"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("CRASH"), std::string::npos) << run.err;
    EXPECT_TRUE(dir.crash_logs().empty());
    const std::string log = read_file(dir.log());
    EXPECT_NE(log.find("[qt:fatal] This application failed to start because no Qt platform plugin could be "
                       "initialized."),
              std::string::npos)
        << log;
}

// Device probing runs once the window is shown; what the sound libraries print meanwhile stays off the
// terminal (this machine has no sound card, so ALSA and JACK complain at every probe).
TEST(GuiProgram, SoundLibraryChatterStaysOffTheTerminal) {
    test::DataDir dir;
    const auto run = start(dir, "run");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    for (const char* chatter : {"ALSA lib", "jack server", "JackShm", "Cannot connect to server"})
        EXPECT_EQ(run.err.find(chatter), std::string::npos) << chatter << " in:\n" << run.err;
    const std::string log = read_file(dir.log());
    for (const std::string_view line : {std::string_view("ALSA lib"), std::string_view("jack server")}) {
        const auto at = log.find(line);
        if (at != std::string::npos) {
            EXPECT_EQ(log.rfind("[audio] ", at), log.rfind('\n', at) + 1) << log;
        }
    }
}

// The program beside a vantrel_config.json nested 100,000 levels deep: the file is a JSON error and is ignored
// (the window opens with no configured kits), never a stack overflow at start.
TEST(GuiProgram, ADeeplyNestedConfigurationFileIsIgnoredNotACrash) {
    test::DataDir dir;
    // The program's own folder is the first place it reads vantrel_config.json from: a folder of its own here.
    const std::filesystem::path folder = dir.root() / "program";
    std::filesystem::create_directories(folder);
    const std::filesystem::path driver = folder / std::filesystem::path(KVR_GUI_DRIVER).filename();
    std::error_code ec;
    std::filesystem::create_hard_link(KVR_GUI_DRIVER, driver, ec);
    if (ec) std::filesystem::copy_file(KVR_GUI_DRIVER, driver);
    const std::filesystem::path config = folder / "vantrel_config.json";
    std::ofstream(config) << "{\"_doc\": " << std::string(100000, '[') << std::string(100000, ']')
                          << ", \"hardware\": []}";

    const auto run = test::run_child(
        driver.string(), {},
        {{"XDG_DATA_HOME", dir.root().string()}, {"QT_QPA_PLATFORM", "offscreen"}, {"KVR_DRIVER_MODE", "run"}});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("[driver] shown\n"), std::string::npos) << run.out;
    EXPECT_GE(count_of(run.err, "[vantrel_config] " + config.string() +
                                    " has a JSON error and will be ignored: nesting too deep at byte 521\n"),
              1)
        << run.err;
    EXPECT_TRUE(dir.crash_logs().empty());
}

// One second of 16-bit stereo at 48 kHz: a slow ramp on the left, silence on the right.
void write_test_recording(const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t frames = 48000;
    out << "RIFF";
    u32(36 + frames * 4);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(2);
    u32(48000);
    u32(48000 * 4);
    u16(4);
    u16(16);
    out << "data";
    u32(frames * 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(i % 2000) * 8));
        u16(0);
    }
}

// The program's calls into the libraries it links on first use, each library's first call made after the
// window is shown: a recording loaded (libsndfile) and shown as a spectrogram (FFTW), its track exported, a
// camera calibration OpenCV refuses read (its error, thrown through OpenCV's trampolines, named as OpenCV's in
// the log), and the devices probed (PortAudio). The driver is linked as the program is; once each of those is
// done it names the libraries the process has loaded.
TEST(GuiProgram, TheLibrariesLinkedOnFirstUseWorkFromTheirFirstCall) {
    test::DataDir dir;
    const std::filesystem::path recording = dir.root() / "tone.wav";
    write_test_recording(recording);
    const std::filesystem::path exported = dir.root() / "exported.wav";
    const std::filesystem::path calibration = dir.root() / "doa_camera_calibration.json";
    std::ofstream(calibration) << "{\n\"rms\": 5.Nan\n}\n";
    const auto run = test::run_child(KVR_GUI_DRIVER, {},
                                     {{"XDG_DATA_HOME", dir.root().string()},
                                      {"QT_QPA_PLATFORM", "offscreen"},
                                      {"KVR_DRIVER_MODE", "first-use"},
                                      {"KVR_DRIVER_RECORDING", recording.string()},
                                      {"KVR_DRIVER_EXPORT", exported.string()},
                                      {"KVR_DRIVER_CALIBRATION", calibration.string()}});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(dir.crash_logs().empty());
    for (const char* library : {"libsndfile.so.1", "libfftw3f.so.3", "libopencv_core.so.406", "libportaudio.so.2"})
        EXPECT_NE(run.out.find(std::string("[driver] loaded ") + library + "\n"), std::string::npos)
            << library << " in:\n"
            << run.out;
    EXPECT_NE(run.out.find("[driver] spectrogram shown\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[driver] calibration none\n"), std::string::npos) << run.out;
    const std::string log = read_file(dir.log());
    EXPECT_NE(log.find("[doa-calib] read failed (" + calibration.string() + "): cv::Exception: "), std::string::npos)
        << log;
    // The export: a 32-bit float WAV of the left channel, one second long.
    const std::string wav = read_file(exported);
    ASSERT_GE(wav.size(), 44u) << log;
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 4), "WAVE");
    const auto data = wav.find("data");
    ASSERT_NE(data, std::string::npos);
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, wav.data() + data + 4, 4);
    EXPECT_EQ(bytes, 48000u * 4u);
}

// Qt 3D through its trampolines: the Ambisonics window's room shown on a display (a virtual X server of its own,
// as the gl tests run: one that picks a free display itself, so suites run side by side never take each other's;
// skipped where there is none).
TEST(GuiProgram, TheAmbisonicsWindowShowsItsRoomThroughQt3dLinkedOnFirstUse) {
    if (std::system("command -v Xvfb > /dev/null") != 0) GTEST_SKIP() << "no Xvfb";
    test::DataDir dir;
    const std::filesystem::path recording = dir.root() / "tone.wav";
    write_test_recording(recording);
    const auto run =
        test::run_child("/usr/bin/env", {"KVR_XVFB_SCREEN=1280x1024x24", "bash", KVR_XVFB_TEST_SCRIPT, KVR_GUI_DRIVER},
                        {{"XDG_DATA_HOME", dir.root().string()},
                         {"KVR_DRIVER_MODE", "first-use"},
                         {"KVR_DRIVER_RECORDING", recording.string()},
                         {"KVR_DRIVER_EXPORT", (dir.root() / "exported.wav").string()},
                         {"KVR_DRIVER_CALIBRATION", (dir.root() / "absent.json").string()},
                         {"KVR_DRIVER_AMBISONICS", "0"}},
                        {"QT_QPA_PLATFORM", "DISPLAY"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("[driver] ambisonics room shown\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[driver] loaded libQt63DRender.so.6\n"), std::string::npos) << run.out;
    EXPECT_TRUE(dir.crash_logs().empty());
}

// What an ELF program records of its libraries: the NEEDED entries of its dynamic section, and the sonames of
// its section .kvr_opened_libraries (those it opens on first use).
struct ElfLibraries {
    std::vector<std::string> needed;
    std::set<std::string> opened;
};

// Reads only the headers and the sections it looks at (the program is large, its debug sections most of it).
ElfLibraries elf_libraries(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const auto read_at = [&](std::uint64_t offset, std::uint64_t size) {
        std::string bytes(size, '\0');
        file.seekg(static_cast<std::streamoff>(offset));
        file.read(bytes.data(), static_cast<std::streamsize>(size));
        bytes.resize(static_cast<std::size_t>(file.gcount()));
        return bytes;
    };
    ElfLibraries found;
    Elf64_Ehdr header{};
    const std::string head = read_at(0, sizeof header);
    if (head.size() < sizeof header) return found;
    std::memcpy(&header, head.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return found;
    const std::string table = read_at(header.e_shoff, std::uint64_t{header.e_shnum} * sizeof(Elf64_Shdr));
    std::vector<Elf64_Shdr> sections(table.size() / sizeof(Elf64_Shdr));
    std::memcpy(sections.data(), table.data(), sections.size() * sizeof(Elf64_Shdr));
    if (header.e_shstrndx >= sections.size()) return found;
    const auto contents = [&](const Elf64_Shdr& section) {
        return section.sh_type == SHT_NOBITS ? std::string() : read_at(section.sh_offset, section.sh_size);
    };
    // The NUL-ended text at `at` of a table of texts.
    const auto text_at = [](const std::string& texts, std::uint64_t at) {
        return at < texts.size() ? std::string(texts.c_str() + at) : std::string();
    };
    const std::string names = contents(sections[header.e_shstrndx]);
    for (const Elf64_Shdr& section : sections) {
        if (text_at(names, section.sh_name) == ".kvr_opened_libraries") {
            const std::string list = contents(section);
            for (std::size_t at = 0; at < list.size(); at += text_at(list, at).size() + 1)
                if (!text_at(list, at).empty()) found.opened.insert(text_at(list, at));
        }
        if (section.sh_type != SHT_DYNAMIC || section.sh_link >= sections.size()) continue;
        const std::string strings = contents(sections[section.sh_link]);
        const std::string entries = contents(section);
        for (std::size_t at = 0; at + sizeof(Elf64_Dyn) <= entries.size(); at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry{};
            std::memcpy(&entry, entries.data() + at, sizeof entry);
            if (entry.d_tag == DT_NULL) break;
            if (entry.d_tag == DT_NEEDED) found.needed.push_back(text_at(strings, entry.d_un.d_val));
        }
    }
    return found;
}

// The system libraries the window does not need to show are linked on first use, through trampolines: the
// program records their sonames as opened on first use and none of them among its NEEDED entries. A use of such
// a library's data (a vtable, typeinfo, a static member) links it again, and this fails.
TEST(GuiProgram, LinksTheLibrariesItOpensOnFirstUseOnlyThroughTheirTrampolines) {
    const ElfLibraries program = elf_libraries(KVR_GUI_PROGRAM);
    ASSERT_FALSE(program.needed.empty()) << "no NEEDED entries read from " << KVR_GUI_PROGRAM;
    EXPECT_NE(std::find(program.needed.begin(), program.needed.end(), "libQt6Widgets.so.6"), program.needed.end());
    const auto named = [](const std::string& soname, const std::string& library) {
        return soname.starts_with(library + ".");
    };
    for (const std::string library :
         {"libopencv_core.so", "libopencv_imgproc.so", "libopencv_calib3d.so", "libsndfile.so", "libportaudio.so",
          "libfftw3.so", "libfftw3f.so", "libcrypto.so", "libssl.so", "libz.so", "libQt6SerialPort.so",
          "libQt63DCore.so", "libQt63DRender.so", "libQt63DExtras.so"}) {
        EXPECT_TRUE(std::any_of(program.opened.begin(), program.opened.end(),
                                [&](const std::string& soname) { return named(soname, library); }))
            << library << " is not among the libraries opened on first use";
        for (const std::string& soname : program.needed)
            EXPECT_FALSE(named(soname, library)) << soname << " is linked on first use but also at start";
    }
}

TEST(ConsoleProgram, LoadsNoGuiLibraryAndNoPortAudio) {
    FILE* p = ::popen(("ldd '" + std::string(KVR_CLI_EXE) + "'").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    ASSERT_EQ(::pclose(p), 0);
    EXPECT_NE(text.find("libc.so"), std::string::npos) << text;
    for (const char* lib : {"libQt6Gui", "libQt6Widgets", "libportaudio"})
        EXPECT_EQ(text.find(lib), std::string::npos) << lib;
}

}  // namespace
}  // namespace kvr
