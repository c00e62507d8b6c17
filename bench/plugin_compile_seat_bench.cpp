// A user's own plugin met for the first time: a large .kvp2 (a two-kit test plugin carrying the kit engines'
// code, all of it exported, so that the compiled tier's compile of it takes half a minute) with no compiled tier
// beside it, in an empty profile, through the GUI program itself on the display (the seat driver's "plugin"
// steps, its heartbeat on). Two sessions of each road: the plugin in the plugins folder, compiled by the start's
// folder load while the user opens a recording and picks a shipped kit on it; and the plugin dropped on the
// window with the recording open. In both its first kit and modes are then picked. Prints, per figure, the best
// and the median of the sessions: the GUI thread's longest gap while the plugin loads ("plugin-load", from the
// card's opening on), during the shipped kit's pick beside the folder's compile ("plugin-kit-pick") and during the
// plugin's own picks ("plugin-picks"), and how long the load and the kit's pick took; a pick that failed is printed
// as it failed.
// KVR_SEAT_PROGRAM names another build's bundle folder holding its gui_seat_driver, for runs paired with it;
// KVR_SEAT_SESSIONS sets the count (2). Run it under xvfb-run; a plain main printing figures.
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/sound_files/sound_file_open.h"

namespace fs = std::filesystem;

namespace {

constexpr int RATE_HZ = 48000;

// One minute of 8 channels at 48 kHz, 16-bit: a harmonic pair under a slow envelope, a little noise per channel.
void write_recording(const fs::path& path) {
    if (fs::exists(path)) return;
    constexpr int CHANNELS = 8;
    SF_INFO info{};
    info.samplerate = RATE_HZ;
    info.channels = CHANNELS;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = kvr::sound_file_open::open(path.c_str(), SFM_WRITE, info).file;
    if (!file) {
        std::fprintf(stderr, "plugin_compile_seat_bench: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    std::vector<float> frame(CHANNELS);
    std::uint32_t state = 1;
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(RATE_HZ) * 60; ++i) {
        const double t = static_cast<double>(i) / RATE_HZ;
        const double s = (0.5 + 0.5 * std::sin(2.0 * M_PI * 3.0 * t)) *
                         (0.2 * std::sin(2.0 * M_PI * 180.0 * t) + 0.1 * std::sin(2.0 * M_PI * 360.0 * t));
        for (float& sample : frame) {
            state = state * 1664525u + 1013904223u;
            sample =
                static_cast<float>(s + static_cast<double>(static_cast<std::int32_t>(state)) * (0.01 / 2147483648.0));
        }
        sf_writef_float(file, frame.data(), 1);
    }
    sf_close(file);
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Runs `command` through the shell; its standard output.
std::string run(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) std::exit(1);
    std::string out;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = pclose(pipe);
    if (status != 0) {
        std::fprintf(stderr, "plugin_compile_seat_bench: `%s` failed (status %d)\n%s", command.c_str(), status,
                     out.c_str());
        std::exit(1);
    }
    return out;
}

// An empty profile: home, data, configuration and cache folders of its own.
fs::path fresh_home(const fs::path& home) {
    fs::remove_all(home);
    fs::create_directories(home / "data");
    fs::permissions(home, fs::perms::owner_all);  // a runtime folder is private
    return home;
}

std::string environment_of(const fs::path& home) {
    return "XDG_DATA_HOME=" + quoted(home / "data") + " XDG_CONFIG_HOME=" + quoted(home / "config") +
           " XDG_CACHE_HOME=" + quoted(home / "cache") + " XDG_RUNTIME_DIR=" + quoted(home) + " HOME=" + quoted(home);
}

}  // namespace

int main() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "plugin_compile_seat_bench: no display: run it under xvfb-run\n");
        return 1;
    }
    const fs::path dir = fs::temp_directory_path() / "kvr_plugin_compile_seat_bench";
    const fs::path base = dir / ("run_" + std::to_string(::getpid()));
    fs::create_directories(base);
    write_recording(dir / "take_1m_8ch.wav");
    // The plugin is the user's own: copied out of the build tree, no compiled tier beside it.
    const fs::path plugin = base / "large.kvp2";
    fs::copy_file(KVR_BENCH_LARGE_PLUGIN, plugin);

    // The driver runs from a folder laid out as the bundle (every entry linked), as gui_seat_bench runs it.
    const char* other_program = std::getenv("KVR_SEAT_PROGRAM");
    const fs::path bundle = other_program ? fs::path(other_program) : fs::path(KVR_BENCH_BUNDLE_DIR);
    const fs::path seat_driver = other_program ? bundle / "gui_seat_driver" : fs::path(KVR_BENCH_SEAT_DRIVER);
    const fs::path program = base / "program";
    fs::create_directories(program);
    for (const fs::directory_entry& entry : fs::directory_iterator(bundle))
        if (entry.path().filename() != "gui_seat_driver")
            fs::create_symlink(entry.path(), program / entry.path().filename());
    const fs::path driver = program / "gui_seat_driver";
    std::error_code linked;
    fs::create_hard_link(seat_driver, driver, linked);
    if (linked) fs::copy_file(seat_driver, driver);

    const char* sessions_variable = std::getenv("KVR_SEAT_SESSIONS");
    const int sessions = sessions_variable ? std::max(1, std::atoi(sessions_variable)) : 2;
    struct Road {
        const char* name;
        bool folder;
    };
    for (const Road road : {Road{"plugins folder", true}, Road{"drop", false}}) {
        std::map<std::string, std::vector<double>> figures;
        std::vector<std::string> order, failures;
        for (int session = 0; session < sessions; ++session) {
            const fs::path home = fresh_home(base / "home");
            if (road.folder) {
                const fs::path folder = home / "data" / "KelvarinthVantrelInterface" / "plugins";
                fs::create_directories(folder);
                fs::copy_file(plugin, folder / plugin.filename());
            }
            const std::string out = run(environment_of(home) + " KVR_GUI_HEARTBEAT=1 KVR_SEAT_STEPS=plugin" +
                                        " KVR_SEAT_DIR=" + quoted(dir) + " KVR_SEAT_PLUGIN=" + quoted(plugin) +
                                        (road.folder ? " KVR_SEAT_PLUGIN_FOLDER=1" : "") + " " + quoted(driver) +
                                        " 2>>" + quoted(base / "driver.log"));
            std::istringstream lines(out);
            for (std::string line; std::getline(lines, line);) {
                std::istringstream words(line);
                std::string word, step;
                double value = 0;
                if (!(words >> word)) continue;
                if (word == "seat-failed") failures.push_back(line.substr(word.size() + 1));
                if (word != "seat" || !(words >> step >> value) || step == "shown-at-ns") continue;
                if (!figures.contains(step)) order.push_back(step);
                figures[step].push_back(value);
            }
        }
        std::printf("%s, %d sessions in an empty profile (best / median):\n", road.name, sessions);
        for (const std::string& step : order) {
            std::vector<double> v = figures[step];
            std::sort(v.begin(), v.end());
            const char* unit = step.ends_with("-ms")           ? "ms"
                               : step.ends_with("-after-load") ? "(1: it ended only once the plugin had landed)"
                                                               : "ms longest GUI gap";
            std::printf("  %-28s %10.1f / %10.1f %s\n", step.c_str(), v.front(), v[v.size() / 2], unit);
        }
        for (const std::string& failure : failures) std::printf("  failed: %s\n", failure.c_str());
    }
    fs::remove_all(base);
    return 0;
}
