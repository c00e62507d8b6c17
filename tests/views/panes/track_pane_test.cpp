// The track pane: ids, signals for user actions only, Mode list, rate list, gain, display and forwarding,
// the monitor button face, retranslation and the analysis windows it asks its factory for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedLayout>
#include <QTest>
#include <QTranslator>

#include "pane_access.h"
#include "plot_access.h"
#include "support/pump_events.h"
#include "views/base/monitor_button.h"
#include "views/panes/track_pane.h"

namespace kvr::views {

namespace {

// Every signal of a pane, counted.
struct PaneSpies {
    explicit PaneSpies(TrackPane& pane)
        : source(&pane, &TrackPane::source_changed),
          rate(&pane, &TrackPane::sr_changed),
          gain(&pane, &TrackPane::gain_changed),
          monitor(&pane, &TrackPane::monitor_toggled),
          clicked(&pane, &TrackPane::clicked_at_time),
          right(&pane, &TrackPane::right_clicked) {}
    int total() const {
        return source.count() + rate.count() + gain.count() + monitor.count() + clicked.count() + right.count();
    }
    QSignalSpy source, rate, gain, monitor, clicked, right;
};

TEST(TrackPane, IdsDefaultsAndSilentConstruction) {
    TrackPane::next_id_ = 0;
    TrackPane first;
    TrackPane second;
    EXPECT_EQ(first.proc_id, 1);
    EXPECT_EQ(second.proc_id, 2);
    EXPECT_EQ(TrackPane::take_next_id(), 3);  // what an echo-reference pane takes
    TrackPane fourth;
    EXPECT_EQ(fourth.proc_id, 4);

    PaneSpies spies(fourth);
    ASSERT_EQ(fourth.sr_combo->count(), 3);
    EXPECT_EQ(fourth.sr_combo->itemText(0), "16 kHz");
    EXPECT_EQ(fourth.sr_combo->itemText(2), "48 kHz");
    EXPECT_EQ(fourth.selected_sample_rate(), 48000);
    EXPECT_FALSE(fourth.export_btn->isEnabled());
    EXPECT_EQ(TrackPaneAccess{fourth}.page(), 1);
    EXPECT_EQ(fourth.placeholder->text(), "(no algorithm selected)");
    EXPECT_EQ(fourth.gain_spin->minimum(), -999);
    EXPECT_EQ(fourth.gain_spin->buttonSymbols(), QAbstractSpinBox::NoButtons);
    EXPECT_EQ(fourth.selected_source(), "");
    EXPECT_EQ(spies.total(), 0);
    TrackPane ordered(QString::fromLatin1(PANE_COLORS[1].data()), {48000, 16000});
    EXPECT_EQ(ordered.sr_combo->currentText(), "16 kHz");

    // A rate row without data emits rate 0.
    fourth.sr_combo->addItem("odd");
    fourth.sr_combo->setCurrentIndex(3);
    ASSERT_EQ(spies.rate.count(), 1);
    EXPECT_EQ(spies.rate[0][0].toInt(), 4);
    EXPECT_EQ(spies.rate[0][1].toInt(), 0);
}

TEST(TrackPane, ModeListKeysVariantsAndSilentRefills) {
    TrackPane pane;
    PaneSpies spies(pane);
    const std::vector<QVariant> variants = {QVariant(), "Plugin A", "Plugin B", QVariant()};
    pane.set_options({"(None)", "Beam", "Beam", "Group \u00b7 Mode"}, QStringList{"", "Steered beam"}, true,
                     std::vector<QVariant>{QVariant(), "kitA", "kitB"}, variants, std::vector<bool>{false, true});
    EXPECT_EQ(spies.source.count(), 0);
    EXPECT_EQ(pane.option_combo->itemText(1), "Plugin A \u00b7 Beam");
    EXPECT_EQ(pane.option_combo->itemData(3, MenuGroupRole).toString(), "Group");
    EXPECT_TRUE(pane.option_combo->itemData(1, MenuGroupRole).isNull());
    EXPECT_TRUE(pane.option_combo->itemData(1, DevOnlyRole).toBool());
    EXPECT_EQ(pane.option_combo->itemData(1, DescriptionRole).toString(), "Steered beam");
    EXPECT_FALSE(pane.option_combo->itemData(2, DescriptionKeyRole).isValid());

    // A user pick emits the English key, not the shown text.
    pane.option_combo->setCurrentIndex(2);
    ASSERT_EQ(spies.source.count(), 1);
    EXPECT_EQ(spies.source[0][1].toString(), "Beam");
    EXPECT_EQ(pane.selected_variant().toString(), "Plugin B");
    EXPECT_EQ(pane.selected_hw_id().toString(), "kitB");

    // Refills: key and variant kept at their new position even without keep_selection; row 0 when gone.
    pane.set_options({"Beam", "Other", "Beam"}, std::nullopt, false, std::nullopt,
                     std::vector<QVariant>{"Plugin A", QVariant(), "Plugin B"});
    EXPECT_EQ(pane.option_combo->currentIndex(), 2);
    pane.set_options({"Beam", "Other"}, std::nullopt, false, std::nullopt, std::vector<QVariant>{"Plugin A"});
    EXPECT_EQ(pane.option_combo->currentIndex(), 0);  // only another variant, keep_selection false
    pane.set_options({"X", "Y"});
    EXPECT_EQ(pane.option_combo->currentIndex(), 0);
    EXPECT_EQ(pane.selected_source(), "X");
    pane.option_combo->blockSignals(true);
    pane.set_options({});
    EXPECT_EQ(pane.option_combo->currentIndex(), -1);
    EXPECT_FALSE(pane.option_combo->signalsBlocked());
    EXPECT_EQ(spies.source.count(), 1);

    // Selecting by key, by key and variant, by visible text; false for an unknown label.
    pane.set_options({"Beam", "Beam", "Plain"}, std::nullopt, true, std::nullopt,
                     std::vector<QVariant>{"Plugin A", "Plugin B"});
    pane.option_combo->setItemData(2, QVariant(), SourceKeyRole);
    EXPECT_TRUE(pane.set_selected_source("Beam", "Plugin B"));
    EXPECT_EQ(pane.option_combo->currentIndex(), 1);
    EXPECT_TRUE(pane.set_selected_source("Beam", "Plugin Z"));
    EXPECT_EQ(pane.option_combo->currentIndex(), 0);
    EXPECT_TRUE(pane.set_selected_source("Plain"));
    EXPECT_EQ(pane.option_combo->currentIndex(), 2);
    EXPECT_EQ(pane.selected_source(), "Plain");
    EXPECT_FALSE(pane.set_selected_source("Nothing"));
    EXPECT_EQ(pane.option_combo->currentIndex(), 2);
}

TEST(TrackPane, RatesAndGain) {
    TrackPane pane;
    PaneSpies spies(pane);
    pane.set_sample_rate_options({48000, 44100, 22050}, 44100);
    EXPECT_EQ(pane.sr_combo->itemText(0), "48 kHz");
    EXPECT_EQ(pane.sr_combo->itemText(1), "44.1 kHz");
    EXPECT_EQ(pane.sr_combo->itemText(2), "22.05 kHz");
    EXPECT_EQ(pane.selected_sample_rate(), 44100);
    EXPECT_TRUE(pane.sr_combo->isEnabled());
    pane.sr_combo->setEnabled(false);
    pane.set_sample_rate_options({48000, 44100, 22050}, 44100);  // unchanged: not even the enabled state
    EXPECT_FALSE(pane.sr_combo->isEnabled());
    pane.set_sample_rate_options({32000}, 16000);
    EXPECT_EQ(pane.selected_sample_rate(), 32000);
    EXPECT_FALSE(pane.sr_combo->isEnabled());
    EXPECT_EQ(spies.rate.count(), 0);

    pane.set_gain_db(1500);
    EXPECT_EQ(pane.selected_gain_db(), 999);
    EXPECT_EQ(spies.gain.count(), 0);
    pane.gain_spin->selectAll();
    QTest::keyClicks(pane.gain_spin, "-12");
    ASSERT_GE(spies.gain.count(), 1);
    EXPECT_EQ(spies.gain.last()[1].toInt(), -12);
    pane.monitor_btn->click();
    pane.monitor_btn->click();
    ASSERT_EQ(spies.monitor.count(), 2);
    EXPECT_TRUE(spies.monitor[0][1].toBool());
    EXPECT_FALSE(spies.monitor[1][1].toBool());

    pane.set_config_visible(true);
    pane.set_settings_summary("48 kHz \u00b7 gain 3 dB");
    EXPECT_EQ(TrackPaneAccess{pane}.summary(), "48 kHz \u00b7 gain 3 dB");
}

TEST(TrackPane, DisplayPlaceholdersExportAndViewMode) {
    TrackPane pane;
    pane.resize(900, 220);
    pane.show();
    TrackPaneAccess access{pane};
    pane.set_audio(std::nullopt, 48000);
    EXPECT_EQ(pane.placeholder->text(), "(no algorithm selected)");
    pane.set_options({"Beam"});
    pane.set_audio(std::nullopt, 48000);
    EXPECT_EQ(pane.placeholder->text(), "(processing\u2026)");
    EXPECT_EQ(access.page(), 1);
    save_grab(pane, QStringLiteral("pane_placeholder"));

    pane.set_view_mode("spectrogram");
    auto buf = samples(48000 * 4);
    for (std::size_t i = 0; i < buf->size(); ++i) (*buf)[i] = 0.3f * std::sin(0.05f * i) + 0.01f * std::sin(1.3f * i);
    for (std::int64_t valid : {48000, 96000}) {
        pane.set_audio(PlotAudio::mono(buf), 48000, valid);
        EXPECT_FALSE(pane.export_btn->isEnabled());
    }
    pane.set_audio(PlotAudio::mono(buf), 48000);
    EXPECT_TRUE(pane.export_btn->isEnabled());
    EXPECT_EQ(access.page(), 0);
    ASSERT_TRUE(wait_for_spectrogram(*pane.plot));
    EXPECT_TRUE(WaveformPlotAccess{*pane.plot}.spec_img()->visible());
    pane.show_processing();
    EXPECT_TRUE(pane.export_btn->isEnabled());
    EXPECT_EQ(pane.placeholder->text(), "(processing\u2026)");
    pane.show_waiting_for_recording();
    EXPECT_EQ(pane.placeholder->text(), "(waiting for recording\u2026)");
    EXPECT_FALSE(pane.export_btn->isEnabled());  // no audio at all: nothing to export

    pane.set_view_mode("waveform");
    // An empty buffer has nothing to export either.
    pane.set_audio(PlotAudio::mono(samples(0)), 48000);
    EXPECT_FALSE(pane.export_btn->isEnabled());
    pane.set_x_limits(0.0, 4.0);
    pane.set_audio(PlotAudio::mono(buf), 48000);
    pane.set_initial_x_range(1.0, 3.0);
    EXPECT_NEAR(pane.plot->x_range().lower, 0.96, 1e-9);
    EXPECT_NEAR(pane.plot->x_range().upper, 3.04, 1e-9);
    save_grab(pane, QStringLiteral("pane_waveform"));
}

TEST(TrackPane, TimeAxisLinks) {
    TrackPane leader;
    TrackPane follower;
    auto buf = samples(48000 * 10);
    for (TrackPane* p : {&leader, &follower}) p->set_x_limits(0.0, 10.0);
    follower.link_x_to(follower.plot);
    EXPECT_EQ(follower.plot->x_link(), nullptr);
    follower.link_x_to(leader.plot);
    follower.set_audio(PlotAudio::mono(buf), 48000);
    leader.plot->set_x_range(2.0, 4.0);
    EXPECT_EQ(follower.plot->x_range().lower, 2.0);
    follower.link_x_to(nullptr);
    follower.set_audio(PlotAudio::mono(buf), 48000);
    leader.plot->set_x_range(5.0, 6.0);
    EXPECT_EQ(follower.plot->x_range().lower, 2.0);
}

TEST(MonitorButton, FaceFromInjectedFonts) {
    int queries = 0;
    set_monitor_font_probe_({[&] {
                                 ++queries;
                                 return QStringList{};
                             },
                             [](const QString&, char32_t) { return true; }});
    EXPECT_EQ(monitor_button_text(), "L");
    set_monitor_font_probe_(
        {[&] {
             ++queries;
             return QStringList{"DejaVu Sans", "Noto Color Emoji"};
         },
         [](const QString& family, char32_t code) { return family == "Noto Color Emoji" && code == MIC_GLYPH_; }});
    EXPECT_EQ(monitor_button_text(), QString::fromUcs4(&MIC_GLYPH_, 1));
    EXPECT_EQ(monitor_button_text(), QString::fromUcs4(&MIC_GLYPH_, 1));
    EXPECT_EQ(queries, 2);  // one query per decision, then the cached face
    set_monitor_font_probe_(
        {[] { return QStringList{"DejaVu Sans"}; }, [](const QString&, char32_t) { return false; }});
    EXPECT_EQ(monitor_button_text(), "L");
}

TEST(MonitorButton, OneQueryAnswersBeforeAnyFamilyIsTried) {
    int family_queries = 0;
    int one_queries = 0;
    const auto probe_answering = [&](std::optional<bool> answer) {
        return MonitorFontProbe{[&] {
                                    ++family_queries;
                                    return QStringList{"DejaVu Sans", "Noto Color Emoji"};
                                },
                                [](const QString& family, char32_t) { return family == "Noto Color Emoji"; },
                                [&, answer](char32_t code) {
                                    ++one_queries;
                                    EXPECT_EQ(code, MIC_GLYPH_);
                                    return answer;
                                }};
    };
    const QString mic = QString::fromUcs4(&MIC_GLYPH_, 1);
    struct Case {
        std::optional<bool> answer;
        QString face;
        int family_queries;
    };
    // No answer from the one query (a failure): the families are tried, and the emoji family has the glyph.
    for (const Case& c : {Case{true, mic, 0}, Case{false, "L", 0}, Case{std::nullopt, mic, 1}}) {
        family_queries = one_queries = 0;
        set_monitor_font_probe_(probe_answering(c.answer));
        EXPECT_EQ(monitor_button_text(), c.face);
        EXPECT_EQ(monitor_button_text(), c.face);
        EXPECT_EQ(one_queries, 1);  // cached after the first decision
        EXPECT_EQ(family_queries, c.family_queries);
    }
    // Later panes take a face from a probe that holds nothing of this test.
    set_monitor_font_probe_({[] { return QStringList{}; }, [](const QString&, char32_t) { return false; }});
}

TEST(MonitorButton, SystemQueryAnswersAsTheFamilyScan) {
    // Code points most machines cover, the microphone, and one no font covers (a private-use one).
    for (const char32_t code : {U'A', U'\u00e9', MIC_GLYPH_, U'\U0010FFFD'}) {
        const std::optional<bool> one_query = system_font_covers_(code);
#if defined(__linux__)
        ASSERT_TRUE(one_query.has_value()) << "code point " << static_cast<unsigned>(code);
#endif
        if (one_query) {
            EXPECT_EQ(*one_query, system_family_scan_covers_(code)) << static_cast<unsigned>(code);
        }
    }
}

TEST(TrackPane, LanguageChangeRetextsCaptionsAndModeRows) {
    TrackPane pane;
    pane.set_options({"(None)", "Beam"}, QStringList{"", "Steered beam"}, true, std::nullopt,
                     std::vector<QVariant>{QVariant(), "Plugin A"});
    pane.option_combo->addItem("No key");
    pane.set_audio(std::nullopt, 48000);
    EXPECT_EQ(pane.placeholder->text(), "(no algorithm selected)");
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(QStringLiteral(KVR_PANE_QM)));
    QCoreApplication::installTranslator(&catalogue);
    QApplication::processEvents();
    EXPECT_EQ(TrackPaneAccess{pane}.algo_caption(), "Modus:");
    EXPECT_EQ(pane.export_btn->toolTip(), "Die Ausgabe dieser Spur als .wav neben der Quelldatei speichern.");
    EXPECT_EQ(pane.option_combo->itemText(0), "(Keiner)");
    EXPECT_EQ(pane.option_combo->itemText(1), "Plugin A \u00b7 Beam");  // mode names have no entries
    EXPECT_EQ(pane.option_combo->itemData(1, DescriptionRole).toString(), "Gelenkter Strahl");
    EXPECT_EQ(pane.option_combo->itemText(2), "No key");
    EXPECT_EQ(pane.placeholder->text(), "(no algorithm selected)");  // written when shown, not retranslated
    EXPECT_EQ(pane.selected_source(), "(None)");
    QCoreApplication::removeTranslator(&catalogue);
    QApplication::processEvents();
    EXPECT_EQ(TrackPaneAccess{pane}.algo_caption(), "Mode:");
    EXPECT_EQ(pane.option_combo->itemText(0), "(None)");
}

// A window factory that makes plain dialogs and records what the pane asks of it.
struct RecordingWindows : TrackWindowFactory {
    mutable int benchmarks_made = 0;
    mutable int polar_made = 0;
    mutable std::vector<std::string> benchmark_fills;  // the first row's platform of each fill ("" when none)
    mutable std::vector<int> polar_requests;           // the request each offer carried
    QDialog* make_benchmarks_window(QWidget* pane) const override {
        ++benchmarks_made;
        return new QDialog(pane);
    }
    void set_benchmarks(QDialog&, const std::vector<ComparisonRow>& rows, const QVariantMap&) const override {
        benchmark_fills.push_back(rows.empty() ? std::string() : rows.front().platform);
    }
    QDialog* make_polar_window(QWidget* pane) const override {
        ++polar_made;
        return new QDialog(pane);
    }
    void set_polar_request(QDialog&, const PolarOffer& offer) const override {
        polar_requests.push_back(std::any_cast<int>(offer.request));
    }
};

ComparisonRow platform_row(const std::string& platform) {
    ComparisonRow row;
    row.platform = platform;
    row.cell = MetricsCell{};
    return row;
}

TEST(TrackPane, AnalysisWindowsComeFromTheFactoryAndFollowTheTrack) {
    auto windows = std::make_shared<RecordingWindows>();
    TrackPane pane(default_pane_color(), {}, windows);
    pane.show();
    pane.set_benchmarks({platform_row("A")}, {});
    EXPECT_TRUE(windows->benchmark_fills.empty());  // nothing asked before the window opens
    pane.benchmarks_btn->click();
    pane.benchmarks_btn->click();
    EXPECT_EQ(windows->benchmarks_made, 1);
    ASSERT_EQ(pane.findChildren<QDialog*>().size(), 1);
    EXPECT_TRUE(pane.findChildren<QDialog*>().front()->isVisible());
    pane.set_benchmarks({platform_row("B")}, {});
    EXPECT_EQ(windows->benchmark_fills, (std::vector<std::string>{"A", "B"}));

    pane.set_polar(PolarOffer{true, {}, 7}, true);
    EXPECT_TRUE(windows->polar_requests.empty());
    pane.polar_btn->click();
    EXPECT_EQ(windows->polar_made, 1);
    EXPECT_TRUE(windows->polar_requests.empty());  // a new window is shown and fed on the next turn
    ASSERT_TRUE(test::pump_until([&] { return !windows->polar_requests.empty(); }));
    pane.set_polar(PolarOffer{true, {}, 8}, true);  // an open window follows the track
    EXPECT_EQ(windows->polar_requests, (std::vector<int>{7, 8}));
    // An offer that does not run closes the window and is never handed on; the next one that runs opens anew.
    pane.set_polar(PolarOffer{false, [] { return QString("no IRs"); }, 9}, true);
    pane.polar_btn->click();
    ASSERT_TRUE(test::pump_until([&] { return pane.findChildren<QDialog*>().size() == 1; }));
    pane.set_polar(PolarOffer{true, {}, 10}, true);
    pane.polar_btn->click();
    EXPECT_EQ(windows->polar_made, 2);
    ASSERT_TRUE(test::pump_until([&] { return windows->polar_requests.size() == 3; }));
    EXPECT_EQ(windows->polar_requests, (std::vector<int>{7, 8, 10}));
}

TEST(TrackPane, WithoutAWindowFactoryTheButtonsOpenNothing) {
    TrackPane pane;
    pane.show();
    pane.set_benchmarks({platform_row("A")}, {});
    pane.set_polar(PolarOffer{true, {}, {}}, true);
    EXPECT_TRUE(pane.benchmarks_btn->isEnabled());
    EXPECT_TRUE(pane.polar_btn->isEnabled());
    pane.benchmarks_btn->click();
    pane.polar_btn->click();
    pane.set_benchmarks({}, {});
    pane.set_polar(PolarOffer{true, {}, {}}, true);
    EXPECT_TRUE(pane.findChildren<QDialog*>().isEmpty());
}

}  // namespace
}  // namespace kvr::views
