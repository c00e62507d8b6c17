// The metric cells of a track pane: Latency tooltip, platform and benchmarked rules, cells and tooltips, the
// Benchmarks and polar-pattern windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>

#include "pane_access.h"
#include "support/pump_events.h"
#include "views/processor_pane.h"
#include "views/track_metrics.h"

namespace kvr::views {

namespace {

MetricsCell worked_example() {
    return {{"buffering_ms", 256 * 1000.0 / 48000}, {"frame_size_samples", 256},
            {"processing_ms", 256 * 1000.0 / 48000}, {"processing_samples", 256},
            {"algorithmic_ms", 64 * 1000.0 / 48000}, {"algorithmic_latency_samples", 64},
            {"latency_ms", 12.0},                    {"latency_samples", 576}};
}

TEST(LatencyTooltip, WorkedExampleAndMissingValues) {
    EXPECT_EQ(latency_tooltip(worked_example()),
              "<b>Total latency</b><br>Input buffering: 5.33 ms (256 samples)<br>Processing: 5.33 ms (256 samples)"
              "<br>Algorithmic: 1.33 ms (64 samples)<br>Total: 12.0 ms (576 samples)");
    EXPECT_EQ(_lat(5.0, 511.9), "5.00 ms (511 samples)");
    EXPECT_EQ(_lat(5.0, QVariant()), "N/A");
    EXPECT_EQ(_lat(QVariant(), 12), "N/A");
    EXPECT_EQ(latency_tooltip({}), "<b>Total latency</b><br>Input buffering: N/A<br>Processing: N/A<br>"
                                   "Algorithmic: N/A<br>Total: N/A");
    EXPECT_EQ(vantrel_metrics::fmt_latency_ms(9.994), "9.99 ms");
    EXPECT_EQ(vantrel_metrics::fmt_latency_ms(10.0), "10.0 ms");
    EXPECT_EQ(vantrel_metrics::fmt_latency_ms(21.33), "21.3 ms");
}

class SamplesTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (QByteArray(context) == "ProcessorPane" && QByteArray(source) == "{n} samples") return "{n}/{n} Proben";
        return {};
    }
    bool isEmpty() const override { return false; }
};

TEST(LatencyTooltip, EveryPlaceholderOfATranslationIsReplaced) {
    SamplesTranslator translator;
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(_lat(1.0, 64), "1.00 ms (64/64 Proben)");
    QCoreApplication::removeTranslator(&translator);
}

TEST(BenchmarkRules, PlatformCellAndBenchmarked) {
    const QList<BenchRow> rows = {{{"platform", "A"}, {"cell", QVariant()}},
                                  {{"platform", "B"}, {"cell", MetricsCell{{"mcps", 3}}}},
                                  {{"platform", "B"}, {"cell", MetricsCell{{"mcps", 4}}}}};
    EXPECT_FALSE(platform_cell_(rows, QStringLiteral("A")));
    EXPECT_EQ(platform_cell_(rows, QStringLiteral("B"))->value("mcps").toInt(), 3);
    EXPECT_FALSE(platform_cell_(rows, QStringLiteral("Z")));
    EXPECT_FALSE(platform_cell_(rows, std::nullopt));
    EXPECT_TRUE(benchmarked_(rows));
    EXPECT_FALSE(benchmarked_({}));
    EXPECT_FALSE(benchmarked_({{{"platform", "A"}, {"cell", MetricsCell{}}}}));
}

TEST(PaneMetrics, CellsAndTooltips) {
    ProcessorPane pane;
    ProcessorPaneAccess m{pane};
    EXPECT_EQ(m.latency()->text(), "<b>Latency:</b> N/A");
    EXPECT_EQ(pane.selected_sample_rate(), 48000);
    pane.set_benchmarks({}, {});
    EXPECT_EQ(m.cpu()->text(), "<b>CPU:</b> N/A");
    EXPECT_EQ(m.latency()->toolTip(), "No data available for this (algorithm, sample rate) combination.");
    EXPECT_EQ(m.cpu()->toolTip(), "No data available for this (algorithm, platform, sample rate) combination.");
    EXPECT_FALSE(pane.benchmarks_btn->isEnabled());

    MetricsCell cell = worked_example();
    cell.insert({{"mcps", 12.5}, {"ram_kb", 84.0}, {"heap_kb", 10}, {"stack_kb", QVariant()}, {"text_kb", 50},
                 {"data_kb", 4}, {"bss_kb", 20}, {"retval", 1}});
    pane.set_benchmarks({{{"platform", "other"}, {"cell", cell}}}, {}, QStringLiteral("mine"));
    EXPECT_EQ(m.latency()->text(), "<b>Latency:</b> 12.0 ms");
    EXPECT_TRUE(m.latency()->toolTip().startsWith("<b>Total latency</b>"));
    EXPECT_EQ(m.cpu()->text(), "<b>CPU:</b> N/A");
    EXPECT_TRUE(pane.benchmarks_btn->isEnabled());
    pane.set_benchmarks({{{"platform", "mine"}, {"cell", cell}}}, {}, QStringLiteral("mine"));
    EXPECT_EQ(m.cpu()->text(), "<b>CPU:</b> 12.5 MCPS");
    EXPECT_EQ(m.ram()->text(), "<b>RAM:</b> 84 KiB");
    EXPECT_EQ(m.ram()->toolTip(), "<b>Total memory footprint</b><br>Heap: 10 KiB<br>Stack: N/A<br>"
                                  "Text (code): 50 KiB<br>Data: 4 KiB<br>BSS: 20 KiB");
    struct RetvalCase {
        QVariant retval;
        const char* tip;
    };
    for (const RetvalCase& c : {RetvalCase{-4, "This configuration does not fit in the memory of the selected platform."},
                                RetvalCase{0, "This configuration did not pass the benchmark on the selected platform."}}) {
        const MetricsCell failed{{"retval", c.retval}, {"latency_ms", 3.0}};
        pane.set_benchmarks({{{"platform", "mine"}, {"cell", failed}}}, {}, QStringLiteral("mine"));
        EXPECT_EQ(m.cpu()->text(), "<b>CPU:</b> N/A");
        EXPECT_EQ(m.cpu()->toolTip(), c.tip);
        EXPECT_EQ(m.ram()->toolTip(), c.tip);
    }
}

TEST(PaneMetrics, BenchmarksWindowOnePerPaneAndClosedWhenHidden) {
    ProcessorPane pane;
    ProcessorPaneAccess m{pane};
    pane.set_benchmarks({{{"platform", "A"}, {"cell", MetricsCell{{"mcps", 1}}}}}, {});
    pane.benchmarks_btn->click();
    BenchmarksWindow* first = m.benchmarks();
    ASSERT_NE(first, nullptr);
    pane.benchmarks_btn->click();
    EXPECT_EQ(m.benchmarks(), first);
    EXPECT_EQ(pane.findChildren<BenchmarksWindow*>().size(), 1);
    pane.set_benchmarks({}, {});
    EXPECT_TRUE(first->rows().isEmpty());  // an open window follows the track
    pane.set_metrics_shown(false);
    EXPECT_EQ(m.benchmarks(), nullptr);
    EXPECT_FALSE(pane.benchmarks_btn->isVisibleTo(&pane));
    EXPECT_FALSE(m.latency()->isHidden());
    ASSERT_TRUE(test::pump_until([&] { return pane.findChildren<BenchmarksWindow*>().isEmpty(); }));
    pane.set_metrics_shown(true);
    pane.set_benchmarks({{{"platform", "A"}, {"cell", MetricsCell{{"mcps", 1}}}}}, {});
    pane.benchmarks_btn->click();
    EXPECT_NE(m.benchmarks(), nullptr);  // a fresh window after the last one closed
}

TEST(PaneMetrics, PolarButtonAndWindow) {
    ProcessorPane pane;
    pane.show();
    ProcessorPaneAccess m{pane};
    pane.set_polar(std::nullopt, true);
    EXPECT_FALSE(pane.polar_btn->isVisible());
    pane.set_polar(PolarRequest{{true, std::nullopt}}, false);
    EXPECT_FALSE(pane.polar_btn->isVisible());
    EXPECT_TRUE(pane.polar_btn->isEnabled());
    pane.set_polar(PolarRequest{{true, std::nullopt}}, true);
    pane.polar_btn->click();
    ASSERT_NE(m.polar(), nullptr);
    // A mode without a measurement: the window closes, the reason (file text, shown as written) in the tooltip.
    pane.set_polar(PolarRequest{{false, QStringLiteral("<b>no IRs</b>")}}, true);
    EXPECT_EQ(m.polar(), nullptr);
    EXPECT_TRUE(pane.polar_btn->isVisible());
    EXPECT_FALSE(pane.polar_btn->isEnabled());
    EXPECT_TRUE(pane.polar_btn->toolTip().contains("&lt;b&gt;no IRs&lt;/b&gt;"));
    pane.open_polar_window();
    EXPECT_EQ(m.polar(), nullptr);
}

TEST(PaneMetrics, SettingsSummaryIsPlainText) {
    ProcessorPane pane;
    pane.set_config_visible(true);
    pane.set_settings_summary(QStringLiteral("<i>gain</i> 3 dB"));
    const auto labels = pane.findChildren<_ElidedLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->textFormat(), Qt::PlainText);
    EXPECT_TRUE(labels[0]->toolTip().contains("&lt;i&gt;"));
}

}  // namespace
}  // namespace kvr::views
