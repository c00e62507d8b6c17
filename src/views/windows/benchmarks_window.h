#pragma once
// BenchmarksWindow: one track's kit configuration on every benchmarked platform, one platform per row (name,
// board, MCPS over the clock with a load bar, memory segments), with platform-class chips, a "runs on" filter
// and a sort by any column that survive every refill. BarDelegate draws the load bar behind a cell's text.
// Owned by the track pane (its parent), which pushes new rows with set_data. Texts from the report and the
// platform list reach rich text only HTML-escaped. GUI thread only.
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVariantMap>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "benchmarks/vantrel_metrics.h"

namespace kvr::views {

using vantrel_metrics::ComparisonRow;

// Item-data roles of the Benchmarks table's items only: the bar's length as a fraction of the cell and its colour.
inline constexpr int BAR_FRACTION_ROLE = Qt::UserRole + 1;
inline constexpr int BAR_COLOR_ROLE = Qt::UserRole + 2;

// Display names of the platform-list columns in a platform's tooltip, in order; English, translated in the
// "BenchmarkingDialog" context where shown. A column not listed is shown under its own name.
extern const std::array<std::pair<const char*, const char*>, 8> PROCESSOR_COLUMN_HEADERS;

// Paints a rounded translucent bar behind a cell's text, as long as the item's bar fraction.
class BarDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class BenchmarksWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr std::array<const char*, 9> COLUMN_KEYS{"platform", "board",   "load",   "heap_kb", "stack_kb",
                                                            "text_kb",  "data_kb", "bss_kb", "ram_kb"};
    static constexpr std::array<const char*, 6> MEM_COLS{"heap_kb", "stack_kb", "text_kb",
                                                         "data_kb", "bss_kb",   "ram_kb"};
    static constexpr int FIRST_METRIC_COL = 2;
    static const QString INFO_GLYPH;
    static const QString CHIP_STYLE;

    explicit BenchmarksWindow(QWidget* parent = nullptr);

    // The only way data comes in: copies rows and header ("vantrel", "mode", "settings"), rebuilds the chips
    // and refills the table in place.
    void set_data(const std::vector<ComparisonRow>& rows, const QVariantMap& header);
    const std::vector<ComparisonRow>& rows() const { return rows_; }

    // A row's value under a metrics-cell key ("mcps" or a memory key), absent without a cell or a figure.
    static std::optional<double> cell_value(const ComparisonRow& r, const std::string& key);
    static std::optional<double> mcps_of(const ComparisonRow& r);
    // The configuration ran on this platform within its clock.
    static bool runs(const ComparisonRow& r);
    static QString load_color(double pct);

protected:
    void changeEvent(QEvent* event) override;

private:
    friend struct BenchmarksWindowAccess;  // tests

    // Absent, a text (compared as UTF-8, so by code points) or a number.
    using SortKey = std::variant<std::monostate, std::string, double>;

    QPushButton* _make_chip();
    void _rebuild_class_chips();
    QString _class_tip() const;
    void _on_class_toggled(const std::string& cls, bool on);
    void _on_all_clicked();
    SortKey _sort_key(int col, const ComparisonRow& r) const;
    std::vector<ComparisonRow> _ordered() const;
    void _on_cell_clicked(int row, int col);
    void _on_header_clicked(int col);
    QTableWidgetItem* _item(const QString& text, const QString& tip = {},
                            std::optional<Qt::Alignment> align = std::nullopt) const;
    QString _platform_tip(const ComparisonRow& r) const;
    std::pair<QString, QString> _status_text(const ComparisonRow& r) const;
    void _fill();
    void _fill_row(int i, const ComparisonRow& r);
    QStringList _column_labels() const;
    void _retranslate();

    std::vector<ComparisonRow> rows_;
    QVariantMap header_;
    std::optional<int> sort_col_;
    bool sort_desc_ = false;
    std::set<std::string> classes_on_;
    std::vector<std::pair<std::string, QPushButton*>> class_btns_;  // in the rows' order
    QLabel* title_ = nullptr;
    QHBoxLayout* class_bar_ = nullptr;
    QPushButton* all_btn_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* empty_ = nullptr;
    QCheckBox* only_runs_ = nullptr;
    QPushButton* close_btn_ = nullptr;
    QLabel* note_ = nullptr;
};

}  // namespace kvr::views
