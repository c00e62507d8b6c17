#include "views/base/views_module.h"

namespace kvr::views {

namespace {

// Written once by set_up_module on the main thread before any plot exists; read-only afterwards.
PlotDefaults& defaults() {
    static PlotDefaults d{QColor(Qt::white), QColor(Qt::black), true};
    return d;
}

}  // namespace

const PlotDefaults& plot_defaults() { return defaults(); }

void set_up_module() {
    PlotDefaults& d = defaults();
    d.background = QColor(QStringLiteral("#1e1e1e"));
    d.foreground = QColor(QStringLiteral("#cccccc"));
    d.antialias = false;
}

}  // namespace kvr::views
