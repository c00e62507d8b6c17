#include "views/panes/track_metrics.h"

#include <QCoreApplication>
#include <QTextDocument>

#include "common/qt_text/placeholders.h"
#include "views/panes/track_metrics_internal.h"

namespace kvr::views {

namespace {

// The track pane's texts, looked up (and found by lupdate) under its context.
struct PaneText {
    Q_DECLARE_TR_FUNCTIONS(ProcessorPane)
};

}  // namespace

QString shown_figure(const std::string& text) {
    return text == vantrel_metrics::UNAVAILABLE ? PaneText::tr("N/A") : QString::fromStdString(text);
}

QString shown_latency(std::optional<double> ms) {
    if (!ms) return PaneText::tr("N/A");
    return placeholders::number(*ms, *ms < 10 ? 2 : 1) + QStringLiteral(" ms");
}

QString shown_mcps(std::optional<double> mcps) {
    return mcps ? placeholders::number_g(*mcps) + QStringLiteral(" MCPS") : PaneText::tr("N/A");
}

QString shown_kib(std::optional<std::int64_t> kib) {
    return kib ? QString::number(*kib) + QStringLiteral(" KiB") : PaneText::tr("N/A");
}

QString _lat(std::optional<double> ms, std::optional<std::int64_t> samples) {
    if (!ms || !samples) return PaneText::tr("N/A");
    const QString pattern = placeholders::fill(PaneText::tr("{n} samples"), {{"n", QString::number(*samples)}});
    return shown_latency(ms) + QStringLiteral(" (") + pattern + QStringLiteral(")");
}

QString latency_tooltip(const MetricsCell& cell) {
    // Each caption with its colon as the language writes it ("Total :" in French).
    const QString lines[] = {
        PaneText::tr("Input buffering:") + QLatin1Char(' ') + _lat(cell.buffering_ms, cell.frame_size_samples),
        PaneText::tr("Processing:") + QLatin1Char(' ') + _lat(cell.processing_ms, cell.processing_samples),
        PaneText::tr("Algorithmic:") + QLatin1Char(' ') + _lat(cell.algorithmic_ms, cell.algorithmic_latency_samples),
        PaneText::tr("Total:") + QLatin1Char(' ') + _lat(cell.latency_ms, cell.latency_samples),
    };
    QString text = QStringLiteral("<b>") + PaneText::tr("Total latency") + QStringLiteral("</b><br>");
    for (int i = 0; i < 4; ++i) text += (i ? QStringLiteral("<br>") : QString()) + lines[i];
    return text;
}

std::optional<MetricsCell> platform_cell_(const std::vector<ComparisonRow>& rows,
                                          const std::optional<QString>& platform) {
    if (!platform) return std::nullopt;
    const std::string id = platform->toStdString();
    for (const ComparisonRow& row : rows) {
        if (row.platform == id) return row.cell;
    }
    return std::nullopt;
}

bool benchmarked_(const std::vector<ComparisonRow>& rows) {
    for (const ComparisonRow& row : rows) {
        if (row.cell) return true;
    }
    return false;
}

QString plain_tooltip_(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

}  // namespace kvr::views
