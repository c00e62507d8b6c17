#pragma once
// Test access to a track pane's private widgets and windows.
#include <QLabel>
#include <QTranslator>

#include "views/windows/benchmarks_window.h"
#include "views/windows/polar_pattern_window.h"
#include "views/panes/track_pane.h"

namespace kvr::views {

struct TrackPaneAccess {
    TrackPane& p;
    int page() const { return p.page(); }
    QString algo_caption() const { return p._algo_label->text(); }
    const QString& summary() const { return p._settings_label->full_text(); }
    QLabel* latency() const { return p._latency_label; }
    QLabel* cpu() const { return p._cpu_label; }
    QLabel* ram() const { return p._ram_label; }
    BenchmarksWindow* benchmarks() const { return qobject_cast<BenchmarksWindow*>(p._benchmarks_window.data()); }
    PolarPatternWindow* polar() const { return qobject_cast<PolarPatternWindow*>(p._polar_window.data()); }
};

// The colour a pane gets by default, for tests that hand a pane its window factory.
inline QString default_pane_color() { return QString::fromLatin1(PANE_COLORS[0].data()); }

// A translator standing in for a .qm file: every text of one context gets the prefix "T:".
class PrefixTranslator : public QTranslator {
public:
    explicit PrefixTranslator(QByteArray context) : context_(std::move(context)) {}
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (QByteArray(context) != context_) return {};
        return QStringLiteral("T:") + QString::fromUtf8(source);
    }
    bool isEmpty() const override { return false; }

private:
    QByteArray context_;
};

}  // namespace kvr::views
