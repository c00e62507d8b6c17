// A hostile plugin archive dropped on the main window: a zip of a two-kit test plugin beside a 50 MB
// doa_mic_array.json of zeros (the zip is some 50 KB). The mic-array file is refused at its cap before it is
// read, so the drop costs about what the same zip without it costs. Prints, of three runs each, the drop's best
// time, the process's largest peak resident growth during one (and its peak size), and the GUI thread's longest
// stall (the longest gap between two turns of a zero-interval timer) while the plugin was read. Then modules of one
// long straight accessor (750,000 additions, about 6 MB, and a shorter one the compiled tier builds within the
// file's budget) dropped with a cold cache of compiled objects: the drop's time, the process's peak and the largest
// child's (the C compiler's) peak, summed.
// Plain main printing figures; run offscreen: QT_QPA_PLATFORM=offscreen ./plugin_drop_bench [scratch folder]
#include "plugins/plugin_api.h"

#include <sys/resource.h>

#include <QApplication>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio/fake_audio_backend.h"
#include "common/allocator_tuning.h"
#include "common/diagnostics.h"
#include "mainwindow/main_window.h"
#include "mainwindow/parts/plugins/plugin_loading_internal.h"
#include "mainwindow/parts/plugins/plugin_part_internal.h"
#include "plugins/wasm_native_tier_internal.h"
#include "registry/kit_registry.h"
#include "support/long_accessor_module.h"
#include "views/base/views_module.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

long status_kib(const char* wanted) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        long kib = 0;
        if (key == wanted && status >> kib) return kib;
    }
    return 0;
}

struct DropRun {
    double seconds = 0.0;
    long peak_growth_kib = 0;
    long peak_kib = 0;  // the process's peak resident size during the drop
    double longest_stall_ms = 0.0;
};

DropRun drop(kvr::gui::MainWindow& window, const fs::path& zip) {
    DropRun run;
    Clock::time_point last_turn = Clock::now();
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        run.longest_stall_ms =
            std::max(run.longest_stall_ms, std::chrono::duration<double, std::milli>(now - last_turn).count());
        last_turn = now;
    });
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const long before = status_kib("VmRSS:");
    probe.start();
    last_turn = Clock::now();
    const Clock::time_point start = Clock::now();
    window.open_dropped({QString::fromStdString(zip.string())});
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    probe.stop();
    run.peak_kib = status_kib("VmHWM:");
    run.peak_growth_kib = run.peak_kib - before;
    // The next run registers the same build again.
    kvr::gui::PluginLoading& plugins = window.plugins().loading();
    for (const auto& [version, path] : kvr::gui::PluginLoadingInternals::loaded_plugin_paths(plugins))
        for (const auto& iface : kvr::kit_registry::registry().unregister_plugin_kit(version)) iface->close();
    kvr::gui::PluginLoadingInternals::loaded_plugin_paths(plugins).clear();
    return run;
}

bool zip_folder(const fs::path& folder, const fs::path& zip, const std::string& members) {
    const std::string command = "cd '" + folder.string() + "' && zip -q '" + zip.string() + "' " + members;
    return std::system(command.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    kvr::allocator_tuning::settle_thresholds();  // as the programs do at start
    kvr::views::set_up_module();
    QApplication app(argc, argv);
    const fs::path scratch = (argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path()) / "kvr_plugin_drop_bench";
    fs::remove_all(scratch);
    fs::create_directories(scratch / "pack");
    fs::copy_file(KVR_BENCH_DEMO_PLUGIN, scratch / "pack" / "demo.kvp2");
    std::ofstream(scratch / "pack" / "doa_mic_array.json").close();
    fs::resize_file(scratch / "pack" / "doa_mic_array.json", 50'000'000);

    QSettings settings(QString::fromStdString((scratch / "settings.ini").string()), QSettings::IniFormat);
    kvr::audio::FakeAudioBackend backend;
    kvr::gui::MainWindowContext context;
    context.settings = &settings;
    context.audio = &backend;
    kvr::gui::MainWindow window(context);
    kvr::gui::PluginPartInternals::shared(window.plugins()).warning_box = [](QWidget*, const QString& title,
                                                                             const QString& text) {
        std::fprintf(stderr, "warning: %s: %s\n", title.toUtf8().constData(), text.toUtf8().constData());
    };
    kvr::kit_registry::registry();                      // loaded once before timing
    kvr::set_diagnostic_sink([](std::string_view) {});  // one "[plugin] ignoring" line per run

    struct Case {
        const char* name;
        const char* tag;
        const char* members;
    };
    for (const Case& c : {Case{"zip with a 50 MB mic-array file", "big", "demo.kvp2 doa_mic_array.json"},
                          Case{"the same zip without it", "small", "demo.kvp2"}}) {
        DropRun best{1e9, 0, 0, 0.0};
        std::uintmax_t zip_bytes = 0;
        for (int run = 0; run < 3; ++run) {
            const fs::path zip = scratch / ("kvblock-drop-" + std::string(c.tag) + "-" + std::to_string(run) + ".zip");
            if (!zip_folder(scratch / "pack", zip, c.members)) return 1;
            zip_bytes = fs::file_size(zip);
            const DropRun r = drop(window, zip);
            best.seconds = std::min(best.seconds, r.seconds);
            best.peak_growth_kib = std::max(best.peak_growth_kib, r.peak_growth_kib);  // memory: the worst run
            best.peak_kib = std::max(best.peak_kib, r.peak_kib);
            best.longest_stall_ms = std::max(best.longest_stall_ms, r.longest_stall_ms);
        }
        std::printf(
            "%s (%.0f KB): drop %.3f s, peak resident growth %.1f MiB (process peak %.1f MiB), longest GUI "
            "stall %.1f ms\n",
            c.name, static_cast<double>(zip_bytes) / 1e3, best.seconds,
            static_cast<double>(best.peak_growth_kib) / 1024.0, static_cast<double>(best.peak_kib) / 1024.0,
            best.longest_stall_ms);
    }
    std::printf("one long straight accessor dropped, cold cache of compiled objects:\n");
    kvr::wasm_engine::native::set_cache_dir(scratch / "native-cache");
    for (const std::uint32_t steps : {750000u, 100000u}) {
        const fs::path module = scratch / ("long_" + std::to_string(steps) + ".kvp2");
        const std::vector<std::uint8_t> bytes = kvr::test::long_accessor_module(steps);
        std::ofstream(module, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        fs::remove_all(scratch / "native-cache");
        const DropRun r = drop(window, module);
        rusage children{};
        ::getrusage(RUSAGE_CHILDREN, &children);
        std::printf(
            "  %u steps (%.2f MB): drop %.2f s, process peak %.1f MiB + largest child %.1f MiB = %.1f MiB, "
            "longest GUI stall %.1f ms\n",
            steps, static_cast<double>(bytes.size()) / 1e6, r.seconds, static_cast<double>(r.peak_kib) / 1024.0,
            static_cast<double>(children.ru_maxrss) / 1024.0,
            static_cast<double>(r.peak_kib + children.ru_maxrss) / 1024.0, r.longest_stall_ms);
    }
    kvr::wasm_engine::native::set_cache_dir({});
    fs::remove_all(scratch);
    return 0;
}
