// Grabs a three-row window in a light and a dark palette into the build tree (looked at by whoever changes the
// window): a scored and marked-up row, a pending row and a muted row.
#include "window_fixture.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPixmap>

namespace kvr::views::testing {
namespace {

using TranscriptionScreenshot = WindowFixture;

QPalette dark_palette() {
    QPalette pal = QApplication::palette();
    pal.setColor(QPalette::Window, QColor("#2b2b2b"));
    pal.setColor(QPalette::WindowText, QColor("#e6e6e6"));
    pal.setColor(QPalette::Base, QColor("#1e1e1e"));
    pal.setColor(QPalette::Text, QColor("#e6e6e6"));
    pal.setColor(QPalette::Button, QColor("#353535"));
    pal.setColor(QPalette::ButtonText, QColor("#e6e6e6"));
    pal.setColor(QPalette::Mid, QColor("#8a8a8a"));
    pal.setColor(QPalette::Midlight, QColor("#4a4a4a"));
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor("#707070"));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor("#707070"));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor("#707070"));
    return pal;
}

TEST_F(TranscriptionScreenshot, ThreeRowsInLightAndDarkPalettes) {
    tracks_ = {audio_track("Omni", nlohmann::json::array({"omni", 1}), 0.25f, 1.0, "Sample Rate: 48000"),
               audio_track("Beam <front>", nlohmann::json::array({"beam", 1}), 0.25f, 1.0,
                           "Sample Rate: 48000 \u00b7 AI: Off"),
               silent_track("Cardioid", "still rendering \u2014 wait for the waveform, then press Update")};
    const QPalette original = QApplication::palette();
    for (const auto& [name, palette] : {std::pair{"light", original}, {"dark", dark_palette()}}) {
        SCOPED_TRACE(name);
        QApplication::setPalette(palette);
        TranscriptionWindowArgs args;
        args.reference_text = "the quick brown fox jumps over the lazy dog";
        TranscriptionWindow& w = make_window(args);
        inside(w).by_identity_[TranscriptionWindowInternals::identity_key(
            "small", "en", nlohmann::json::array({"omni", 1}))] = "The quick brown fox jump over lazy dog now.";
        w.resync();
        inside(w).rescore();
        w.show();
        ASSERT_TRUE(test::pump_until([&] { return w.isVisible(); }));
        const QString path = QStringLiteral(KVR_TEST_BINARY_DIR "/transcription_window_%1.png").arg(name);
        EXPECT_TRUE(w.grab().save(path));
        w.close();
    }
    QApplication::setPalette(original);
}

}  // namespace
}  // namespace kvr::views::testing
