#pragma once
// Test access to a track pane's private widgets and windows.
#include <QLabel>

#include "views/processor_pane.h"

namespace kvr::views {

struct ProcessorPaneAccess {
    ProcessorPane& p;
    int page() const { return p.page(); }
    QString algo_caption() const { return p._algo_label->text(); }
    const QString& summary() const { return p._settings_label->full_text(); }
    QLabel* latency() const { return p._latency_label; }
    QLabel* cpu() const { return p._cpu_label; }
    QLabel* ram() const { return p._ram_label; }
    BenchmarksWindow* benchmarks() const { return p._benchmarks_window; }
    PolarPatternWindow* polar() const { return p._polar_window; }
};

}  // namespace kvr::views
