// The plugin-loading window on a real display: a main window under a virtual X server (xcb), its input sent
// through the platform (QTest on the QWindow, as the window system delivers it: addressed to the window first,
// then its widgets). Cancel clicked and Escape pressed on the "Loading plugins..." window end a load that never
// returns by itself (a WebAssembly plugin and a native one), and the window's menu opens after; while the plugins
// folder loads at start with such a plugin, nothing modal holds the window and File > Open Plugins Folder is clicked
// through its menu.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <functional>
#include <iostream>

#include "plugin_window_fixture.h"
#include "plugins/plugin_error.h"
#include "plugins/plugin_wasm_internal.h"

namespace kvr::gui::plugin_test {
namespace {

using Clock = std::chrono::steady_clock;

const fs::path HANGS = KVR_HANG_FIXTURE_DIR;
const fs::path BUDGET = KVR_BUDGET_FIXTURE_DIR;

// No step bound, and a time limit far past what a press takes to end the load: a load the press did not end
// runs into it and says so instead of being cancelled.
struct LongBoundsForTest {
    LongBoundsForTest() { plugin_wasm::set_setup_bounds_for_testing({{~std::uint64_t{0}, std::chrono::seconds(30)}}); }
    ~LongBoundsForTest() { plugin_wasm::set_setup_bounds_for_testing(std::nullopt); }
};

// The point `widget`'s centre is at in its window, in that window's coordinates.
QPoint centre_in_window(const QWidget& widget) { return widget.mapTo(widget.window(), widget.rect().center()); }

// File's menu clicked open in the menu bar through the platform; true once it shows.
bool open_file_menu(MainWindow& window) {
    QMenu* file = window.menus().file_menu;
    const QMenuBar* bar = window.menuBar();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      bar->mapTo(&window, bar->actionGeometry(file->menuAction()).center()));
    const bool shown = test::pump_until([&] { return file->isVisible() && file->windowHandle()->isExposed(); });
    file->hide();
    return shown;
}

// For a WebAssembly plugin and a native one (whose interface accessor runs in a probe child) that never return:
// the press ends the load (the status says it was cancelled, not refused at its time limit), and the window's menu
// then opens through the platform.
TEST_F(PluginWindow, CancelAndEscapeSentThroughTheWindowSystemEndALoadThatNeverReturns) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const struct Press {
        const char* name;
        bool needs_active;  // the Escape shortcut belongs to the active window
        std::function<void(QProgressDialog&)> press;
    } presses[] = {
        {"Cancel clicked", false,
         [](QProgressDialog& progress) {
             const QPushButton* cancel = progress.findChild<QPushButton*>();
             ASSERT_NE(cancel, nullptr);
             QTest::mouseClick(progress.windowHandle(), Qt::LeftButton, {}, centre_in_window(*cancel));
         }},
        {"Escape pressed", true,
         [](QProgressDialog& progress) { QTest::keyClick(progress.windowHandle(), Qt::Key_Escape); }},
    };
    const struct Hang {
        const char* kind;
        fs::path source;
        const char* name;
    } hangs[] = {{"WebAssembly", HANGS / "hang_in_version.kvp2", "hang_in_version.kvp2"},
                 {"native", BUDGET / "hang_in_accessor.kvp", "hang_in_accessor.kvp"}};
    for (const Hang& hang_plugin : hangs)
        for (const Press& press : presses) {
            SCOPED_TRACE(std::string(hang_plugin.kind) + ", " + press.name);
            open_window();
            window_->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
            const fs::path hang = dir_ / hang_plugin.name;
            fs::copy_file(hang_plugin.source, hang, fs::copy_options::overwrite_existing);
            if (hang.extension() == ".kvp2") {
                // Read once under a small step bound first, so that the compiled tier has built it and a press
                // meets the plugin's own code running (not the system compiler).
                plugin_wasm::set_setup_bounds_for_testing({{std::uint64_t{1} << 20, std::chrono::seconds(30)}});
                EXPECT_THROW(PluginLoadingInternals::load_plugin_file(plugins(), hang), plugin::PluginError);
            }
            const LongBoundsForTest bounds;

            std::optional<Clock::time_point> pressed_at;
            QTimer probe;
            probe.setInterval(10);
            QObject::connect(&probe, &QTimer::timeout, [&] {
                auto* progress = window_->findChild<QProgressDialog*>(QStringLiteral("pluginLoadProgress"));
                if (pressed_at || !progress || !progress->isVisible() || !progress->windowHandle() ||
                    !progress->windowHandle()->isExposed())
                    return;
                if (press.needs_active && !progress->isActiveWindow()) {
                    progress->activateWindow();
                    return;
                }
                pressed_at = Clock::now();
                press.press(*progress);
            });
            probe.start();
            load_plugins({hang});
            const Clock::time_point ended = Clock::now();
            probe.stop();

            ASSERT_TRUE(pressed_at.has_value());
            EXPECT_TRUE(open_file_menu(*window_)) << "the window takes no input after the load";
            const Clock::time_point menu_open = Clock::now();
            std::cout << "[ " << hang_plugin.kind << ", " << press.name << ": the load ended "
                      << std::chrono::duration<double, std::milli>(ended - *pressed_at).count()
                      << " ms after it, File opened "
                      << std::chrono::duration<double, std::milli>(menu_open - *pressed_at).count()
                      << " ms after it ]\n";
            EXPECT_EQ(status(), "Plugin loading cancelled: 1 file(s) not loaded.");
            EXPECT_TRUE(warnings_.empty());
            EXPECT_TRUE(loaded_plugin_paths().empty());
            EXPECT_TRUE(unhandled_.empty());
            window_.reset();
            registry_ = gui_test::make_card_kits_registry();
        }
}

TEST_F(PluginWindow, WhileTheFolderLoadsAtStartNothingModalHoldsTheWindowAndItsMenuOpensThePluginsFolder) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const LongBoundsForTest bounds;
    fs::create_directories(plugins_dir());
    fs::copy_file(HANGS / "hang_in_version.kvp2", plugins_dir() / "hang.kvp2");
    open_window({.kits_later = false, .wait_for_folder = false});
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    ASSERT_TRUE(test::pump_until([this] { return plugins().folder_load_running(); }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(window_->findChild<QProgressDialog*>(), nullptr);
    EXPECT_EQ(status(), "Loading plugins\xE2\x80\xA6");

    // File, then Open Plugins Folder, clicked in the menu bar and in the menu's own window.
    QMenu* file = window_->menus().file_menu;
    const QMenuBar* bar = window_->menuBar();
    QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {},
                      bar->mapTo(window_.get(), bar->actionGeometry(file->menuAction()).center()));
    ASSERT_TRUE(test::pump_until([&] { return file->isVisible() && file->windowHandle()->isExposed(); }));
    QTest::mouseClick(file->windowHandle(), Qt::LeftButton, {},
                      file->actionGeometry(window_->menus().open_plugins_action).center());
    ASSERT_TRUE(test::pump_until([&] { return !log_.empty(); }));
    EXPECT_EQ(log_, (Log{"desktop " + plugins_dir().string()}));
    EXPECT_TRUE(plugins().folder_load_running()) << "the plugin has not returned";

    // The close stops the plugin and waits for the worker; nothing of the folder registered.
    window_->close();
    EXPECT_FALSE(plugins().folder_load_running());
    EXPECT_TRUE(loaded_plugin_paths().empty());
    EXPECT_TRUE(warnings_.empty());
    EXPECT_TRUE(unhandled_.empty());
}

}  // namespace
}  // namespace kvr::gui::plugin_test
