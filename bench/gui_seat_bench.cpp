// The window from the user's seat: the GUI program itself (its entry, services and main window, on the
// display) driven through a session, with the program's own GUI-thread heartbeat switched on
// (KVR_GUI_HEARTBEAT): the start against a bare Qt window (startup_bench's rounds), then, in each of several
// sessions, what follows the start, the first card after it, the first pick of each mode of a camera kit until
// "... ready" (before anything else in the session loaded that recording or bound that kit), the memory of two
// renders and after their close, the load and close of 1, 10 and 60 minutes of 2 channels and 10 minutes of 12
// (its tracks added once it shows, as a user adds them), a full redraw of the 12 plots and the Polar Pattern window
// through its button; the picks and the button clicked as a mouse clicks (the X server's pointer: a pick is a
// click on the list, then one on the item, timed from the latter). Each session runs in an empty profile (no
// compiled-module cache, no settings: a user's first run), then again in the same profile (warm) for the first
// card, the picks, the memory, the 12-track load and the Polar Pattern window; the console program then
// processes the same file in each mode picked, once untimed and then three times, and its --profile wall time
// (the kit's run alone, not the file's reading) is what a pick is held against; a pick's CPU is the window's whole
// process, every thread, held against the console's quiet wall time in every column (its one busy thread's CPU; beside
// a load its wall time counts its waits too). The same sessions run again beside one other program's 16 busy threads in
// a session of its own (the "loaded" column, as a build started from another terminal) and beside 16 busy programs,
// each in a session of its own (the "programs" column, as a desktop of busy programs); KVR_SEAT_SHARED=1 adds a column
// beside 16 busy threads of the bench itself, so of the program's own session and scheduling group ("shared";
// KVR_SEAT_LOADED=0 leaves the loaded columns out, KVR_SEAT_SESSIONS sets the count, 3 by default;
// KVR_SEAT_STEPS=margin runs only the first card, the 12-track load and the Polar Pattern window, without the start's
// rounds and the console; KVR_SEAT_STEPS=polar the Polar Pattern window alone, the same way; KVR_SEAT_STEPS=picks the
// mode picks alone, fresh and warm, without the start's rounds but with the console's run of each mode;
// KVR_SEAT_TURNS=1 names the longest turns of the start, the first card, each load and the Polar Pattern step on
// standard error, KVR_SEAT_TRACE=1 with it the first card's events and CPU per turn; KVR_SEAT_PROGRAM names another
// build's bundle folder holding its gui_seat_driver, for runs paired with it: a copy of the driver, not a link, since
// the driver finds the kit module beside its own resolved path). Prints each step's longest GUI-thread gap and each
// pick, best and median of the sessions, the ratios, and how many closes came back within 30 MiB of the empty window.
// Run it on a display that outlives its clients (xvfb-run -s '-noreset ...': a server that resets when its last
// client leaves refuses a session launched meanwhile); it writes about 2 GB of recordings to the temporary
// folder. A plain main printing figures.
//
// Where the other benches' probes differ: file_open_bench and tracks_window_bench build the main window in
// their own process with a fake audio back end on the offscreen platform, and time from the call that starts
// the work (file_open_bench holds the record while it closes the file, so the buffer is not freed inside its
// probe; tracks_window_bench starts at the render's refresh, after the pick's own work). startup_bench times the
// start alone. This bench runs the program's own services on a real display and counts from the user's action.
#include <sndfile.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "common/sound_files/sound_file_open.h"
#include "seat_program.h"

namespace fs = std::filesystem;

using kvr::seat::environment_of;
using kvr::seat::quoted;

namespace {

constexpr int SESSIONS = 3;
constexpr int CONSOLE_RUNS = 3;  // timed console runs per mode and session, after an untimed one

void write_recording(const fs::path& path, int seconds, int channels) {
    kvr::seat::write_recording("gui_seat_bench", path, seconds, channels);
}

std::string run(const std::string& command, double* seconds = nullptr) {
    return kvr::seat::run("gui_seat_bench", command, seconds);
}

double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Sixteen threads spinning beside the sessions, for a loaded column: in this process, the session the program
// runs in (the "shared" column); in one program of their own started in a session of its own (the "loaded"
// column, as a build started from another terminal: this bench run again with BUSY_ARGUMENT, until it is stopped or
// the bench ends); or one thread in each of sixteen such programs, each in a session of its own (the "programs"
// column, as a desktop of busy programs each started on its own).
constexpr int BUSY_THREADS = 16;
constexpr const char* BUSY_ARGUMENT = "--busy-threads";

enum class Load { shared, one_session, own_sessions };

void spin_until(const std::atomic<bool>& stop) {
    volatile std::uint64_t x = 1;
    while (!stop.load(std::memory_order_relaxed)) x = x * 6364136223846793005ULL + 1;
}

class BusyMachine {
public:
    BusyMachine(Load load, const char* self) {
        if (load == Load::shared) {
            for (int i = 0; i < BUSY_THREADS; ++i) threads_.emplace_back([this] { spin_until(stop_); });
            return;
        }
        const bool one = load == Load::one_session;
        for (int p = 0; p < (one ? 1 : BUSY_THREADS); ++p) start_program(self, one ? BUSY_THREADS : 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // its threads running before a session starts
    }
    ~BusyMachine() {
        stop_.store(true);
        for (std::thread& t : threads_) t.join();
        for (const pid_t program : programs_) kill(program, SIGKILL);
        for (const pid_t program : programs_) waitpid(program, nullptr, 0);
    }
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

    // The busy program's body: `threads` spinning threads until it is killed, or the bench that started it ends
    // (one that exits on a failed step leaves no busy program behind).
    static int run_busy_program(int threads, pid_t bench) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != bench) return 0;  // the bench ended before the line above
        std::atomic<bool> never{false};
        std::vector<std::thread> spinning;
        for (int i = 0; i < threads; ++i) spinning.emplace_back([&never] { spin_until(never); });
        for (std::thread& t : spinning) t.join();
        return 0;
    }

private:
    // A busy program of `threads` threads in a session of its own.
    void start_program(const char* self, int threads) {
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        const std::string count = std::to_string(threads);
        const std::string bench = std::to_string(getpid());
        char* const argv[] = {const_cast<char*>(self), const_cast<char*>(BUSY_ARGUMENT),
                              const_cast<char*>(count.c_str()), const_cast<char*>(bench.c_str()), nullptr};
        pid_t program = -1;
        const int failed = posix_spawn(&program, self, nullptr, &attributes, argv, environ);
        posix_spawnattr_destroy(&attributes);
        if (failed != 0) {
            std::fprintf(stderr, "gui_seat_bench: cannot start a busy program\n");
            for (const pid_t started : programs_) kill(started, SIGKILL);
            std::exit(1);
        }
        programs_.push_back(program);
    }

    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
    std::vector<pid_t> programs_;
};

// What one column (quiet or loaded) gathered over its sessions.
struct Column {
    std::map<std::string, std::vector<double>> steps;       // "seat <step> <value>" lines
    std::map<std::string, std::vector<double>> fresh_pick;  // mode -> ms, with an empty profile
    std::map<std::string, std::vector<double>> warm_pick;   // mode -> ms, the same profile again
    std::map<std::string, std::vector<double>> fresh_cpu;   // mode -> the window's CPU per pick, ms, empty profile
    std::map<std::string, std::vector<double>> warm_cpu;    // the same profile again
    std::map<std::string, std::vector<double>> console;     // mode -> the console's --profile wall time, ms
    std::vector<std::string> modes;                         // in the order picked
    std::vector<double> load_average;
};

// Reads a session's lines into `steps`, the mode picks into `picks` and their CPU into `cpu`.
void read_session(const std::string& out, Column& column, std::map<std::string, std::vector<double>>& picks,
                  std::map<std::string, std::vector<double>>& cpu) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word, step;
        double value = 0;
        if (!(words >> word)) continue;
        if (word == "seat" && words >> step >> value) column.steps[step].push_back(value);
        if (word == "seat-cpu") {
            const std::size_t last = line.find_last_of(' ');
            cpu[line.substr(9, last - 9)].push_back(std::atof(line.c_str() + last + 1));
        }
        if (word == "seat-mode") {
            const std::size_t last = line.find_last_of(' ');
            const std::string mode = line.substr(10, last - 10);
            picks[mode].push_back(std::atof(line.c_str() + last + 1));
            if (std::find(column.modes.begin(), column.modes.end(), mode) == column.modes.end())
                column.modes.push_back(mode);
        }
    }
}

double one_minute_load() {
    std::ifstream loadavg("/proc/loadavg");
    double one = 0;
    loadavg >> one;
    return one;
}

fs::path fresh_home(const fs::path& dir, const std::string& name) { return kvr::seat::fresh_home(dir / name); }

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == BUSY_ARGUMENT)
        return BusyMachine::run_busy_program(std::atoi(argv[2]), static_cast<pid_t>(std::atol(argv[3])));
    if (!kvr::seat::has_display("gui_seat_bench")) return 1;
    const fs::path dir = fs::temp_directory_path() / "kvr_gui_seat_bench";
    fs::create_directories(dir);
    const fs::path base = dir / ("run_" + std::to_string(::getpid()));
    fs::create_directories(base);
    const fs::path home = fresh_home(base, "start");
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    const char* steps_variable = std::getenv("KVR_SEAT_STEPS");
    const std::string steps = steps_variable ? steps_variable : "";
    const bool polar_only = steps == "polar";
    const bool margin = steps == "margin" || polar_only;
    const bool picks_only = steps == "picks";
    // KVR_SEAT_TURNS=1: the driver names its longest turns on this program's standard error.
    const char* turns_variable = std::getenv("KVR_SEAT_TURNS");
    const bool turns = turns_variable != nullptr && std::string(turns_variable) == "1";
    // Only the recordings the steps run read.
    if (!polar_only && !picks_only) write_recording(dir / "take_1m_2ch.wav", 60, 2);
    if (!margin) {
        if (!picks_only) {
            write_recording(dir / "take_10m_2ch.wav", 600, 2);
            write_recording(dir / "take_60m_2ch.wav", 3600, 2);
        }
        write_recording(dir / "take_10m_8ch.wav", 600, 8);
    }
    if (!polar_only && !picks_only) write_recording(dir / "take_10m_12ch.wav", 600, 12);
    if (!picks_only) write_recording(dir / "take_20s_4ch.wav", 20, 4);

    const fs::path driver = kvr::seat::lay_out_program(base, KVR_BENCH_BUNDLE_DIR, KVR_BENCH_SEAT_DRIVER);

    // The start: startup_bench's alternating rounds against a bare Qt window.
    const std::string start = margin || picks_only ? std::string() : run(quoted(KVR_BENCH_STARTUP_BENCH) + " 2>&1");

    const char* sessions_variable = std::getenv("KVR_SEAT_SESSIONS");
    const int sessions = sessions_variable ? std::max(1, std::atoi(sessions_variable)) : SESSIONS;
    const char* loaded_variable = std::getenv("KVR_SEAT_LOADED");
    const bool with_loaded = loaded_variable == nullptr || std::string(loaded_variable) != "0";

    // A session of the program in `profile`, whole or short (KVR_SEAT_STEPS=short). The development channel
    // shows the Polar Pattern button in a build laid out as shipped.
    std::vector<double> start_ms;  // launch to the window shown, whole sessions in an empty profile
    const auto session = [&](const fs::path& profile, bool whole) {
        timespec launched{};
        clock_gettime(CLOCK_MONOTONIC, &launched);
        std::string out = run(environment_of(profile) +
                              " KVR_GUI_HEARTBEAT=1 KVR_UPDATE_CHANNEL=development KVR_SEAT_DIR=" + quoted(dir) +
                              (margin || picks_only ? " KVR_SEAT_STEPS=" + steps
                               : whole              ? std::string()
                                                    : std::string(" KVR_SEAT_STEPS=short")) +
                              " " + quoted(driver) + (turns ? std::string() : " 2>>" + quoted(base / "driver.log")));
        const std::size_t at = out.find("seat shown-at-ns ");
        if (whole && at != std::string::npos)
            start_ms.push_back((std::atof(out.c_str() + at + 17) -
                                (static_cast<double>(launched.tv_sec) * 1e9 + static_cast<double>(launched.tv_nsec))) /
                               1e6);
        return out;
    };
    // The console program's processing of the same file in the same mode: the wall time its --profile report
    // gives (the kit's run over the recording, not the file's reading or writing).
    const auto console_ms = [&](const fs::path& profile, const std::string& mode) {
        const std::string out = run(environment_of(profile) + " " + quoted(KVR_BENCH_CLI) + " --input " +
                                    quoted(dir / "take_10m_8ch.wav") + " --output " + quoted(base / "console_out.wav") +
                                    " --vantrel 'Camera Vantrel (Halvek)' --mode '" + mode + "' --profile 2>&1");
        const std::size_t at = out.find("wall time");
        const std::size_t colon = at == std::string::npos ? at : out.find(':', at);
        if (colon == std::string::npos) {
            std::fprintf(stderr, "gui_seat_bench: no wall time in the console's profile:\n%s", out.c_str());
            std::exit(1);
        }
        return std::atof(out.c_str() + colon + 1) * 1000.0;
    };
    // Each session: an empty profile (no compiled-module cache, no settings) for the whole script, then the same
    // profile again for the short one; then the console program in each mode the window picked, once untimed (a
    // first run in the profile compiles what the window's first session compiled) and CONSOLE_RUNS times timed.
    const auto gather = [&](Column& column, bool whole, const std::string& tag) {
        for (int s = 0; s < sessions; ++s) {
            column.load_average.push_back(one_minute_load());
            const fs::path profile = fresh_home(base, tag + "_" + std::to_string(s));
            read_session(session(profile, whole), column, column.fresh_pick, column.fresh_cpu);
            read_session(session(profile, false), column, column.warm_pick, column.warm_cpu);
            for (const std::string& mode : column.modes) {
                console_ms(profile, mode);
                for (int run = 0; run < CONSOLE_RUNS; ++run) column.console[mode].push_back(console_ms(profile, mode));
            }
            column.load_average.push_back(one_minute_load());
            fs::remove_all(profile);
        }
    };
    // The columns: quiet; beside one busy program of 16 threads in a session of its own ("loaded"); beside 16
    // busy programs each in a session of its own ("programs"); with KVR_SEAT_SHARED=1 also beside 16 busy threads
    // of the program's own session ("shared").
    struct Named {
        const char* name;
        const char* about;
        Column column;
    };
    std::vector<Named> columns;
    columns.push_back({"quiet", "quiet", {}});
    gather(columns.back().column, true, "quiet");
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const char* shared_variable = std::getenv("KVR_SEAT_SHARED");
    const bool with_shared = shared_variable != nullptr && std::string(shared_variable) == "1";
    if (with_loaded) {
        for (const auto& [load, name, about] :
             {std::tuple{Load::one_session, "loaded", "beside one busy program's 16 threads, in a session of its own"},
              std::tuple{Load::own_sessions, "programs", "beside 16 busy programs, each in a session of its own"},
              std::tuple{Load::shared, "shared", "beside 16 busy threads of the program's own session"}}) {
            if (load == Load::shared && !with_shared) continue;
            columns.push_back({name, about, {}});
            const BusyMachine busy(load, self.c_str());
            gather(columns.back().column, false, name);
        }
    }
    const Column& quiet = columns.front().column;

    std::printf("load average at the start: %.2f\n", quiet.load_average.front());
    std::printf("%s", start.c_str());
    std::printf(
        "(startup_bench's GUI program runs from the build's bench folder: no shipped kit module lies beside "
        "it, so its start binds none)\n");
    std::printf("\n%d sessions of the GUI program in each column (DISPLAY %s):\n", sessions, std::getenv("DISPLAY"));
    const auto loads = [](const Column& c) {
        if (c.load_average.empty()) return std::string("-");
        char text[64];
        std::snprintf(text, sizeof text, "%.1f-%.1f", *std::min_element(c.load_average.begin(), c.load_average.end()),
                      *std::max_element(c.load_average.begin(), c.load_average.end()));
        return std::string(text);
    };
    for (const Named& n : columns)
        std::printf("  %-9s %s; load average during its sessions %s\n", n.name, n.about, loads(n.column).c_str());
    const auto cell = [](const std::map<std::string, std::vector<double>>& m, const std::string& key) {
        const auto found = m.find(key);
        if (found == m.end() || found->second.empty()) return std::string("-");
        char text[64];
        std::snprintf(text, sizeof text, "%.1f / %.1f", best(found->second), median(found->second));
        return std::string(text);
    };
    // A row of one cell per column.
    const auto row = [&](const char* label, const std::function<std::string(const Column&)>& of) {
        std::printf("%-34s", label);
        for (const Named& n : columns) std::printf(" %20s", of(n.column).c_str());
        std::printf("\n");
    };
    double bare_best = 0, bare_median = 0;
    if (const auto at = start.find("bare Qt Widgets window:");
        at != std::string::npos && !start_ms.empty() &&
        std::sscanf(start.c_str() + at, "bare Qt Widgets window: best %lf ms median %lf", &bare_best, &bare_median) ==
            2)
        std::printf(
            "start with the shipped kits, to the window shown: best %.1f ms, median %.1f ms; against the bare "
            "window above: best %.2fx, median %.2fx (target at most 2.5x)\n",
            best(start_ms), median(start_ms), best(start_ms) / bare_best, median(start_ms) / bare_median);
    std::printf("%-34s", "step: longest GUI-thread gap, ms");
    for (const Named& n : columns) std::printf(" %20s", (std::string(n.name) + " best / median").c_str());
    std::printf("\n");
    for (const char* step : {"after-start", "first-card", "first-close", "load-10m-8ch", "pick-to-ready-gap",
                             "close-10m-8ch", "load-1m-2ch", "close-1m-2ch", "load-10m-2ch", "close-10m-2ch",
                             "load-60m-2ch", "close-60m-2ch", "load-10m-12ch", "close-10m-12ch", "polar"}) {
        if (quiet.steps.find(step) == quiet.steps.end()) continue;
        row(step, [&](const Column& c) { return cell(c.steps, step); });
    }
    std::printf(
        "(target: every gap at most 50 ms; the first card, the 12-track load and the Polar Pattern window at "
        "most 30 ms quiet)\n");
    row("full redraw of 12 plots, ms", [&](const Column& c) { return cell(c.steps, "redraw-12-plots-ms"); });
    std::printf("(target: at most 12 ms)\n");
    // Memory: each session's own ratios, best and median.
    enum class Over { recording, held, empty };
    const auto get = [](const Column& c, const char* key) {
        const auto found = c.steps.find(key);
        return found == c.steps.end() ? std::vector<double>{} : found->second;
    };
    const auto memory = [&](const Column& c, Over what) {
        const std::vector<double> two = get(c, "rss-two-renders-mib"), data = get(c, "data-mib"),
                                  renders = get(c, "renders-mib"), empty = get(c, "rss-empty-mib"),
                                  closed = get(c, "rss-after-close-mib");
        // Each figure needs its own readings only (a driver that reports no renders still gives the others).
        const std::size_t n = what == Over::empty       ? std::min(empty.size(), closed.size())
                              : what == Over::recording ? std::min(two.size(), data.size())
                                                        : std::min({two.size(), data.size(), renders.size()});
        if (n == 0) return std::string("-");
        std::vector<double> values;
        for (std::size_t i = 0; i < n; ++i) {
            const double held = what == Over::recording ? data[i] : data[i] + renders[i];
            values.push_back(what == Over::empty ? closed[i] - empty[i] : two[i] / held);
        }
        char text[64];
        std::snprintf(text, sizeof text, what == Over::empty ? "%.1f / %.1f MiB" : "%.3fx / %.3fx", best(values),
                      median(values));
        return std::string(text);
    };
    row("two renders, RSS / recording", [&](const Column& c) { return memory(c, Over::recording); });
    row("two renders, RSS / all data held", [&](const Column& c) { return memory(c, Over::held); });
    row("after the close, over the empty", [&](const Column& c) { return memory(c, Over::empty); });
    // Every close of the memory step: within 30 MiB of its session's empty window, counted.
    constexpr double CLOSE_MARGIN_MIB = 30.0;
    int closes = 0, within = 0;
    const auto counted = [&](const Column& c) {
        const std::vector<double> empty = get(c, "rss-empty-mib"), closed = get(c, "rss-after-close-mib");
        int n = 0, in = 0;
        for (std::size_t i = 0; i < std::min(empty.size(), closed.size()); ++i, ++n)
            if (closed[i] - empty[i] <= CLOSE_MARGIN_MIB) ++in;
        closes += n;
        within += in;
        return std::to_string(in) + " of " + std::to_string(n);
    };
    row("closes within 30 MiB of the empty", counted);
    std::printf("  every column: %d of %d closes within %.0f MiB of the empty window\n", within, closes,
                CLOSE_MARGIN_MIB);
    // Every session's readings, MiB, as they came (a median of few sessions hides which one strayed).
    for (const Named& n : columns)
        for (const char* key : {"rss-empty-mib", "rss-two-renders-mib", "renders-mib", "rss-after-close-mib"}) {
            const std::vector<double> values = get(n.column, key);
            if (values.empty()) continue;
            std::printf("  %s %s:", n.name, key);
            for (const double v : values) std::printf(" %.1f", v);
            std::printf("\n");
        }
    std::printf(
        "(whole resident memory with two renders of 10 min of 8 channels: over the recording's float32 data alone, "
        "for reference, and over all float32 data the program must hold, the recording and the two renders' "
        "outputs, target at most 1.25x; after the close, target within 30 MiB of the empty window)\n");

    std::printf(
        "\nFirst pick of each mode of Camera Vantrel (Halvek) on 10 min of 8 channels, to \"... ready\", ms (best / "
        "median), before anything else in the session loaded that recording or bound that kit, against the console "
        "program's processing (its --profile wall time, %d timed runs per session after an untimed one); the ratio "
        "is the console's over the window's (target at least 0.9x, 0.8x beside busy programs of their own "
        "sessions), of the bests and of the medians. CPU: the window's whole process, every thread, from the pick to "
        "\"... ready\", ms, and its median over the console's median wall time on the quiet machine in every column "
        "(the console's processing keeps one thread busy throughout, so there its wall time is its CPU time; beside a "
        "load its wall time also counts its waits for a processor)\n",
        CONSOLE_RUNS);
    const auto ratio = [](const std::map<std::string, std::vector<double>>& console,
                          const std::map<std::string, std::vector<double>>& window, const std::string& mode) {
        const auto c = console.find(mode);
        const auto w = window.find(mode);
        if (c == console.end() || w == window.end() || c->second.empty() || w->second.empty()) return std::string("-");
        char text[64];
        std::snprintf(text, sizeof text, "%.2fx / %.2fx", best(c->second) / best(w->second),
                      median(c->second) / median(w->second));
        return std::string(text);
    };
    const auto cpu_over = [](const std::map<std::string, std::vector<double>>& cpu,
                             const std::map<std::string, std::vector<double>>& console, const std::string& mode) {
        const auto w = cpu.find(mode);
        const auto c = console.find(mode);
        if (c == console.end() || w == cpu.end() || c->second.empty() || w->second.empty()) return std::string("-");
        char text[64];
        std::snprintf(text, sizeof text, "%.1f (%.2fx)", median(w->second), median(w->second) / median(c->second));
        return std::string(text);
    };
    for (const Named& n : columns) {
        const Column& column = n.column;
        if (column.modes.empty()) continue;
        std::printf("%s (%s):\n", n.name, n.about);
        std::printf("  %-24s %16s %16s %16s %16s %16s %16s %16s\n", "mode", "console", "fresh profile", "ratio",
                    "warm profile", "ratio", "CPU fresh", "CPU warm");
        for (const std::string& mode : column.modes)
            std::printf("  %-24s %16s %16s %16s %16s %16s %16s %16s\n", mode.c_str(),
                        cell(column.console, mode).c_str(), cell(column.fresh_pick, mode).c_str(),
                        ratio(column.console, column.fresh_pick, mode).c_str(), cell(column.warm_pick, mode).c_str(),
                        ratio(column.console, column.warm_pick, mode).c_str(),
                        cpu_over(column.fresh_cpu, quiet.console, mode).c_str(),
                        cpu_over(column.warm_cpu, quiet.console, mode).c_str());
    }
    std::printf("(the kit's first mode is picked with the kit itself; each other mode once after it)\n");
    fs::remove_all(base);
    return 0;
}
