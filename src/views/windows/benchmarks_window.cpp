#include "views/windows/benchmarks_window.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "common/qt_text/placeholders.h"
#include "common/qt_text/qstr.h"
#include "common/text_forms.h"
#include "views/base/html_escape.h"

namespace kvr::views {

namespace {

// Translation contexts of the window's texts.
struct BwText {
    Q_DECLARE_TR_FUNCTIONS(BenchmarksWindow)
};
struct BdText {
    Q_DECLARE_TR_FUNCTIONS(BenchmarkingDialog)
};

QString tr_pp(const char* text) { return QCoreApplication::translate("ProcessorPane", text); }

// A figure in the interface language's number form ("0,9" in French), as "%g" writes it.
QString general(double v) { return placeholders::number_g(v); }

std::optional<std::string> board_of(const ComparisonRow& r) {
    for (const auto& [name, value] : r.details) {
        if (name == "Board") return value;
    }
    return std::nullopt;
}

// Header tooltips in column order, context "BenchmarksWindow"; null: none.
constexpr std::array<const char*, 9> kHeaderTips{
    QT_TRANSLATE_NOOP("BenchmarksWindow", "Hover a platform for its CPU, clock, operating system and memory."),
    nullptr,
    QT_TRANSLATE_NOOP("BenchmarksWindow",
                      "Million Cycles Per Second this configuration consumes, over the platform's clock in MHz: the "
                      "share of the CPU it takes. Lower is better."),
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    QT_TRANSLATE_NOOP("BenchmarksWindow", "Heap + stack + code + data + BSS.")};

constexpr Qt::Alignment kFigureAlign = Qt::AlignRight | Qt::AlignVCenter;

}  // namespace

const std::array<std::pair<const char*, const char*>, 8> PROCESSOR_COLUMN_HEADERS{{
    {"Core", QT_TRANSLATE_NOOP("BenchmarkingDialog", "CPU Family")},
    {"Board", QT_TRANSLATE_NOOP("BenchmarkingDialog", "Board")},
    {"MCU", QT_TRANSLATE_NOOP("BenchmarkingDialog", "CPU")},
    {"ClockMHz", QT_TRANSLATE_NOOP("BenchmarkingDialog", "Clock (MHz)")},
    {"OS", QT_TRANSLATE_NOOP("BenchmarkingDialog", "Operating System")},
    {"ChipMemory", QT_TRANSLATE_NOOP("BenchmarkingDialog", "Memory")},
    {"BenchmarkMemory", QT_TRANSLATE_NOOP("BenchmarkingDialog", "Memory Used")},
    {"Measurement", QT_TRANSLATE_NOOP("BenchmarkingDialog", "Measurement")},
}};

// ---- BarDelegate ---------------------------------------------------------------------------------------------

void BarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QVariant fraction = index.data(BAR_FRACTION_ROLE);
    if (fraction.isValid()) {
        const QVariant color_data = index.data(BAR_COLOR_ROLE);
        const QString name = color_data.toString();
        QColor color(name.isEmpty() ? QStringLiteral("#4a90d9") : name);
        color.setAlpha(110);
        const QRect r = option.rect.adjusted(3, 4, -3, -4);
        const double f = std::max(0.0, std::min(1.0, fraction.toDouble()));
        const int w = static_cast<int>(text_forms::round_half_even(r.width() * f));
        if (w > 0) {
            painter->save();
            painter->setPen(Qt::NoPen);
            painter->setBrush(color);
            painter->drawRoundedRect(QRect(r.left(), r.top(), w, r.height()), 2, 2);
            painter->restore();
        }
    }
    QStyledItemDelegate::paint(painter, option, index);
}

QSize BarDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (index.data(BAR_FRACTION_ROLE).isValid()) size.setWidth(std::max(size.width(), 150));
    return size;
}

// ---- BenchmarksWindow: frame and chips ------------------------------------------------------------------------

const QString BenchmarksWindow::INFO_GLYPH = QString(QChar(0x24D8));
const QString BenchmarksWindow::CHIP_STYLE = QStringLiteral(
    "QPushButton#benchClassChip { border: 1px solid palette(mid); border-radius: 11px; padding: 3px 12px; "
    "min-height: 16px; background: palette(button); color: palette(button-text); }"
    "QPushButton#benchClassChip:hover { border-color: palette(highlight); }"
    "QPushButton#benchClassChip:checked { background: palette(highlight); color: palette(highlighted-text); "
    "border-color: palette(highlight); }");

BenchmarksWindow::BenchmarksWindow(QWidget* parent) : QDialog(parent) {
    setModal(false);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(1400, 620);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    title_ = new QLabel;
    title_->setTextFormat(Qt::RichText);
    title_->setWordWrap(true);
    layout->addWidget(title_);

    class_bar_ = new QHBoxLayout;
    class_bar_->setSpacing(6);
    all_btn_ = _make_chip();
    connect(all_btn_, &QPushButton::clicked, this, [this] { _on_all_clicked(); });
    class_bar_->addWidget(all_btn_);
    class_bar_->addStretch(1);
    layout->addLayout(class_bar_);

    table_ = new QTableWidget(0, static_cast<int>(COLUMN_KEYS.size()));
    table_->setItemDelegate(new BarDelegate(table_));
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->verticalHeader()->hide();
    table_->setAlternatingRowColors(true);
    table_->setWordWrap(false);
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    connect(header, &QHeaderView::sectionClicked, this, [this](int col) { _on_header_clicked(col); });
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int col) { _on_cell_clicked(row, col); });
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(table_, 1);

    empty_ = new QLabel;
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setStyleSheet(QStringLiteral("color: palette(mid);"));
    layout->addWidget(empty_, 1);

    auto* bottom = new QHBoxLayout;
    only_runs_ = new QCheckBox;
    connect(only_runs_, &QCheckBox::toggled, this, [this](bool) { _fill(); });
    bottom->addWidget(only_runs_);
    bottom->addStretch(1);
    close_btn_ = new QPushButton;
    connect(close_btn_, &QPushButton::clicked, this, [this] { close(); });
    bottom->addWidget(close_btn_);

    note_ = new QLabel;
    note_->setWordWrap(true);
    note_->setStyleSheet(QStringLiteral("color: palette(mid); font-style: italic;"));
    layout->addWidget(note_);
    layout->addLayout(bottom);

    _retranslate();
}

void BenchmarksWindow::set_data(const std::vector<ComparisonRow>& rows, const QVariantMap& header) {
    rows_ = rows;
    header_ = header;
    _rebuild_class_chips();
    _fill();
}

QPushButton* BenchmarksWindow::_make_chip() {
    auto* chip = new QPushButton;
    chip->setObjectName(QStringLiteral("benchClassChip"));
    chip->setCheckable(true);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setFocusPolicy(Qt::NoFocus);
    chip->setStyleSheet(CHIP_STYLE);
    return chip;
}

void BenchmarksWindow::_rebuild_class_chips() {
    std::vector<std::pair<std::string, int>> counted;
    for (const ComparisonRow& r : rows_) {
        if (r.platform_class.empty()) continue;
        auto it =
            std::find_if(counted.begin(), counted.end(), [&](const auto& c) { return c.first == r.platform_class; });
        if (it == counted.end()) {
            counted.emplace_back(r.platform_class, 1);
        } else {
            ++it->second;
        }
    }
    const bool same = counted.size() == class_btns_.size() &&
                      std::equal(counted.begin(), counted.end(), class_btns_.begin(),
                                 [](const auto& c, const auto& b) { return c.first == b.first; });
    if (!same) {
        for (auto& [cls, chip] : class_btns_) {
            class_bar_->removeWidget(chip);
            chip->deleteLater();
        }
        class_btns_.clear();
        std::set<std::string> present;
        for (std::size_t i = 0; i < counted.size(); ++i) {
            const std::string cls = counted[i].first;
            QPushButton* chip = _make_chip();
            connect(chip, &QPushButton::toggled, this, [this, cls](bool on) { _on_class_toggled(cls, on); });
            chip->setToolTip(_class_tip());
            class_bar_->insertWidget(1 + static_cast<int>(i), chip);
            class_btns_.emplace_back(cls, chip);
            present.insert(cls);
        }
        std::erase_if(classes_on_, [&](const std::string& cls) { return !present.count(cls); });
    }
    for (std::size_t i = 0; i < class_btns_.size(); ++i) {
        auto& [cls, chip] = class_btns_[i];
        chip->setText(qstr(cls) + QStringLiteral(" (") + QString::number(counted[i].second) + QStringLiteral(")"));
        const QSignalBlocker block(chip);
        chip->setChecked(classes_on_.count(cls) > 0);
    }
    all_btn_->setChecked(classes_on_.empty());
    const bool show = class_btns_.size() > 1;
    all_btn_->setVisible(show);
    for (auto& [cls, chip] : class_btns_) chip->setVisible(show);
}

QString BenchmarksWindow::_class_tip() const {
    return BwText::tr("Show this class of platform; pick several to combine them.");
}

void BenchmarksWindow::_on_class_toggled(const std::string& cls, bool on) {
    if (on) {
        classes_on_.insert(cls);
    } else {
        classes_on_.erase(cls);
    }
    all_btn_->setChecked(classes_on_.empty());
    _fill();
}

void BenchmarksWindow::_on_all_clicked() {
    classes_on_.clear();
    for (auto& [cls, chip] : class_btns_) {
        const QSignalBlocker block(chip);
        chip->setChecked(false);
    }
    all_btn_->setChecked(true);
    _fill();
}

std::optional<double> BenchmarksWindow::cell_value(const ComparisonRow& r, const std::string& key) {
    if (!r.cell) return std::nullopt;
    const vantrel_metrics::MetricsCell& c = *r.cell;
    if (key == "mcps") return c.mcps;
    const std::pair<const char*, const std::optional<std::int64_t>*> mem[] = {
        {"heap_kb", &c.heap_kb}, {"stack_kb", &c.stack_kb}, {"text_kb", &c.text_kb},
        {"data_kb", &c.data_kb}, {"bss_kb", &c.bss_kb},     {"ram_kb", &c.ram_kb}};
    for (const auto& [name, value] : mem) {
        if (key == name) return *value ? std::optional<double>(static_cast<double>(**value)) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> BenchmarksWindow::mcps_of(const ComparisonRow& r) { return cell_value(r, "mcps"); }

// ---- BenchmarksWindow: table ----------------------------------------------------------------------------------

bool BenchmarksWindow::runs(const ComparisonRow& r) {
    return mcps_of(r).has_value() && (!r.cpu_load_pct || *r.cpu_load_pct < 100.0);
}

BenchmarksWindow::SortKey BenchmarksWindow::_sort_key(int col, const ComparisonRow& r) const {
    const std::string key = COLUMN_KEYS.at(static_cast<std::size_t>(col));
    if (key == "platform") return r.label.empty() ? SortKey{} : SortKey{r.label};
    if (key == "board") return SortKey{board_of(r).value_or(std::string())};
    if (key == "load") return r.cpu_load_pct ? SortKey{*r.cpu_load_pct} : SortKey{};
    const std::optional<double> v = cell_value(r, key);
    return v ? SortKey{*v} : SortKey{};
}

std::vector<ComparisonRow> BenchmarksWindow::_ordered() const {
    std::vector<ComparisonRow> rows;
    for (const ComparisonRow& r : rows_) {
        if (!classes_on_.empty() && !classes_on_.count(r.platform_class)) continue;
        if (only_runs_->isChecked() && !runs(r)) continue;
        rows.push_back(r);
    }
    if (!sort_col_) return rows;
    std::vector<std::pair<SortKey, ComparisonRow>> keyed;
    std::vector<ComparisonRow> missing;
    for (ComparisonRow& r : rows) {
        SortKey k = _sort_key(*sort_col_, r);
        const bool absent = std::holds_alternative<std::monostate>(k) ||
                            (std::holds_alternative<std::string>(k) && std::get<std::string>(k).empty());
        if (absent) {
            missing.push_back(std::move(r));
        } else {
            keyed.emplace_back(std::move(k), std::move(r));
        }
    }
    const bool desc = sort_desc_;
    std::stable_sort(keyed.begin(), keyed.end(),
                     [desc](const auto& a, const auto& b) { return desc ? b.first < a.first : a.first < b.first; });
    std::vector<ComparisonRow> out;
    out.reserve(rows.size());
    for (auto& [k, r] : keyed) out.push_back(std::move(r));
    for (auto& r : missing) out.push_back(std::move(r));
    return out;
}

void BenchmarksWindow::_on_cell_clicked(int row, int col) {
    const QTableWidgetItem* item = table_->item(row, col);
    if (item && !item->toolTip().isEmpty()) QToolTip::showText(QCursor::pos(), item->toolTip(), table_);
}

void BenchmarksWindow::_on_header_clicked(int col) {
    if (sort_col_ == col) {
        sort_desc_ = !sort_desc_;
    } else {
        sort_col_ = col;
        sort_desc_ = false;
    }
    QHeaderView* header = table_->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(col, sort_desc_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    _fill();
}

QString BenchmarksWindow::load_color(double pct) {
    if (pct >= 80.0) return QStringLiteral("#d9534f");
    if (pct >= 60.0) return QStringLiteral("#f0ad4e");
    return QStringLiteral("#5cb85c");
}

QTableWidgetItem* BenchmarksWindow::_item(const QString& text, const QString& tip,
                                          std::optional<Qt::Alignment> align) const {
    auto* item = new QTableWidgetItem(text);
    if (!tip.isEmpty()) item->setToolTip(tip);
    if (align) item->setTextAlignment(*align);
    return item;
}

QString BenchmarksWindow::_platform_tip(const ComparisonRow& r) const {
    QStringList lines;
    for (const auto& [column, value] : r.details) {
        const char* title = column.c_str();
        for (const auto& [name, shown] : PROCESSOR_COLUMN_HEADERS) {
            if (column == name) title = shown;
        }
        lines << QStringLiteral("<b>") + html_escape(BdText::tr(title)) + QStringLiteral(":</b> ") +
                     html_escape(qstr(value));
    }
    return lines.join(QStringLiteral("<br>"));
}

std::pair<QString, QString> BenchmarksWindow::_status_text(const ComparisonRow& r) const {
    if (!r.cell) {
        return {BwText::tr("Not benchmarked"), BwText::tr("This configuration was not benchmarked on this platform.")};
    }
    const std::optional<std::int64_t> rv = r.cell->retval;
    if (rv && (*rv == -3 || *rv == -4 || *rv == -5)) {
        return {BwText::tr("Does not fit in memory"),
                BwText::tr("This configuration does not fit in the memory of this platform.")};
    }
    return {BwText::tr("Did not pass"), BwText::tr("This configuration did not pass the benchmark on this platform.")};
}

void BenchmarksWindow::_fill() {
    const QString kit = html_escape(header_.value(QStringLiteral("vantrel")).toString());
    const QString plain_mode = header_.value(QStringLiteral("mode")).toString();
    const QString mode = html_escape(plain_mode);
    const QString settings = html_escape(header_.value(QStringLiteral("settings")).toString());
    QStringList lines;
    lines << (kit.isEmpty() ? QStringLiteral("<b>") + mode + QStringLiteral("</b>")
                            : QStringLiteral("<b>") + kit + QStringLiteral(" \u00B7 ") + mode + QStringLiteral("</b>"));
    if (!settings.isEmpty()) lines << settings;
    title_->setText(lines.join(QStringLiteral("<br>")));

    QString title = BwText::tr("CPU Benchmarks") + QStringLiteral(" \u2014 ") + plain_mode;
    while (!title.isEmpty() && (title.back() == QChar(' ') || title.back() == QChar(0x2014))) title.chop(1);
    setWindowTitle(title);

    table_->setVisible(!rows_.empty());
    empty_->setVisible(rows_.empty());

    const std::vector<ComparisonRow> shown = _ordered();
    table_->setUpdatesEnabled(false);
    table_->clearSpans();
    table_->setRowCount(static_cast<int>(shown.size()));
    for (std::size_t i = 0; i < shown.size(); ++i) _fill_row(static_cast<int>(i), shown[i]);
    table_->setUpdatesEnabled(true);
}

void BenchmarksWindow::_fill_row(int i, const ComparisonRow& r) {
    const QString tip = _platform_tip(r);
    const QString name = !r.label.empty() ? qstr(r.label) : qstr(r.platform);
    QTableWidgetItem* name_item = _item(tip.isEmpty() ? name : name + QStringLiteral(" ") + INFO_GLYPH, tip);
    QFont bold = name_item->font();
    bold.setBold(true);
    name_item->setFont(bold);
    table_->setItem(i, 0, name_item);
    table_->setItem(i, 1, _item(qstr(board_of(r).value_or(std::string()))));
    const int last = static_cast<int>(COLUMN_KEYS.size()) - 1;
    for (int c = FIRST_METRIC_COL; c <= last; ++c) table_->setItem(i, c, _item(QString()));

    const std::optional<double> mcps = mcps_of(r);
    if (!mcps) {
        const auto [text, status_tip] = _status_text(r);
        QTableWidgetItem* status = _item(text, status_tip);
        status->setForeground(QColor(QStringLiteral("#888888")));
        QFont italic = status->font();
        italic.setItalic(true);
        status->setFont(italic);
        table_->setItem(i, FIRST_METRIC_COL, status);
        table_->setSpan(i, FIRST_METRIC_COL, 1, last - FIRST_METRIC_COL + 1);
        return;
    }
    if (r.cpu_load_pct) {
        const double load = *r.cpu_load_pct;
        QTableWidgetItem* item = _item(general(*mcps) + QStringLiteral(" / ") + general(r.clock_mhz.value_or(0.0)) +
                                           QStringLiteral(" (") + placeholders::number(load, 1) + QStringLiteral(" %)"),
                                       QString(), kFigureAlign);
        item->setData(BAR_FRACTION_ROLE, std::min(load, 100.0) / 100.0);
        item->setData(BAR_COLOR_ROLE, load_color(load));
        table_->setItem(i, FIRST_METRIC_COL, item);
    } else {
        table_->setItem(i, FIRST_METRIC_COL, _item(general(*mcps), QString(), kFigureAlign));
    }
    for (std::size_t m = 0; m < MEM_COLS.size(); ++m) {
        const std::optional<double> v = cell_value(r, MEM_COLS[m]);
        const QString text = v ? QString::number(static_cast<qlonglong>(*v)) : tr("N/A");
        table_->setItem(i, FIRST_METRIC_COL + 1 + static_cast<int>(m), _item(text, QString(), kFigureAlign));
    }
}

QStringList BenchmarksWindow::_column_labels() const {
    const QString kib = QStringLiteral(" (KiB)");
    return {BwText::tr("Platform"),
            BdText::tr("Board"),
            BwText::tr("MCPS / CPU Freq"),
            tr_pp(QT_TRANSLATE_NOOP("ProcessorPane", "Heap")) + kib,
            tr_pp(QT_TRANSLATE_NOOP("ProcessorPane", "Stack")) + kib,
            tr_pp(QT_TRANSLATE_NOOP("ProcessorPane", "Text (code)")) + kib,
            tr_pp(QT_TRANSLATE_NOOP("ProcessorPane", "Data")) + kib,
            tr_pp(QT_TRANSLATE_NOOP("ProcessorPane", "BSS")) + kib,
            BwText::tr("Total RAM") + kib};
}

void BenchmarksWindow::_retranslate() {
    table_->setHorizontalHeaderLabels(_column_labels());
    for (int c = 0; c < static_cast<int>(COLUMN_KEYS.size()); ++c) {
        QTableWidgetItem* header_item = table_->horizontalHeaderItem(c);
        if (!header_item) continue;
        const char* tip = kHeaderTips[static_cast<std::size_t>(c)];
        header_item->setToolTip(tip ? QCoreApplication::translate("BenchmarksWindow", tip) : QString());
    }
    only_runs_->setText(BwText::tr("Only platforms it runs on"));
    all_btn_->setText(BwText::tr("All"));
    all_btn_->setToolTip(BwText::tr("Show every class of platform."));
    for (auto& [cls, chip] : class_btns_) chip->setToolTip(_class_tip());
    empty_->setText(BwText::tr("No benchmarks for this mode."));
    close_btn_->setText(BdText::tr("Close"));
    note_->setText(
        BdText::tr("These benchmark figures are indicative only. They are subject to change depending on "
                   "the exact chip used, the RAM layout, and other hardware factors."));
    _fill();
}

void BenchmarksWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) _retranslate();
    QDialog::changeEvent(event);
}

}  // namespace kvr::views
