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
    QString algo_caption() const { return p.algo_label_->text(); }
    const QString& summary() const { return p.settings_label_->full_text(); }
    QLabel* latency() const { return p.latency_label_; }
    QLabel* cpu() const { return p.cpu_label_; }
    QLabel* ram() const { return p.ram_label_; }
    BenchmarksWindow* benchmarks() const { return qobject_cast<BenchmarksWindow*>(p.benchmarks_window_.data()); }
    PolarPatternWindow* polar() const { return qobject_cast<PolarPatternWindow*>(p.polar_window_.data()); }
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
