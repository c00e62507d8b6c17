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
#include "seat_program.h"

namespace fs = std::filesystem;

using kvr::seat::environment_of;
using kvr::seat::quoted;

namespace {

// One minute of 8 channels.
void write_recording(const fs::path& path) { kvr::seat::write_recording("plugin_compile_seat_bench", path, 60, 8); }

std::string run(const std::string& command) { return kvr::seat::run("plugin_compile_seat_bench", command); }

// An empty profile: home, data, configuration and cache folders of its own.
fs::path fresh_home(const fs::path& home) {
    kvr::seat::fresh_home(home);
    fs::create_directories(home / "data");
    return home;
}

}  // namespace

int main() {
    if (!kvr::seat::has_display("plugin_compile_seat_bench")) return 1;
    const fs::path dir = fs::temp_directory_path() / "kvr_plugin_compile_seat_bench";
    const fs::path base = dir / ("run_" + std::to_string(::getpid()));
    fs::create_directories(base);
    write_recording(dir / "take_1m_8ch.wav");
    // The plugin is the user's own: copied out of the build tree, no compiled tier beside it.
    const fs::path plugin = base / "large.kvp2";
    fs::copy_file(KVR_BENCH_LARGE_PLUGIN, plugin);

    const fs::path driver = kvr::seat::lay_out_program(base, KVR_BENCH_BUNDLE_DIR, KVR_BENCH_SEAT_DRIVER);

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
