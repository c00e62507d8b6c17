// The research command line `ubf` run as a user would: listing kits, enhancing generated recordings under a
// kit's channel selection, CALIBRATE and RUN with .npz calibrations, its summary line, usage errors (status 2)
// and failures (status 1) that leave no output behind, and the measurement-harness interface with a fake.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "calibrator/base/file_io_internal.h"
#include "calibrator/record/calfile.h"
#include "calibrator/ubf/command_line.h"
#include "common/sound_files/sound_file_open.h"
#include "scene.h"
#include "take_generator.h"
#include "support/temp_dir.h"

namespace kvr::calibrator {
namespace {
namespace fs = std::filesystem;

struct RunResult {
    int status;
    std::string out, err;
};

RunResult run_ubf(const std::vector<std::string>& args, UbfHarness* harness = nullptr) {
    std::ostringstream out, err;
    const int status = ubf_main(args, out, err, harness);
    return {status, out.str(), err.str()};
}

// A talker on every column with a column gain and independent noise; `wind` adds a strong gust of
// independent low-frequency rumble per column over the second half.
fs::path write_input(const fs::path& path, int columns, int sr, double seconds, bool wind = false) {
    const std::vector<float> talker = kit_scene::speech_like(sr, seconds, 7, 0.1);
    std::vector<std::vector<float>> planar;
    for (int c = 0; c < columns; ++c) {
        std::vector<float> noise = kit_scene::white_noise(sr, seconds, 100 + c, 0.003);
        std::vector<float> column(talker.size());
        double rumble = 0.0;
        std::vector<float> gust = kit_scene::white_noise(sr, seconds, 200 + c, 1.0);
        for (std::size_t i = 0; i < talker.size(); ++i) {
            rumble = 0.98 * rumble + 0.02 * gust[i];
            const bool blowing = wind && i >= talker.size() / 2;
            column[i] = static_cast<float>(talker[i] * (1.0 - 0.05 * c) + noise[i] + (blowing ? 20.0 * rumble : 0.0));
        }
        planar.push_back(std::move(column));
    }
    test::write_float_wav(path, planar, sr);
    return path;
}

struct WavInfo {
    sf_count_t frames = 0;
    int channels = 0, rate = 0, format = 0;
};

WavInfo wav_info(const fs::path& path) {
    SF_INFO info{};
    SNDFILE* f = kvr::sound_file_open::open(path.c_str(), SFM_READ, info).file;
    if (f == nullptr) return {};
    sf_close(f);
    return {info.frames, info.channels, info.samplerate, info.format};
}

class UbfCommand : public ::testing::Test {
protected:
    void SetUp() override { input_ = write_input(dir_ / "take_dut.wav", 8, 48000, 1.5).string(); }
    std::string path(const std::string& name) const { return dir_.file(name); }
    kvr::test::TempDir dir_;
    std::string input_;
};

TEST_F(UbfCommand, ListKitsInCodePointOrderIgnoringOtherOptions) {
    const RunResult r = run_ubf({"--list-kits", "--show-cal", "missing.npz", "a.wav", "b.wav", "--ai", "1"});
    EXPECT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    ASSERT_EQ(got.size(), 18u);
    EXPECT_EQ(got[0], "  auto                 use every channel the file has");
    EXPECT_EQ(got[1], "  corvane              boom headset, 3 x (omni+gradient); all 6 columns");
    EXPECT_EQ(got[6], "  halvek               ostrel, 4 cardioid pairs");
    EXPECT_EQ(got[12], "  nimbrel_nose_right   nose bridge + right temple");
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
}

TEST_F(UbfCommand, KitRunWritesMono48kOfTheInputLength) {
    const RunResult r = run_ubf({input_, path("out.wav"), "--kit", "nimbrel_left"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string head =
        "take_dut.wav: 8 ch -> mono, nimbrel_left: left temple omni+Z, channels [2, 4], "
        "preset=full, segments=blind, reference channel ";
    EXPECT_EQ(r.out.substr(0, head.size()), head) << r.out;
    EXPECT_TRUE(r.out.ends_with(" -> " + path("out.wav") + "\n")) << r.out;
    const WavInfo info = wav_info(path("out.wav"));
    EXPECT_EQ(info.frames, 72000);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.rate, 48000);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(dir_.listing(), (std::vector<std::string>{"out.wav", "take_dut.wav"}));
}

TEST_F(UbfCommand, OtherRatesAreResampledFirst) {
    const std::string low = write_input(dir_ / "low.wav", 2, 16000, 1.0).string();
    const RunResult r = run_ubf({low, path("low_out.wav"), "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const WavInfo info = wav_info(path("low_out.wav"));
    EXPECT_EQ(info.frames, 48000);
    EXPECT_EQ(info.rate, 48000);
}

TEST_F(UbfCommand, CalibrateThenShowThenRun) {
    const RunResult made = run_ubf(
        {input_, path("first.wav"), "--save-cal", path("c.npz"), "--preset", "linear", "--kit", "Nimbrel Temples"});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(made.out.starts_with("  calibration written: " + path("c.npz") + " (")) << made.out;
    const CalFile cal = CalFile::load(path("c.npz"));
    EXPECT_EQ(cal.meta["source"], "take_dut.wav");
    EXPECT_EQ(cal.meta["preset"], "linear");
    EXPECT_EQ(cal.meta["device"], "Nimbrel Temples");
    EXPECT_EQ(cal.channels, (std::vector<long long>{2, 4, 5, 7}));
    EXPECT_TRUE(fs::exists(path("first.wav")));

    const RunResult shown = run_ubf({"--show-cal", path("c.npz")});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out, cal.describe() + "\n");

    const RunResult applied = run_ubf({input_, path("second.wav"), "--cal", path("c.npz"), "--ai", "0"});
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_NE(applied.out.find("all 8 channels (auto-vetted), preset=linear, calibration=c.npz, reference channel "),
              std::string::npos)
        << applied.out;
    EXPECT_EQ(applied.out.find("neural stage"), std::string::npos);
    EXPECT_EQ(wav_info(path("second.wav")).frames, 72000);
}

TEST_F(UbfCommand, WindyInputNamesTheWindFallback) {
    const std::string windy = write_input(dir_ / "windy.wav", 4, 48000, 1.5, true).string();
    const RunResult r = run_ubf({windy, path("w.wav")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(", wind fallback engaged (p90 evidence "), std::string::npos) << r.out;
    const RunResult calm = run_ubf({input_, path("c.wav")});
    EXPECT_EQ(calm.out.find("wind fallback"), std::string::npos) << calm.out;
}

TEST_F(UbfCommand, UsageErrorsExitTwoWithUsageAndMessage) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{input_, path("o.wav"), "--preset", "fast"}, "argument --preset: invalid choice: 'fast'"},
        {{input_, path("o.wav"), "--ai", "half"}, "argument --ai: invalid float value: 'half'"},
        {{input_, path("o.wav"), "--loud"}, "unrecognized arguments: --loud"},
        {{input_}, "input and output are required"},
        {{input_, path("o.wav"), "--kit"}, "argument --kit: expected one argument"},
        {{input_, path("o.wav"), "--channels", "-1,2"}, "argument --channels: expected one argument"},
    };
    for (const auto& [args, message] : cases) {
        const RunResult r = run_ubf(args);
        EXPECT_EQ(r.status, 2) << message;
        EXPECT_TRUE(r.err.starts_with("usage: ubf [-h] [--preset {ai25,ai50,blind,dynamic,full,linear,stream_live}]"))
            << r.err;
        EXPECT_NE(r.err.find("\nubf: error: " + message), std::string::npos) << r.err;
    }
    EXPECT_EQ(dir_.listing(), (std::vector<std::string>{"take_dut.wav"}));
    const RunResult help = run_ubf({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("explicit channel list, overrides --kit"), std::string::npos);
    EXPECT_LT(help.out.find("--reference"), help.out.find("--kit KIT"));
}

TEST_F(UbfCommand, FailuresExitOneAndLeaveNoOutput) {
    dir_.write("not_cal.npz", std::string_view("PK\x03\x04 not really"));
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{input_, path("o.wav"), "--kit", "corvane_long_boom", "--channels", "1,8"},
         "--channels asks for [8] but the file has 8"},
        {{input_, path("o.wav"), "--channels=-1", "--ai", "-0.5"}, "--channels asks for [-1] but the file has 8"},
        {{input_, path("o.wav"), "--kit", "pellavine_x", "--save-cal", path("c.npz")}, "unknown kit 'pellavine_x'"},
        {{path("missing.wav"), path("o.wav")}, "missing.wav"},
        {{input_, path("o.wav"), "--cal", path("not_cal.npz")}, "not a ZIP archive"},
        {{input_, path("o.wav"), "--session", "lab-3", "--save-cal", path("c.npz")}, "harness"},
        {{input_, path("o.txt")}, "unable to get format from file extension"},
    };
    for (const auto& [args, message] : cases) {
        const RunResult r = run_ubf(args);
        EXPECT_EQ(r.status, 1) << message;
        EXPECT_TRUE(r.err.starts_with("ubf: ")) << r.err;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
    EXPECT_EQ(dir_.listing(), (std::vector<std::string>{"not_cal.npz", "take_dut.wav"}));
}

class FakeHarness : public UbfHarness {
public:
    HarnessSession cached_session(const std::string& name, bool verbose) override {
        asked = name;
        verbose_seen = verbose;
        const std::vector<float> ref = kit_scene::speech_like(48000.0, 1.5, 7, 0.1);
        return {name, NdArray<double>({static_cast<Index>(ref.size())}, std::vector<double>(ref.begin(), ref.end()))};
    }
    Spans spans_for_calib(const HarnessSession&) override { return {{"prefix", {0.0, 0.7}}, {"noise", {0.8, 1.5}}}; }
    std::string asked;
    bool verbose_seen = true;
};

TEST_F(UbfCommand, FakeHarnessSuppliesSpansAndReference) {
    FakeHarness harness;
    const RunResult r = run_ubf({input_, path("h.wav"), "--session", "lab-3", "--channels", "0,1"}, &harness);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(harness.asked, "lab-3");
    EXPECT_FALSE(harness.verbose_seen);
    EXPECT_NE(r.out.find("channels [0, 1] (explicit), preset=full, segments=labelled"), std::string::npos) << r.out;

    // --reference wins over the session's reference: a reference that cannot be read fails the run.
    const RunResult bad =
        run_ubf({input_, path("h2.wav"), "--session", "s", "--reference", path("none.wav")}, &harness);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("none.wav"), std::string::npos) << bad.err;
    EXPECT_FALSE(fs::exists(path("h2.wav")));
}

#ifdef KVR_UBF_EXE
// The built program itself with the stand-in neural engines: the neural stage part of the summary.
TEST_F(UbfCommand, ProgramRunsWithTheNeuralStage) {
    const fs::path models = dir_ / "models";
    fs::create_directories(models);
    std::ofstream(models / "mini_48k.bin") << "model";
    const std::string quoted_in = "'" + input_ + "'", quoted_out = "'" + path("ai.wav") + "'";
    const std::string command = "KVR_DFN3_EXE='" KVR_DFN3_STANDIN "' KVR_RNN_EXE='" KVR_RNNOISE_STANDIN
                                "' KVR_RNN_MODELS='" +
                                models.string() + "' KVR_AI_CACHE='" + (dir_ / "cache").string() +
                                "' '" KVR_UBF_EXE "' " + quoted_in + " " + quoted_out + " --channels 0,1 --ai 0.5 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    const int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find(", neural stage 0.50 -> "), std::string::npos) << out;
    EXPECT_EQ(wav_info(path("ai.wav")).frames, 72000);
}
#endif

// `--save-cal` writes the calibration through a temporary file beside it; a signal that ends the program while
// that file exists removes it. Each try writes more bytes, until the signal lands while the file is written.
TEST(UbfSaveCal, ASignalWhileTheCalibrationIsWrittenRemovesItsTemporaryFile) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGXFSZ}) {
        SCOPED_TRACE(sig);
        kvr::test::TempDir dir;
        const auto temporary_exists = [&dir] {
            const auto names = dir.listing();
            return std::any_of(names.begin(), names.end(),
                               [](const std::string& n) { return n.find(".tmp-") != std::string::npos; });
        };
        bool caught_writing = false;
        for (int attempt = 0; attempt < 6 && !caught_writing; ++attempt) {
            const std::string bytes(std::size_t{1} << (24 + attempt), 'c');
            const pid_t pid = ::fork();
            if (pid == 0) {
                for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGXFSZ}) ::signal(s, SIG_DFL);
                const rlimit no_core{0, 0};
                ::setrlimit(RLIMIT_CORE, &no_core);
                try {
                    write_atomically(dir / "c.npz", bytes);
                } catch (...) {
                    ::_exit(3);
                }
                ::_exit(0);
            }
            ASSERT_GT(pid, 0);
            int status = 0;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            bool reaped = false;
            while (std::chrono::steady_clock::now() < deadline) {
                if (temporary_exists()) {
                    caught_writing = ::kill(pid, sig) == 0;
                    break;
                }
                if (::waitpid(pid, &status, WNOHANG) == pid) {  // finished first: try more bytes
                    reaped = true;
                    break;
                }
            }
            if (!reaped) ::waitpid(pid, &status, 0);
            if (caught_writing) {
                // Ended by the signal itself, unless the write completed just before it arrived.
                EXPECT_TRUE(WIFSIGNALED(status) ? WTERMSIG(status) == sig
                                                : WIFEXITED(status) && WEXITSTATUS(status) == 0);
                EXPECT_FALSE(temporary_exists()) << ::testing::PrintToString(dir.listing());
                // A signal that arrives after the rename and before the exit ends a program whose file is
                // complete: the calibration is then whole, never part of it.
                if (WIFSIGNALED(status) && fs::exists(dir / "c.npz")) {
                    EXPECT_EQ(fs::file_size(dir / "c.npz"), bytes.size());
                }
            }
            fs::remove(dir / "c.npz");
        }
        EXPECT_TRUE(caught_writing) << "the signal never arrived while the file was written";
    }
}

// A run killed outright (SIGKILL) leaves its temporary file; the next write of the same calibration removes it,
// while the file of a writer that still runs, and what belongs to other targets, stay.
TEST(UbfSaveCal, TheNextWriteRemovesTheTemporaryFileOfAKilledRun) {
    kvr::test::TempDir dir;
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string ended = std::to_string(child);
    const std::string running = std::to_string(::getppid());
    dir.write("c.npz.tmp-" + ended + "-0", "half");
    dir.write("c.npz.tmp-" + running + "-0", "being written");
    dir.write("d.npz.tmp-" + ended + "-0", "another target");
    dir.write(".out.wav." + ended + ".part", "half an output");
    write_atomically(dir / "c.npz", "calibration");
    EXPECT_EQ(dir.listing(), (std::vector<std::string>{".out.wav." + ended + ".part", "c.npz",
                                                       "c.npz.tmp-" + running + "-0", "d.npz.tmp-" + ended + "-0"}));
    EXPECT_EQ(kvr::test::slurp(dir / "c.npz"), "calibration");
}

}  // namespace
}  // namespace kvr::calibrator
