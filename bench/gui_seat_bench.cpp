// The window from the user's seat: the GUI program itself (its entry, services and main window, on the
// display) driven through a session, with the program's own GUI-thread heartbeat switched on
// (KVR_GUI_HEARTBEAT): the start against a bare Qt window (startup_bench's rounds), then, in each of several
// sessions, what follows the start, the first load after it, the load and close of 1, 10 and 60 minutes of
// 2 channels and 10 minutes of 12, a full redraw of the 12 plots, a Mode pick until "... ready" against the
// console program on the same file in the same run, and the Polar Pattern window. Prints each step's longest
// GUI-thread gap (best and median of the sessions; target at most 50 ms) and the ratios. Run it on a display
// (xvfb-run); it writes about 2 GB of recordings to the temporary folder. A plain main printing figures.
//
// Where the other benches' probes differ: file_open_bench and tracks_window_bench build the main window in
// their own process with a fake audio back end on the offscreen platform, and time from the call that starts
// the work (file_open_bench holds the record while it closes the file, so the buffer is not freed inside its
// probe; tracks_window_bench starts at the render's refresh, after the pick's own work). startup_bench times the
// start alone. This bench runs the program's own services on a real display and counts from the user's action.
#include <sndfile.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int RATE_HZ = 48000;
constexpr int SESSIONS = 3;

// A recording of `seconds` at 48 kHz, 16-bit: harmonics under a slow envelope plus a little noise per channel.
void write_recording(const fs::path& path, int seconds, int channels) {
    if (fs::exists(path)) return;
    SF_INFO info{};
    info.samplerate = RATE_HZ;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "gui_seat_bench: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    constexpr int BLOCK = 4800;
    std::vector<float> block(static_cast<std::size_t>(BLOCK) * channels);
    std::uint32_t state = 1;
    for (std::int64_t start = 0; start < static_cast<std::int64_t>(RATE_HZ) * seconds; start += BLOCK) {
        for (int i = 0; i < BLOCK; ++i) {
            const double t = static_cast<double>(start + i) / RATE_HZ;
            const double s = (0.5 + 0.5 * std::sin(2.0 * M_PI * 3.0 * t)) *
                             (0.2 * std::sin(2.0 * M_PI * 180.0 * t) + 0.1 * std::sin(2.0 * M_PI * 360.0 * t));
            for (int c = 0; c < channels; ++c) {
                state = state * 1664525u + 1013904223u;
                const double noise = static_cast<double>(static_cast<std::int32_t>(state)) * (0.01 / 2147483648.0);
                block[static_cast<std::size_t>(i) * channels + c] = static_cast<float>(s + noise);
            }
        }
        sf_writef_float(file, block.data(), BLOCK);
    }
    sf_close(file);
}

// Runs `command` through the shell; its standard output, and the seconds it took.
std::string run(const std::string& command, double* seconds = nullptr) {
    const auto t0 = Clock::now();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) std::exit(1);
    std::string out;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = pclose(pipe);
    if (seconds) *seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (status != 0) {
        std::fprintf(stderr, "gui_seat_bench: `%s` failed (status %d)\n%s", command.c_str(), status, out.c_str());
        std::exit(1);
    }
    return out;
}

double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

}  // namespace

int main() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "gui_seat_bench: no display: run it under xvfb-run\n");
        return 1;
    }
    const fs::path dir = fs::temp_directory_path() / "kvr_gui_seat_bench";
    fs::create_directories(dir);
    const fs::path home = dir / ("home_" + std::to_string(::getpid()));
    fs::create_directories(home);
    fs::permissions(home, fs::perms::owner_all);  // a runtime folder is private
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    write_recording(dir / "take_1m_2ch.wav", 60, 2);
    write_recording(dir / "take_10m_2ch.wav", 600, 2);
    write_recording(dir / "take_60m_2ch.wav", 3600, 2);
    write_recording(dir / "take_10m_12ch.wav", 600, 12);
    write_recording(dir / "take_10m_8ch.wav", 600, 8);
    write_recording(dir / "take_20s_4ch.wav", 20, 4);
    write_recording(dir / "take_1s_8ch.wav", 1, 8);

    // The driver runs from a folder laid out as the bundle (every entry linked), so that it finds the shipped
    // kit module, configuration and data beside itself as the program does.
    const fs::path program = home / "program";
    fs::create_directories(program);
    for (const fs::directory_entry& entry : fs::directory_iterator(KVR_BENCH_BUNDLE_DIR))
        fs::create_symlink(entry.path(), program / entry.path().filename());
    const fs::path driver = program / "gui_seat_driver";
    std::error_code linked;
    fs::create_hard_link(KVR_BENCH_SEAT_DRIVER, driver, linked);
    if (linked) fs::copy_file(KVR_BENCH_SEAT_DRIVER, driver);

    // The start: startup_bench's alternating rounds against a bare Qt window.
    const std::string start = run(quoted(KVR_BENCH_STARTUP_BENCH) + " 2>&1");

    // The sessions, each followed by the console program on the mode pick's file. The development channel
    // shows the Polar Pattern button in a build laid out as shipped.
    std::map<std::string, std::vector<double>> figures;
    std::vector<double> console_s;
    const std::string session = "KVR_GUI_HEARTBEAT=1 KVR_UPDATE_CHANNEL=development KVR_SEAT_DIR=" + quoted(dir) + " " +
                                quoted(driver) + " 2>>" + quoted(home / "driver.log");
    // The console program's processing: its run on the file less its run on one second of the same kind (its
    // start, the kit binding and its ending).
    const auto console = [&](const char* input) {
        return quoted(KVR_BENCH_CLI) + " --input " + quoted(dir / input) + " --output " +
               quoted(dir / "console_out.wav") +
               " --vantrel 'Camera Vantrel (Halvek)' --mode 'Manual Beam' > /dev/null 2>&1";
    };
    std::vector<double> console_short_s;
    std::vector<double> start_ms;
    for (int s = 0; s < SESSIONS; ++s) {
        timespec launched{};
        clock_gettime(CLOCK_MONOTONIC, &launched);
        std::istringstream lines(run(session));
        for (std::string word, step; lines >> word;) {
            double value = 0;
            if (word == "seat" && lines >> step >> value) figures[step].push_back(value);
        }
        if (const auto shown = figures.find("shown-at-ns"); shown != figures.end())
            start_ms.push_back((shown->second.back() -
                                (static_cast<double>(launched.tv_sec) * 1e9 + static_cast<double>(launched.tv_nsec))) /
                               1e6);
        double seconds = 0;
        run(console("take_10m_8ch.wav"), &seconds);
        console_s.push_back(seconds);
        run(console("take_1s_8ch.wav"), &seconds);
        console_short_s.push_back(seconds);
    }

    std::ifstream loadavg("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    if (loadavg >> one >> five >> fifteen) std::printf("load average: %.2f, %.2f, %.2f\n", one, five, fifteen);
    std::printf("%s", start.c_str());
    std::printf(
        "(startup_bench's GUI program runs from the build's bench folder: no shipped kit module lies beside "
        "it, so its start binds none)\n");
    std::printf("\n%d sessions of the GUI program (DISPLAY %s)\n", SESSIONS, display);
    double bare_best = 0, bare_median = 0;
    if (const auto at = start.find("bare Qt Widgets window:");
        at != std::string::npos && !start_ms.empty() &&
        std::sscanf(start.c_str() + at, "bare Qt Widgets window: best %lf ms median %lf", &bare_best, &bare_median) ==
            2)
        std::printf(
            "start with the shipped kits, to the window shown: best %.1f ms, median %.1f ms; against the bare "
            "window above: best %.2fx, median %.2fx (target at most 2.5x)\n",
            best(start_ms), median(start_ms), best(start_ms) / bare_best, median(start_ms) / bare_median);
    std::printf("%-34s %10s %10s\n", "step: longest GUI-thread gap", "best ms", "median ms");
    for (const char* step : {"after-start", "first-load", "first-close", "load-1m-2ch", "close-1m-2ch", "load-10m-2ch",
                             "close-10m-2ch", "load-60m-2ch", "close-60m-2ch", "load-10m-12ch", "close-10m-12ch",
                             "load-10m-8ch", "pick-to-ready-gap", "close-10m-8ch", "polar"}) {
        const auto found = figures.find(step);
        if (found == figures.end()) continue;
        std::printf("%-34s %10.1f %10.1f\n", step, best(found->second), median(found->second));
    }
    std::printf("(target: every gap at most 50 ms)\n");
    if (const auto found = figures.find("redraw-12-plots-ms"); found != figures.end())
        std::printf("full redraw of 12 plots: best %.2f ms, median %.2f ms (target at most 12 ms)\n",
                    best(found->second), median(found->second));
    if (const auto found = figures.find("pick-to-ready-ms"); found != figures.end()) {
        const double window = best(found->second) / 1000.0;
        const double processing = best(console_s) - best(console_short_s);
        std::printf(
            "Manual Beam on 10 min of 8 channels: pick to \"... ready\" best %.2f s; console program best "
            "%.2f s whole run, %.2f s on 1 s of the same, so %.2f s processing; the window at %.2fx the "
            "console program's processing (target at least 0.9x), %.2fx its whole run\n",
            window, best(console_s), best(console_short_s), processing, processing / window, best(console_s) / window);
    }
    fs::remove_all(home);
    return 0;
}
