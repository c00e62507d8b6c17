// The metric cells of a track pane: Latency tooltip, platform and benchmarked rules, cells and tooltips, the
// Benchmarks and polar-pattern windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>

#include "benchmarks/benchmark_platforms.h"
#include "benchmarks/benchmarks.h"
#include "benchmarks/vantrel_metrics.h"
#include "pane_access.h"
#include "support/diagnostic_lines.h"
#include "support/pump_events.h"
#include "support/temp_dir.h"
#include "views/panes/track_metrics.h"
#include "views/panes/track_metrics_internal.h"
#include "views/panes/track_pane.h"
#include "views/windows/analysis_window_factory.h"

namespace kvr::views {

namespace {

MetricsCell worked_example() {
    MetricsCell cell;
    cell.buffering_ms = cell.processing_ms = 256 * 1000.0 / 48000;
    cell.frame_size_samples = cell.processing_samples = 256;
    cell.algorithmic_ms = 64 * 1000.0 / 48000;
    cell.algorithmic_latency_samples = 64;
    cell.latency_ms = 12.0;
    cell.latency_samples = 576;
    return cell;
}

MetricsCell mcps_cell(double mcps) {
    MetricsCell cell;
    cell.mcps = mcps;
    return cell;
}

// A polar request whose entry runs (a measurement id and file) or is skipped for `reason`.
polar_pattern::PolarRequest polar_request(bool runs, std::optional<std::string> reason = std::nullopt) {
    polar_pattern::PolarRequest r;
    r.vantrel = "Kit";
    r.mode = "Mode";
    r.out_sr = 16000;
    if (runs) {
        r.entry.measurement_id = 1;
        r.entry.file = "/nonexistent/1.npz";
    }
    r.entry.skipped_reason = std::move(reason);
    return r;
}

ComparisonRow bench_row(const std::string& platform, std::optional<MetricsCell> cell) {
    ComparisonRow row;
    row.platform = platform;
    row.cell = std::move(cell);
    return row;
}

TEST(LatencyTooltip, WorkedExampleAndMissingValues) {
    EXPECT_EQ(latency_tooltip(worked_example()),
              "<b>Total latency</b><br>Input buffering: 5.33 ms (256 samples)<br>Processing: 5.33 ms (256 samples)"
              "<br>Algorithmic: 1.33 ms (64 samples)<br>Total: 12.0 ms (576 samples)");
    EXPECT_EQ(_lat(5.0, 511), "5.00 ms (511 samples)");
    EXPECT_EQ(_lat(5.0, std::nullopt), "N/A");
    EXPECT_EQ(_lat(std::nullopt, 12), "N/A");
    EXPECT_EQ(latency_tooltip({}),
              "<b>Total latency</b><br>Input buffering: N/A<br>Processing: N/A<br>"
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
    const std::vector<ComparisonRow> rows = {bench_row("A", std::nullopt), bench_row("B", mcps_cell(3)),
                                             bench_row("B", mcps_cell(4))};
    EXPECT_FALSE(platform_cell_(rows, QStringLiteral("A")));
    EXPECT_EQ(platform_cell_(rows, QStringLiteral("B"))->mcps, 3.0);
    EXPECT_FALSE(platform_cell_(rows, QStringLiteral("Z")));
    EXPECT_FALSE(platform_cell_(rows, std::nullopt));
    EXPECT_TRUE(benchmarked_(rows));
    EXPECT_FALSE(benchmarked_({}));
    EXPECT_FALSE(benchmarked_({bench_row("A", std::nullopt), bench_row("B", std::nullopt)}));
}

TEST(PaneMetrics, CellsAndTooltips) {
    TrackPane pane;
    TrackPaneAccess m{pane};
    EXPECT_EQ(m.latency()->text(), "<b>Latency:</b> N/A");
    EXPECT_EQ(pane.selected_sample_rate(), 48000);
    pane.set_benchmarks({}, {});
    EXPECT_EQ(m.cpu()->text(), "<b>CPU:</b> N/A");
    EXPECT_EQ(m.latency()->toolTip(), "No data available for this (algorithm, sample rate) combination.");
    EXPECT_EQ(m.cpu()->toolTip(), "No data available for this (algorithm, platform, sample rate) combination.");
    EXPECT_FALSE(pane.benchmarks_btn->isEnabled());

    MetricsCell cell = worked_example();
    cell.mcps = 12.5;
    cell.ram_kb = 84;
    cell.heap_kb = 10;
    cell.text_kb = 50;
    cell.data_kb = 4;
    cell.bss_kb = 20;
    cell.retval = 1;
    pane.set_benchmarks({bench_row("other", cell)}, {}, QStringLiteral("mine"));
    EXPECT_EQ(m.latency()->text(), "<b>Latency:</b> 12.0 ms");
    EXPECT_TRUE(m.latency()->toolTip().startsWith("<b>Total latency</b>"));
    EXPECT_EQ(m.cpu()->text(), "<b>CPU:</b> N/A");
    EXPECT_TRUE(pane.benchmarks_btn->isEnabled());
    pane.set_benchmarks({bench_row("mine", cell)}, {}, QStringLiteral("mine"));
    EXPECT_EQ(m.cpu()->text(), "<b>CPU:</b> 12.5 MCPS");
    EXPECT_EQ(m.ram()->text(), "<b>RAM:</b> 84 KiB");
    EXPECT_EQ(m.ram()->toolTip(),
              "<b>Total memory footprint</b><br>Heap: 10 KiB<br>Stack: N/A<br>"
              "Text (code): 50 KiB<br>Data: 4 KiB<br>BSS: 20 KiB");
    struct RetvalCase {
        std::int64_t retval;
        const char* tip;
    };
    const char* no_fit = "This configuration does not fit in the memory of the selected platform.";
    const char* failed_run = "This configuration did not pass the benchmark on the selected platform.";
    for (const RetvalCase& c : {RetvalCase{-3, no_fit}, RetvalCase{-4, no_fit}, RetvalCase{-5, no_fit},
                                RetvalCase{-1, failed_run}, RetvalCase{0, failed_run}}) {
        MetricsCell failed;
        failed.retval = c.retval;
        failed.latency_ms = 3.0;
        pane.set_benchmarks({bench_row("mine", failed)}, {}, QStringLiteral("mine"));
        EXPECT_EQ(m.cpu()->text(), "<b>CPU:</b> N/A");
        EXPECT_EQ(m.cpu()->toolTip(), c.tip);
        EXPECT_EQ(m.ram()->toolTip(), c.tip);
    }
}

TEST(PaneMetrics, BenchmarksWindowOnePerPaneAndClosedWhenHidden) {
    TrackPane pane(default_pane_color(), {}, analysis_window_factory());
    TrackPaneAccess m{pane};
    pane.set_benchmarks({bench_row("A", mcps_cell(1))}, {});
    pane.benchmarks_btn->click();
    BenchmarksWindow* first = m.benchmarks();
    ASSERT_NE(first, nullptr);
    pane.benchmarks_btn->click();
    EXPECT_EQ(m.benchmarks(), first);
    EXPECT_EQ(pane.findChildren<BenchmarksWindow*>().size(), 1);
    pane.set_benchmarks({}, {});
    EXPECT_TRUE(first->rows().empty());  // an open window follows the track
    pane.set_metrics_shown(false);
    EXPECT_EQ(m.benchmarks(), nullptr);
    EXPECT_FALSE(pane.benchmarks_btn->isVisibleTo(&pane));
    EXPECT_FALSE(m.latency()->isHidden());
    ASSERT_TRUE(test::pump_until([&] { return pane.findChildren<BenchmarksWindow*>().isEmpty(); }));
    pane.set_metrics_shown(true);
    pane.set_benchmarks({bench_row("A", mcps_cell(1))}, {});
    pane.benchmarks_btn->click();
    EXPECT_NE(m.benchmarks(), nullptr);  // a fresh window after the last one closed
}

TEST(PaneMetrics, PolarButtonAndWindow) {
    TrackPane pane(default_pane_color(), {}, analysis_window_factory());
    pane.show();
    TrackPaneAccess m{pane};
    pane.set_polar(std::nullopt, true);
    EXPECT_FALSE(pane.polar_btn->isVisible());
    pane.set_polar(polar_offer(polar_request(true)), false);
    EXPECT_FALSE(pane.polar_btn->isVisible());
    EXPECT_TRUE(pane.polar_btn->isEnabled());
    pane.set_polar(polar_offer(polar_request(true)), true);
    pane.polar_btn->click();
    ASSERT_NE(m.polar(), nullptr);
    // A mode without a measurement: the window closes, and the tooltip says why in the reason's kind, never in the
    // index's own words; a reason of no known kind names none.
    pane.set_polar(polar_offer(polar_request(false, "<b>no IRs</b>")), true);
    EXPECT_EQ(m.polar(), nullptr);
    EXPECT_TRUE(pane.polar_btn->isVisible());
    EXPECT_FALSE(pane.polar_btn->isEnabled());
    EXPECT_EQ(pane.polar_btn->toolTip(), "No polar pattern for this mode.");
    pane.open_polar_window();
    EXPECT_EQ(m.polar(), nullptr);
    const struct {
        std::optional<std::string> reason;
        QString tip;
    } cases[] = {
        {"Control signal, not audio", "No polar pattern for this mode: A control signal, not audio"},
        {" Steers toward the talker: no fixed pattern to measure\n",
         "No polar pattern for this mode: It steers toward the talker: no fixed pattern to measure"},
        {"AI cannot be turned off here",
         "No polar pattern for this mode: The AI denoiser cannot be turned off in the reference run of this mode"},
        {std::nullopt, "No polar pattern for this mode."},
    };
    for (const auto& c : cases) {
        pane.set_polar(polar_offer(polar_request(false, c.reason)), true);
        EXPECT_EQ(pane.polar_btn->toolTip(), c.tip) << c.reason.value_or("none");
    }
    // Said again in the new language: the pane's sentence and the window's phrase of the kind.
    pane.set_polar(polar_offer(polar_request(false, "No turntable measurement of the modules")), true);
    PrefixTranslator panes("ProcessorPane");
    PrefixTranslator windows("PolarPatternWindow");
    QCoreApplication::installTranslator(&panes);
    QCoreApplication::installTranslator(&windows);
    ASSERT_TRUE(test::pump_until([&] { return pane.polar_btn->toolTip().startsWith("T:"); }));
    EXPECT_EQ(pane.polar_btn->toolTip(),
              "T:No polar pattern for this mode: T:The modules were not measured on the turntable");
    QCoreApplication::removeTranslator(&windows);
    QCoreApplication::removeTranslator(&panes);
    ASSERT_TRUE(test::pump_until([&] { return !pane.polar_btn->toolTip().startsWith("T:"); }));
}

TEST(PaneMetrics, SettingsSummaryIsPlainText) {
    TrackPane pane;
    pane.set_config_visible(true);
    pane.set_settings_summary(QStringLiteral("<i>gain</i> 3 dB"));
    const auto labels = pane.findChildren<ElidedLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->textFormat(), Qt::PlainText);
    EXPECT_TRUE(labels[0]->toolTip().contains("&lt;i&gt;"));
}

// At the window's least width the line keeps a readable start (about a dozen characters, then the ellipsis) and
// its tooltip holds the whole line; a short line keeps its whole width.
TEST(PaneMetrics, SettingsLineKeepsAReadableMinimumElidedWithItsTooltip) {
    ElidedLabel label;
    const QString line = QStringLiteral("Sample Rate: 48000 \u00b7 Output EQ: Off \u00b7 AGC: Off \u00b7 Beam: Wide");
    label.set_full_text(line);
    const QFontMetrics metrics(label.font());
    const int readable =
        metrics.averageCharWidth() * ElidedLabel::READABLE_CHARS + metrics.horizontalAdvance(QChar(0x2026));
    EXPECT_EQ(label.minimumSizeHint().width(), readable);
    label.resize(label.minimumSizeHint());
    label.show();
    ASSERT_TRUE(test::pump_until([&] { return label.text() != line; }));
    EXPECT_TRUE(label.text().startsWith(QStringLiteral("Sample"))) << label.text().toStdString();
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026))) << label.text().toStdString();
    EXPECT_TRUE(label.toolTip().contains(QStringLiteral("Beam: Wide"))) << "the whole line";
    label.set_full_text(QStringLiteral("48 kHz"));
    EXPECT_EQ(label.minimumSizeHint().width(), metrics.horizontalAdvance(QStringLiteral("48 kHz")));
}

// The shipped report and platform list, loaded for the test's lifetime; the store is emptied afterwards.
class ShippedReport : public ::testing::Test {
protected:
    ShippedReport() {
        benchmarks::initialise(benchmarks::Locations{std::nullopt, KVR_TEST_SOURCE_DIR}, false);
        vantrel_metrics::initialise(false);
    }
    ~ShippedReport() override { benchmarks::initialise(benchmarks::Locations{std::nullopt, empty_.path()}, false); }

    test::DiagnosticLines lines_;
    test::TempDir empty_;
};

// A track's cells for rows of the shipped report, as the main window hands them over: the configuration's
// latency whatever the platform, cost figures only where that platform ran it, "N/A" where it did not.
TEST_F(ShippedReport, TrackCellsShowTheReportsFigures) {
    struct Case {
        const char* kit;
        const char* mode;
        benchmarks::Params params;
        int rate_hz;
        const char* platform;
        const char* latency;
        const char* cpu;
        const char* ram;
        bool benchmarked;
    };
    const Case cases[] = {
        // 256 + 256 + 128 samples at 48 kHz; 256 + 6 + 393 + 2 + 64 KiB (each segment rounded up).
        {"XYZ + Omni Vantrel (Pellavine)",
         "Nonlinear Fixed",
         {{"AI", "Small"}},
         48000,
         "i.MX 8M Plus",
         "13.3 ms",
         "41.5 MCPS",
         "721 KiB",
         true},
        {"XYZ + Omni Vantrel (Pellavine)",
         "Nonlinear Fixed",
         {{"AI", "Off"}},
         48000,
         "i.MX 8M Plus",
         "12.0 ms",
         "6.2 MCPS",
         "31 KiB",
         true},
        // Not benchmarked on that platform: the latency stays, the cost figures read N/A.
        {"XYZ + Omni Vantrel (Pellavine)",
         "Nonlinear Fixed",
         {{"AI", "Small"}},
         48000,
         "STM32H743",
         "13.3 ms",
         "N/A",
         "N/A",
         true},
        {"XYZ + Omni Vantrel (Pellavine)",
         "Linear Fixed",
         {},
         16000,
         "STM32H743",
         "16.0 ms",
         "1.3 MCPS",
         "15 KiB",
         true},
        // A run that did not fit (RetVal -3): no cost figures; the configuration passed elsewhere.
        {"Boom Headset Vantrel (Corvane)",
         "Long Boom \u00B7 Adaptive",
         {{"AI", "Off"}},
         16000,
         "K210",
         "18.0 ms",
         "N/A",
         "N/A",
         true},
        {"Boom Headset Vantrel (Corvane)",
         "Long Boom \u00B7 Adaptive",
         {{"AI", "Off"}},
         16000,
         "STM32H743",
         "18.0 ms",
         "5.1 MCPS",
         "21 KiB",
         true},
        {"Tabletop Vantrel (Orv)",
         "Voice",
         {{"Pattern", "Cardioid"}, {"AGC", "On"}},
         16000,
         "HiFi4 DSP",
         "16.0 ms",
         "2.4 MCPS",
         "13 KiB",
         true},
        // A mode at a rate nobody benchmarked.
        {"Tabletop Vantrel (Orv)", "Omni", {{"AGC", "Off"}}, 48000, "HiFi4 DSP", "N/A", "N/A", "N/A", false},
    };
    TrackPane pane;
    TrackPaneAccess m{pane};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " @ " + c.platform);
        const auto rows = vantrel_metrics::compare(std::string(c.kit), std::string(c.mode), c.params, c.rate_hz);
        EXPECT_EQ(rows.size(), benchmarks::chipsets().size());
        pane.set_benchmarks(rows, {}, QString::fromUtf8(c.platform));
        EXPECT_EQ(m.latency()->text(), QStringLiteral("<b>Latency:</b> ") + c.latency);
        EXPECT_EQ(m.cpu()->text(), QStringLiteral("<b>CPU:</b> ") + c.cpu);
        EXPECT_EQ(m.ram()->text(), QStringLiteral("<b>RAM:</b> ") + c.ram);
        EXPECT_EQ(pane.benchmarks_btn->isEnabled(), c.benchmarked);
    }
}

}  // namespace
}  // namespace kvr::views
