#include "views/track_metrics.h"

#include <QCoreApplication>
#include <QTextDocument>

#include <cmath>

namespace kvr::views {

namespace {

QString tr_pane(const char* text) { return QCoreApplication::translate("ProcessorPane", text); }

bool missing(const QVariant& v) { return !v.isValid() || v.isNull(); }

std::optional<MetricsCell> cell_of(const BenchRow& row) {
    const QVariant cell = row.value(QStringLiteral("cell"));
    if (missing(cell)) return std::nullopt;
    return cell.toMap();
}

}  // namespace

namespace vantrel_metrics {

QString fmt_latency_ms(const QVariant& ms) {
    if (missing(ms)) return UNAVAILABLE;
    const double v = ms.toDouble();
    return QString::number(v, 'f', v < 10.0 ? 2 : 1) + QStringLiteral(" ms");
}

QString fmt_number(const QVariant& value) {
    const double v = value.toDouble();
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 6);
}

CellTexts fmt_cell(const std::optional<MetricsCell>& cell) {
    if (!cell || cell->isEmpty()) return {UNAVAILABLE, UNAVAILABLE, UNAVAILABLE};
    auto figure = [&](const char* key, const char* unit) {
        const QVariant v = cell->value(QString::fromLatin1(key));
        return missing(v) ? UNAVAILABLE : fmt_number(v) + QString::fromLatin1(unit);
    };
    return {figure("mcps", " MCPS"), fmt_latency_ms(cell->value(QStringLiteral("latency_ms"))),
            figure("ram_kb", " KiB")};
}

std::optional<MetricsCell> latency_of(const QList<BenchRow>& rows) {
    for (const BenchRow& row : rows) {
        const std::optional<MetricsCell> cell = cell_of(row);
        if (cell && !missing(cell->value(QStringLiteral("latency_ms")))) return cell;
    }
    return std::nullopt;
}

}  // namespace vantrel_metrics

QString _lat(const QVariant& ms, const QVariant& samples) {
    if (missing(ms) || missing(samples)) return vantrel_metrics::UNAVAILABLE;
    const auto n = static_cast<qint64>(std::trunc(samples.toDouble()));
    QString pattern = tr_pane("{n} samples");
    pattern.replace(QStringLiteral("{n}"), QString::number(n));
    return vantrel_metrics::fmt_latency_ms(ms) + QStringLiteral(" (") + pattern + QStringLiteral(")");
}

QString latency_tooltip(const MetricsCell& cell) {
    auto v = [&](const char* key) { return cell.value(QString::fromLatin1(key)); };
    const QString lines[] = {
        tr_pane("Input buffering") + QStringLiteral(": ") + _lat(v("buffering_ms"), v("frame_size_samples")),
        tr_pane("Processing") + QStringLiteral(": ") + _lat(v("processing_ms"), v("processing_samples")),
        tr_pane("Algorithmic") + QStringLiteral(": ") + _lat(v("algorithmic_ms"), v("algorithmic_latency_samples")),
        tr_pane("Total") + QStringLiteral(": ") + _lat(v("latency_ms"), v("latency_samples")),
    };
    QString text = QStringLiteral("<b>") + tr_pane("Total latency") + QStringLiteral("</b><br>");
    for (int i = 0; i < 4; ++i) text += (i ? QStringLiteral("<br>") : QString()) + lines[i];
    return text;
}

std::optional<MetricsCell> platform_cell_(const QList<BenchRow>& rows, const std::optional<QString>& platform) {
    if (!platform) return std::nullopt;
    for (const BenchRow& row : rows) {
        if (row.value(QStringLiteral("platform")).toString() == *platform) return cell_of(row);
    }
    return std::nullopt;
}

bool benchmarked_(const QList<BenchRow>& rows) {
    for (const BenchRow& row : rows) {
        const std::optional<MetricsCell> cell = cell_of(row);
        if (cell && !cell->isEmpty()) return true;
    }
    return false;
}

QString plain_tooltip_(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

}  // namespace kvr::views
