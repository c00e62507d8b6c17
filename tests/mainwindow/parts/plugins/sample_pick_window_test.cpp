// Picking a sample (mirror, cache or a batch first), opening it as a dropped recording, the two folder
// actions and Debug > Clear Cache.
#include <QComboBox>
#include <QPushButton>

#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/parts/plugins/plugin_loading_internal.h"
#include "mainwindow/widgets/file_widget.h"
#include "sample_window_fixture.h"
#include "support/wav_files.h"
#include "transcription/model_catalogue.h"
#include "views/selector/cascading_combo.h"

namespace kvr::gui::sample_test {
namespace {

const std::string GONE = "This sample is no longer available online \xE2\x80\x94 check for an application update.";

class Pick : public SampleWindow {
protected:
    // A clip with both sidecars published; the mirror holds the clip under the manifest's token.
    void publish_kit() {
        clip_ = publish("Kit.flac", "clip bytes");
        labels_ = publish("Kit_labels.txt", "0\t1\tA\n");
        transcript_ = publish("Kit_transcript.txt", "words");
    }
    fs::path mirror_clip() { return mirror() / clip_.path(); }
    void pick(const std::string& name = "Kit.flac", std::optional<std::string> hint = std::nullopt) {
        rebuild();
        SamplesInternals::on_sample_menu_triggered(samples(), name, hint);
    }
    std::vector<Load> loads_of(const fs::path& path, std::optional<std::string> hint = std::nullopt) {
        return {{path.string(), std::move(hint)}};
    }
    // The clip's path in the cache once fetched.
    fs::path cache_clip() { return cache() / "Kit.flac"; }
    void click_cancel() {
        ASSERT_TRUE(test::pump_until([this] { return dialog() && dialog()->findChild<QPushButton*>(); }));
        dialog()->findChild<QPushButton*>()->click();
    }

    sl::RemoteSample clip_{"", ""}, labels_{"", ""}, transcript_{"", ""};
};

TEST_F(Pick, AClipGoneFromTheMirrorWithAnEmptyManifestSaysSo) {
    open_window();
    const fs::path file = write(mirror() / "Kit.flac", "x");
    rebuild();
    fs::remove(file);
    SamplesInternals::on_sample_menu_triggered(samples(), "Kit.flac", std::nullopt);
    EXPECT_EQ(status(), GONE);
    EXPECT_TRUE(loads_.empty());
}

TEST_F(Pick, AMirrorClipThatIsNotThePublishedBuildLoadsAtOnce) {
    open_window();
    publish_kit();
    for (const std::string& name : {sl::stamped_name("Kit.flac", OTHER_TOKEN), std::string("Kit.flac"),
                                    sl::stamped_name("Unlisted.flac", OTHER_TOKEN)}) {
        SCOPED_TRACE(name);
        fs::remove_all(mirror());
        loads_.clear();
        const fs::path file = write(mirror() / name, "x");
        pick(sl::strip_hash_token(name), "Orv");
        EXPECT_EQ(loads_, loads_of(file, "Orv"));
        EXPECT_FALSE(SamplesInternals::sample_dl(samples()));
    }
    EXPECT_TRUE(store_.requests().empty());
}

TEST_F(Pick, APublishedMirrorClipLoadsFromTheMirrorWhenItsSidecarsAreCurrentBesideIt) {
    open_window();
    publish_kit();
    write(mirror_clip(), "clip bytes");
    write(mirror() / labels_.path(), "0\t1\tA\n");
    write(mirror() / transcript_.path(), "words");
    pick();
    EXPECT_EQ(loads_, loads_of(mirror_clip()));
    EXPECT_TRUE(store_.requests().empty());
}

TEST_F(Pick, AnOlderSidecarBesideTheMirrorClipSendsItThroughTheCacheAdoptingTheClip) {
    open_window();
    publish_kit();
    write(mirror_clip(), "clip bytes");
    write(mirror() / labels_.path(), "0\t1\tA\n");
    write(mirror() / sl::stamped_name("Kit_transcript.txt", OTHER_TOKEN), "old words");
    pick("Kit.flac", "Orv");
    ASSERT_TRUE(wait_batch_end());
    EXPECT_EQ(loads_, loads_of(cache_clip(), "Orv"));
    const auto index = sl::load_index(cache());
    for (const auto& entry : {clip_, labels_, transcript_}) EXPECT_TRUE(sl::is_cached(entry, cache(), index));
    for (const std::string& line : gets()) EXPECT_EQ(line.find("Kit."), std::string::npos) << line;  // clip adopted
    EXPECT_EQ(gets().size(), 2u);  // labels and transcript
}

TEST_F(Pick, CancellingAMissingSidecarStillLoadsTheCurrentClip) {
    open_window();
    publish_kit();
    put_cached(clip_, "clip bytes");
    put_cached(labels_, "0\t1\tA\n");
    store_.serve(sl::url_for_("", transcript_.path()), test::HttpsStore::Reply::stalled("words", 2));
    sl::FETCH_TIMEOUT_S_.store(4);
    pick();
    ASSERT_TRUE(test::pump_until([this] { return !gets().empty(); }, std::chrono::seconds(60)));
    click_cancel();
    ASSERT_TRUE(wait_batch_end());
    sl::FETCH_TIMEOUT_S_.store(15);
    EXPECT_EQ(status(), "Sample download cancelled.");
    EXPECT_EQ(loads_, loads_of(cache_clip()));
}

TEST_F(Pick, CurrentCopiesLoadAtOnceAndAStaleClipThatFailsLoadsNothing) {
    open_window();
    publish_kit();
    put_cached(clip_, "clip bytes");
    put_cached(labels_, "0\t1\tA\n");
    put_cached(transcript_, "words");
    pick();
    EXPECT_EQ(loads_, loads_of(cache_clip()));
    EXPECT_FALSE(SamplesInternals::sample_dl(samples()));

    // Re-published: the cache records another digest; the store no longer answers for the new one.
    loads_.clear();
    manifest_.clear();
    const auto republished = publish("Kit.flac", "new clip bytes", false);
    pick();
    ASSERT_TRUE(wait_batch_end());
    EXPECT_EQ(status(), GONE);
    EXPECT_TRUE(loads_.empty());
    (void)republished;
}

TEST_F(Pick, WithAnEmptyManifestACachedClipLoadsWithoutAnyCheck) {
    open_window();
    const fs::path file = write(cache() / "Kit.flac", "x");
    pick("Kit.flac", "Orv");
    EXPECT_EQ(loads_, loads_of(file, "Orv"));
}

TEST_F(Pick, APickNeedingABatchWhileOneIsOpenHasNoEffect) {
    open_window();
    publish_kit();
    const auto other = publish("Other.flac", "other");
    store_.serve(sl::url_for_("", other.path()), test::HttpsStore::Reply::stalled("other", 1));
    sl::FETCH_TIMEOUT_S_.store(4);
    samples().start_sample_download({other}, [] {});
    pick();
    EXPECT_EQ(window_->findChildren<QProgressDialog*>().size(), 1);
    click_cancel();
    ASSERT_TRUE(wait_batch_end());
    sl::FETCH_TIMEOUT_S_.store(15);
    EXPECT_TRUE(loads_.empty());
    for (const std::string& line : store_.requests()) EXPECT_EQ(line.find("Kit"), std::string::npos) << line;
}

// The whole road: fetched from the store, opened from its hash-stripped cache path as a dropped recording with
// the kit preselected and the sections of its labels.
TEST_F(Pick, AFetchedClipOpensWithItsKitAndSections) {
    open_window();
    forward_loads_ = true;
    const fs::path wav = scratch_.path() / "made.wav";
    test::write_wav(wav.string(), 2, 16000, 32000);
    clip_ = publish("Kit.wav", test::read_file(wav));
    labels_ = publish("Kit_labels.txt", "0.0\t0.5\tStandard 3QUEST one\n1.0\t1.5\tLow SNR 3QUEST two\n");
    pick("Kit.wav", "Tembrel QM400");
    ASSERT_TRUE(wait_batch_end());
    ASSERT_EQ(loads_, loads_of(cache() / "Kit.wav", "Tembrel QM400"));
    FileWidget* card = nullptr;
    ASSERT_TRUE(test::pump_until([&] {
        for (QWidget* widget : LoadedFilesInternals::file_widgets(window_->loaded_files()))
            if (auto* c = qobject_cast<FileWidget*>(widget)) card = c;
        return card && card->section_combo_ && card->section_combo_->count() >= 2;
    }));
    EXPECT_EQ(card->file_path.toStdString(), (cache() / "Kit.wav").string());
    EXPECT_EQ(card->selected_hardware().toStdString(), "Tembrel QM400");
}

using OpenSample = SampleWindow;

TEST_F(OpenSample, ABadFileIsReportedByTheDropPath) {
    open_window();
    forward_loads_ = true;
    const fs::path file = write(mirror() / "Broken.wav", "not audio at all");
    SamplesInternals::on_sample_clicked(samples(), QString::fromStdString(file.string()), std::nullopt);
    EXPECT_EQ(status(), "Broken.wav is not in a recording format the program reads.");
}

TEST_F(OpenSample, AClipAlreadyOpenOpensASecondEntryAndAnUnlistedHintIsAPlainDrop) {
    open_window();
    forward_loads_ = true;
    const fs::path file = scratch_.path() / "Clip.wav";
    test::write_wav(file.string(), 2, 16000, 8000);
    const QString path = QString::fromStdString(file.string());
    SamplesInternals::on_sample_clicked(samples(), path, std::nullopt);
    SamplesInternals::on_sample_clicked(samples(), path, std::string("No Such Kit"));
    SamplesInternals::on_sample_clicked(samples(), path, std::string());
    ASSERT_TRUE(
        test::pump_until([&] { return LoadedFilesInternals::file_widgets(window_->loaded_files()).size() == 3; }));
    std::vector<std::string> kits;
    for (QWidget* widget : LoadedFilesInternals::file_widgets(window_->loaded_files()))
        kits.push_back(qobject_cast<FileWidget*>(widget)->selected_hardware().toStdString());
    EXPECT_EQ(kits[1], kits[0]);
    EXPECT_EQ(kits[2], kits[0]);
}

using Folders = SampleWindow;

TEST_F(Folders, BothFoldersAreCreatedThenTheMissingFileManagerIsReported) {
    open_window();
    shared().reveal_in_os = [](const QString&) { return false; };
    calibrations().on_open_ziz_folder_clicked();
    EXPECT_EQ(status(), "Failed to open the Generalized Beamformer folder " +
                            (data_.user_dir() / "ziz_calibrations").string() + ": no file manager is registered");
    EXPECT_TRUE(fs::is_directory(data_.user_dir() / "ziz_calibrations"));
    samples().on_open_samples_folder_clicked();
    EXPECT_EQ(status(), "Failed to open samples folder " + cache().string() + ": no file manager is registered");
    EXPECT_TRUE(fs::is_directory(cache()));
}

TEST_F(Folders, APlainFileInPlaceIsReportedWithoutAReveal) {
    open_window();
    std::vector<std::string> revealed;
    shared().reveal_in_os = [&](const QString& p) {
        revealed.push_back(p.toStdString());
        return true;
    };
    write(cache(), "a file");
    samples().on_open_samples_folder_clicked();
    EXPECT_TRUE(status().starts_with("Failed to open samples folder " + cache().string() + ": ")) << status();
    EXPECT_FALSE(status().ends_with(": no file manager is registered")) << status();
    EXPECT_TRUE(revealed.empty());
    fs::remove(cache());
    samples().on_open_samples_folder_clicked();
    EXPECT_EQ(revealed, std::vector<std::string>{cache().string()});
}

TEST_F(Folders, NeitherActionIsReachableOnTheStableChannel) {
    open_window(false);
    EXPECT_FALSE(window_->menus().open_ziz_action->isVisible());
    EXPECT_FALSE(window_->menus().debug_menu->menuAction()->isVisible());
}

TEST(WholeMegabytes, RoundHalfToEven) {
    for (const auto& [bytes, text] : std::vector<std::pair<std::uint64_t, const char*>>{
             {0, "0"}, {499999, "0"}, {500000, "0"}, {999999, "1"}, {1500000, "2"}, {2500000, "2"}, {3500000, "4"}})
        EXPECT_EQ(_whole_megabytes(bytes).toStdString(), text) << bytes;
}

class TranscribingWindows final : public CompanionWindows {
public:
    using CompanionWindows::CompanionWindows;
    bool has_transcription_windows() const override { return true; }
};

class ClearCache : public SampleWindow {
protected:
    void answer(bool yes) {
        shared().question_box = [this, yes](QWidget*, const QString& title, const QString& text) {
            questions_.push_back(title.toStdString() + "|" + text.toStdString());
            return yes;
        };
    }
    std::string question_for(const std::string& size) const {
        return "Clear Cache|Delete the downloaded sample recordings and speech-to-text models (" + size + " MB)?\n\n" +
               cache().string() + "\n" + transcription::models_dir().string();
    }
    std::vector<std::string> questions_;
};

TEST_F(ClearCache, ABatchOrATranscriptionWindowRefusesWithoutAQuestion) {
    const std::string refusal =
        "Close the Transcription windows and wait for any sample download to finish before clearing the cache.";
    open_window();
    answer(true);
    SamplesInternals::sample_dl(samples()) = SamplesInternals::SampleBatch{};
    samples().on_clear_cache_clicked();
    EXPECT_EQ(status(), refusal);
    SamplesInternals::sample_dl(samples()).reset();
    window_.reset();

    MainWindowContext c = base_context();
    c.registry = registry_.get();
    MainWindowParts parts;
    parts.companion_windows = [](MainWindowContext& ctx) { return std::make_unique<TranscribingWindows>(ctx); };
    window_ = std::make_unique<MainWindow>(std::move(c), std::move(parts));
    answer(true);
    write(cache() / "a.wav", "x");
    samples().on_clear_cache_clicked();
    EXPECT_EQ(status(), refusal);
    EXPECT_TRUE(questions_.empty());
    EXPECT_TRUE(fs::exists(cache() / "a.wav"));
}

TEST_F(ClearCache, NothingCachedStillAsksAndReportsZero) {
    open_window();
    answer(true);
    samples().on_clear_cache_clicked();
    EXPECT_EQ(questions_, std::vector<std::string>{question_for("0")});
    EXPECT_EQ(status(), "Cache cleared (0 MB).");
}

TEST_F(ClearCache, NoKeepsEverything) {
    open_window();
    answer(false);
    write(cache() / "a.wav", std::string(1500000, 'x'));
    write(transcription::models_dir() / "m" / "model.bin", "m");
    samples().on_clear_cache_clicked();
    EXPECT_EQ(questions_, std::vector<std::string>{question_for("2")});
    EXPECT_TRUE(fs::exists(cache() / "a.wav"));
    EXPECT_TRUE(fs::exists(transcription::models_dir() / "m" / "model.bin"));
    EXPECT_EQ(status(), "");
}

TEST_F(ClearCache, YesDeletesBothFoldersAndRepeatsTheMeasuredSize) {
    open_window();
    answer(true);
    write(cache() / "a.wav", std::string(1000000, 'x'));
    write(cache() / ".cache_index.json", "{}");
    write(transcription::models_dir() / "m" / "model.bin", std::string(500001, 'm'));
    samples().on_clear_cache_clicked();
    EXPECT_EQ(questions_, std::vector<std::string>{question_for("2")});
    EXPECT_EQ(status(), "Cache cleared (2 MB).");
    EXPECT_FALSE(fs::exists(cache()));
    EXPECT_FALSE(fs::exists(transcription::models_dir()));
    EXPECT_TRUE(fs::exists(data_.user_dir()));
}

TEST_F(ClearCache, LinksAreNeverFollowed) {
    open_window();
    answer(true);
    const fs::path outside = scratch_.path() / "outside";
    write(outside / "keep.bin", std::string(2000000, 'k'));
    write(cache() / "a.wav", "x");
    fs::create_directory_symlink(outside, cache() / "link");
    samples().on_clear_cache_clicked();
    EXPECT_EQ(questions_, std::vector<std::string>{question_for("0")});  // the target is not counted
    EXPECT_EQ(status(), "Cache cleared (0 MB).");
    EXPECT_FALSE(fs::exists(cache()));
    EXPECT_TRUE(fs::exists(outside / "keep.bin"));

    // The cache folder itself a link: measured through, never deleted through, one failure.
    questions_.clear();
    fs::create_directories(cache().parent_path());
    fs::create_directory_symlink(outside, cache());
    samples().on_clear_cache_clicked();
    EXPECT_EQ(questions_, std::vector<std::string>{question_for("2")});
    EXPECT_EQ(status(), "Cache partly cleared: 1 file(s) could not be deleted, e.g. " + cache().string());
    EXPECT_TRUE(fs::exists(outside / "keep.bin"));
    EXPECT_TRUE(fs::is_symlink(cache()));
}

TEST_F(ClearCache, ARefusedFileLeavesItsFoldersAndIsNamed) {
    open_window();
    answer(true);
    const fs::path stuck = cache() / "a" / "b" / "stuck.wav";
    write(stuck, "x");
    write(cache() / "a" / "other.wav", "x");
    write(cache() / "top.wav", "x");
    write(transcription::models_dir() / "m.bin", "m");
    samples().remove_cache_entry = [stuck](const fs::path& entry) {
        if (entry == stuck) throw std::runtime_error("refused");
        fs::remove(entry);
    };
    samples().on_clear_cache_clicked();
    EXPECT_EQ(status(), "Cache partly cleared: 4 file(s) could not be deleted, e.g. " + stuck.string());
    EXPECT_TRUE(fs::exists(stuck));
    EXPECT_FALSE(fs::exists(cache() / "a" / "other.wav"));
    EXPECT_FALSE(fs::exists(cache() / "top.wav"));
    EXPECT_FALSE(fs::exists(transcription::models_dir()));
}

}  // namespace
}  // namespace kvr::gui::sample_test
