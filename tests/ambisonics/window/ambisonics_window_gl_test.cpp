#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <Qt3DRender/QCamera>

#include <random>

#include "ambisonics/window/ambisonics_window.h"
#include "ambisonics/window/ambisonics_window_internal.h"
#include "ambisonics/window/look_view_internal.h"
#include "ambisonics/window/room_model.h"
#include "audio/fake_audio_backend.h"
#include "fake_window_player.h"
#include "room_capture.h"
#include "plane_wave.h"
#include "support/diagnostic_lines.h"
#include "support/pump_events.h"
#include "views/selector/cascading_combo.h"
#include "views/base/views_module.h"

namespace kvr::ambisonics_window {
namespace {

using ambisonics::AmbisonicsTrack;
using ambisonics::InputChoice;
using ambisonics::OutputChoice;
using test::FakeWindowPlayer;
using test::PlayerLog;

AmbisonicsTrack noise_track(int rate, std::size_t rows) {
    std::mt19937 gen(5);
    std::normal_distribution<float> d(0.0f, 0.05f);
    AmbisonicsTrack t{"Take 1", {std::vector<float>(rows * 4), 4}, rate};
    for (float& v : t.capsules.values) v = d(gen);
    return t;
}

std::vector<InputChoice> three_inputs() {
    return {{"Kit A", 10, 6, {0, 1, 2, 3}}, {"Kit B", 11, 6, {0, 1, 2, 3}}, {"Kit C", 12, 6, {0, 1, 2, 3}}};
}
std::vector<OutputChoice> two_outputs() { return {{"Default", std::nullopt}, {"Headphones", 4}}; }

class WindowTest : public ::testing::Test {
protected:
    AmbisonicsWindow* open(std::optional<AmbisonicsTrack> track, std::vector<InputChoice> inputs = three_inputs(),
                           std::vector<OutputChoice> outputs = two_outputs(), int ii = 0, int oi = 0) {
        log = std::make_shared<PlayerLog>();
        auto* w = new AmbisonicsWindow(nullptr, std::move(track), std::move(inputs), std::move(outputs), ii, oi,
                                       std::make_unique<FakeWindowPlayer>(log));
        window = w;
        return w;
    }
    void show() {
        window->show();
        ASSERT_TRUE(kvr::test::pump_until([&] { return inside(*window).view->window()->isExposed(); }));
    }
    ~WindowTest() override {
        if (window) delete window.data();
    }
    template <class T>
    T* find(const char* name) {
        T* w = window->findChild<T*>(name);
        EXPECT_TRUE(w) << name;
        return w;
    }
    QStringList audio_rows() {
        QStringList rows;
        for (int i = 0; i < inside(*window).audio_combo->count(); ++i) rows << inside(*window).audio_combo->itemText(i);
        return rows;
    }
    // A 16 kHz four-capsule take with sections.
    static AmbisonicsTrack sectioned() {
        AmbisonicsTrack t = noise_track(16000, 16000 * 3);
        t.sections = {{"noise", 0, 16000}, {"360 Distractor", 16000, 32000}, {"360 Distractor 2", 32000, 48000}};
        return t;
    }

    std::shared_ptr<PlayerLog> log;
    QPointer<AmbisonicsWindow> window;
    kvr::test::DiagnosticLines lines;
};

TEST_F(WindowTest, AudioRowsAndStart) {
    open(sectioned());
    EXPECT_EQ(audio_rows(), (QStringList{"noise", "360 Distractor", "360 Distractor 2", "Live Input"}));
    EXPECT_EQ(inside(*window).audio_combo->currentIndex(), 1);
    EXPECT_EQ(inside(*window).source_, (QVariantList{FILE_SOURCE, 48000LL, 96000LL}));
    EXPECT_EQ(log->loads, (std::vector<std::size_t>{48000}));
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Ambisonics — Take 1"));
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(window->size(), QSize(1100, 720));
    EXPECT_EQ(log->modes.front(), "binaural");
    EXPECT_EQ(find<views::CascadingComboBox>("render_combo")->currentText(), "Binaural");
    EXPECT_EQ(log->gains, (std::vector<double>{6.0}));
    EXPECT_EQ(find<QLabel>("_volume_value")->text(), "+6 dB");
    EXPECT_FALSE(log->playing);  // nothing plays until asked

    open(noise_track(48000, 4800), {});
    EXPECT_EQ(audio_rows(), QStringList{"Whole Recording"});
    open(noise_track(48000, 4800));
    EXPECT_EQ(audio_rows(), (QStringList{"Whole Recording", "Live Input"}));
    EXPECT_EQ(inside(*window).audio_combo->currentIndex(), 0);
    open(std::nullopt);
    EXPECT_EQ(audio_rows(), QStringList{"Live Input"});
    EXPECT_EQ(window->windowTitle(), "Ambisonics");

    open(std::nullopt, {});
    EXPECT_EQ(inside(*window).audio_combo->currentIndex(), -1);
    EXPECT_TRUE(inside(*window).source_.isEmpty());
    EXPECT_EQ(find<QLabel>("status_label")->text(), "Nothing to play: no recording and no live input.");
    EXPECT_FALSE(find<QToolButton>("play_btn")->isEnabled());
    EXPECT_FALSE(find<QSlider>("seek_slider")->isEnabled());
    EXPECT_FALSE(find<QComboBox>("input_combo")->isEnabled());
    inside(*window).toggle_play();
    EXPECT_EQ(log->count("play") + log->count("start_live"), 0);
}

TEST_F(WindowTest, DevicePicksAndTalker) {
    open(std::nullopt, three_inputs(), two_outputs(), 7, -2);
    EXPECT_EQ(inside(*window).input_combo->currentIndex(), 2);
    EXPECT_EQ(inside(*window).output_combo->currentIndex(), 0);
    open(std::nullopt, three_inputs(), two_outputs(), -2, 9);
    EXPECT_EQ(inside(*window).input_combo->currentIndex(), 0);
    EXPECT_EQ(inside(*window).output_combo->currentIndex(), 1);
    EXPECT_EQ(log->devices.back(), 4);  // handed to the player at build time

    // A talker at +14 degrees (0.2443 rad), speaking in bursts over a quiet diffuse bed.
    AmbisonicsTrack t{"talk", {{}, 4}, 48000};
    std::mt19937 gen(1);
    std::normal_distribution<double> d(0.0, 0.1);
    std::vector<double> speech(96000);
    for (std::size_t k = 0; k < speech.size(); ++k) speech[k] = (k / 6000) % 2 == 0 ? d(gen) : 0.0;
    ambisonics::test::add_plane_wave(t.capsules, speech, 0.2443, 0.1);  // a little up: a live Z
    std::normal_distribution<double> bed(0.0, 0.002);
    for (int dir = 0; dir < 16; ++dir) {
        std::vector<double> s(96000);
        for (double& v : s) v = bed(gen);
        ambisonics::test::add_plane_wave(t.capsules, s, 2.0 * M_PI * dir / 16.0);
    }
    lines.clear();
    open(t);
    ASSERT_TRUE(inside(*window).front_);
    EXPECT_NEAR(*inside(*window).front_, 0.2443, 0.01);
    const auto talker = lines.starting("[ambisonics] talker found at ");
    ASSERT_EQ(talker.size(), 1u);
    char expected[80];
    std::snprintf(expected, sizeof expected, "[ambisonics] talker found at %+.1f deg; aligned to the front",
                  *inside(*window).front_ * 180.0 / M_PI);
    EXPECT_EQ(talker[0], expected);
    EXPECT_EQ(talker[0].substr(0, 33), "[ambisonics] talker found at +14.");
    EXPECT_EQ(log->fronts, (std::vector<double>{*inside(*window).front_}));
    inside(*window).audio_combo->setCurrentIndex(1);  // Live Input: no offset
    EXPECT_EQ(log->fronts.back(), 0.0);
    inside(*window).audio_combo->setCurrentIndex(0);
    EXPECT_EQ(log->fronts.back(), *inside(*window).front_);
}

TEST_F(WindowTest, Transport) {
    open(sectioned());
    auto* play = find<QToolButton>("play_btn");
    auto* time = find<QLabel>("time_label");
    auto* seek = find<QSlider>("seek_slider");
    EXPECT_EQ(play->toolTip(), "Play");
    EXPECT_TRUE(play->isEnabled());
    EXPECT_TRUE(seek->isEnabled());
    EXPECT_EQ(seek->maximum(), 1000);
    EXPECT_EQ(time->text(), "0:00 / 0:01");
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_TRUE(log->playing);
    EXPECT_EQ(play->toolTip(), "Pause");
    log->position = 24000;
    ASSERT_TRUE(kvr::test::pump_until([&] { return seek->value() == 500; }));  // the tick follows the playhead
    // Scrubbing: the read-out follows the handle, one seek on release.
    inside(*window).on_seek_pressed();
    seek->setValue(1500 > seek->maximum() ? 750 : 1500);
    inside(*window).on_seek_moved();
    EXPECT_EQ(time->text(), "0:00 / 0:01");
    inside(*window).on_seek_released();
    EXPECT_EQ(log->seeks.back(), 36000);
    seek->triggerAction(QAbstractSlider::SliderPageStepAdd);  // not a press and release: no seek
    EXPECT_EQ(log->seeks.size(), 1u);
    ASSERT_TRUE(kvr::test::pump_until([&] { return seek->value() == 750; }));
    // The end of the part pauses within a tick; the next play starts from the beginning.
    log->position = log->length;
    log->finished = true;
    ASSERT_TRUE(kvr::test::pump_until([&] { return !log->playing; }));
    EXPECT_EQ(log->calls.back(), "pause");
    EXPECT_EQ(play->toolTip(), "Play");
    inside(*window).toggle_play();
    EXPECT_EQ(log->position, 0);
    EXPECT_TRUE(log->playing);
    // A source change while playing plays the new part from its beginning.
    inside(*window).audio_combo->setCurrentIndex(2);
    EXPECT_TRUE(log->playing);
    EXPECT_EQ(log->loads.back(), 48000u);
    EXPECT_EQ(log->calls.back(), "play");
    inside(*window).toggle_play();  // pause
    EXPECT_FALSE(log->playing);
    inside(*window).audio_combo->setCurrentIndex(0);  // stopped stays stopped
    EXPECT_FALSE(log->playing);
    // Live.
    inside(*window).audio_combo->setCurrentIndex(3);
    EXPECT_EQ(time->text(), "Live (stopped)");
    EXPECT_FALSE(seek->isEnabled());
    EXPECT_EQ(seek->maximum(), 0);
    inside(*window).toggle_play();
    EXPECT_TRUE(log->live);
    EXPECT_EQ(log->live_devices.back(), 10);
    EXPECT_EQ(time->text(), "Live");
    inside(*window).input_combo->setCurrentIndex(1);  // restarts on the new input
    EXPECT_TRUE(log->live);
    EXPECT_EQ(log->live_devices.back(), 11);
    inside(*window).output_combo->setCurrentIndex(1);  // restarts on the new output
    EXPECT_EQ(log->devices.back(), 4);
    EXPECT_TRUE(log->live);
    inside(*window).toggle_play();
    EXPECT_FALSE(log->live);
    EXPECT_TRUE(find<QComboBox>("input_combo")->isEnabled());
}

TEST_F(WindowTest, VolumeRenderingAndErrors) {
    open(sectioned());
    auto* volume = find<QSlider>("volume_slider");
    auto* value = find<QLabel>("_volume_value");
    struct Case {
        int db;
        const char* text;
    };
    for (const Case& c : {Case{-24, "-24 dB"}, Case{24, "+24 dB"}, Case{0, "+0 dB"}, Case{6, "+6 dB"}}) {
        volume->setValue(c.db);
        EXPECT_EQ(value->text(), c.text);
        EXPECT_EQ(log->gains.back(), c.db);
    }
    log->fail_open = "AudioBackendError: Invalid device [PaErrorCode -9996]";
    lines.clear();
    inside(*window).toggle_play();
    EXPECT_EQ(find<QLabel>("status_label")->text(),
              "Audio device error: the audio device is not available \u2014 it may have been unplugged, or its sound "
              "server stopped. Pick a device in the Input or Output list, then try again.");
    EXPECT_EQ(lines.starting("[ambisonics] "),
              std::vector<std::string>{"[ambisonics] AudioBackendError: Invalid device [PaErrorCode -9996]"});
    EXPECT_EQ(find<QToolButton>("play_btn")->toolTip(), "Play");

    auto* render = find<views::CascadingComboBox>("render_combo");
    ASSERT_EQ(render->count(), 3);
    EXPECT_EQ(render->itemData(0).toString(), "beam");
    EXPECT_EQ(render->itemData(0, views::DescriptionRole).toString(),
              "One beam aimed where you look, the same\nsignal in both ears, like Linear Fixed.\n"
              "Clearest, but sounds don't move left/right.");
    render->setCurrentIndex(0);
    EXPECT_EQ(log->mode, "beam");
    EXPECT_EQ(AmbisonicsWindowInternals::last_render_mode_, "beam");
    window->close();
    open(sectioned());
    EXPECT_EQ(log->modes.front(), "beam");
    EXPECT_EQ(find<views::CascadingComboBox>("render_combo")->currentText(), "Mono Beam");
    // A language change keeps the section playing and calls no mode change.
    log->fail_open.reset();
    inside(*window).toggle_play();
    const std::size_t calls = log->calls.size();
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(window, &change);
    EXPECT_EQ(inside(*window).audio_combo->currentIndex(), 1);
    EXPECT_TRUE(log->playing);
    EXPECT_EQ(log->calls.size(), calls);
    // In French: the texts change, the chosen section stays and plays on.
    QTranslator fr;
    ASSERT_TRUE(fr.load(QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_fr.qm")));
    QCoreApplication::installTranslator(&fr);
    EXPECT_TRUE(
        kvr::test::pump_until([&] { return window->windowTitle() == QString::fromUtf8("Ambisonie — Take 1"); }));
    EXPECT_EQ(audio_rows().last(), QString::fromUtf8("Entrée en direct"));
    EXPECT_EQ(find<views::CascadingComboBox>("render_combo")->currentText(), "Faisceau mono");
    EXPECT_EQ(inside(*window).audio_combo->currentIndex(), 1);
    EXPECT_TRUE(log->playing);
    EXPECT_EQ(log->calls.size(), calls);
    QCoreApplication::removeTranslator(&fr);
    EXPECT_TRUE(
        kvr::test::pump_until([&] { return window->windowTitle() == QString::fromUtf8("Ambisonics — Take 1"); }));
    AmbisonicsWindowInternals::last_render_mode_ = "binaural";
}

TEST(WindowCatalogues, EveryLanguageTranslatesTheWindow) {
    for (const char* lang : {"fr", "zh_CN", "zh_TW", "ja", "ko", "hi"}) {
        QTranslator catalogue;
        ASSERT_TRUE(catalogue.load(QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_%1.qm").arg(lang)));
        for (const char* text : {"Audio:", "Live Input", "Stereo Beam Pair", "Audio device error: {error}",
                                 "Pan {deg}° left", "Facing the talker", "Live (stopped)"}) {
            EXPECT_FALSE(catalogue.translate("AmbisonicsWindow", text).isEmpty()) << lang << " / " << text;
        }
    }
}

void expect_rows(const ambisonics::HeadMatrix& h, const ambisonics::HeadMatrix& want, const char* what) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(h[r][c], want[r][c], 1e-6) << what << " " << r << c;
}

TEST_F(WindowTest, ViewCoupledToTheSound) {
    open(sectioned());
    show();
    Qt3DRender::QCamera* cam = inside(*window).view->window()->camera();
    EXPECT_EQ(cam->position(), LISTENER);
    EXPECT_EQ(cam->viewCenter(), LISTENER + QVector3D(0, 0, -1));
    EXPECT_EQ(cam->upVector(), QVector3D(0, 1, 0));
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 70.0f);
    ASSERT_EQ(log->heads.size(), 1u);
    expect_rows(log->heads[0], ambisonics::yaw_matrix(0.0), "at rest");
    auto* heading = find<QLabel>("heading_label");
    EXPECT_EQ(heading->text(), "Facing the talker");
    QTest::keyClick(inside(*window).view->window(), Qt::Key_Left);
    EXPECT_EQ(heading->text(), QString::fromUtf8("Pan 5° left"));
    const double c5 = std::cos(5 * M_PI / 180), s5 = std::sin(5 * M_PI / 180);
    expect_rows(log->heads.back(), {{{c5, s5, 0}, {-s5, c5, 0}, {0, 0, 1}}}, "pan 5");
    inside(*window).view->reset();
    inside(*window).view->turn(-30 * M_PI / 180, 10 * M_PI / 180);
    EXPECT_EQ(heading->text(), QString::fromUtf8("Pan 30° right · Tilt 10° up"));
    inside(*window).view->reset();
    inside(*window).view->turn(2.5 * M_PI / 180);
    EXPECT_EQ(heading->text(), QString::fromUtf8("Pan 2° left"));
    const ambisonics::HeadMatrix before = log->heads.back();
    const std::size_t n = log->heads.size();
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(inside(*window).view->window(), &wheel);
    ASSERT_EQ(log->heads.size(), n + 1);
    EXPECT_EQ(log->heads.back(), before);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 65.0f);
    EXPECT_EQ(heading->text(), QString::fromUtf8("Pan 2° left"));
    QTest::keyClick(inside(*window).view->window(), Qt::Key_Space);
    EXPECT_TRUE(log->playing);
    QTest::keyClick(inside(*window).view->window(), Qt::Key_Escape);
    ASSERT_TRUE(kvr::test::pump_until([&] { return window.isNull(); }));
    EXPECT_FALSE(log->playing);
}

TEST_F(WindowTest, TitleBarCloseClosesThePlayerTwice) {
    open(sectioned());
    show();
    inside(*window).toggle_play();
    const int closes = log->closes;
    const std::size_t calls = log->calls.size();
    window->close();  // closeEvent, then done through the base's reject
    EXPECT_EQ(log->closes, closes + 2);
    ASSERT_TRUE(kvr::test::pump_until([&] { return window.isNull(); }));
    // No tick after closing: the player is gone and nothing more is asked of the log.
    QTest::qWait(0);
    EXPECT_EQ(log->calls.size(), calls + 2) << ::testing::PrintToString(log->calls);
}

TEST_F(WindowTest, SourceLegend) {
    AmbisonicsTrack t = noise_track(48000, 48000 * 12);
    t.sections = {{"360 Distractor", 480000, 576000}};
    t.sources = {{"hats", 500000, 560000}, {"rear_left", 0, 100}, {"noise", 0, 600000}};
    open(t);
    auto* legend = find<QLabel>("sources_label");
    const QString grey_hats = "<span style='color:#43a047'>&#9675;</span>&nbsp;<span style='color:#888888'>HATS</span>";
    const QString grey_rl = "<span style='color:#039be5'>&#9675;</span>&nbsp;<span style='color:#888888'>RL</span>";
    EXPECT_EQ(legend->text(), grey_hats + "&nbsp;&nbsp;" + grey_rl);
    EXPECT_FALSE(legend->isHidden());
    log->position = 30000;  // 510000 in the recording
    ASSERT_TRUE(kvr::test::pump_until([&] { return legend->text().contains("<b>HATS</b>"); }));
    EXPECT_EQ(inside(*window).playing_sources(), std::set<std::string>{"hats"});
    // Held slider at 1500 ms on the part from 480000: sample 552000.
    inside(*window).scrubbing_ = true;
    inside(*window).seek_slider->setValue(1500);
    log->position = 0;
    EXPECT_EQ(inside(*window).playing_sources(), std::set<std::string>{"hats"});
    inside(*window).seek_slider->setValue(1700);  // 561600: past the span
    EXPECT_TRUE(inside(*window).playing_sources().empty());
    inside(*window).scrubbing_ = false;
    // An unchanged set sets no text.
    log->position = 30000;
    inside(*window).update_sources();
    legend->setText("marker");
    inside(*window).update_sources();
    EXPECT_EQ(legend->text(), "marker");
    // Live input: grey.
    inside(*window).audio_combo->setCurrentIndex(1);
    inside(*window).update_sources();
    EXPECT_EQ(legend->text(), grey_hats + "&nbsp;&nbsp;" + grey_rl);
    // No schedule: hidden.
    open(noise_track(48000, 4800));
    EXPECT_TRUE(find<QLabel>("sources_label")->isHidden());
}

}  // namespace
}  // namespace kvr::ambisonics_window

namespace kvr::ambisonics_window {
namespace {

TEST(WindowRealPlayer, ARefusingDeviceAndTheRoom) {
    audio::FakeDevice out;
    out.info.index = 1;
    out.info.name = "Headphones";
    out.info.max_output_channels = 2;
    out.fail_open = true;
    audio::FakeAudioBackend backend({out});
    kvr::test::DiagnosticLines lines;
    QPointer<AmbisonicsWindow> w = new AmbisonicsWindow(nullptr, noise_track(48000, 48000), {}, {{"Headphones", 1}}, 0,
                                                        0, make_window_player(backend));
    w->show();
    ASSERT_TRUE(kvr::test::pump_until([&] { return inside(*w).view->window()->isExposed(); }));
    inside(*w).toggle_play();
    const QString status = w->findChild<QLabel*>("status_label")->text();
    EXPECT_TRUE(status.startsWith("Audio device error: ")) << status.toStdString();
    EXPECT_FALSE(status.contains("AudioBackendError")) << status.toStdString();
    const auto reported = lines.starting("[ambisonics] ");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].rfind("[ambisonics] AudioBackendError: ", 0), 0u);
    EXPECT_EQ(backend.streams_open(), 0);
    const QImage frame = test::capture_frame(*inside(*w).view->window());
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(frame.save(QStringLiteral(KVR_TEST_BINARY_DIR "/ambisonics_window_room.png")));
    EXPECT_NE(frame.pixelColor(frame.width() / 2, frame.height() / 2), QColor(20, 22, 26));  // the room draws
    EXPECT_TRUE(w->grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/ambisonics_window_controls.png")));
    delete w.data();
}

}  // namespace
}  // namespace kvr::ambisonics_window
