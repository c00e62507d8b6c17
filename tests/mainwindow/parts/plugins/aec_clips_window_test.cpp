// The AEC sample clips of the Echo Reference track: the manifest's clips under aec_playback/ and the mirror's
// stamped copies, listed with the download glyph where they must be fetched; a pick loads one or fetches it.
#include <QPushButton>

#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/parts/live/live_recording_internal.h"
#include "mainwindow/widgets/file_widget.h"
#include "sample_window_fixture.h"
#include "support/wav_files.h"
#include "views/panes/echo_reference_pane.h"

namespace kvr::gui::sample_test {
namespace {

class AecClips : public SampleWindow {
protected:
    // A card to hold the reference (a loaded recording), its key.
    std::string open_card() {
        forward_loads_ = true;
        const fs::path file = scratch_.path() / "take.wav";
        test::write_wav(file.string(), 2, 48000, 4800);
        window_->open_dropped({QString::fromStdString(file.string())});
        EXPECT_TRUE(test::pump_until([&] {
            const auto it = LoadedFilesInternals::files(window_->loaded_files()).find(file.string());
            return it != LoadedFilesInternals::files(window_->loaded_files()).end() && !it->second->loading.load();
        }));
        return file.string();
    }
    // The menu as the card opens it: (label, glyph) pairs.
    std::vector<Entry> menu_of(const std::string& key) {
        LiveRecordingInternals::populate_aec_sample_menu(window_->live_recording(), key);
        std::vector<Entry> out;
        for (QAction* action :
             LoadedFilesInternals::file_widget_for(window_->loaded_files(), key)->echo_ref_pane->sample_menu->actions())
            out.push_back(
                {action->text().toStdString() + (action->isEnabled() ? "" : " (disabled)"), !action->icon().isNull()});
        return out;
    }
    // A short clip's WAV bytes.
    std::string clip_wav(int seed) {
        const fs::path file = scratch_.path() / ("clip" + std::to_string(seed) + ".wav");
        test::write_wav(file.string(), 1, 48000, 4800 + seed);
        return test::read_file(file);
    }
    LoadedFile& record(const std::string& key) { return *LoadedFilesInternals::files(window_->loaded_files()).at(key); }
};

TEST_F(AecClips, ManifestClipsAreListedByNameWithTheGlyphUntilCached) {
    open_window();
    const std::string key = open_card();
    EXPECT_EQ(menu_of(key), (std::vector<Entry>{{"(no sample audio available) (disabled)", false}}));
    publish("aec_playback/Speech.wav", clip_wav(1));
    publish("aec_playback/Pink Noise.flac", clip_wav(2));
    publish("aec_playback/Music.mp3", "mp3");
    publish("Speech.wav", clip_wav(3));
    rebuild();
    EXPECT_EQ(menu_of(key), (std::vector<Entry>{{"Pink Noise", true}, {"Speech", true}}));
}

TEST_F(AecClips, AStampedMirrorCopyIsCurrentAndLoadsFromTheMirror) {
    open_window();
    const std::string key = open_card();
    const std::string bytes = clip_wav(1);
    const auto speech = publish("aec_playback/Speech.wav", bytes);
    const fs::path mirrored = write(mirror() / speech.path(), bytes);
    write(mirror() / "aec_playback" / "Unstamped.wav", bytes);
    rebuild();
    EXPECT_EQ(menu_of(key), (std::vector<Entry>{{"Speech", false}}));
    LiveRecordingInternals::on_aec_sample_clicked(window_->live_recording(), key, "Speech");
    EXPECT_EQ(record(key).echo_ref_path, mirrored.string());
    EXPECT_TRUE(store_.requests().empty());
}

TEST_F(AecClips, AClipToFetchIsDownloadedThenLoadedAndACancelKeepsTheReference) {
    open_window();
    const std::string key = open_card();
    const auto speech = publish("aec_playback/Speech.wav", clip_wav(1));
    rebuild();
    LiveRecordingInternals::on_aec_sample_clicked(window_->live_recording(), key, "Speech");
    ASSERT_TRUE(wait_batch_end());
    const std::string cached = (cache() / "aec_playback" / "Speech.wav").string();
    EXPECT_EQ(record(key).echo_ref_path, cached);
    EXPECT_EQ(menu_of(key), (std::vector<Entry>{{"Speech", false}}));

    const std::string noise_bytes = clip_wav(2);
    const auto noise = entry_for("aec_playback/Pink Noise.wav", noise_bytes);
    set_entry(manifest_, noise);
    store_.serve(sl::url_for_("", noise.path()), test::HttpsStore::Reply::stalled(noise_bytes, 10));
    rebuild();
    sl::FETCH_TIMEOUT_S_.store(4);
    LiveRecordingInternals::on_aec_sample_clicked(window_->live_recording(), key, "Pink Noise");
    ASSERT_TRUE(test::pump_until([&] { return dialog() && dialog()->findChild<QPushButton*>(); }));
    ASSERT_TRUE(test::pump_until([&] { return gets().size() == 2; }, std::chrono::seconds(60)));
    dialog()->findChild<QPushButton*>()->click();
    ASSERT_TRUE(wait_batch_end());
    sl::FETCH_TIMEOUT_S_.store(15);
    EXPECT_EQ(status(), "Sample download cancelled.");
    EXPECT_EQ(record(key).echo_ref_path, cached);
}

}  // namespace
}  // namespace kvr::gui::sample_test
