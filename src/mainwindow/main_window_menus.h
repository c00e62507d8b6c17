#pragma once
// The main window's menu bar as main_window_menus.cpp builds it: every menu and action, made once by
// `_build_menubar`, texted by `retranslate_menubar`, owned by the window through their Qt parents. GUI thread.
#include <QString>

#include <utility>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;

namespace kvr::gui {

struct MenuBarItems {
    QMenu* file_menu = nullptr;
    QMenu* options_menu = nullptr;
    QMenu* language_menu = nullptr;
    QMenu* tools_menu = nullptr;
    QMenu* help_menu = nullptr;
    QMenu* debug_menu = nullptr;    // its bar entry shows on the development channel only
    QMenu* samples_menu = nullptr;  // filled by the sample library
    QMenu* manuals_menu = nullptr;
    QAction* open_action = nullptr;
    QAction* load_plugin_action = nullptr;
    QAction* open_plugins_action = nullptr;
    QAction* load_ziz_action = nullptr;
    QAction* open_ziz_action = nullptr;
    QAction* exit_action = nullptr;
    QAction* auto_normalize_action = nullptr;
    QAction* apply_doa_action = nullptr;
    QAction* ziz_calibrate_action = nullptr;
    QAction* app_manual_action = nullptr;
    QAction* check_update_action = nullptr;
    QAction* changelog_action = nullptr;
    QAction* licenses_action = nullptr;
    QAction* view_logs_action = nullptr;
    QAction* reload_plugins_action = nullptr;
    QAction* clear_cache_action = nullptr;
    QAction* open_benchmark_action = nullptr;
    QAction* open_samples_action = nullptr;
    QAction* view_settings_action = nullptr;
    QAction* update_orv_action = nullptr;
    QActionGroup* language_group = nullptr;                        // exclusive; each action's data is its language code
    std::vector<std::pair<QAction*, QString>> kit_manual_actions;  // (entry, kit name), in menu order
};

}  // namespace kvr::gui
