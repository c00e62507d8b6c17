// Plugins in an offscreen main window with a temporary per-user data folder and the card-kits registry: File >
// Load Plugin (scripted dialog and warning) and drops, the loaded-plugin table, re-gating, the status bar and
// the remembered folder; the start-up scan of the plugins folder; Open Plugins Folder.
#include "plugin_window_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/widgets/drop_targets.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {
namespace {

const char* const DUPLICATE_1_0 =
    "a plugin version '1.0' is already loaded \xE2\x80\x94 plugin versions must be unique";

using namespace plugin_test;

// ---- Load Plugin and drops

TEST_F(PluginWindow, TwoBuildsLoadTogetherEveryCardIsRegatedOnceAndOffersTheNewKits) {
    open_window();
    FileWidget* first = open_recording("first.wav");
    FileWidget* second = open_recording("second.wav");
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(enabled_rows_of_family(*first, "Window Kit A (1.0)").empty());
    log_.clear();

    const fs::path good = place("good.kvp2", "builds/good.kvp2");
    const fs::path v2 = place("v2.kvp2", "builds/v2.kvp2");
    load_plugins({good, v2});

    EXPECT_EQ(dialogs_, (Log{"Select plugin(s)||Kelvarinth plugin (*.kvp *.kvp2 kvblock-*.zip kvblock-*_kvp.tar.bz2);;"
                             "All files (*)"}));
    EXPECT_EQ(status(), "Loaded 2 plugins: 1.0, 2.0.");
    EXPECT_EQ(log_, (Log{"sync " + dir_.file("first.wav"), "sync " + dir_.file("second.wav"), "aec"}));
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(loaded_plugin_paths(), (Table{{"1.0", good}, {"2.0", v2}}));
    EXPECT_EQ(plugin_lines(),
              (Log{"[plugin] loaded '1.0': ['Alpha', 'Beta']", "[plugin] loaded '2.0': ['Alpha', 'Beta']"}));
    EXPECT_EQ(last_plugin_dir(), (dir_ / "builds").string());

    for (FileWidget* card : {first, second}) {
        const std::vector<QString> rows = enabled_rows_of_family(*card, "Window Kit A (1.0)");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_FALSE(enabled_rows_of_family(*card, "Window Kit B (2.0)").empty());
        EXPECT_TRUE(card->set_selected_hardware(rows.front()));
        EXPECT_EQ(card->selected_hardware(), rows.front());
    }

    // The next dialog starts in the remembered folder.
    chosen_.clear();
    plugins().on_load_plugin_clicked();
    EXPECT_EQ(dialogs_.back().substr(0, dialogs_.back().find("|Kelvarinth")),
              "Select plugin(s)|" + (dir_ / "builds").string());
}

TEST_F(PluginWindow, AFileOfThreeInterfacesIsOnePlugin) {
    open_window();
    load_plugins({place("three.kvp2", "three.kvp2")});
    EXPECT_EQ(status(),
              "Loaded plugin \xE2\x80\x9C"
              "1.0\xE2\x80\x9D (3 interface(s)).");
    EXPECT_EQ(plugin_lines(), (Log{"[plugin] loaded '1.0': ['One', 'Two', 'Three']"}));
    EXPECT_EQ(log_, (Log{"aec"}));  // no card to re-gate; the echo-speaker picker once
}

TEST_F(PluginWindow, TheSameFileTwiceRegistersOnceAndListsTheSecondCopy) {
    open_window();
    const fs::path good = place("good.kvp2", "good.kvp2");
    load_plugins({good, good});
    EXPECT_EQ(loaded_plugin_paths(), (Table{{"1.0", good}}));
    EXPECT_EQ(warnings_, (Log{"Load Plugin|These plugins could not be loaded:\n\n"
                              "\xE2\x80\xA2 The plugin good.kvp2 was refused: a plugin of the same version, or a kit "
                              "of the same name, is already loaded."}));
    EXPECT_EQ(status(),
              "Loaded plugin \xE2\x80\x9C"
              "1.0\xE2\x80\x9D (2 interface(s)).");
    EXPECT_EQ(registry_->plugin_kit_labels().size(), 2u);

    // A later batch keeps the first source.
    const fs::path copy = place("good.kvp2", "elsewhere/good.kvp2");
    load_plugins({copy});
    EXPECT_EQ(loaded_plugin_paths(), (Table{{"1.0", good}}));
}

TEST_F(PluginWindow, EveryFailureIsOneLineNamedByItsFile) {
    open_window();
    open_recording("rec.wav");
    window_->statusBar()->showMessage("before");
    log_.clear();
    const fs::path echo = place("echo.kvp", "native/echo.kvp");
    const fs::path two = place("two.zip", "archives/kvblock-two.zip");
    const fs::path unnamed = place("unnamed.kvp2", "last/unnamed.kvp2");
    load_plugins({echo, two, unnamed});

    ASSERT_EQ(warnings_.size(), 1u);
    const std::string text = warnings_.front();
    const std::string head = "Load Plugin|These plugins could not be loaded:\n\n";
    ASSERT_EQ(text.substr(0, head.size()), head);
    // Each line a sentence of its kind that names the file once; the loaders' own words go to the log.
    EXPECT_EQ(text.substr(head.size()),
              "\xE2\x80\xA2 The plugin echo.kvp was refused: it reads more loopback channels than the program plays "
              "(1).\n"
              "\xE2\x80\xA2 The plugin archive kvblock-two.zip is damaged or does not hold exactly one plugin.\n"
              "\xE2\x80\xA2 The plugin unnamed.kvp2 was refused: it reads more loopback channels than the program "
              "plays (1).");
    const std::vector<std::string> lines = plugin_lines();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  "[plugin] refused " + echo.string() + ": echo.kvp: Echo reads 2 loopback channels; this app plays 1"),
        lines.end());

    EXPECT_EQ(status(), "before");
    EXPECT_TRUE(log_.empty());  // no card re-gated
    EXPECT_TRUE(loaded_plugin_paths().empty());
    EXPECT_TRUE(registry_->plugin_kit_labels().empty());
    EXPECT_EQ(last_plugin_dir(), (dir_ / "last").string());
}

TEST_F(PluginWindow, AnArchiveIsRememberedByItsOwnPathAndTheLastPathsFolderIsKeptWhenItFails) {
    open_window();
    const fs::path archive = place("good.zip", "zips/kvblock-good.zip");
    const fs::path bad = dir_.write("broken/bad.kvp", "not a library");
    load_plugins({archive, bad});
    EXPECT_EQ(loaded_plugin_paths(), (Table{{"1.0", archive}}));
    EXPECT_EQ(last_plugin_dir(), (dir_ / "broken").string());
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_.front().find("\xE2\x80\xA2 The plugin bad.kvp was refused: it is not a plugin module."),
              std::string::npos)
        << warnings_.front();
    EXPECT_EQ(status(),
              "Loaded plugin \xE2\x80\x9C"
              "1.0\xE2\x80\x9D (2 interface(s)).");
}

TEST_F(PluginWindow, ACancelledDialogChangesNothing) {
    open_window();
    settings().setValue("last_plugin_dir", "/kept");
    window_->statusBar()->showMessage("before");
    load_plugins({});
    EXPECT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(last_plugin_dir(), "/kept");
    EXPECT_EQ(status(), "before");
    EXPECT_TRUE(log_.empty());
}

TEST_F(PluginWindow, AFaultEndsTheBatchKeepsWhatRegisteredAndReachesTheCrashReport) {
    open_window();
    open_recording("rec.wav");
    settings().setValue("last_plugin_dir", "/kept");
    window_->statusBar()->showMessage("before");
    log_.clear();
    int calls = 0;
    plugins().load_wasm_plugins = [&](const fs::path& path, bool force) -> std::vector<PluginLoading::PluginPtr> {
        if (++calls == 2) throw std::logic_error("loader fault");
        const auto list = plugin_wasm::load_plugins(path, force);
        return {list.begin(), list.end()};
    };
    const fs::path good = place("good.kvp2", "good.kvp2");
    load_plugins({good, place("v2.kvp2", "v2.kvp2"), place("three.kvp2", "three.kvp2")});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(unhandled_, (Log{"loader fault"}));
    EXPECT_EQ(loaded_plugin_paths(), (Table{{"1.0", good}}));
    EXPECT_EQ(registry_->plugin_kit_labels().size(), 2u);
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(last_plugin_dir(), "/kept");
    EXPECT_EQ(status(), "before");

    // The same fault on a drop goes to the crash report too; the drop's recordings are not opened.
    calls = 1;
    const std::string rec = dir_.file("after.wav");
    test::write_wav(rec, 2, 48000, 480);
    Q_EMIT window_->card_area().files_host->files_dropped(
        {QString::fromStdString(place("v2.kvp2", "drop/v2.kvp2").string()), QString::fromStdString(rec)});
    EXPECT_EQ(unhandled_, (Log{"loader fault", "loader fault"}));
    EXPECT_EQ(LoadedFilesInternals::file_widget_for(window_->loaded_files(), rec), nullptr);

    // And through File > Load Recording, which hands its plugin files on the same way.
    calls = 1;
    LoadedFilesInternals::get_open_file_names(window_->loaded_files()) = [&](QWidget*, const QString&, const QString&,
                                                                             const QString&) {
        return QStringList{QString::fromStdString(place("v2.kvp2", "menu/v2.kvp2").string())};
    };
    window_->menus().open_action->trigger();
    EXPECT_EQ(unhandled_, (Log{"loader fault", "loader fault", "loader fault"}));
}

TEST_F(PluginWindow, APluginDroppedWithARecordingIsRegisteredBeforeTheCardIsMade) {
    open_window();
    const std::string rec = dir_.file("take.wav");
    test::write_wav(rec, 2, 48000, 4800);
    const fs::path good = place("good.kvp2", "dropped/good.kvp2");
    window_->open_dropped({QString::fromStdString(rec), QString::fromStdString(good.string())});
    FileWidget* card = LoadedFilesInternals::file_widget_for(window_->loaded_files(), rec);
    ASSERT_NE(card, nullptr);
    const std::vector<QString> rows = enabled_rows_of_family(*card, "Window Kit A (1.0)");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(card->set_selected_hardware(rows.front()));
    EXPECT_EQ(loaded_plugin_paths(), (Table{{"1.0", good}}));
    EXPECT_EQ(last_plugin_dir(), (dir_ / "dropped").string());
}

// ---- The plugins folder at start-up

TEST_F(PluginWindow, WithoutAPluginsFolderNothingIsLoadedLoggedOrMade) {
    open_window();
    EXPECT_TRUE(plugin_lines().empty());
    EXPECT_TRUE(loaded_plugin_paths().empty());
    EXPECT_FALSE(fs::exists(data_home()));
}

TEST_F(PluginWindow, StartUpLoadsTheFoldersPluginsAndSkipsABrokenOneWithOneLine) {
    place(plugins_dir(), "good.kvp2", "vendor/good.kvp2");
    dir_.write(plugins_dir().lexically_relative(dir_.path()) / "vendor" / "bad.kvp", "not a library");
    dir_.write(plugins_dir().lexically_relative(dir_.path()) / "x.dll", "not a library");
    place(plugins_dir(), "v2.kvp2", "Other.KVP2");  // not matched on this system
    place(plugins_dir(), "good.zip", "kvblock-good.zip");
    place(plugins_dir(), "good.tar.bz2", "kvblock-good_kvp.tar.bz2");
    open_window();
    const Log lines = plugin_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("[plugin] skipped bad.kvp: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "[plugin] loaded '1.0': ['Alpha', 'Beta']");
    EXPECT_EQ(loaded_plugin_paths(), (Table{{"1.0", plugins_dir() / "vendor" / "good.kvp2"}}));
    EXPECT_EQ(registry_->plugin_kit_labels().size(), 2u);
    EXPECT_EQ(last_plugin_dir(), "<unset>");
    EXPECT_TRUE(window_->statusBar()->currentMessage().isEmpty());
}

TEST_F(PluginWindow, AFolderPluginsKitsReachACardOpenedFromTheCommandLine) {
    place(plugins_dir(), "good.kvp2", "good.kvp2");
    const std::string wav = dir_.file("take.wav");
    test::write_wav(wav, 2, 48000, 4800);
    // As the program starts: the window waits for the shipped kits; once they are bound, the command line's
    // recordings are dropped in the same turn, and the plugins folder lands after them.
    open_window({.kits_later = true, .wait_for_folder = false});
    window_->on_shipped_kits_bound();
    window_->open_dropped({QString::fromStdString(wav)});
    FileWidget* card = LoadedFilesInternals::file_widget_for(window_->loaded_files(), wav);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(enabled_rows_of_family(*card, "Window Kit A (1.0)").empty()) << "the folder has not landed yet";
    ASSERT_TRUE(test::pump_until([&] {
        const auto& files = LoadedFilesInternals::files(window_->loaded_files());
        return !plugins().autoload_pending_ && !plugins().folder_load_running() && !files.at(wav)->loading;
    }));

    const std::vector<QString> rows = enabled_rows_of_family(*card, "Window Kit A (1.0)");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(card->set_selected_hardware(rows.front()));
    EXPECT_EQ(card->selected_hardware(), rows.front());
    EXPECT_EQ(plugin_lines(), (Log{"[plugin] loaded '1.0': ['Alpha', 'Beta']"}));
    EXPECT_TRUE(warnings_.empty());
}

// A drop while the shipped kits bind (their module built for this computer at a first start, here a binding held
// open): the card shows at once, its recording loads, and it says that its kits are being prepared; the GUI thread
// never waits for the binding. Once bound, the card gets the kit and the first track a card opened then gets.
TEST_F(PluginWindow, ADropWhileTheShippedKitsBindShowsItsCardAtOnceAndGetsItsKitOnceBound) {
    std::promise<void> release;
    std::promise<std::thread::id> entered;
    const std::shared_future<void> released = release.get_future().share();
    kit_registry::RegistrySources sources = kit_registry::default_sources();
    sources.load_hardware_config = [] {
        return vantrel_config::detail::load_hardware_config_from({gui_test::card_kits_config()});
    };
    sources.load_bundled_interfaces = [&, load = kit_registry::bundled_loader_for(KVR_TEST_KIT_MODULE)](bool again) {
        entered.set_value(std::this_thread::get_id());
        released.wait_for(std::chrono::seconds(30));  // a GUI thread waiting for the binding would wait this long
        return load(again);
    };
    sources.ziz_bundled_dirs = [] { return std::vector<std::filesystem::path>{}; };
    sources.user_ziz_dir = [] { return std::filesystem::path(); };
    registry_ =
        std::make_unique<kit_registry::Registry>(std::move(sources), kit_registry::ShippedKitBinding::on_first_use);
    const std::string wav = dir_.file("take.wav");
    test::write_wav(wav, 4, 48000, 48000);
    open_window({.kits_later = true, .wait_for_folder = false});
    std::thread binder([this] { registry_->bind_shipped_kits(); });
    // However the test ends, the binding is let go and joined.
    struct LetGo {
        std::promise<void>& release;
        std::thread& binder;
        ~LetGo() {
            try {
                release.set_value();
            } catch (const std::future_error&) {}
            binder.join();
        }
    } let_go{release, binder};
    EXPECT_NE(entered.get_future().get(), std::this_thread::get_id());

    const auto dropped_at = std::chrono::steady_clock::now();
    window_->open_dropped({QString::fromStdString(wav)});
    EXPECT_LT(std::chrono::steady_clock::now() - dropped_at, std::chrono::seconds(5)) << "the drop waited";
    FileWidget* card = LoadedFilesInternals::file_widget_for(window_->loaded_files(), wav);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->kits_pending());
    EXPECT_FALSE(card->hardware_combo->isEnabled());
    EXPECT_FALSE(card->duplicate_btn->isEnabled());
    auto* said = card->findChild<QLabel*>(QStringLiteral("kitsPendingLabel"));
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->text(), "Preparing the kits\u2026");
    ASSERT_TRUE(test::pump_until([&] {
        const auto& files = LoadedFilesInternals::files(window_->loaded_files());
        return !said->isHidden() && !files.at(wav)->loading;
    })) << "the recording did not load while the kits bind, or the card did not say why it waits";
    EXPECT_TRUE(card->processor_panes().isEmpty()) << "a track before its kit is known";
    EXPECT_FALSE(registry_->shipped_kits_bound());

    release.set_value();
    ASSERT_TRUE(test::pump_until([&] { return registry_->shipped_kits_bound(); }));
    window_->on_shipped_kits_bound();
    ASSERT_TRUE(test::pump_until([&] { return !card->processor_panes().isEmpty(); }));
    EXPECT_FALSE(card->kits_pending());
    EXPECT_TRUE(said->isHidden());
    EXPECT_TRUE(card->hardware_combo->isEnabled());
    EXPECT_TRUE(card->duplicate_btn->isEnabled());

    // The same recording opened now, over bound kits: the same kit, kit list and first track.
    window_->open_dropped({QString::fromStdString(wav)});
    FileWidget* later = LoadedFilesInternals::file_widget_for(window_->loaded_files(), wav + "#2");
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(later->kits_pending());
    ASSERT_TRUE(test::pump_until([&] { return !later->processor_panes().isEmpty(); }));
    EXPECT_EQ(card->selected_hardware(), later->selected_hardware());
    EXPECT_FALSE(card->selected_hardware().isEmpty());
    QStringList rows, later_rows;
    for (int i = 0; i < card->hardware_combo->count(); ++i) rows.append(card->hardware_combo->itemText(i));
    for (int i = 0; i < later->hardware_combo->count(); ++i) later_rows.append(later->hardware_combo->itemText(i));
    EXPECT_EQ(rows, later_rows);
    ASSERT_EQ(card->processor_panes().size(), later->processor_panes().size());
    EXPECT_EQ(card->processor_panes().front()->selected_source(), later->processor_panes().front()->selected_source());
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(PluginWindow, TwoCopiesOfOneBuildRegisterTheFirstInPathOrder) {
    place(plugins_dir(), "good.kvp2", "b/good.kvp2");
    place(plugins_dir(), "good.kvp2", "a/good.kvp2");
    open_window();
    EXPECT_EQ(loaded_plugin_paths(), (Table{{"1.0", plugins_dir() / "a" / "good.kvp2"}}));
    EXPECT_EQ(plugin_lines(), (Log{"[plugin] loaded '1.0': ['Alpha', 'Beta']",
                                   std::string("[plugin] skipped good.kvp2: ") + DUPLICATE_1_0}));
}

TEST_F(PluginWindow, TheScanFollowsThePlatformsCaseRule) {
    open_window();
    place(plugins_dir(), "good.kvp2", "a/x.kvp2");
    dir_.write(plugins_dir().lexically_relative(dir_.path()) / "a.kvp", "not a library");
    place(plugins_dir(), "v2.kvp2", "B.kvp2");
    dir_.write(plugins_dir().lexically_relative(dir_.path()) / "c" / "Model.KVP", "not a library");

    shared().windows_path_rules_ = false;
    load_plugins_folder();
    EXPECT_EQ(loaded_plugin_paths(),
              (Table{{"2.0", plugins_dir() / "B.kvp2"}, {"1.0", plugins_dir() / "a" / "x.kvp2"}}));
    Log lines = skipped_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("[plugin] skipped a.kvp: ", 0), 0u);

    // The Windows rules in a fresh registry: Model.KVP is matched, and a sub-folder "a" sorts before "a.kvp".
    registry_ = gui_test::make_card_kits_registry();
    window_->context().registry = registry_.get();
    loaded_plugin_paths().clear();
    diagnostics_.clear();
    shared().windows_path_rules_ = true;
    load_plugins_folder();
    EXPECT_EQ(loaded_plugin_paths(),
              (Table{{"1.0", plugins_dir() / "a" / "x.kvp2"}, {"2.0", plugins_dir() / "B.kvp2"}}));
    lines = skipped_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("[plugin] skipped a.kvp: ", 0), 0u);
    EXPECT_EQ(lines[1].rfind("[plugin] skipped Model.KVP: ", 0), 0u);
}

TEST_F(PluginWindow, TheScanNamesTheTypeOfAFaultAndGoesOn) {
    open_window();
    place(plugins_dir(), "good.kvp2", "a.kvp2");
    place(plugins_dir(), "v2.kvp2", "b.kvp2");
    place(plugins_dir(), "three.kvp2", "c.kvp2");
    fs::create_directory_symlink(dir_ / "elsewhere", plugins_dir() / "linked");
    place("v2.kvp2", "elsewhere/never.kvp2");
    plugins().load_wasm_plugins = [](const fs::path& path, bool force) -> std::vector<PluginLoading::PluginPtr> {
        if (path.filename() == "a.kvp2") throw std::logic_error("loader fault");
        if (path.filename() == "b.kvp2")
            throw fs::filesystem_error("cannot read", path, std::make_error_code(std::errc::permission_denied));
        const auto list = plugin_wasm::load_plugins(path, force);
        return {list.begin(), list.end()};
    };
    load_plugins_folder();
    const Log lines = skipped_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[plugin] skipped a.kvp2: logic_error: loader fault");
    EXPECT_EQ(lines[1].rfind("[plugin] skipped b.kvp2: ", 0), 0u);
    EXPECT_EQ(lines[1].find("filesystem_error"), std::string::npos) << lines[1];
    EXPECT_EQ(loaded_plugin_paths(), (Table{{"1.0", plugins_dir() / "c.kvp2"}}));
}

// ---- Open Plugins Folder

TEST_F(PluginWindow, OpenPluginsFolderMakesTheFolderAndHandsItToTheDesktop) {
    open_window();
    window_->statusBar()->showMessage("before");
    window_->menus().open_plugins_action->trigger();
    EXPECT_TRUE(fs::is_directory(plugins_dir()));
    EXPECT_EQ(log_, (Log{"desktop " + plugins_dir().string()}));
    EXPECT_EQ(status(), "before");
    window_->menus().open_plugins_action->trigger();
    EXPECT_EQ(log_.size(), 2u);
    EXPECT_EQ(status(), "before");

    desktop_answer_ = false;
    window_->menus().open_plugins_action->trigger();
    EXPECT_EQ(status(), "Failed to open plugins folder " + plugins_dir().string() + ": no file manager is registered");
}

TEST_F(PluginWindow, AFileInThePlaceOfTheFolderGivesTheSystemsMessage) {
    open_window();
    dir_.write(plugins_dir().lexically_relative(dir_.path()), "a file");
    plugins().on_open_plugins_folder_clicked();
    const std::string prefix = "Failed to open plugins folder " + plugins_dir().string() + ": ";
    EXPECT_EQ(status().substr(0, prefix.size()), prefix);
    EXPECT_GT(status().size(), prefix.size());
    EXPECT_EQ(status().find("no file manager"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(plugins_dir()));
    EXPECT_TRUE(log_.empty());
}

}  // namespace
}  // namespace kvr::gui
