// A first start that must build the kit module for this computer (the shipped compiled tier taken out of a copy of
// the bundle, a fresh per-user folder): the window program is started with a recording on its command line and
// its window is closed through the X server (the window system's close, as a user's Quit) at several moments of
// the build: while the module is translated in the program, and while the C compiler runs. Prints, per moment, how
// long the process took to end after the close, whether a process of the build outlived it, and whether it left a
// build folder or a temporary file. Then the program is killed (SIGKILL) while the compiler runs: how long the
// compiler outlives it, and whether the next start removes the folder the killed build left. Run under a virtual
// X server (scripts/xvfb_test.sh); measured and printed, never asserted.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// A 4-channel, 48 kHz, 16-bit WAV of `frames` frames of a quiet ramp.
void write_wav(const fs::path& path, std::uint32_t frames) {
    const std::uint16_t channels = 4;
    const std::uint32_t rate = 48000, data = frames * channels * 2;
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(channels * 2);
    u16(16);
    out.write("data", 4);
    u32(data);
    for (std::uint32_t i = 0; i < frames * channels; ++i) u16(static_cast<std::uint16_t>((i % 2000) * 4));
}

// The processes whose command line names `needle` (the compiler's arguments name its build folder).
std::vector<pid_t> processes_naming(const std::string& needle) {
    std::vector<pid_t> out;
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
        std::ifstream in(it->path() / "cmdline", std::ios::binary);
        std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (cmdline.find(needle) != std::string::npos) out.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return out;
}

std::vector<fs::path> build_folders(const fs::path& cache) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(cache, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with("build-")) out.push_back(it->path());
    return out;
}

// One start of the program in `home` with `recording`, its standard error in home/stderr.txt.
struct Start {
    pid_t pid = -1;
    Clock::time_point at;
};

Start start(const fs::path& bundle, const fs::path& home, const fs::path& recording) {
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        for (const char* name :
             {"HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "TMPDIR=", "QT_QPA_PLATFORM="})
            if (entry.starts_with(name)) goto skip;
        env_text.push_back(entry);
    skip:;
    }
    env_text.push_back("HOME=" + home.string());
    env_text.push_back("XDG_DATA_HOME=" + (home / "data").string());
    env_text.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    env_text.push_back("TMPDIR=" + (home / "tmp").string());
    env_text.push_back("XDG_RUNTIME_DIR=" + (home / "runtime").string());  // Qt's, not in TMPDIR
    env_text.push_back("QT_QPA_PLATFORM=xcb");
    fs::create_directories(home / "tmp");
    fs::create_directories(home / "runtime");
    fs::permissions(home / "runtime", fs::perms::owner_all);
    std::vector<char*> env;
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    const std::string exe = (bundle / "KelvarinthVantrelInterface").string();
    std::string arg = recording.string();
    char* argv[] = {const_cast<char*>(exe.c_str()), arg.data(), nullptr};
    const std::string err = (home / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Start s;
    s.at = Clock::now();
    if (posix_spawn(&s.pid, exe.c_str(), &actions, nullptr, argv, env.data()) != 0) s.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return s;
}

// The top-level X window of process `pid` (its _NET_WM_PID), once it is mapped.
std::optional<Window> window_of(Display* display, pid_t pid) {
    const Atom wm_pid = XInternAtom(display, "_NET_WM_PID", True);
    if (wm_pid == 0) return std::nullopt;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                found = children[i];
        }
        if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
}

// The window system's close of `window` (WM_DELETE_WINDOW), as a window manager sends it.
void close_window(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Waits for `pid` to end, at most `limit`; true when it ended.
bool wait_end(pid_t pid, std::chrono::seconds limit) {
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool wait_for(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

std::size_t entries(const fs::path& dir) {
    std::error_code ec;
    std::size_t n = 0;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::printf("no X display: run under scripts/xvfb_test.sh\n");
        return 1;
    }
    // Beside the bundle, on its file system: the copy is made of hard links.
    const fs::path scratch = fs::path(KVR_BENCH_SCRATCH_DIR) / ("first_start_quit_" + std::to_string(::getpid()));
    const fs::path bundle = scratch / "bundle";
    fs::create_directories(scratch);
    fs::copy(KVR_BENCH_BUNDLE_DIR, bundle, fs::copy_options::recursive | fs::copy_options::create_hard_links);
    fs::remove_all(bundle / "native-tier");  // the shipped compiled tier missing: the kit module is built
    const fs::path recording = scratch / "take.wav";
    write_wav(recording, 48000 * 4);

    std::printf("first start, kit module built for this computer: the window closed at a moment of the build\n");
    std::printf("  %-34s %9s %9s %10s %8s %8s\n", "closed", "shown at", "closed at", "ended in", "left", "files");
    struct Moment {
        const char* name;
        double after_show_s;  // when the window is closed, after it is shown (with `compiling` false)
        bool compiling;       // closed once the compiler runs (its build folder made), `after_show_s` later
    } moments[] = {
        {"at the show (translating)", 0.0, false}, {"0.5 s after the show (translating)", 0.5, false},
        {"1.5 s after the show", 1.5, false},      {"as the compiler starts", 0.0, true},
        {"5 s into the compile", 5.0, true},       {"20 s into the compile", 20.0, true},
    };
    int round = 0;
    for (const Moment& m : moments) {
        const fs::path home = scratch / ("home" + std::to_string(++round));
        const fs::path cache = home / "data" / "KelvarinthVantrelInterface" / "wasm-native-cache";
        const Start s = start(bundle, home, recording);
        std::optional<Window> window;
        if (s.pid < 0 ||
            !wait_for([&] { return (window = window_of(display, s.pid)).has_value(); }, std::chrono::seconds(60))) {
            std::printf("  %-34s the window never showed\n", m.name);
            if (s.pid > 0) ::kill(s.pid, SIGKILL), wait_end(s.pid, std::chrono::seconds(5));
            continue;
        }
        const double shown = seconds_since(s.at);
        if (m.compiling && !wait_for([&] { return !build_folders(cache).empty(); }, std::chrono::seconds(120)))
            std::printf("  %-34s (the compile never started)\n", m.name);
        std::this_thread::sleep_for(std::chrono::duration<double>(m.after_show_s));
        const double closed = seconds_since(s.at);
        const std::vector<fs::path> building = build_folders(cache);
        const auto t0 = Clock::now();
        close_window(display, *window);
        const bool ended = wait_end(s.pid, std::chrono::seconds(120));
        const double took = seconds_since(t0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::size_t outlived = processes_naming(cache.string()).size();
        const std::size_t files = build_folders(cache).size() + entries(home / "tmp");
        std::printf("  %-34s %7.2f s %7.2f s %8.2f s%s %8zu %8zu%s\n", m.name, shown, closed, took, ended ? "" : "+",
                    outlived, files, building.empty() ? "  (no build folder yet)" : "");
        for (const fs::path& left : build_folders(cache)) std::printf("    left: %s\n", left.string().c_str());
        std::error_code ec;
        for (fs::directory_iterator it(home / "tmp", ec), end; !ec && it != end; it.increment(ec))
            std::printf("    left: %s\n", it->path().string().c_str());
        if (!ended) ::kill(s.pid, SIGKILL), wait_end(s.pid, std::chrono::seconds(5));
    }

    std::printf("\nthe program killed (SIGKILL) while the compiler runs, then started again\n");
    {
        const fs::path home = scratch / "home-killed";
        const fs::path cache = home / "data" / "KelvarinthVantrelInterface" / "wasm-native-cache";
        Start s = start(bundle, home, recording);
        if (s.pid > 0 && wait_for([&] { return !build_folders(cache).empty(); }, std::chrono::seconds(120))) {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            const std::vector<fs::path> left = build_folders(cache);
            ::kill(s.pid, SIGKILL);
            wait_end(s.pid, std::chrono::seconds(10));
            const auto t0 = Clock::now();
            const bool compiler_ended =
                wait_for([&] { return processes_naming(cache.string()).empty(); }, std::chrono::seconds(60));
            std::printf("  the compiler ended %.2f s after the kill%s; build folders left: %zu\n", seconds_since(t0),
                        compiler_ended ? "" : " (still running after 60 s)", build_folders(cache).size());
            s = start(bundle, home, recording);
            const bool swept = wait_for(
                [&] {
                    for (const fs::path& f : left)
                        if (fs::exists(f)) return false;
                    return true;
                },
                std::chrono::seconds(120));
            std::printf("  the next start %s the folder the killed build left (%.2f s after it started)\n",
                        swept ? "removed" : "did not remove", seconds_since(s.at));
            std::optional<Window> window;
            if (wait_for([&] { return (window = window_of(display, s.pid)).has_value(); }, std::chrono::seconds(60)))
                close_window(display, *window);
            if (!wait_end(s.pid, std::chrono::seconds(30)))
                ::kill(s.pid, SIGKILL), wait_end(s.pid, std::chrono::seconds(5));
        } else {
            std::printf("  the compile never started\n");
            if (s.pid > 0) ::kill(s.pid, SIGKILL), wait_end(s.pid, std::chrono::seconds(5));
        }
    }
    XCloseDisplay(display);
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return 0;
}
