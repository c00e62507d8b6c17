#pragma once
// The views module's shared names and its one-time set-up. The item-data roles name what owners store on the
// rows of a combo box and the selector reads back; PANE_COLORS are the track colours in rotation; the plot
// defaults are applied by PlotBase (plot_base.h) to every plot made after the set-up.
// set_up_module is called once by the main-window module's set-up, on the main thread, before any plot exists;
// a second call changes nothing. Everything else here is constant.
#include <QColor>
#include <Qt>

#include <array>
#include <string_view>

#include "registry/kit_registry.h"

namespace kvr::views {

// Item-data roles: Qt::UserRole plus a fixed offset; no role uses + 7.
inline constexpr int DescriptionRole = Qt::UserRole + 1;
inline constexpr int SourceKeyRole = Qt::UserRole + 2;
inline constexpr int DescriptionKeyRole = Qt::UserRole + 3;
inline constexpr int HwIdRole = Qt::UserRole + 4;
inline constexpr int VariantKeyRole = Qt::UserRole + 5;
inline constexpr int KitImagePathRole = Qt::UserRole + 6;
inline constexpr int DevOnlyRole = Qt::UserRole + 8;
inline constexpr int MenuGroupRole = Qt::UserRole + 9;

// Separates the levels of a row's menu group: the registry's level separator (a blank, U+00B7 MIDDLE DOT, a
// blank).
inline constexpr std::string_view GROUP_LEVEL_SEP = kit_registry::GROUP_LEVEL_SEP;

// Track colours in rotation (blue, orange, green); the first is also the default pane and plot colour.
inline constexpr std::array<std::string_view, 3> PANE_COLORS = {"#4ea1ff", "#ff8a4e", "#7ed957"};

// The three process-wide plot defaults in force after the set-up.
struct PlotDefaults {
    QColor background;
    QColor foreground;
    bool antialias = true;
};
// Before the set-up: Qt's own look (white background, black foreground, antialiased).
const PlotDefaults& plot_defaults();

// Sets the plot defaults (background "#1e1e1e", foreground "#cccccc", antialiasing off). Idempotent.
void set_up_module();

}  // namespace kvr::views
