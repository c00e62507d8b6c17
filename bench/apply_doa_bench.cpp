// Offline Apply DoA over a five-minute take: 8-channel, 48 kHz audio of two talkers taking turns on the Vantrel
// board, a 640x480 take video at 18.25 fps written through the take writer, and labels beside it. Measured, each
// pass in a child process of its own so that its peak memory is its own:
//   - the "2D" pass as the application runs it (one search, settings note, calibration),
//   - the two-search pass (both sweeps on their two threads, two values files, two videos),
//   - the Pellavine "2D" pass over a five-minute 4-channel recording.
// Printed: each stage's time (read and sweeps; values and score; soundtrack; videos), the pass as a multiple of
// real time and its peak memory against the recording's float32 size. Targets (compiled tier): each camera pass
// at least 2x real time with a peak of at most 2.5x the recording's float32 size; the Pellavine pass at least
// 20x real time. Plain main; run without arguments (it keeps its files in a temporary folder it removes).
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sndfile.h>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "common/diagnostics.h"
#include "common/sound_files/sound_file_open.h"
#include "doa/offline/apply_doa.h"
#include "doa/takes/doa_take.h"
#include "plugins/plugin_wasm.h"
#include "plugins/plugin_wasm_internal.h"
#include "plugins/wasm_native_tier_internal.h"
#include "scene.h"

// After the project headers: Qt's keyword macros (emit, signals, slots) must not reach them.
#include <QGuiApplication>

extern char** environ;

namespace fs = std::filesystem;
namespace ks = kvr::kit_scene;
namespace dp = kvr::doa_postprocess;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kFs = 48000.0;
constexpr double kSeconds = 300.0;
constexpr double kPieceS = 10.0;
constexpr double kFps = 18.25;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Writes `kSeconds` of `piece` (frames x channels) repeated into a float WAV.
void write_tiled(const fs::path& path, const std::vector<float>& piece, int channels) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = static_cast<int>(kFs);
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const kvr::sound_file_open::Opened opened = kvr::sound_file_open::open(path.c_str(), SFM_WRITE, info);
    SNDFILE* f = opened.file;
    if (!f) throw std::runtime_error(opened.text);
    const auto piece_frames = static_cast<sf_count_t>(piece.size() / static_cast<std::size_t>(channels));
    for (int k = 0; k < static_cast<int>(kSeconds / kPieceS); ++k) sf_writef_float(f, piece.data(), piece_frames);
    sf_close(f);
}

// Two talkers taking turns every 5 s (30 degrees right, 40 degrees left) on W1 Y1 .. W4 Y4.
void write_camera_take(const fs::path& dir) {
    std::vector<ks::Capsule> capsules;
    for (const ks::Capsule& y : ks::vantrel_board()) {
        capsules.push_back({y.pos_m, y.axis, ks::Directivity::Omni});
        capsules.push_back(y);
    }
    const auto frames = static_cast<std::size_t>(kPieceS * kFs), half = frames / 2;
    std::vector<float> a = ks::speech_like(kFs, kPieceS, 41, 0.1), b = ks::speech_like(kFs, kPieceS, 42, 0.1);
    std::fill(a.begin() + static_cast<std::ptrdiff_t>(half), a.end(), 0.0f);
    std::fill(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(half), 0.0f);
    const auto one = ks::render(capsules, {{a, ks::doa_direction(30.0, 0.0), 1.0}}, kFs, frames);
    const auto two = ks::render(capsules, {{b, ks::doa_direction(-40.0, 0.0), 1.0}}, kFs, frames);
    std::vector<std::vector<float>> mixed(8);
    for (std::size_t c = 0; c < 8; ++c) mixed[c] = ks::add(one[c], two[c]);
    write_tiled(dir / "take.wav", ks::interleave(mixed), 8);

    std::ofstream labels(dir / "take.txt");
    for (double t = 0.0; t < kSeconds; t += kPieceS) {
        labels << t + 0.2 << "\t" << t + 4.8 << "\t(0.5, 0, 0.866)\n";
        labels << t + 5.2 << "\t" << t + 9.8 << "\t(-0.643, 0, 0.766)\n";
    }
    kvr::doa_take::DoaTakeWriter writer(
        dir / "take.avi", dir / "take.doatake.json", {640, 480}, 48000, 0.0,
        {.kit = "Ostrel", .doa_group = "Camera Vantrel (Halvek)", .doa_input_gain = 10.0, .fps_hint = kFps});
    cv::Mat frame(480, 640, CV_8UC3);
    for (int i = 0; i < static_cast<int>(kSeconds * kFps); ++i) {
        frame.setTo(cv::Scalar(70, 60, 50));
        cv::circle(frame, cv::Point(100 + (i * 5) % 440, 240), 40, cv::Scalar(200, 190, 180), cv::FILLED);
        writer.write(frame, i / kFps);
    }
    writer.close();
    if (writer.error) throw std::runtime_error("take writer: " + *writer.error);
}

void write_pellavine_recording(const fs::path& dir) {
    const std::vector<float> talk = ks::speech_like(kFs, kPieceS, 51, 0.05);
    auto ch =
        ks::render(ks::pellavine_capsules(), {{talk, ks::pellavine_direction(60.0, 10.0), 1.0}}, kFs, talk.size());
    write_tiled(dir / "sphere.wav", ks::interleave(ch), 4);
}

// ---- The child: one pass, its stages timed by the first report of each stage and by its diagnostic lines ----

int run_pass(const std::string& which, const fs::path& dir) {
    const Clock::time_point t0 = Clock::now();
    std::mutex mutex;
    std::map<std::string, double> first, last;  // when each marker was first and last seen
    const auto mark = [&](const std::string& what) {
        std::lock_guard lock(mutex);
        first.emplace(what, seconds_since(t0));
        last[what] = seconds_since(t0);
    };
    kvr::set_diagnostic_sink([&](std::string_view line) {
        if (line.starts_with("[doa-score]")) mark("score");
        if (line.starts_with("[doa-post] soundtrack") || line.starts_with("[doa-post] no soundtrack"))
            mark("soundtrack");
    });
    const auto progress = [&](std::string_view stage, std::int64_t, std::int64_t) { mark(std::string(stage)); };
    double audio_s = kSeconds;
    if (which == "pellavine") {
        dp::apply_doa_pellavine(dir / "sphere.wav", {.search = "2D", .progress = progress});
    } else {
        dp::ApplyDoaOptions o;
        o.mtx = cv::Matx33d(420, 0, 320, 0, 420, 240, 0, 0, 1);
        o.dist = cv::Vec4d(0.05, -0.01, 0.0, 0.0);
        if (which == "2D") {
            o.search = "2D";
            o.settings_note = nlohmann::ordered_json{{"settings_from", "camera window"}, {"calibration", "shipped"}};
        }
        o.progress = progress;
        const dp::ApplyDoaSummary s = dp::apply_doa(dir / "take.wav", o);
        audio_s = s.duration_s;
        std::printf("    %lld updates, %lld rows, %lld frames, score %s\n", static_cast<long long>(s.updates),
                    static_cast<long long>(s.rows), static_cast<long long>(s.frames), s.score ? "made" : "none");
    }
    const double total = seconds_since(t0);
    if (which == "pellavine") {
        std::printf("    read %.2f s, estimator %.2f s, values and score %.2f s\n", first["analyze"],
                    last["analyze"] - first["analyze"], total - last["analyze"]);
    } else {
        std::printf("    read and sweeps %.2f s, values and score %.2f s, soundtrack %.2f s, videos %.2f s\n",
                    last["analyze"], last["score"] - last["analyze"], last["soundtrack"] - last["score"],
                    total - last["soundtrack"]);
    }
    std::printf("    whole pass %.2f s = %.1fx real time\n", total, audio_s / total);
    return 0;
}

// Runs this program as a child for one pass; gives its peak resident size in MiB.
double child_peak_mib(const char* self, const std::string& which, const fs::path& dir) {
    const std::string dir_text = dir.string();
    const char* argv[] = {self, "--pass", which.c_str(), dir_text.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self, nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        throw std::runtime_error("cannot start the pass");
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the " + which + " pass failed");
    }
    return usage.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    try {
        const fs::path module(KVR_BENCH_KIT_MODULE);
        kvr::plugin_wasm::set_bundled_search_dirs(std::vector<fs::path>{module.parent_path()});
        // The compiled tier's objects go to the run's own folder, never to the user's cache.
        if (argc == 4 && std::string(argv[1]) == "--pass") {
            kvr::wasm_engine::native::set_cache_dir(fs::path(argv[3]) / "native-cache");
            QGuiApplication app(argc, argv);  // the score figure paints with Qt Gui
            return run_pass(argv[2], argv[3]);
        }
        const fs::path dir = fs::temp_directory_path() / ("apply_doa_bench_" + std::to_string(getpid()));
        fs::create_directories(dir);
        struct Cleanup {
            fs::path dir;
            ~Cleanup() { fs::remove_all(dir); }
        } cleanup{dir};
        // The kit module is compiled here once, so that no pass's figures hold its first build.
        kvr::wasm_engine::native::set_cache_dir(dir / "native-cache");
        kvr::plugin_wasm::load_plugins(module);
        const Clock::time_point t0 = Clock::now();
        write_camera_take(dir);
        write_pellavine_recording(dir);
        std::printf("fixtures written in %.1f s (5 min, 8 channels + 640x480 at %.2f fps; 5 min, 4 channels)\n",
                    seconds_since(t0), kFps);
        std::fflush(stdout);
        const double take_mib = kSeconds * kFs * 8 * 4 / (1024.0 * 1024.0);
        for (const std::string which : {"2D", "both"}) {
            std::printf("%s pass:\n", which == "2D" ? "\"2D\"" : "two-search");
            std::fflush(stdout);
            const double peak = child_peak_mib(argv[0], which, dir);
            std::printf("    peak memory %.0f MiB = %.2fx the recording's float32 size (%.0f MiB; target <= 2.5x)\n",
                        peak, peak / take_mib, take_mib);
            std::fflush(stdout);
        }
        std::printf("Pellavine \"2D\" pass (target >= 20x real time):\n");
        std::fflush(stdout);
        const double peak = child_peak_mib(argv[0], "pellavine", dir);
        std::printf("    peak memory %.0f MiB\n", peak);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "apply_doa_bench: %s\n", e.what());
        return 1;
    }
}
