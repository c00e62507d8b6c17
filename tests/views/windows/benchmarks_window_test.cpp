// The Benchmarks window of a track: its frame opened through the pane, the class chips, the cells and their
// bars, the row order, the texts (escaping, tooltips, retranslation) and the painted load bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QTranslator>

#include "pane_access.h"
#include "support/pump_events.h"
#include "views/windows/benchmarks_window.h"
#include "views/windows/analysis_window_factory.h"
#include "views/panes/track_pane.h"

namespace kvr::views {

struct BenchmarksWindowAccess {
    BenchmarksWindow& w;
    QTableWidget* table() const { return w.table_; }
    QLabel* title() const { return w.title_; }
    QLabel* empty() const { return w.empty_; }
    QCheckBox* only_runs() const { return w.only_runs_; }
    QPushButton* all() const { return w.all_btn_; }
    QPushButton* close() const { return w.close_btn_; }
    const std::set<std::string>& classes_on() const { return w.classes_on_; }
    std::optional<int> sort_col() const { return w.sort_col_; }
    QPushButton* chip(const std::string& cls) const {
        for (auto& [c, chip] : w.class_btns_) {
            if (c == cls) return chip;
        }
        return nullptr;
    }
    std::vector<QPushButton*> chips() const {
        std::vector<QPushButton*> out;
        for (auto& [c, chip] : w.class_btns_) out.push_back(chip);
        return out;
    }
    QStringList chip_texts() const {
        QStringList out;
        for (auto& [c, chip] : w.class_btns_) out << chip->text();
        return out;
    }
    // Platform names shown, top to bottom, without the info glyph.
    QStringList names() const {
        QStringList out;
        for (int i = 0; i < w.table_->rowCount(); ++i) {
            out << w.table_->item(i, 0)->text().remove(QStringLiteral(" ") + BenchmarksWindow::INFO_GLYPH);
        }
        return out;
    }
    QString text(int row, int col) const { return w.table_->item(row, col)->text(); }
};

namespace {

using vantrel_metrics::MetricsCell;

MetricsCell cell_of(std::optional<double> mcps, std::optional<std::int64_t> retval = 1) {
    MetricsCell c;
    c.mcps = mcps;
    c.retval = retval;
    c.heap_kb = 10;
    c.stack_kb = 2;
    c.text_kb = 30;
    c.data_kb = 0;
    c.bss_kb = 4;
    c.ram_kb = 46;
    return c;
}

// A platform row; with a clock and an MCPS the load is computed as the metrics module does.
ComparisonRow row(const std::string& id, const std::string& cls = {}, std::optional<MetricsCell> cell = {},
                  std::optional<double> clock = std::nullopt) {
    ComparisonRow r;
    r.platform = id;
    r.label = id;
    r.platform_class = cls;
    r.clock_mhz = clock;
    r.cell = std::move(cell);
    if (r.cell && r.cell->mcps && clock && *clock != 0) r.cpu_load_pct = *r.cell->mcps * 100.0 / *clock;
    return r;
}

ComparisonRow loaded(const std::string& id, double load_pct, const std::string& cls = {}) {
    ComparisonRow r = row(id, cls, cell_of(load_pct), 100.0);
    r.cpu_load_pct = load_pct;
    return r;
}

QVariantMap header(const QString& kit, const QString& mode, const QString& settings = {}) {
    return {{QStringLiteral("vantrel"), kit}, {QStringLiteral("mode"), mode}, {QStringLiteral("settings"), settings}};
}

void click_header(BenchmarksWindowAccess& a, int col) { Q_EMIT a.table()->horizontalHeader()->sectionClicked(col); }

TEST(BenchmarksWindowFrame, OpenedThroughThePaneAndFreshAfterEveryClose) {
    auto* pane = new TrackPane(default_pane_color(), {}, analysis_window_factory());
    pane->show();
    TrackPaneAccess m{*pane};
    pane->set_benchmarks({}, header("Kit", "Mode"));
    pane->benchmarks_btn->setEnabled(true);
    pane->benchmarks_btn->click();
    BenchmarksWindow* w = m.benchmarks();
    ASSERT_NE(w, nullptr);
    BenchmarksWindowAccess a{*w};
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->size(), QSize(1400, 620));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowContextHelpButtonHint);
    ASSERT_TRUE(test::pump_until([&] { return a.empty()->isVisible(); }));
    EXPECT_EQ(a.empty()->text(), "No benchmarks for this mode.");
    EXPECT_FALSE(a.table()->isVisible());
    pane->benchmarks_btn->click();
    EXPECT_EQ(m.benchmarks(), w);
    EXPECT_EQ(pane->findChildren<BenchmarksWindow*>().size(), 1);

    // Close, the title bar and Escape all end it; the next click builds a fresh window with reset state.
    const std::function<void(BenchmarksWindow*)> enders[] = {
        [](BenchmarksWindow* win) { BenchmarksWindowAccess{*win}.close()->click(); },
        [](BenchmarksWindow* win) { win->close(); },
        [](BenchmarksWindow* win) { QTest::keyClick(win, Qt::Key_Escape); },
    };
    pane->set_benchmarks({row("A", "X", cell_of(5)), row("B", "Y", cell_of(5))}, header("Kit", "Mode"));
    for (const auto& end : enders) {
        pane->benchmarks_btn->click();
        BenchmarksWindow* open = m.benchmarks();
        ASSERT_NE(open, nullptr);
        BenchmarksWindowAccess o{*open};
        o.chip("X")->click();
        o.only_runs()->setChecked(true);
        click_header(o, 0);
        QPointer<BenchmarksWindow> gone(open);
        end(open);
        EXPECT_EQ(m.benchmarks(), nullptr);
        ASSERT_TRUE(test::pump_until([&] { return gone.isNull(); }));
        pane->benchmarks_btn->click();
        ASSERT_NE(m.benchmarks(), nullptr);
        BenchmarksWindowAccess fresh{*m.benchmarks()};
        EXPECT_TRUE(fresh.classes_on().empty());
        EXPECT_TRUE(fresh.all()->isChecked());
        EXPECT_FALSE(fresh.only_runs()->isChecked());
        EXPECT_FALSE(fresh.sort_col().has_value());
        EXPECT_EQ(fresh.names(), QStringList({"A", "B"}));
        m.benchmarks()->close();
        ASSERT_TRUE(test::pump_until([&] { return pane->findChildren<BenchmarksWindow*>().isEmpty(); }));
    }

    pane->benchmarks_btn->click();
    QPointer<BenchmarksWindow> open(m.benchmarks());
    delete pane;
    EXPECT_TRUE(open.isNull());
}

TEST(BenchmarksWindowChips, OnePerClassInRowOrderWithCountsAndTheirToggles) {
    BenchmarksWindow w;
    w.show();
    BenchmarksWindowAccess a{w};
    w.set_data({row("b1", "B", cell_of(1)), row("a1", "A", cell_of(1)), row("b2", "B"), row("none", "")}, {});
    EXPECT_EQ(a.chip_texts(), QStringList({"B (2)", "A (1)"}));
    EXPECT_TRUE(a.all()->isVisible());
    EXPECT_TRUE(a.all()->isChecked());
    EXPECT_EQ(a.chip("B")->objectName(), "benchClassChip");
    EXPECT_EQ(a.chip("B")->styleSheet(), BenchmarksWindow::CHIP_STYLE);
    EXPECT_EQ(a.names(), QStringList({"b1", "a1", "b2", "none"}));  // an empty class shows while no chip is on

    a.chip("A")->click();
    EXPECT_FALSE(a.all()->isChecked());
    EXPECT_EQ(a.names(), QStringList({"a1"}));
    a.chip("B")->click();
    EXPECT_EQ(a.names(), QStringList({"b1", "a1", "b2"}));  // every chip on still hides the classless row
    a.chip("A")->click();
    a.chip("B")->click();  // the last chip off brings All back
    EXPECT_TRUE(a.all()->isChecked());
    EXPECT_EQ(a.names().size(), 4);
    a.all()->click();  // a click on the checked All chip leaves it checked
    EXPECT_TRUE(a.all()->isChecked());

    // The same classes: the chips stay, new counts, states re-applied without any toggle handled.
    a.chip("B")->click();
    QPushButton* b_chip = a.chip("B");
    QSignalSpy toggles(b_chip, &QPushButton::toggled);
    w.set_data({row("b1", "B"), row("a1", "A"), row("a2", "A")}, {});
    EXPECT_EQ(a.chip("B"), b_chip);
    EXPECT_EQ(a.chip_texts(), QStringList({"B (1)", "A (2)"}));
    EXPECT_TRUE(b_chip->isChecked());
    EXPECT_EQ(toggles.count(), 0);
    EXPECT_EQ(a.names(), QStringList({"b1"}));

    // Another order rebuilds and keeps the filter; a dropped class leaves it, All comes back.
    w.set_data({row("a1", "A"), row("b1", "B")}, {});
    EXPECT_NE(a.chip("B"), b_chip);
    EXPECT_EQ(a.classes_on(), std::set<std::string>{"B"});
    EXPECT_TRUE(a.chip("B")->isChecked());
    w.set_data({row("a1", "A"), row("c1", "C")}, {});
    EXPECT_TRUE(a.classes_on().empty());
    EXPECT_TRUE(a.all()->isChecked());

    // One class or none: no chip shows.
    for (const auto& rows :
         {std::vector<ComparisonRow>{row("a1", "A"), row("a2", "A")}, std::vector<ComparisonRow>{}}) {
        w.set_data(rows, {});
        EXPECT_FALSE(a.all()->isVisible());
        for (QPushButton* chip : a.chips()) EXPECT_FALSE(chip->isVisible());
    }
}

TEST(BenchmarksWindowCells, FiguresBarsAndStatusTexts) {
    BenchmarksWindow w;
    BenchmarksWindowAccess a{w};
    MetricsCell no_memory = cell_of(68);
    no_memory.heap_kb.reset();
    w.set_data({row("p68", "", cell_of(68), 260.0), row("big", "", cell_of(2.5e6)), loaded("g", 59.99),
                loaded("a1", 60.0), loaded("a2", 79.99), loaded("r", 80.0), loaded("over", 150.0), row("nobench"),
                row("oom", "", cell_of(std::nullopt, -4)), row("fail", "", cell_of(std::nullopt, -1)),
                row("nomcps", "", cell_of(std::nullopt, 1)), row("nomem", "", no_memory)},
               {});
    QTableWidget* t = a.table();
    EXPECT_EQ(a.text(0, 2), "68 / 260 (26.2 %)");
    EXPECT_EQ(t->item(0, 2)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(a.text(1, 2), "2.5e+06");  // no clock: the MCPS alone, no bar
    EXPECT_FALSE(t->item(1, 2)->data(BAR_FRACTION_ROLE).isValid());
    const struct {
        int row;
        const char* color;
        double fraction;
    } bars[] = {
        {2, "#5cb85c", 0.5999}, {3, "#f0ad4e", 0.6}, {4, "#f0ad4e", 0.7999}, {5, "#d9534f", 0.8}, {6, "#d9534f", 1.0}};
    for (const auto& b : bars) {
        SCOPED_TRACE(b.row);
        EXPECT_EQ(t->item(b.row, 2)->data(BAR_COLOR_ROLE).toString(), b.color);
        EXPECT_DOUBLE_EQ(t->item(b.row, 2)->data(BAR_FRACTION_ROLE).toDouble(), b.fraction);
    }
    EXPECT_EQ(a.text(6, 2), "150 / 100 (150.0 %)");
    const struct {
        int row;
        const char* text;
        const char* tip;
    } statuses[] = {
        {7, "Not benchmarked", "This configuration was not benchmarked on this platform."},
        {8, "Does not fit in memory", "This configuration does not fit in the memory of this platform."},
        {9, "Did not pass", "This configuration did not pass the benchmark on this platform."},
        {10, "Did not pass", "This configuration did not pass the benchmark on this platform."},
    };
    for (const auto& s : statuses) {
        SCOPED_TRACE(s.text);
        QTableWidgetItem* item = t->item(s.row, 2);
        EXPECT_EQ(item->text(), s.text);
        EXPECT_EQ(item->toolTip(), s.tip);
        EXPECT_TRUE(item->font().italic());
        EXPECT_EQ(item->foreground().color(), QColor("#888888"));
        EXPECT_EQ(t->columnSpan(s.row, 2), 7);
    }
    EXPECT_EQ(t->columnSpan(0, 2), 1);
    QStringList memory;
    for (int c = 3; c <= 8; ++c) memory << a.text(0, c);
    EXPECT_EQ(memory, QStringList({"10", "2", "30", "0", "4", "46"}));
    EXPECT_EQ(a.text(11, 3), "N/A");
    // Only the load cell carries bar data.
    for (int c = 0; c < 9; ++c) {
        if (c != 2) {
            EXPECT_FALSE(t->item(0, c)->data(BAR_FRACTION_ROLE).isValid()) << c;
        }
    }
}

TEST(BenchmarksWindowOrder, HeaderSortsAreStableWithMissingValuesLastAndSurviveNewRows) {
    BenchmarksWindow w;
    BenchmarksWindowAccess a{w};
    MetricsCell zero_heap = cell_of(1);
    zero_heap.heap_kb = 0;
    MetricsCell no_heap = cell_of(1);
    no_heap.heap_kb.reset();
    const std::vector<ComparisonRow> rows{loaded("p1", 50),      loaded("p2", 20),          row("p3"),
                                          loaded("p4", 50),      row("p5", "", cell_of(5)), row("p6", "", zero_heap),
                                          row("p7", "", no_heap)};
    w.set_data(rows, {});
    click_header(a, 2);
    EXPECT_EQ(a.names(), QStringList({"p2", "p1", "p4", "p3", "p5", "p6", "p7"}));
    EXPECT_EQ(a.table()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_TRUE(a.table()->horizontalHeader()->isSortIndicatorShown());
    click_header(a, 2);
    EXPECT_EQ(a.names(), QStringList({"p1", "p4", "p2", "p3", "p5", "p6", "p7"}));
    EXPECT_EQ(a.table()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    click_header(a, 3);  // another column starts ascending; 0 is a value, absent goes last
    EXPECT_EQ(a.names(), QStringList({"p6", "p1", "p2", "p4", "p5", "p3", "p7"}));
    click_header(a, 3);
    EXPECT_EQ(a.names(), QStringList({"p1", "p2", "p4", "p5", "p6", "p3", "p7"}));
    // New rows keep the sort; a row whose status changes moves to the end.
    std::vector<ComparisonRow> changed = rows;
    changed[0].cell.reset();
    changed[0].cpu_load_pct.reset();
    w.set_data(changed, {});
    EXPECT_EQ(a.names(), QStringList({"p2", "p4", "p5", "p6", "p1", "p3", "p7"}));

    // Only platforms it runs on: loads of 100 and above, rows without MCPS and unbenchmarked ones drop out.
    w.set_data({loaded("ok", 99.9), loaded("full", 100.0), loaded("over", 150.0), row("clockless", "", cell_of(3)),
                row("none"), row("failed", "", cell_of(std::nullopt, -1))},
               {});
    a.only_runs()->setChecked(true);
    EXPECT_EQ(a.names(), QStringList({"ok", "clockless"}));
    // Filters that hide every row leave the (empty) table shown.
    w.set_data({row("none")}, {});
    EXPECT_EQ(a.table()->rowCount(), 0);
    EXPECT_FALSE(a.table()->isHidden());
    EXPECT_TRUE(a.empty()->isHidden());
}

TEST(BenchmarksWindowTexts, TitleHeadingTooltipsAndEscaping) {
    BenchmarksWindow w;
    BenchmarksWindowAccess a{w};
    w.set_data({}, header("Kit <A&B>", "Mode", "48 kHz \u00B7 gain < 3 & \"x\" 'y'"));
    EXPECT_EQ(w.windowTitle(), "CPU Benchmarks \u2014 Mode");
    EXPECT_EQ(a.title()->text(),
              "<b>Kit &lt;A&amp;B&gt; \u00B7 Mode</b><br>48 kHz \u00B7 gain &lt; 3 &amp; "
              "&quot;x&quot; &#x27;y&#x27;");
    EXPECT_EQ(a.title()->textFormat(), Qt::RichText);
    w.set_data({}, header("", "M<1>"));
    EXPECT_EQ(a.title()->text(), "<b>M&lt;1&gt;</b>");
    EXPECT_EQ(w.windowTitle(), "CPU Benchmarks \u2014 M<1>");  // the title is plain text
    w.set_data({}, header("Kit", ""));
    EXPECT_EQ(w.windowTitle(), "CPU Benchmarks");

    ComparisonRow detailed = row("imx", "", cell_of(4), 1600.0);
    detailed.label = "i.MX <8>";
    detailed.details = {{"Core", "Cortex-A53"}, {"Board", "EVK & co"}, {"Custom", "x<y"}};
    w.set_data({detailed, row("bare", "", cell_of(4))}, {});
    EXPECT_EQ(a.text(0, 0), "i.MX <8> \u24D8");
    EXPECT_TRUE(a.table()->item(0, 0)->font().bold());
    EXPECT_EQ(a.text(0, 1), "EVK & co");
    EXPECT_EQ(a.table()->item(0, 0)->toolTip(),
              "<b>CPU Family:</b> Cortex-A53<br><b>Board:</b> EVK &amp; co<br><b>Custom:</b> x&lt;y");
    EXPECT_EQ(a.text(1, 0), "bare");
    EXPECT_TRUE(a.table()->item(1, 0)->toolTip().isEmpty());

    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Q_EMIT a.table()->cellClicked(0, 0);
    ASSERT_TRUE(test::pump_until([] { return QToolTip::isVisible(); }));
    EXPECT_EQ(QToolTip::text(), a.table()->item(0, 0)->toolTip());
    QToolTip::hideText();
}

// Every text of the three contexts gets a prefix naming its context.
class ContextTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        const QByteArray c(context);
        if (c == "BenchmarksWindow") return QStringLiteral("W:") + QString::fromUtf8(source);
        if (c == "BenchmarkingDialog") return QStringLiteral("D:") + QString::fromUtf8(source);
        if (c == "ProcessorPane") return QStringLiteral("P:") + QString::fromUtf8(source);
        return {};
    }
    bool isEmpty() const override { return false; }
};

TEST(BenchmarksWindowTexts, ALanguageChangeRetextsEverythingAndKeepsSortAndFilter) {
    BenchmarksWindow w;
    BenchmarksWindowAccess a{w};
    ComparisonRow detailed = row("x1", "X", std::nullopt);
    detailed.details = {{"OS", "Linux"}};
    w.set_data({detailed, loaded("y1", 10, "Y"), loaded("x2", 5, "X")}, header("Kit", "Mode"));
    a.chip("X")->click();
    click_header(a, 2);
    ContextTranslator translator;
    QCoreApplication::installTranslator(&translator);
    ASSERT_TRUE(test::pump_until([&] { return w.windowTitle().startsWith("W:"); }));
    QStringList labels;
    for (int c = 0; c < 9; ++c) labels << a.table()->horizontalHeaderItem(c)->text();
    EXPECT_EQ(labels, QStringList({"W:Platform", "D:Board", "W:MCPS / CPU Freq", "P:Heap (KiB)", "P:Stack (KiB)",
                                   "P:Text (code) (KiB)", "P:Data (KiB)", "P:BSS (KiB)", "W:Total RAM (KiB)"}));
    EXPECT_EQ(w.windowTitle(), "W:CPU Benchmarks \u2014 Mode");
    EXPECT_EQ(a.table()->horizontalHeaderItem(8)->toolTip(), "W:Heap + stack + code + data + BSS.");
    EXPECT_EQ(a.all()->text(), "W:All");
    EXPECT_EQ(a.chip("X")->toolTip(), "W:Show this class of platform; pick several to combine them.");
    EXPECT_EQ(a.chip("X")->text(), "X (2)");
    EXPECT_EQ(a.only_runs()->text(), "W:Only platforms it runs on");
    EXPECT_EQ(a.close()->text(), "D:Close");
    EXPECT_EQ(a.names(), QStringList({"x2", "x1"}));  // filter and sort kept
    EXPECT_EQ(a.text(1, 2), "W:Not benchmarked");
    EXPECT_EQ(a.table()->item(1, 0)->toolTip(), "<b>D:Operating System:</b> Linux");
    QCoreApplication::removeTranslator(&translator);
    ASSERT_TRUE(test::pump_until([&] { return a.text(1, 2) == "Not benchmarked"; }));
}

TEST(BenchmarksWindowPainting, TheLoadBarCoversItsFractionInItsColour) {
    BenchmarksWindow w;
    BenchmarksWindowAccess a{w};
    ComparisonRow half = loaded("half", 50.0);
    half.details = {{"Core", "Cortex-M7"}, {"Board", "Nucleo"}};
    w.set_data({half, loaded("amber", 70.0, "A"), loaded("red", 90.0, "B"), row("none", "A"),
                row("oom", "B", cell_of(std::nullopt, -4))},
               header("XYZ Kit", "Linear Fixed", "48 kHz \u00B7 AI Medium"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_GE(a.table()->columnWidth(2), 150);
    const QRect cell = a.table()->visualItemRect(a.table()->item(0, 2));
    // The bar has no text under its first pixels: the MCPS text is right-aligned.
    const QImage image = a.table()->viewport()->grab(cell).toImage();
    const QRect inset = QRect(0, 0, cell.width(), cell.height()).adjusted(3, 4, -3, -4);
    const int bar_w = static_cast<int>(std::lround(inset.width() * 0.5));
    QColor bar("#5cb85c");
    bar.setAlpha(110);
    const QColor base = a.table()->palette().color(QPalette::Base);
    auto blended = [&](int channel_bar, int channel_base) {
        return (channel_bar * 110 + channel_base * (255 - 110)) / 255;
    };
    const QColor inside = image.pixelColor(inset.left() + 4, inset.center().y());
    EXPECT_NEAR(inside.red(), blended(bar.red(), base.red()), 3);
    EXPECT_NEAR(inside.green(), blended(bar.green(), base.green()), 3);
    EXPECT_NEAR(inside.blue(), blended(bar.blue(), base.blue()), 3);
    const QColor past = image.pixelColor(inset.left() + bar_w + 3, inset.top() + 1);
    EXPECT_EQ(past.rgb(), base.rgb());
    const QColor above = image.pixelColor(inset.left() + 4, 1);
    EXPECT_EQ(above.rgb(), base.rgb());

    QDir().mkpath(QStringLiteral(KVR_TEST_BINARY_DIR "/screenshots"));
    EXPECT_TRUE(w.grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/screenshots/benchmarks_window.png")));
}

}  // namespace
}  // namespace kvr::views
