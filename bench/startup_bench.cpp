// Start-up: the GUI program's time from its start to its main window shown (the window's first expose, and
// that turn of the event loop over), against a bare Qt Widgets window shown the same way, each started as a
// child process in alternating rounds. Prints the best and median of each, their ratio (target: at most 2.5x),
// the shared objects each had loaded by then and whether the GUI program had loaded its video stack (it must
// not have). Run it on a display (xvfb-run): the offscreen platform skips most of what a window costs. Each
// argument names another driver (the same driver of an earlier build, or one placed in a folder laid out as the
// bundle), timed in the same rounds (a before/after pair). A plain main printing figures.
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

long long now_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Start {
    double ms = 0;
    int shared_objects = 0;
    std::string video;
};

// Where the children's own log lines go (their standard error), shown when one fails.
std::string g_child_log;

// Starts `program` and reads its one line; the child ends itself right after writing it.
Start start(const std::string& program) {
    int out[2];
    if (pipe(out) != 0) std::abort();
    const long long started = now_ns();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const int log = open(g_child_log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (log >= 0) dup2(log, STDERR_FILENO);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::istringstream line(text);
    std::string word;
    long long shown = 0;
    Start s;
    if (!(line >> word >> shown >> s.shared_objects >> s.video) || word != "shown") {
        std::fprintf(stderr, "startup_bench: %s did not report its window (status %d): %s\nits log: %s\n",
                     program.c_str(), status, text.c_str(), g_child_log.c_str());
        std::exit(1);
    }
    s.ms = static_cast<double>(shown - started) / 1e6;
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void print_load() {
    std::ifstream loadavg("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    if (loadavg >> one >> five >> fifteen) std::printf("load average: %.2f, %.2f, %.2f\n", one, five, fifteen);
}

void print_series(const char* label, const std::vector<double>& ms, const Start& last) {
    std::printf("%-24s best %7.1f ms  median %7.1f ms  %d shared objects loaded%s\n", label,
                *std::min_element(ms.begin(), ms.end()), median(ms), last.shared_objects,
                last.video == "-"   ? ""
                : last.video == "1" ? ", video stack loaded: yes"
                                    : ", video stack loaded: no");
}

}  // namespace

int main(int argc, char** argv) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    if ((platform == nullptr || *platform == '\0') && (display == nullptr || *display == '\0')) {
        std::fprintf(stderr, "startup_bench: no display: run it under xvfb-run\n");
        return 1;
    }
    // The programs' per-user files go to a folder of the bench's own (the first start makes them; the
    // warm-up starts take that cost).
    const auto home = std::filesystem::temp_directory_path() / ("kvr_startup_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    std::filesystem::permissions(home, std::filesystem::perms::owner_all);  // a runtime folder is private
    g_child_log = (home / "children.log").string();
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);

    constexpr int ROUNDS = 15;
    const std::vector<std::string> others(argv + std::min(argc, 1), argv + argc);
    start(KVR_BENCH_BARE_WINDOW);
    start(KVR_BENCH_GUI_PROGRAM);
    for (const std::string& other : others) start(other);
    std::vector<double> bare, gui;
    std::vector<std::vector<double>> before(others.size());
    Start bare_start, gui_start;
    std::vector<Start> before_start(others.size());
    for (int round = 0; round < ROUNDS; ++round) {
        bare.push_back((bare_start = start(KVR_BENCH_BARE_WINDOW)).ms);
        gui.push_back((gui_start = start(KVR_BENCH_GUI_PROGRAM)).ms);
        for (std::size_t k = 0; k < others.size(); ++k) before[k].push_back((before_start[k] = start(others[k])).ms);
    }
    std::filesystem::remove_all(home);

    print_load();
    std::printf("platform: %s; %d rounds\n", platform && *platform ? platform : "xcb (DISPLAY set)", ROUNDS);
    print_series("bare Qt Widgets window:", bare, bare_start);
    print_series("GUI program's window:", gui, gui_start);
    const auto best = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    std::printf("start / bare window: best %.2fx, median %.2fx (target <= 2.5x)\n", best(gui) / best(bare),
                median(gui) / median(bare));
    for (std::size_t k = 0; k < others.size(); ++k) {
        if (others.size() > 1) std::printf("%s:\n", others[k].c_str());
        print_series("earlier build's window:", before[k], before_start[k]);
        std::printf("earlier build / bare window: best %.2fx, median %.2fx\n", best(before[k]) / best(bare),
                    median(before[k]) / median(bare));
    }
    return 0;
}
