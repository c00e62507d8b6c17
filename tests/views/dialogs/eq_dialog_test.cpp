// The EQ editor and its parameter button: the default EQ at 48 kHz, the frequency clamp and ticks at 16 kHz,
// rows enabled by the active count, gains greyed by the type, the y-range rule, Flat, Cancel, the clipboard
// and the button's summaries.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

#include "views/dialogs/eq_dialog.h"
#include "views/plot/plot_base.h"
#include "views/base/views_module.h"

namespace kvr::views {
namespace {

namespace ed = eq_design;

std::vector<double> values_of(QCPGraph* curve) {
    std::vector<double> out;
    for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it) out.push_back(it->value);
    return out;
}

QStringList tick_labels(const EqDialog& d) {
    auto ticker = d.plot->xAxis->ticker().dynamicCast<QCPAxisTickerText>();
    return ticker ? QStringList(ticker->ticks().values()) : QStringList();
}

// Runs `act` on the next modal EqDialog once it shows, then lets `accept` decide how it closes.
void on_next_editor(std::function<void(EqDialog&)> act, bool accept) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, accept] {
        auto* editor = qobject_cast<EqDialog*>(QApplication::activeModalWidget());
        if (!editor) return;
        timer->stop();
        timer->deleteLater();
        act(*editor);
        accept ? editor->accept() : editor->reject();
    });
    timer->start();
}

TEST(EqDialog, TheDefaultEqAt48kHz) {
    set_up_module();
    EqDialog d(std::nullopt, 48000);
    EXPECT_EQ(d.windowTitle(), "EQ");
    const double freqs[] = {31.5, 63.0, 125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0, 16000.0};
    ASSERT_EQ(d.rows_.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        const auto& row = d.rows_[i];
        EXPECT_EQ(row.number->text(), QString::number(i + 1));
        EXPECT_EQ(row.type->currentText(), "Peaking");
        EXPECT_EQ(row.type->count(), 7);
        EXPECT_EQ(row.freq->value(), freqs[i]);
        EXPECT_EQ(row.gain->value(), 0.0);
        EXPECT_EQ(row.q->text(), "1.410");
        for (QWidget* w :
             {static_cast<QWidget*>(row.number), static_cast<QWidget*>(row.type), static_cast<QWidget*>(row.freq),
              static_cast<QWidget*>(row.gain), static_cast<QWidget*>(row.q)})
            EXPECT_FALSE(w->isEnabled());
        EXPECT_TRUE(d.stage_curves_[i]->data()->isEmpty());
    }
    EXPECT_EQ(d.master_spin->value(), 0.0);
    EXPECT_EQ(d.master_spin->suffix(), " dB");
    EXPECT_EQ(d.count_spin->value(), 0);
    EXPECT_EQ(d.rows_[0].freq->maximum(), 23520.0);
    const std::vector<double> total = values_of(d.total_curve_);
    ASSERT_EQ(total.size(), 600u);
    EXPECT_TRUE(std::all_of(total.begin(), total.end(), [](double v) { return v == 0.0; }));
    EXPECT_EQ(d.plot->yAxis->range(), QCPRange(-12.0, 12.0));
    EXPECT_EQ(d.freqs_.front(), 20.0);
    EXPECT_EQ(d.freqs_.back(), 23520.0);
    EXPECT_EQ(d.plot->xAxis->scaleType(), QCPAxis::stLogarithmic);
    EXPECT_EQ(tick_labels(d), (QStringList{"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"}));
    EXPECT_EQ(d.plot->interactions(), QCP::Interactions());
    EXPECT_EQ(d.plot->graphCount(), 11);
    EXPECT_EQ(d.plot->graph(10), d.total_curve_);  // drawn last
    EXPECT_EQ(d.total_curve_->pen(), QPen(QColor("#4ea1ff"), 2, Qt::SolidLine));
    EXPECT_EQ(d.stage_curves_[0]->pen(), QPen(QColor("#888888"), 1, Qt::DashLine));
    d.show();
    const QImage image = d.plot->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor("#1e1e1e"));
    d.grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/eq_dialog_default.png"));
    const QColor grid = d.plot->xAxis->grid()->pen().color();
    EXPECT_EQ(grid.rgb(), QColor("#cccccc").rgb());
    EXPECT_NEAR(grid.alphaF(), 0.15, 1e-4);
    EXPECT_EQ(d.result_eq(), std::nullopt);
}

TEST(EqDialog, At16kHzTheFrequenciesClampTo7840AndTheLastTickIs5k) {
    EqDialog d(ed::Eq{}, 16000);
    EXPECT_EQ(d.rows_[0].freq->maximum(), 7840.0);
    EXPECT_EQ(d.rows_[8].freq->value(), 7840.0);
    EXPECT_EQ(d.rows_[9].freq->value(), 7840.0);
    EXPECT_EQ(d.eq_.stages[8].freq_hz, 7840.0);
    EXPECT_EQ(d.eq_.stages[9].freq_hz, 7840.0);
    EXPECT_EQ(d.freqs_.back(), 7840.0);
    EXPECT_EQ(tick_labels(d).back(), "5k");
    d.count_spin->setValue(10);
    ASSERT_TRUE(d.result_eq());
    EXPECT_EQ(d.result_eq()->stages[9].freq_hz, 7840.0);
    EXPECT_EQ(EqDialog(std::nullopt, 0).sr_, 48000);
}

TEST(EqDialog, RowsFollowTheActiveCountAndTheType) {
    EqDialog d(std::nullopt, 48000);
    d.rows_[1].type->setCurrentIndex(d.rows_[1].type->findData("lowshelf"));
    d.rows_[2].type->setCurrentIndex(d.rows_[2].type->findData("notch"));
    d.rows_[0].gain->setValue(6.0);
    d.count_spin->setValue(3);
    for (std::size_t i = 0; i < 10; ++i) {
        const bool on = i < 3;
        EXPECT_EQ(d.rows_[i].type->isEnabled(), on) << i;
        EXPECT_EQ(d.rows_[i].freq->isEnabled(), on) << i;
        EXPECT_EQ(d.rows_[i].q->isEnabled(), on) << i;
        EXPECT_EQ(d.rows_[i].gain->isEnabled(), on && i != 2) << i;  // a notch has no gain
        EXPECT_EQ(d.stage_curves_[i]->data()->isEmpty(), !on) << i;
    }
    // Low-pass greys the gain; its value stays in the Eq.
    d.rows_[0].type->setCurrentIndex(d.rows_[0].type->findData("lowpass"));
    EXPECT_FALSE(d.rows_[0].gain->isEnabled());
    EXPECT_EQ(d.eq_.stages[0].kind, "lowpass");
    EXPECT_EQ(d.eq_.stages[0].gain_db, 6.0);
    d.count_spin->setValue(10);
    for (const auto& row : d.rows_) EXPECT_TRUE(row.freq->isEnabled());
}

TEST(EqDialog, TheYRangeFollowsTheTotalWithinItsLimits) {
    EqDialog d(std::nullopt, 48000);
    d.master_spin->setValue(3.0);
    const std::vector<double> total = values_of(d.total_curve_);
    EXPECT_NEAR(total.front(), 3.0, 1e-4);
    EXPECT_EQ(d.plot->yAxis->range(), QCPRange(-12.0, 12.0));
    ASSERT_TRUE(d.result_eq());
    // A low-pass at 100 Hz falls far below -36 dB: the bottom stops there.
    d.rows_[0].type->setCurrentIndex(d.rows_[0].type->findData("lowpass"));
    d.rows_[0].freq->setValue(100.0);
    d.count_spin->setValue(1);
    const std::vector<double> notched = values_of(d.total_curve_);
    ASSERT_LT(*std::min_element(notched.begin(), notched.end()), -37.0);
    EXPECT_EQ(d.plot->yAxis->range().lower, -36.0);
    // A high boost: the top is 1 dB above the total's peak, no ceiling.
    d.load(ed::Eq{{{"peaking", 1000.0, 24.0, 1.0}, {"peaking", 1000.0, 3.0, 1.0}}, 2, 3.0});
    const std::vector<double> boosted = values_of(d.total_curve_);
    const double peak = *std::max_element(boosted.begin(), boosted.end());
    ASSERT_GT(peak, 29.0);
    EXPECT_EQ(d.plot->yAxis->range().upper, peak + 1.0);
    EXPECT_EQ(d.plot->yAxis->range().lower, -12.0);
}

TEST(EqDialog, FlatKeepsTheStagesButTurnsEverythingOff) {
    ed::Eq eq;
    eq.n_active = 2;
    eq.master_db = -4.0;
    eq.stages[0].gain_db = 5.0;
    EqDialog d(eq, 48000);
    ASSERT_TRUE(d.result_eq());
    d.set_flat();
    EXPECT_EQ(d.count_spin->value(), 0);
    EXPECT_EQ(d.master_spin->value(), 0.0);
    EXPECT_EQ(d.rows_[0].gain->value(), 5.0);
    EXPECT_FALSE(d.rows_[0].gain->isEnabled());
    EXPECT_EQ(d.result_eq(), std::nullopt);
    // Stages edited with nothing active and no master gain are flat as well.
    d.rows_[3].gain->setValue(9.0);
    EXPECT_EQ(d.result_eq(), std::nullopt);
}

TEST(EqDialog, AnUnknownTypeShowsAsPeaking) {
    ed::Eq eq;
    eq.stages[0].kind = "allpass";
    EqDialog d(eq, 48000);
    EXPECT_EQ(d.rows_[0].type->currentText(), "Peaking");
    EXPECT_EQ(d.read().stages[0].kind, "peaking");
}

TEST(EqParamButton, SummariesClipboardAndCancel) {
    set_up_module();  // the program's dark plot look, for the screenshot
    const plugin_params::ParamValue bytes = plugin_params::Bytes{1, 2, 3};
    EqParamButton button(bytes, [] { return 48000; });
    EXPECT_EQ(button.value(), std::nullopt);
    EXPECT_EQ(button.text(), "Off - Edit...");

    // One peaking stage at 1 kHz, +3 dB, Q 1.4, master -2 dB: copied, then accepted.
    QString clipboard;
    on_next_editor(
        [&](EqDialog& e) {
            e.rows_[0].gain->setValue(3.0);
            e.rows_[0].q->setValue(1.4);
            e.rows_[0].freq->setValue(1000.0);
            e.count_spin->setValue(1);
            e.master_spin->setValue(-2.0);
            e.copy_coefficients();
            clipboard = QApplication::clipboard()->text();
            e.grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/eq_dialog.png"));
        },
        true);
    button.edit();
    EXPECT_EQ(clipboard.section('\n', 0, 0), "/* 1 stage(s), master -2 dB, at 48000 Hz */");
    EXPECT_EQ(clipboard.toStdString(), ed::c_array(*button.value(), 48000));
    EXPECT_EQ(button.text(), "1 stage, -2 dB - Edit...");

    // Cancel after edits changes nothing.
    on_next_editor([](EqDialog& e) { e.master_spin->setValue(7.0); }, false);
    button.edit();
    EXPECT_EQ(button.text(), "1 stage, -2 dB - Edit...");
    EXPECT_EQ(button.value()->master_db, -2.0);

    // Master only, at the rate of the moment.
    int rate = 16000;
    EqParamButton master(std::monostate{}, [&] { return rate; });
    int seen_rate = 0;
    on_next_editor(
        [&](EqDialog& e) {
            seen_rate = e.sr_;
            e.master_spin->setValue(3.0);
        },
        true);
    master.edit();
    EXPECT_EQ(seen_rate, 16000);
    EXPECT_EQ(master.text(), "+3 dB - Edit...");
    master.set_value(std::monostate{});
    EXPECT_EQ(master.text(), "Off - Edit...");
    EXPECT_EQ(master.value(), std::nullopt);
}

}  // namespace
}  // namespace kvr::views
