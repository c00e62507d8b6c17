#pragma once
// The rules that feed a track pane's metric cells from its benchmark rows (the comparison rows of
// vantrel_metrics::compare): the Latency tooltip, the row of the chosen platform and whether any platform
// benchmarked the configuration. Texts are translated in the "ProcessorPane" context. GUI thread (translation).
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "benchmarks/vantrel_metrics.h"

namespace kvr::views {

using vantrel_metrics::ComparisonRow;
using vantrel_metrics::MetricsCell;

// Rich text: the bold "Total latency" heading, then Input buffering, Processing, Algorithmic and Total.
QString latency_tooltip(const MetricsCell& cell);
// A figure's text as shown: the lower layer's "N/A" (vantrel_metrics::UNAVAILABLE) translated, else unchanged.
QString shown_figure(const std::string& text);
// The cells' figures in the interface language's form ("16,0 ms" in French); "N/A" (translated) when missing.
// The latency has two decimals below 10 ms, one from there; MCPS as "%g" writes it; KiB whole.
QString shown_latency(std::optional<double> ms);
QString shown_mcps(std::optional<double> mcps);
QString shown_kib(std::optional<std::int64_t> kib);
// The cell of the first row of `platform` (none when no row matches or it has no cell).
std::optional<MetricsCell> platform_cell_(const std::vector<ComparisonRow>& rows,
                                          const std::optional<QString>& platform);
// Whether at least one row has a cell.
bool benchmarked_(const std::vector<ComparisonRow>& rows);
// A tooltip that shows `text` as written, also when it looks like markup (text from plugins and files).
QString plain_tooltip_(const QString& text);

}  // namespace kvr::views
