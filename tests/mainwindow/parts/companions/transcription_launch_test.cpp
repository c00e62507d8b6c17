// The main window's side of the Transcription window: one record per track pane (shared buffers, notes that say
// why a track has no audio), render identities, the carried reference of a card's recording, the three stores
// and the arguments a new window starts from; over an offscreen window with the shipped kits.
#include <QSettings>
#include <QTranslator>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mainwindow/main_window.h"
#include "mainwindow/parts/companions/transcription_launch.h"
#include "mainwindow/parts/companions/transcription_launch_internal.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/widgets/file_widget.h"
#include "shipped_window_fixture.h"
#include "support/pump_events.h"
#include "views/panes/track_pane.h"
#include "window_test_support.h"

namespace kvr::gui {
namespace {

namespace fs = std::filesystem;
namespace tx = kvr::transcription;

TrackBuffer block(std::size_t frames, std::size_t channels = 1) {
    return std::make_shared<const dsp::AudioBlock>(
        dsp::AudioBlock{std::vector<float>(frames * channels, 0.5f), channels, channels == 1});
}

ProcCacheKey key_of(const std::string& mode, int rate = 16000) {
    return ProcCacheKey{"/d/take.wav", "kit", mode, -1, {}, rate};
}

TEST(TranscriptionTrackRecords, OnePerPaneInOrderWithNotesSharedBuffersAndIdentities) {
    const TrackBuffer finished = block(320, 2);
    const TrackBuffer keyless = block(100);
    std::vector<TranscriptionPaneFacts> panes(6);
    panes[0] = {"", false, "ignored", {}};
    panes[1] = {"Raw Mic 1", false, "", {}};
    panes[2] = {"Linear Fixed", true, "Sample Rate: 48000", {nullptr, std::nullopt, true, key_of("Linear Fixed")}};
    panes[3] = {"Manual Beam", true, "AI: Off", {nullptr, std::nullopt, false, key_of("Manual Beam")}};
    panes[4] = {"Omni", true, "Sample Rate: 32000", {finished, 32000, false, key_of("Omni", 32000)}};
    panes[5] = {"Live", true, "", {keyless, 16000, false, std::nullopt}};
    const std::vector<tx::TrackAudio> records = _transcription_track_records(panes);
    ASSERT_EQ(records.size(), 6u);
    const struct {
        const char* label;
        const char* note;
        const char* settings;
        bool audio;
    } want[] = {
        {"(no algorithm selected)", "no algorithm selected", "", false},
        {"Raw Mic 1", "no algorithm selected", "", false},
        {"Linear Fixed", "still rendering \u2014 wait for the waveform, then press Update", "Sample Rate: 48000",
         false},
        {"Manual Beam", "nothing rendered for this track", "AI: Off", false},
        {"Omni", "", "Sample Rate: 32000", true},
        {"Live", "", "", true},
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].label, want[i].label);
        EXPECT_EQ(records[i].note, want[i].note);
        EXPECT_EQ(records[i].settings, want[i].settings);
        EXPECT_EQ(records[i].audio != nullptr, want[i].audio);
    }
    EXPECT_EQ(records[4].audio, finished) << "the render's buffer is shared, not copied";
    EXPECT_EQ(records[4].sample_rate, 32000);
    ASSERT_TRUE(records[4].identity);
    EXPECT_EQ((*records[4].identity)[1], 320);
    EXPECT_EQ(*records[4].identity, _transcription_identity(key_of("Omni", 32000), 320));
    EXPECT_FALSE(records[5].identity) << "no cache key, no identity";
    EXPECT_EQ(records[0].sample_rate, tx::WHISPER_SR);
}

TEST(TranscriptionIdentity, EqualKeysAndFramesAreEqualOthersDiffer) {
    const nlohmann::json a = _transcription_identity(key_of("Omni"), 100);
    EXPECT_EQ(a, _transcription_identity(key_of("Omni"), 100));
    EXPECT_NE(a, _transcription_identity(key_of("Omni"), 101));
    EXPECT_NE(a, _transcription_identity(key_of("Omni", 48000), 100));
    EXPECT_NE(a, _transcription_identity(key_of("Beam"), 100));
}

class TranscriptionLaunchWindow : public ShippedWindowTest {
protected:
    void SetUp() override {
        WindowTestBase::SetUp();
        MainWindowContext c = shipped_context();
        window_ = std::make_unique<MainWindow>(std::move(c), MainWindowParts{});
    }
    std::string demo_copy(const std::string& name) {
        const std::string path = dir_.file(name);
        fs::copy_file(fs::path(KVR_TEST_SOURCE_DIR) / "assets/demo/halvek_camera_board.flac", path);
        return path;
    }
};

TEST_F(TranscriptionLaunchWindow, ACardsTracksCarriedReferenceAndStores) {
    const std::string path = demo_copy("take.flac");
    FileWidget* card = open(path);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(test::pump_until(
        [&] {
            const auto tracks = _transcription_tracks(window_->part_links(), path);
            return !tracks.empty() && tracks.front().audio;
        },
        std::chrono::seconds(60)));
    const std::vector<tx::TrackAudio> tracks = _transcription_tracks(window_->part_links(), path);
    ASSERT_EQ(tracks.size(), static_cast<std::size_t>(card->processor_panes().size()));
    const views::TrackPane* pane = card->processor_panes().front();
    EXPECT_EQ(tracks.front().label, pane->option_combo->display_text(pane->option_combo->currentText()).toStdString());
    EXPECT_EQ(tracks.front().audio, window_->tracks().pane_audio_for(pane->proc_id).buf);
    EXPECT_TRUE(tracks.front().identity);
    EXPECT_TRUE(_transcription_tracks(window_->part_links(), "/no/such/card.wav").empty());

    // The recording's transcript sidecar, the whole file without sections.
    EXPECT_EQ(_transcription_carried_reference(window_->part_links(), path), std::nullopt);
    std::ofstream(dir_.file("take_transcript.txt")) << "0.5\t1.0\ttalker: Hello [cough] there\n0\t9\tfront_left\n";
    EXPECT_EQ(_transcription_carried_reference(window_->part_links(), path), "Hello there");
    EXPECT_EQ(_transcription_carried_reference(window_->part_links(), "/no/such/card.wav"), std::nullopt);

    // Nothing stored yet: empty starting values; the callbacks store for every later window.
    views::TranscriptionWindowArgs first = _transcription_window_args(window_->part_links(), path);
    EXPECT_TRUE(first.reference_text.empty());
    EXPECT_TRUE(first.model_name.empty());
    EXPECT_TRUE(first.language.empty());
    EXPECT_TRUE(first.metric.empty());
    EXPECT_FALSE(first.on_metric_change);
    first.on_reference_change("the script");
    first.on_model_change("tiny.en");
    first.on_language_change("fr");
    EXPECT_EQ(settings().value("transcription_reference").toString(), QStringLiteral("the script"));
    const views::TranscriptionWindowArgs next = _transcription_window_args(window_->part_links(), "/another/card.wav");
    EXPECT_EQ(next.reference_text, "the script");
    EXPECT_EQ(next.model_name, "tiny.en");
    EXPECT_EQ(next.language, "fr");
    EXPECT_EQ(first.reference_provider(), "Hello there");
    EXPECT_EQ(_transcription_tracks_provider(window_->part_links(), path)().size(), tracks.size());

    // Once the main window is gone the providers answer as for a card that is gone.
    window_.reset();
    EXPECT_EQ(first.reference_provider(), std::nullopt);
}

TEST(CompanionLaunchCatalogues, EveryLanguageTranslatesTheTrackNotesAndTheBusyRefusal) {
    for (const char* lang : {"fr", "zh_CN", "zh_TW", "ja", "ko", "hi"}) {
        SCOPED_TRACE(lang);
        QTranslator catalogue;
        ASSERT_TRUE(catalogue.load(QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_%1.qm").arg(lang)));
        for (const char* text :
             {"(no algorithm selected)", "no algorithm selected",
              "still rendering \u2014 wait for the waveform, then press Update", "nothing rendered for this track",
              "Stop playback first \u2014 the Ambisonics window uses the audio devices itself.",
              "The Pellavine kit isn't available \u2014 can't open the Ambisonics window.",
              "Couldn't open the Ambisonics window: {error}"})
            EXPECT_FALSE(catalogue.translate("MainWindow", text).isEmpty()) << text;
    }
}

}  // namespace
}  // namespace kvr::gui
