#pragma once
// Stand-ins, written from what the track panes need of them, for pieces whose own issues come later: the
// per-track metrics formatters (the benchmark-data subsystem's `vantrel_metrics`), the polar request of the
// polar-pattern measurement and the Benchmarks and Polar Pattern windows (which open empty and emit `finished`
// when closed). Each is replaced in place by its own issue. GUI thread only.
#include <QDialog>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace kvr::views {

// A metrics cell: figures by key, any of them missing or null. A benchmark row: "platform" (text) and "cell"
// (a metrics cell, or null when that platform did not benchmark the configuration), and keys for the window.
using MetricsCell = QVariantMap;
using BenchRow = QVariantMap;

namespace vantrel_metrics {

inline const QString UNAVAILABLE = QStringLiteral("N/A");

// "N/A" for none; two decimals below 10 ms, one from 10 ms on; then " ms".
QString fmt_latency_ms(const QVariant& ms);
// The CPU, latency and RAM texts of a cell ("N/A" each for a missing or empty cell).
struct CellTexts {
    QString mcps;
    QString latency;
    QString ram;
};
CellTexts fmt_cell(const std::optional<MetricsCell>& cell);
// A size or figure: a whole number as an integer, a fraction in general notation with six significant digits.
QString fmt_number(const QVariant& value);
// The first row's cell that has a latency, or none.
std::optional<MetricsCell> latency_of(const QList<BenchRow>& rows);

}  // namespace vantrel_metrics

// The polar request of a track: what the polar index says about its mode.
struct PolarEntry {
    bool runs = false;
    std::optional<QString> skipped_reason;
};
struct PolarRequest {
    PolarEntry entry;
    bool operator==(const PolarRequest& other) const {
        return entry.runs == other.entry.runs && entry.skipped_reason == other.entry.skipped_reason;
    }
};

// The track's Benchmarks window (non-modal dialog); shows nothing yet.
class BenchmarksWindow : public QDialog {
    Q_OBJECT
public:
    explicit BenchmarksWindow(QWidget* parent) : QDialog(parent) {}
    void set_data(const QList<BenchRow>& rows, const QVariantMap& header) {
        rows_ = rows;
        header_ = header;
    }
    const QList<BenchRow>& rows() const { return rows_; }

private:
    QList<BenchRow> rows_;
    QVariantMap header_;
};

// The track's polar-pattern window (non-modal dialog); shows nothing yet.
class PolarPatternWindow : public QDialog {
    Q_OBJECT
public:
    explicit PolarPatternWindow(QWidget* parent) : QDialog(parent) {}
    void set_request(const PolarRequest& request) { request_ = request; }
    const std::optional<PolarRequest>& request() const { return request_; }

private:
    std::optional<PolarRequest> request_;
};

}  // namespace kvr::views
