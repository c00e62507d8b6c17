#include "views/windows/analysis_window_factory.h"

#include "views/windows/benchmarks_window.h"
#include "views/windows/polar_pattern_window.h"
#include "views/windows/polar_pattern_words.h"

#include "polar/polar_index.h"

namespace kvr::views {

namespace {

class AnalysisWindowFactory final : public TrackWindowFactory {
public:
    QDialog* make_benchmarks_window(QWidget* pane) const override { return new BenchmarksWindow(pane); }

    void set_benchmarks(QDialog& window, const std::vector<ComparisonRow>& rows,
                        const QVariantMap& header) const override {
        if (auto* benchmarks = qobject_cast<BenchmarksWindow*>(&window)) benchmarks->set_data(rows, header);
    }

    QDialog* make_polar_window(QWidget* pane) const override { return new PolarPatternWindow(pane); }

    void set_polar_request(QDialog& window, const PolarOffer& offer) const override {
        auto* polar = qobject_cast<PolarPatternWindow*>(&window);
        const auto* request = std::any_cast<polar_pattern::PolarRequest>(&offer.request);
        if (polar && request) polar->set_request(*request);
    }
};

}  // namespace

std::shared_ptr<const TrackWindowFactory> analysis_window_factory() {
    static const std::shared_ptr<const TrackWindowFactory> factory = std::make_shared<AnalysisWindowFactory>();
    return factory;
}

std::optional<PolarOffer> polar_offer(const std::optional<polar_pattern::PolarRequest>& request) {
    if (!request) return std::nullopt;
    std::function<QString()> skipped;
    if (!request->entry.runs())
        skipped = [kind = polar_pattern::skip_kind(request->entry.skipped_reason)] { return polar_skip_text(kind); };
    return PolarOffer{request->entry.runs(), std::move(skipped), *request};
}

}  // namespace kvr::views
