// The DoA window's shell: the view settings it starts from and hands out, the exclusive mode boxes, switches
// that reopen a running estimator once and notify once, and each start failure's status line.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QTimer>
#include <QTranslator>

#include <stdexcept>

#include "doa_window_support.h"
#include "support/diagnostic_lines.h"
#include "support/pump_events.h"
#include "views/selector/cascading_combo.h"
#include "views/doa_sphere/doa_sphere_widget.h"

namespace kvr::views::test {
namespace {

using Json = nlohmann::ordered_json;

struct Notes {
    std::vector<Json> seen;
    DoaWindow::ViewChangeCallback callback() {
        return [this](const Json& s) { seen.push_back(s); };
    }
};

Json settings(const char* algorithm, bool three_d) { return Json{{"algorithm", algorithm}, {"three_d", three_d}}; }

TEST(DoaWindowShell, BuiltWindowStartsNothingAndShowsItsTexts) {
    auto control = std::make_shared<ScriptControl>();
    BrokerRig rig;
    DoaWindow w(nullptr, raw_provider(), 0, 1, 2, 3, nullptr, &rig.broker, nullptr, {}, scripted_factory(control));
    EXPECT_EQ(w.windowTitle(), "DoA");
    EXPECT_TRUE(w.windowFlags() & Qt::Window);
    EXPECT_EQ(w.status_label_->text(), "Opening mic…");
    EXPECT_TRUE(w.status_label_->isHidden());
    EXPECT_EQ(w.readout_->text(), "Azimuth: —    Elevation: —");
    EXPECT_EQ(w.timer_->interval(), 16);
    EXPECT_FALSE(w.timer_->isActive());
    EXPECT_EQ(w.queue_capacity_, 150u);
    EXPECT_EQ(rig.broker.n_subscribers(), 0);
    EXPECT_EQ(control->built.load(), 0);
    EXPECT_EQ(w.algo_combo_->itemText(0), "Standard (4-mic)");
    EXPECT_EQ(w.algo_combo_->itemText(1), "Light (3-mic)");
    EXPECT_TRUE(w.mode_group_->exclusive());
    EXPECT_EQ(w.channels_, (std::array<int, 4>{0, 1, 2, 3}));
}

TEST(DoaWindowShell, ViewSettingsTable) {
    const struct {
        Json view_settings;
        int row;
        bool three_d_ticked, boxes_enabled;
        Json current;
    } cases[] = {
        {nullptr, 0, false, true, settings("standard", false)},
        {Json::object(), 0, false, true, settings("standard", false)},
        {settings("light", true), 1, false, false, settings("light", false)},
        {settings("Light", true), 0, true, true, settings("standard", true)},
        {Json{{"algorithm", "LIGHT"}}, 0, false, true, settings("standard", false)},
        {Json{{"three_d", 1}}, 0, true, true, settings("standard", true)},
        {Json{{"algorithm", 7}, {"three_d", "yes"}}, 0, true, true, settings("standard", true)},
        {Json::array({1, 2}), 0, false, true, settings("standard", false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view_settings.dump());
        DoaWindow w(nullptr, raw_provider(), 0, 1, 2, 3, nullptr, nullptr, c.view_settings);
        EXPECT_EQ(w.algo_combo_->currentIndex(), c.row);
        EXPECT_EQ(w.three_d_checkbox_->isChecked(), c.three_d_ticked);
        EXPECT_EQ(w.two_d_checkbox_->isChecked(), !c.three_d_ticked);
        EXPECT_EQ(w.two_d_checkbox_->isEnabled(), c.boxes_enabled);
        EXPECT_EQ(w.three_d_checkbox_->isEnabled(), c.boxes_enabled);
        EXPECT_EQ(w.current_doa_settings(), c.current);
        EXPECT_EQ(w.sphere->three_d_mode_, c.current["three_d"].get<bool>());
    }
}

TEST(DoaWindowShell, LightRemembersTheStandardChoiceAndNotifiesOncePerChange) {
    Notes notes;
    DoaWindow w(nullptr, raw_provider(), 0, 1, 2, 3, nullptr, nullptr, settings("light", true), notes.callback());
    w.algo_combo_->setCurrentIndex(0);
    EXPECT_TRUE(w.three_d_checkbox_->isChecked());
    EXPECT_TRUE(w.three_d_checkbox_->isEnabled());
    ASSERT_EQ(notes.seen, (std::vector<Json>{settings("standard", true)}));

    w.two_d_checkbox_->click();
    EXPECT_EQ(notes.seen.back(), settings("standard", false));
    w.three_d_checkbox_->click();
    w.algo_combo_->setCurrentIndex(1);
    EXPECT_TRUE(w.two_d_checkbox_->isChecked());
    EXPECT_FALSE(w.two_d_checkbox_->isEnabled());
    EXPECT_EQ(notes.seen.back(), settings("light", false));
    w.algo_combo_->setCurrentIndex(0);
    EXPECT_EQ(notes.seen.back(), settings("standard", true)) << "the last standard choice comes back";
    EXPECT_EQ(notes.seen.size(), 5u);

    // The mode in force and the algorithm in force change nothing.
    w.three_d_checkbox_->click();
    w.on_algorithm_changed(0);
    w.on_three_d_toggled(true);
    EXPECT_EQ(notes.seen.size(), 5u);
}

TEST(DoaWindowShell, AFailingStoreIsLoggedAndTheChangeStays) {
    kvr::test::DiagnosticLines log;
    DoaWindow w(nullptr, raw_provider(), 0, 1, 2, 3, nullptr, nullptr, nullptr,
                [](const Json&) { throw std::runtime_error("disk full"); });
    w.three_d_checkbox_->click();
    EXPECT_EQ(w.current_doa_settings(), settings("standard", true));
    EXPECT_EQ(log.starting("[doa]"),
              (std::vector<std::string>{"[doa] couldn't store the window's settings: runtime_error: disk full"}));
    DoaWindow silent(nullptr, raw_provider(), 0, 1, 2, 3);
    silent.algo_combo_->setCurrentIndex(1);
    EXPECT_EQ(silent.current_doa_settings(), settings("light", false));
}

TEST(DoaWindowShell, ASwitchWhileRunningReopensTheEstimatorOnceAndNotifiesOnce) {
    auto control = std::make_shared<ScriptControl>();
    BrokerRig rig;
    Notes notes;
    DoaWindow w(nullptr, raw_provider(), 0, 1, 2, 3, nullptr, &rig.broker, nullptr, notes.callback(),
                scripted_factory(control));
    w.show();
    ASSERT_TRUE(w.broker_handle_);
    ASSERT_EQ(control->built.load(), 1);
    EXPECT_EQ(w.status_label_->text(), "Live");
    EXPECT_TRUE(w.status_label_->isHidden());
    EXPECT_TRUE(w.timer_->isActive());

    w.algo_combo_->setCurrentIndex(1);
    EXPECT_EQ(control->built.load(), 2);
    EXPECT_EQ(control->closed.load(), 1);
    EXPECT_EQ(notes.seen.size(), 1u);
    w.algo_combo_->setCurrentIndex(1);
    w.on_algorithm_changed(1);
    EXPECT_EQ(control->built.load(), 2);
    EXPECT_EQ(notes.seen.size(), 1u);

    w.algo_combo_->setCurrentIndex(0);
    w.three_d_checkbox_->click();
    EXPECT_EQ(control->built.load(), 4);
    EXPECT_EQ(notes.seen.size(), 3u);
    {
        std::lock_guard l(control->lock);
        EXPECT_EQ(control->made, (std::vector<std::pair<std::string, bool>>{
                                     {"standard", false}, {"light", false}, {"standard", false}, {"standard", true}}));
    }
    w.show();  // a second show while running subscribes nothing
    EXPECT_EQ(rig.broker.n_subscribers(), 1);
    w.close();
    EXPECT_EQ(rig.broker.n_subscribers(), 0);
    EXPECT_EQ(control->closed.load(), 4);
    EXPECT_FALSE(w.has_doa_stream());
    EXPECT_FALSE(w.timer_->isActive());

    // Stopped: a change takes effect and is told, and opens nothing.
    w.two_d_checkbox_->click();
    EXPECT_EQ(control->built.load(), 4);
    EXPECT_EQ(notes.seen.back(), settings("standard", false));
}

TEST(DoaWindowShell, StartFailuresShowTheirStatusAndLeaveNothingOpen) {
    struct Case {
        const char* name;
        bool with_broker;
        DoaWindow::DeviceProvider provider;
        bool other_subscriber;
        bool failing_estimator;
        std::string status;
        int subscribers_after;
    };
    const Case cases[] = {
        {"no broker", false, raw_provider(), false, false,
         "DoA window built without an InputBroker — this is a wiring bug; please file an issue.", 0},
        {"no device", true, [] { return std::pair<std::optional<int>, std::string>(std::nullopt, ""); }, false, false,
         "No Kelvarinth Raw mic detected — plug one in.", 0},
        {"provider throwing", true,
         []() -> std::pair<std::optional<int>, std::string> { throw std::runtime_error("device list gone"); }, false,
         false, "Device lookup failed: an unexpected error (the log has the details)", 0},
        {"broker open at other settings", true, raw_provider(), true, false,
         "The mic is in use with other settings: close what records from it, then try again.", 1},
        {"failing estimator", true, raw_provider(), false, true,
         "Failed to start DoA stream: an unexpected error (the log has the details)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrokerRig rig;
        const audio::SubscriberCallback other =
            audio::make_subscriber([](const audio::CaptureBlock&, std::string_view) {});
        if (c.other_subscriber) rig.broker.subscribe(other, 0, 8, 48000);
        int built = 0;
        DoaStreamFactory factory = [&](const std::string&, bool) -> std::unique_ptr<doa_estimator::DoaEstimatorStream> {
            ++built;
            if (c.failing_estimator) throw std::runtime_error("kvblock_rnnoise_heavy_4ch_gorvith_create failed (-3)");
            return std::make_unique<ScriptedStream>(std::make_shared<ScriptControl>());
        };
        DoaWindow w(nullptr, c.provider, 0, 1, 2, 3, nullptr, c.with_broker ? &rig.broker : nullptr, nullptr, {},
                    factory);
        w.sphere->set_doa(10.0, 0.0);
        w.show();
        EXPECT_EQ(w.status_label_->text().toStdString(), c.status);
        EXPECT_TRUE(w.status_label_->isVisibleTo(&w));
        EXPECT_FALSE(w.broker_handle_);
        EXPECT_FALSE(w.worker_thread_);
        EXPECT_FALSE(w.timer_->isActive());
        EXPECT_EQ(rig.broker.n_subscribers(), c.subscribers_after);
        EXPECT_EQ(built, c.failing_estimator ? 1 : 0);
        EXPECT_EQ(w.sphere->azim_deg_.has_value(), std::string(c.name) != "no device");
        // A change after a failed start is told and opens nothing.
        w.three_d_checkbox_->click();
        EXPECT_EQ(built, c.failing_estimator ? 1 : 0);
        w.hide();
        if (c.other_subscriber) rig.broker.unsubscribe(other);
    }
}

TEST(DoaWindowShell, EveryLanguageTranslatesTheWindowAndTheLegend) {
    const struct {
        const char* context;
        const char* source;
    } texts[] = {
        {DoaWindow::staticMetaObject.className(), "Azimuth+Elevation"},
        {DoaWindow::staticMetaObject.className(), "No Kelvarinth Raw mic detected \u2014 plug one in."},
        {DoaWindow::staticMetaObject.className(), "HORIZ: {horiz}\u00b0    ELEV: {elev}\u00b0"},
        {DoaSphereWidget::staticMetaObject.className(), "Auto-steered"},
    };
    for (const char* lang : {"fr", "zh_CN", "zh_TW", "ja", "ko", "hi"}) {
        SCOPED_TRACE(lang);
        QTranslator catalogue;
        ASSERT_TRUE(catalogue.load(QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_%1.qm").arg(lang)));
        for (const auto& t : texts) {
            const QString out = catalogue.translate(t.context, t.source);
            EXPECT_FALSE(out.isEmpty()) << t.context << " / " << t.source;
            if (QString::fromUtf8(t.source).contains(QStringLiteral("{horiz}"))) {
                EXPECT_TRUE(out.contains(QStringLiteral("{horiz}")) && out.contains(QStringLiteral("{elev}")));
            }
        }
    }
}

}  // namespace
}  // namespace kvr::views::test
