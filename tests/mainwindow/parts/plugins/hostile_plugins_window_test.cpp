// Hostile plugin files dropped on the window or chosen with File > Load Plugin: a module that traps while its
// interfaces are read, a sandbox failure of another kind, paths that are no file, a mic-array file far over its
// cap beside a plugin. Each is one refusal of its batch (dialog and log), never a crash report, and the rest of
// the batch loads; the files are read off the GUI thread, which goes on turning meanwhile.
#include "plugins/plugin_wasm_internal.h"
#include "plugins/wasm_engine.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include "plugin_window_fixture.h"
#include "support/hostile_modules.h"
#include "support/peak_memory.h"

namespace kvr::gui::plugin_test {
namespace {

constexpr const char* BULLET = "\xE2\x80\xA2 ";

// The line of the batch's warning that names `file`, without its bullet; "" when there is none.
std::string warning_line(const std::string& warning, const std::string& file) {
    std::size_t at = 0;
    while ((at = warning.find(BULLET, at)) != std::string::npos) {
        const std::size_t from = at + std::string(BULLET).size();
        const std::size_t end = warning.find('\n', from);
        const std::string line = warning.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (line.find(file) != std::string::npos) return line;
        at = from;
    }
    return "";
}

TEST_F(PluginWindow, TrapsSandboxFailuresAndPathsThatAreNoFileAreRefusalsOfTheirBatch) {
    struct Road {
        const char* name;  // and the folder of its files
        bool drop;
    };
    for (const Road road : {Road{"menu", false}, Road{"drop", true}}) {
        SCOPED_TRACE(road.name);
        open_window();
        diagnostics_.clear();
        const fs::path folder = dir_ / road.name;
        const fs::path trap = place(folder, "traps.kvp2", "traps.kvp2");
        const fs::path fuel = place(folder, "good.kvp2", "fuel.kvp2");
        fs::create_directories(folder / "dir.kvp2");
        ASSERT_EQ(::mkfifo((folder / "pipe.kvp").c_str(), 0644), 0);
        const fs::path good = place(folder, "good.kvp2", "good.kvp2");
        plugins().load_wasm_plugins = [](const fs::path& path, bool force) -> std::vector<PluginLoading::PluginPtr> {
            if (path.filename() == "fuel.kvp2")
                throw wasm_engine::Trap(wasm_engine::TrapCode::Other, "all fuel consumed");
            const auto list = plugin_wasm::load_plugins(path, force);
            return {list.begin(), list.end()};
        };
        const std::vector<fs::path> batch = {trap, fuel, folder / "dir.kvp2", folder / "gone.zip", folder / "pipe.kvp",
                                             good};
        if (road.drop) {
            QStringList paths;
            for (const fs::path& p : batch) paths.append(QString::fromStdString(p.string()));
            window_->open_dropped(paths);
        } else {
            load_plugins(batch);
        }

        EXPECT_TRUE(unhandled_.empty()) << "no crash report";
        ASSERT_EQ(warnings_.size(), 1u);
        const std::string& warning = warnings_.front();
        EXPECT_EQ(warning.rfind("Load Plugin|These plugins could not be loaded:\n\n", 0), 0u) << warning;
        EXPECT_EQ(warning_line(warning, "traps.kvp2"),
                  "The plugin traps.kvp2 was refused: it crashed while it was loading.");
        EXPECT_EQ(warning_line(warning, "fuel.kvp2"),
                  "The plugin fuel.kvp2 was refused: it crashed while it was loading.");
        EXPECT_EQ(warning_line(warning, "dir.kvp2"), "dir.kvp2 cannot be opened: it is a folder");
        EXPECT_EQ(warning_line(warning, "gone.zip"), "gone.zip does not exist.");
        EXPECT_EQ(warning_line(warning, "pipe.kvp"), "pipe.kvp cannot be opened: it is a pipe (FIFO), not a file");
        EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 2 + 4);  // five lines after the heading

        EXPECT_EQ(loaded_plugin_paths(), (Table{{"1.0", good}}));
        EXPECT_EQ(status(),
                  "Loaded plugin \xE2\x80\x9C"
                  "1.0\xE2\x80\x9D (2 interface(s)).");
        std::vector<std::string> refused;
        for (const std::string& line : plugin_lines())
            if (line.starts_with("[plugin] refused ")) refused.push_back(line.substr(0, line.find(": ")));
        // The sandbox's own words are in the log, not in the window.
        const std::vector<std::string> lines = plugin_lines();
        EXPECT_NE(
            std::find(lines.begin(), lines.end(), "[plugin] refused " + fuel.string() + ": Trap: all fuel consumed"),
            lines.end());
        std::vector<std::string> expected;
        for (const fs::path& p : std::vector<fs::path>(batch.begin(), batch.end() - 1))
            expected.push_back("[plugin] refused " + p.string());
        EXPECT_EQ(refused, expected);

        window_.reset();
        registry_ = gui_test::make_card_kits_registry();
        warnings_.clear();
    }
}

TEST_F(PluginWindow, AMicArrayFileFarOverItsCapBesideAPluginIsRefusedBeforeItIsRead) {
    // A 50 MB mic-array file of zeros beside the plugin, zipped to a few dozen KB.
    const fs::path pack = dir_ / "pack";
    place(pack, "good.kvp2", "good.kvp2");
    std::ofstream(pack / "doa_mic_array.json").close();
    fs::resize_file(pack / "doa_mic_array.json", 50'000'000);
    const fs::path zip = dir_ / "kvblock-big.zip";
    const std::string command =
        "cd '" + pack.string() + "' && zip -q '" + zip.string() + "' good.kvp2 doa_mic_array.json";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_LT(fs::file_size(zip), 200'000u);
    open_window();
    diagnostics_.clear();

    const bool measured = !test::kMemoryInstrumented && test::reset_peak() && test::peak_kib();
    const long before = test::resident_kib().value_or(0);
    window_->open_dropped({QString::fromStdString(zip.string())});
    const long grown = measured ? test::peak_kib().value_or(0) - before : 0;
    std::cout << "[ 50 MB mic-array file: peak +" << grown / 1024 << " MiB ]\n";
    if (measured) {
        EXPECT_LT(grown, 100 * 1024) << "the mic-array file was read";
    }

    EXPECT_TRUE(unhandled_.empty());
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(loaded_plugin_paths(), (Table{{"1.0", zip}}));  // the kits load, without a DoA profile
    const std::vector<std::string> lines = plugin_lines();
    const auto ignoring = std::find_if(lines.begin(), lines.end(),
                                       [](const std::string& line) { return line.starts_with("[plugin] ignoring "); });
    ASSERT_NE(ignoring, lines.end());
    EXPECT_TRUE(
        ignoring->ends_with("/doa_mic_array.json' is larger than 1 MiB, the most a mic-array description may hold"))
        << *ignoring;
}

// Modules of a few bytes declaring what the engine would take gigabytes to hold (a function of a hundred million
// locals, four million functions listed one byte each) are refusals of their batch for their size, settled from
// their section headers, and the rest of the batch loads.
TEST_F(PluginWindow, ModulesDeclaringFarMoreThanTheyHoldAreRefusedForTheirSize) {
    open_window();
    diagnostics_.clear();
    const fs::path locals = dir_ / "locals.kvp2";
    const fs::path listed = dir_ / "listed.kvp2";
    std::ofstream(locals, std::ios::binary) << test::module_declaring_locals(100'000'000);
    std::ofstream(listed, std::ios::binary) << test::module_listing_functions(4'000'000);
    const fs::path good = place("good.kvp2", "good.kvp2");

    const bool measured = !test::kMemoryInstrumented && test::reset_peak() && test::peak_kib();
    const long before = test::resident_kib().value_or(0);
    load_plugins({locals, listed, good});
    const long grown = measured ? test::peak_kib().value_or(0) - before : 0;
    std::cout << "[ modules declaring 10^8 locals and 4*10^6 functions: peak +" << grown / 1024 << " MiB ]\n";
    if (measured) {
        EXPECT_LT(grown, 100 * 1024) << "the engine read a module";
    }

    EXPECT_TRUE(unhandled_.empty());
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(warning_line(warnings_[0], "locals.kvp2"),
              "The plugin locals.kvp2 was refused: it is larger than a plugin may be.");
    EXPECT_EQ(warning_line(warnings_[0], "listed.kvp2"),
              "The plugin listed.kvp2 was refused: it is larger than a plugin may be.");
    EXPECT_EQ(loaded_plugin_paths(), (Table{{"1.0", good}}));
}

TEST_F(PluginWindow, PluginFilesAreReadOffTheGuiThreadBehindTheProgressWindow) {
    open_window();
    std::atomic<bool> release{false};
    std::atomic<bool> reading{false};
    plugins().load_wasm_plugins = [&](const fs::path& path, bool force) -> std::vector<PluginLoading::PluginPtr> {
        reading = true;
        while (!release) std::this_thread::yield();  // a slow archive
        const auto list = plugin_wasm::load_plugins(path, force);
        return {list.begin(), list.end()};
    };
    // While the file is read, the GUI thread turns: a timer it runs finds the progress window and lets the
    // read end.
    bool turned = false;
    bool progress_found = false;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!reading) return;
        turned = true;
        progress_found = window_->findChild<QProgressDialog*>(QStringLiteral("pluginLoadProgress")) != nullptr;
        release = true;
    });
    probe.start();
    load_plugins({place("good.kvp2", "slow/good.kvp2")});
    probe.stop();
    EXPECT_TRUE(turned);
    EXPECT_TRUE(progress_found);
    EXPECT_EQ(loaded_plugin_paths().size(), 1u);
    EXPECT_EQ(window_->findChild<QProgressDialog*>(QStringLiteral("pluginLoadProgress")), nullptr);

    // Reload Plugins reads on the worker too.
    release = false;
    reading = false;
    turned = false;
    probe.start();
    plugins().on_reload_plugins_clicked();
    probe.stop();
    EXPECT_TRUE(turned);
}

// ---- plugins whose code never returns

const fs::path HANGS = KVR_HANG_FIXTURE_DIR;

// Tight bounds for one test, the shipped ones again after it.
struct SetupBoundsForTest {
    explicit SetupBoundsForTest(plugin_wasm::SetupBounds bounds) { plugin_wasm::set_setup_bounds_for_testing(bounds); }
    ~SetupBoundsForTest() { plugin_wasm::set_setup_bounds_for_testing(std::nullopt); }
};

TEST_F(PluginWindow, APluginThatNeverReturnsIsARefusalOfItsBatchAndTheRestLoads) {
    open_window();
    const SetupBoundsForTest bounds({std::uint64_t{1} << 20, std::chrono::milliseconds(600000)});
    const fs::path hang = dir_ / "hang_in_accessor.kvp2";
    fs::copy_file(HANGS / "hang_in_accessor.kvp2", hang);
    load_plugins({hang, place("good.kvp2", "good.kvp2")});
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(warning_line(warnings_[0], "hang_in_accessor.kvp2"),
              "The plugin hang_in_accessor.kvp2 was refused: it did not finish loading within its time limit.");
    const std::vector<std::string> lines = plugin_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[plugin] refused " + hang.string() +
                            ": hang_in_accessor.kvp2: the interface accessor hang_get_abi_interface did not return (it "
                            "ran past its fuel of 1048576 steps); the plugin is refused"),
              lines.end());
    EXPECT_EQ(loaded_plugin_paths(), (Table{{"1.0", dir_ / "good.kvp2"}}));
    EXPECT_TRUE(unhandled_.empty());
}

TEST_F(PluginWindow, TheProgressWindowShowsDuringALongLoadAndCancelStopsIt) {
    open_window();
    window_->show();
    // Nothing but Cancel ends this load.
    const SetupBoundsForTest bounds({~std::uint64_t{0}, std::chrono::milliseconds(600000)});
    const fs::path hang = dir_ / "hang_in_version.kvp2";
    fs::copy_file(HANGS / "hang_in_version.kvp2", hang);
    bool seen_visible = false;
    int range = -1;
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        auto* progress = window_->findChild<QProgressDialog*>(QStringLiteral("pluginLoadProgress"));
        if (!progress || !progress->isVisible() || seen_visible) return;
        seen_visible = true;
        range = progress->maximum() - progress->minimum();
        auto* cancel = progress->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        cancel->click();  // as the user does
    });
    probe.start();
    load_plugins({hang, place("good.kvp2", "good.kvp2")});
    probe.stop();
    EXPECT_TRUE(seen_visible);
    EXPECT_EQ(range, 2);  // one step per file
    EXPECT_TRUE(loaded_plugin_paths().empty());
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(status(), "Plugin loading cancelled: 2 file(s) not loaded.");
    EXPECT_TRUE(unhandled_.empty());
}

TEST_F(PluginWindow, APluginThatNeverReturnsInThePluginsFolderIsNamedOnceTheWindowHasOpened) {
    const SetupBoundsForTest bounds({std::uint64_t{1} << 20, std::chrono::milliseconds(600000)});
    fs::create_directories(plugins_dir());
    fs::copy_file(HANGS / "hang_in_accessor.kvp2", plugins_dir() / "a_hang.kvp2");
    place(plugins_dir(), "good.kvp2", "b_good.kvp2");
    // The constructor reads nothing: the window exists before any plugin code runs.
    MainWindowContext c = base_context();
    c.registry = registry_.get();
    auto window = std::make_unique<MainWindow>(std::move(c));
    EXPECT_TRUE(window->plugins().loading().autoload_pending_);
    EXPECT_TRUE(PluginLoadingInternals::loaded_plugin_paths(window->plugins().loading()).empty());
    window.reset();

    open_window();
    EXPECT_EQ(loaded_plugin_paths(), (Table{{"1.0", plugins_dir() / "b_good.kvp2"}}));
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(warnings_[0].rfind("Plugins folder|These plugins in the plugins folder could not be loaded:", 0), 0u)
        << warnings_[0];
    EXPECT_EQ(warning_line(warnings_[0], "a_hang.kvp2"),
              "The plugin a_hang.kvp2 was refused: it did not finish loading within its time limit.");
}

}  // namespace
}  // namespace kvr::gui::plugin_test
