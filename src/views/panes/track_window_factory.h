#pragma once
// The analysis windows a track pane opens from its buttons (Benchmarks, Polar Pattern), made by a factory the
// pane is handed, so the pane knows them only as dialogs and never links the windows or the polar computation.
// Whoever builds the panes hands one in (windows/analysis_window_factory.h has the real one). PolarOffer carries a
// track's polar request past the pane: the pane reads whether it runs and why not; the request itself is read
// only by the factory that opens the window. GUI thread only.
#include <QString>
#include <QVariantMap>

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "benchmarks/vantrel_metrics.h"

class QDialog;
class QWidget;

namespace kvr::views {

// A track's polar request as the pane holds it.
struct PolarOffer {
    bool runs = false;  // the entry has a measurement
    // Why it does not, in the interface language; asked again after a language change. Empty, or an empty
    // text: no reason named.
    std::function<QString()> skipped_text;
    std::any request;  // the request, for the factory's window; the pane never reads it
};

class TrackWindowFactory {
public:
    virtual ~TrackWindowFactory() = default;
    // A new Benchmarks window parented to (and owned by) `pane`, empty until set_benchmarks.
    virtual QDialog* make_benchmarks_window(QWidget* pane) const = 0;
    // Refills a Benchmarks window this factory made.
    virtual void set_benchmarks(QDialog& window, const std::vector<vantrel_metrics::ComparisonRow>& rows,
                                const QVariantMap& header) const = 0;
    // A new Polar Pattern window parented to (and owned by) `pane`, idle until set_polar_request.
    virtual QDialog* make_polar_window(QWidget* pane) const = 0;
    // Hands the request of an offer that runs to a Polar Pattern window this factory made.
    virtual void set_polar_request(QDialog& window, const PolarOffer& offer) const = 0;
};

}  // namespace kvr::views
