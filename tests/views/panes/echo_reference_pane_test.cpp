// The echo-reference pane: its two forms, placeholders, the clear button, ids and display forwarding.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTranslator>

#include "pane_access.h"
#include "plot_access.h"
#include "views/panes/echo_reference_pane.h"
#include "views/panes/track_pane.h"

namespace kvr::views {

struct EchoReferencePaneAccess {
    EchoReferencePane& p;
    int page() const { return p.page(); }
    QString name() const { return p.name_label_->text(); }
    QString title() const { return p.title_->text(); }
};

namespace {

TEST(EchoReferencePane, EditableAndReadOnlyForms) {
    EchoReferencePane live(true);
    live.show();
    EXPECT_EQ(live.placeholder->text(), "(load the audio the AEC Speaker will play while you record)");
    EXPECT_TRUE(live.load_btn->isVisible());
    EXPECT_TRUE(live.sample_btn->isVisible());
    EXPECT_FALSE(live.clear_btn->isVisible());
    EXPECT_EQ(WaveformPlotAccess{*live.plot}.curve()->pen().color(), QColor("#b0b0b0"));
    live.set_reference_name(QString());
    EXPECT_TRUE(live.clear_btn->isVisible());
    live.set_reference_name(QStringLiteral("speech.wav"), QStringLiteral("/x/speech.wav"));
    EXPECT_EQ(EchoReferencePaneAccess{live}.name(), "speech.wav");
    live.set_reference_name(std::nullopt);
    EXPECT_FALSE(live.clear_btn->isVisible());
    QSignalSpy load(&live, &EchoReferencePane::load_requested);
    live.load_btn->click();
    EXPECT_EQ(load.count(), 1);
    live.set_controls_enabled(false);
    EXPECT_FALSE(live.sample_btn->isEnabled());

    EchoReferencePane recorded(false);
    recorded.show();
    EXPECT_EQ(recorded.placeholder->text(), "(no AEC Speaker Playback)");
    EXPECT_FALSE(recorded.load_btn->isVisible());
    recorded.set_reference_name(QStringLiteral("Ref"));
    EXPECT_FALSE(recorded.clear_btn->isVisible());
}

TEST(EchoReferencePane, SharesTheTrackCounter) {
    TrackPane track;
    EchoReferencePane echo(true);
    TrackPane next;
    EXPECT_EQ(echo.proc_id, track.proc_id + 1);
    EXPECT_EQ(next.proc_id, echo.proc_id + 1);
}

TEST(EchoReferencePane, AudioPlaceholdersAndViewMode) {
    EchoReferencePane pane(false);
    EchoReferencePaneAccess access{pane};
    pane.set_view_mode("spectrogram");
    auto buf = samples(48000, 0.1f);
    pane.set_audio(PlotAudio::mono(buf), 48000);
    EXPECT_EQ(access.page(), 0);
    ASSERT_TRUE(wait_for_spectrogram(*pane.plot));
    EXPECT_TRUE(WaveformPlotAccess{*pane.plot}.spec_img()->visible());
    pane.set_audio(PlotAudio::mono(samples(0)), 48000);  // zero length: as none
    EXPECT_EQ(access.page(), 1);
    EXPECT_EQ(WaveformPlotAccess{*pane.plot}.curve()->point_count(), 0u);
    pane.show_missing();
    EXPECT_EQ(pane.placeholder->text(), "(this file has no AEC Speaker Playback channel)");
    pane.set_audio(PlotAudio::mono(buf), 48000);
    EXPECT_EQ(access.page(), 0);
    QSignalSpy clicked(&pane, &EchoReferencePane::clicked_at_time);
    Q_EMIT pane.plot->clicked_at(1.5);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), pane.proc_id);
}

TEST(EchoReferencePane, LanguageChange) {
    EchoReferencePane pane(true);
    pane.show_missing();
    pane.set_reference_name(QStringLiteral("speech.wav"));
    PrefixTranslator translator("EchoReferencePane");
    QCoreApplication::installTranslator(&translator);
    QApplication::processEvents();
    EXPECT_EQ(EchoReferencePaneAccess{pane}.title(), "T:AEC Speaker Playback (Echo Reference):");
    EXPECT_EQ(pane.placeholder->text(), "T:(this file has no AEC Speaker Playback channel)");
    EXPECT_EQ(pane.clear_btn->text(), "\u2715");
    EXPECT_EQ(EchoReferencePaneAccess{pane}.name(), "speech.wav");
    QCoreApplication::removeTranslator(&translator);
}

}  // namespace
}  // namespace kvr::views
