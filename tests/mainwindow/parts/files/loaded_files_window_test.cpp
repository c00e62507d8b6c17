// Recordings opened in an offscreen main window: registry keys and header names, the card area, failures to
// open, the loader's messages as the status bar shows them, label sections and the Section picker, failed
// and closed loads, and the end of a live take.
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/wav_metadata.h"
#include "doa/takes/doa_take.h"
#include "doa/takes/doa_take_internal.h"
#include "render/idle_render_job.h"
#include "mainwindow/main_window.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/parts/live/live_recording_internal.h"
#include "mainwindow/parts/tracks/tracks_internal.h"
#include "mainwindow/widgets/file_widget.h"
#include "recording_files.h"
#include "support/diagnostic_lines.h"
#include "support/pump_events.h"
#include "support/wav_files.h"
#include "views/panes/track_pane.h"
#include "window_test_support.h"

namespace kvr::gui {
namespace {

// Counts the renders asked for, per track.
class CountingTracks final : public Tracks {
public:
    using Tracks::Tracks;
    void refresh_proc(int proc_id) override {
        ++refreshes[proc_id];
        Tracks::refresh_proc(proc_id);
    }
    void on_file_hw_changed(const std::string& key) override {
        throw std::runtime_error("kit change failed for " + key);
    }
    std::map<int, int> refreshes;
};

// Notes each plugin batch with the number of cards open at that moment.
class SpyPlugins final : public PluginLoading {
public:
    SpyPlugins(PluginShared& shared, std::vector<std::string>& log, MainWindow*& window)
        : PluginLoading(shared), log_(log), window_(window) {}
    void load_plugin_paths(const QStringList& paths) override {
        log_.push_back("plugins " + paths.join(",").toStdString() +
                       " cards=" + std::to_string(LoadedFilesInternals::file_widgets(window_->loaded_files()).size()));
    }

private:
    std::vector<std::string>& log_;
    MainWindow*& window_;
};

class LoadedFilesWindow : public WindowTestBase {
protected:
    void SetUp() override {
        WindowTestBase::SetUp();
        MainWindowParts parts;
        parts.tracks = [](MainWindowContext& c) { return std::make_unique<CountingTracks>(c); };
        parts.plugins = [this](MainWindowContext& c) {
            PluginPieces pieces;
            pieces.loading = [this](PluginShared& s) {
                return std::make_unique<SpyPlugins>(s, plugin_log_, raw_window_);
            };
            return std::make_unique<PluginPart>(c, std::move(pieces));
        };
        MainWindowContext c = base_context();
        c.report_unhandled = [this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& error) {
                unhandled_.push_back(error.what());
            }
        };
        window_ = std::make_unique<MainWindow>(c, std::move(parts));
        raw_window_ = window_.get();
        QObject::connect(window_->statusBar(), &QStatusBar::messageChanged, window_.get(), [this](const QString& text) {
            if (!text.isEmpty()) messages_.push_back(text.toStdString());
        });
    }
    void TearDown() override {
        window_.reset();
        WindowTestBase::TearDown();
    }
    LoadedFiles& files() { return window_->loaded_files(); }
    // The files part's records by registry key and its cards in display order.
    auto& records() { return LoadedFilesInternals::files(files()); }
    auto& cards() { return LoadedFilesInternals::file_widgets(files()); }
    CountingTracks& tracks() { return static_cast<CountingTracks&>(window_->tracks()); }
    void drop(const std::vector<std::string>& paths) {
        QStringList list;
        for (const std::string& p : paths) list.append(QString::fromStdString(p));
        window_->open_dropped(list);
    }
    // Pumps until every card has its first track, which a drop's card gets in a later turn.
    void first_tracks() {
        ASSERT_TRUE(test::pump_until([&] {
            return std::all_of(cards().begin(), cards().end(),
                               [](const FileWidget* card) { return !card->processor_panes().isEmpty(); });
        }));
    }
    // Pumps until no record loads and no loader runs.
    void settle() {
        ASSERT_TRUE(test::pump_until([&] {
            for (const auto& [key, lf] : records())
                if (lf->loading) return false;
            return true;
        }));
    }
    std::vector<std::string> keys() {
        std::vector<std::string> out;
        for (const auto& [key, lf] : records()) out.push_back(key);
        return out;
    }
    std::vector<std::string> headers() {
        std::vector<std::string> out;
        for (FileWidget* card : cards()) out.push_back(records().at(card->file_path.toStdString())->basename);
        return out;
    }
    int proc_id(FileWidget* card, int i = 0) { return card->processor_panes().at(i)->proc_id; }

    std::unique_ptr<MainWindow> window_;
    MainWindow* raw_window_ = nullptr;
    std::vector<std::string> messages_;
    std::vector<std::string> plugin_log_;
    std::vector<std::string> unhandled_;
};

TEST_F(LoadedFilesWindow, OneFileOpenedThreeTimesGetsNumberedKeysAndHeaders) {
    const std::string x = dir_.file("x.wav");
    test::write_wav(x, 1, 8000, 800);
    EXPECT_EQ(window_->card_area().files_stack_host->currentIndex(), 0);
    drop({x, x, x});
    EXPECT_EQ(keys(), (std::vector<std::string>{x, x + "#2", x + "#3"}));
    EXPECT_EQ(headers(), (std::vector<std::string>{"x.wav", "x.wav (2)", "x.wav (3)"}));
    EXPECT_EQ(window_->card_area().files_stack_host->currentIndex(), 1);
    for (FileWidget* card : cards()) EXPECT_FALSE(card->duplicate_btn->isEnabled());  // grey while loading
    first_tracks();
    for (FileWidget* card : cards()) {
        ASSERT_EQ(card->processor_panes().size(), 1);  // the first track: raw Channel 0
        EXPECT_EQ(card->processor_panes()[0]->selected_source(), "Channel 0");
    }
    settle();
    EXPECT_TRUE(cards()[0]->duplicate_btn->isEnabled());

    LoadedFilesInternals::on_file_remove_requested(files(), x + "#2");
    drop({x});
    EXPECT_EQ(records().at(x + "#2")->basename, "x.wav (2)");
    settle();
    for (const std::string& key : keys()) LoadedFilesInternals::on_file_remove_requested(files(), key);
    EXPECT_TRUE(cards().empty());
    EXPECT_EQ(window_->card_area().files_stack_host->currentIndex(), 0);
    drop({x});
    EXPECT_EQ(headers(), (std::vector<std::string>{"x.wav"}));
    settle();
}

TEST_F(LoadedFilesWindow, AnUnreadableFileFailsAloneAndTheBatchGoesOn) {
    const std::string good = dir_.file("good.wav");
    test::write_wav(good, 2, 8000, 800);
    const std::string bad = dir_.file("bad.wav");
    std::ofstream(bad) << "not audio at all";
    drop({bad, dir_.file("missing.wav"), good});
    EXPECT_EQ(keys(), (std::vector<std::string>{good}));
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.front(), "bad.wav is not in a recording format the program reads.");
    settle();
    EXPECT_EQ(messages_.back(), "Loaded good.wav.");
}

TEST_F(LoadedFilesWindow, ProgressThenDoneAsTheStatusBarShowsThem) {
    const std::string x = dir_.file("x.wav");
    test::write_wav(x, 1, 48000, 1200000);  // 25 s: three chunks
    drop({x});
    settle();
    EXPECT_EQ(messages_, (std::vector<std::string>{"Loading x.wav… 40%", "Loading x.wav… 80%", "Loading x.wav… 100%",
                                                   "Loaded x.wav."}));
    const LoadedFile& lf = *records().at(x);
    EXPECT_EQ(lf.valid_frames(), 1200000);
    FileWidget* card = LoadedFilesInternals::file_widget_for(files(), x);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->section_combo_->isVisibleTo(card));  // no label file: no Section picker
    EXPECT_GE(tracks().refreshes[proc_id(card)], 1);
    EXPECT_EQ(LoadedFilesInternals::file_widget_for(files(), x + "#9"), nullptr);

    // A zero-frame file is refused at once, saying it is empty; it never shows a percentage.
    messages_.clear();
    const std::string z = dir_.file("z.wav");
    test::write_wav(z, 1, 48000, 0);
    drop({z});
    EXPECT_EQ(LoadedFilesInternals::file_widget_for(files(), z), nullptr);
    settle();
    EXPECT_EQ(messages_, (std::vector<std::string>{"z.wav holds no audio."}));
}

TEST_F(LoadedFilesWindow, LabelledFileOpensOnStandardSectionAndASectionChangeRerendersItsCardOnly) {
    const std::string take = dir_.file("take1_dut.wav");
    test::write_wav(take, 2, 8000, 8000 * 8);
    std::ofstream(dir_.file("take1_labels.txt")) << "0\t1\tAGC/THD (low)\n1\t2\tAGC/THD (high)\n"
                                                    "2\t4\tStandard 3Quest (SNR=26dB)\n4\t6\t3Quest (SNR=38dB)\n";
    const std::string other = dir_.file("other.wav");
    test::write_wav(other, 1, 8000, 800);
    drop({take, other});
    settle();
    const LoadedFile& lf = *records().at(take);
    ASSERT_TRUE(lf.sections);
    ASSERT_EQ(lf.sections->size(), 3u);
    EXPECT_EQ((*lf.sections)[lf.section_idx].name, "Standard 3Quest (SNR=26dB)");
    FileWidget* card = LoadedFilesInternals::file_widget_for(files(), take);
    FileWidget* other_card = LoadedFilesInternals::file_widget_for(files(), other);
    EXPECT_TRUE(card->section_combo_->isVisibleTo(card));
    EXPECT_EQ(card->section_combo_->currentText(), "Standard 3Quest (SNR=26dB)");
    EXPECT_EQ(TracksInternals::proc_xlimits_for(tracks())[proc_id(card)], take);

    const int other_before = tracks().refreshes[proc_id(other_card)];
    const int before = tracks().refreshes[proc_id(card)];
    for (const ProcCacheKey& key : {ProcCacheKey{take, "", "Channel 0", 0, std::nullopt, 8000},
                                    ProcCacheKey{take, "", "Channel 0", lf.section_idx, std::nullopt, 8000},
                                    ProcCacheKey{other, "", "Channel 0", 0, std::nullopt, 8000}})
        test_jobs::start_idle_job(TracksInternals::in_flight(tracks()), key);
    LoadedFilesInternals::on_file_section_changed(files(), take, lf.section_idx);  // the selected one: nothing happens
    EXPECT_EQ(tracks().refreshes[proc_id(card)], before);
    const int target = lf.section_idx == 0 ? 2 : 0;
    card->section_combo_->setCurrentIndex(target);  // the user's pick
    EXPECT_EQ(lf.section_idx, target);
    EXPECT_EQ(tracks().refreshes[proc_id(card)], before + 1);
    EXPECT_EQ(tracks().refreshes[proc_id(other_card)], other_before);
    // Renders of the take's other sections are abandoned; the new section's and the other card's go on.
    const std::vector<ProcCacheKey> keys = TracksInternals::in_flight(tracks()).keys();
    EXPECT_EQ((std::unordered_set<ProcCacheKey, ProcCacheKeyHash>(keys.begin(), keys.end())),
              (std::unordered_set<ProcCacheKey, ProcCacheKeyHash>{
                  ProcCacheKey{take, "", "Channel 0", target, std::nullopt, 8000},
                  ProcCacheKey{other, "", "Channel 0", 0, std::nullopt, 8000}}));
}

TEST_F(LoadedFilesWindow, ALabelFileThatIsNotUtf8IsLoggedAndTheFileLoadsWithoutSections) {
    const std::string take = dir_.file("clip.wav");
    test::write_wav(take, 1, 8000, 8000);
    std::ofstream(dir_.file("clip_labels.txt"), std::ios::binary) << "0\t1\tA\xff\n";
    test::DiagnosticLines lines;
    drop({take});
    settle();
    EXPECT_FALSE(records().at(take)->sections);
    FileWidget* card = LoadedFilesInternals::file_widget_for(files(), take);
    EXPECT_FALSE(card->section_combo_->isVisibleTo(card));
    EXPECT_EQ(lines.starting("[sections]"),
              (std::vector<std::string>{"[sections] parse failed for " + take +
                                        ": LabelDecodeError: 'utf-8' codec can't decode byte 0xff in position 5"}));
    EXPECT_EQ(messages_.back(), "Loaded clip.wav.");
    // The refusal is on the error line beside "Loaded".
    const QLabel* line = window_->status_bar_items().error_status;
    EXPECT_TRUE(line->isVisibleTo(window_.get()));
    EXPECT_EQ(line->text().toStdString(), "clip.wav: clip_labels.txt was not used: it is not UTF-8 text");
    EXPECT_FALSE(window_->status_bar_items().error_details->isVisibleTo(window_.get()));
    // The refusal is about the recording: its close takes it off the line and out of the message area.
    LoadedFilesInternals::on_file_remove_requested(files(), take);
    EXPECT_FALSE(line->isVisibleTo(window_.get()));
    EXPECT_TRUE(line->text().isEmpty());
    EXPECT_FALSE(window_->statusBar()->currentMessage().contains(QStringLiteral("clip_labels.txt")));
}

// Several failures of one batch are summed up on the error line, every reason in its Details window; a good
// file of the same batch keeps them, a good load of a later batch clears them. Sidecar refusals: too many
// labels, a take sidecar of too many values.
TEST_F(LoadedFilesWindow, FailuresOfABatchAreSummedUpAndALaterGoodLoadClearsThem) {
    const std::string bad = dir_.file("bad.wav");
    std::ofstream(bad) << "not audio at all";
    const std::string labelled = dir_.file("long.wav");
    test::write_wav(labelled, 1, 8000, 800);
    {
        std::ofstream labels(dir_.file("long_labels.txt"));
        for (std::size_t i = 0; i <= MAX_LABEL_ROWS; ++i) labels << "0\t1\tx\n";
    }
    const std::string take = dir_.file("take.wav");
    test::write_wav(take, 1, 8000, 800);
    {
        std::ofstream sidecar(doa_take::sidecar_path_for(take));
        sidecar << "{\"frame_times\": [";
        for (std::size_t i = 0; i < doa_take::MAX_SIDECAR_VALUES; ++i) sidecar << "0,";
        sidecar << "0]}";
    }
    const std::string good = dir_.file("good.wav");
    test::write_wav(good, 1, 8000, 800);
    drop({bad, labelled, take, good});
    settle();
    EXPECT_EQ(keys().size(), 3u);
    const QLabel* line = window_->status_bar_items().error_status;
    QPushButton* details = window_->status_bar_items().error_details;
    ASSERT_TRUE(line->isVisibleTo(window_.get()));
    EXPECT_EQ(line->text().left(23).toStdString(), "3 problems; the latest:") << line->text().toStdString();
    ASSERT_TRUE(details->isVisibleTo(window_.get()));
    details->click();
    auto* list = window_->findChild<QPlainTextEdit*>(QStringLiteral("error_details_list"));
    ASSERT_NE(list, nullptr);
    const QStringList reasons = list->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(reasons.size(), 3) << list->toPlainText().toStdString();
    EXPECT_EQ(reasons[0], QStringLiteral("bad.wav is not in a recording format the program reads."))
        << reasons[0].toStdString();
    const QString take_reason = QStringLiteral("take.wav: take.doatake.json was not used: it is not valid JSON");
    const QString label_reason =
        QStringLiteral("long.wav: long_labels.txt was not used: it holds more than 10,000 labels");
    EXPECT_TRUE(reasons.contains(label_reason)) << list->toPlainText().toStdString();
    EXPECT_TRUE(std::any_of(reasons.begin(), reasons.end(), [&](const QString& r) {
        return r.startsWith(take_reason);
    })) << list->toPlainText().toStdString();
    list->window()->close();

    // The next batch's good load clears the line.
    const std::string later = dir_.file("later.wav");
    test::write_wav(later, 1, 8000, 800);
    drop({later});
    settle();
    EXPECT_FALSE(line->isVisibleTo(window_.get()));
    EXPECT_FALSE(details->isVisibleTo(window_.get()));
    EXPECT_EQ(messages_.back(), "Loaded later.wav.");
}

TEST_F(LoadedFilesWindow, CorruptFlacIsClosedWithALoadError) {
    const std::string path = dir_.file("x.flac");
    test::write_corrupt_flac(path);
    drop({path});
    ASSERT_NE(LoadedFilesInternals::file_widget_for(files(), path), nullptr);
    ASSERT_TRUE(test::pump_until([&] { return records().empty(); }));
    EXPECT_TRUE(cards().empty());
    EXPECT_EQ(messages_.back(), "x.flac is damaged or in a form the program cannot read.")
        << "the reader's words go to the log";
    // A failure for a key no longer registered still names the key's last component.
    files().on_load_error(path + "#4", "boom");
    EXPECT_EQ(messages_.back(), "Load error (x.flac#4): an unexpected error (the log has the details)");
}

TEST_F(LoadedFilesWindow, ACardClosedMidLoadGetsNoMessage) {
    const std::string x = dir_.file("x.wav");
    test::write_wav(x, 2, 48000, 48000 * 120);
    drop({x});
    const LoadedFilePtr lf = records().at(x);
    LoadedFilesInternals::on_file_remove_requested(files(), x);
    EXPECT_TRUE(lf->cancel.load());
    messages_.clear();
    // The result timer drains meanwhile.
    ASSERT_TRUE(test::pump_until([&] { return !LoadedFilesInternals::loaders_running(files()); }));
    window_->drain_results();
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(cards().empty());
}

// A track added while its recording loads: the click's turn makes it, a later turn draws it, once. A track
// picked in the same turn is drawn by its pick, and the put-off draw is dropped.
TEST_F(LoadedFilesWindow, ATrackAddedWhileTheRecordingLoadsIsDrawnInALaterTurnUnlessItsPickDrewIt) {
    const std::string x = dir_.file("long.wav");
    test::write_wav(x, 2, 48000, 48000 * 120);
    drop({x});
    FileWidget* card = LoadedFilesInternals::file_widget_for(files(), x);
    ASSERT_NE(card, nullptr);
    files().on_load_progress(x, 0);  // brings the card's first track at once
    ASSERT_TRUE(records().at(x)->loading);
    views::TrackPane* added = tracks().add_processor_pane(card, std::nullopt);
    EXPECT_EQ(tracks().refreshes[added->proc_id], 0);
    ASSERT_TRUE(test::pump_until([&] { return tracks().refreshes[added->proc_id] >= 1; }));

    const bool loading = records().at(x)->loading;
    views::TrackPane* picked = tracks().add_processor_pane(card, std::nullopt);
    picked->set_selected_source(QStringLiteral("Channel 1"));
    EXPECT_EQ(tracks().refreshes[picked->proc_id], loading ? 1 : 2);  // loaded meanwhile: drawn as it is added
    const int before_end = tracks().refreshes[picked->proc_id];
    const bool loading_before_end = records().at(x)->loading;
    settle();
    // Only the load's end draws it again.
    EXPECT_EQ(tracks().refreshes[picked->proc_id], before_end + (loading_before_end ? 1 : 0));
    EXPECT_EQ(picked->selected_source(), "Channel 1");
}

// The labels a track's Mode picker offers, in order.
std::vector<std::string> offered(const views::TrackPane& pane) {
    std::vector<std::string> out;
    for (int i = 0; i < pane.option_combo->count(); ++i) out.push_back(pane.option_combo->itemText(i).toStdString());
    return out;
}

TEST_F(LoadedFilesWindow, ChannelNamesFromTheLoaderRelabelTheTracksWhichKeepTheirChannels) {
    const std::string named = dir_.file("named.wav");
    test::write_wav(named, 4, 48000, 4800);
    wav_metadata::write_channel_names(named, {"W", "X", "", "Z"});
    drop({named});
    FileWidget* card = LoadedFilesInternals::file_widget_for(files(), named);
    ASSERT_NE(card, nullptr);
    files().on_load_progress(named, 0);  // brings the card's first track at once
    // Until the names land the tracks offer the plain labels; what a track picks meanwhile stays its channel.
    tracks().add_processor_pane(card, std::nullopt);
    tracks().add_processor_pane(card, std::nullopt);
    const QList<views::TrackPane*> panes = card->processor_panes();
    ASSERT_EQ(panes.size(), 3);
    EXPECT_EQ(offered(*panes[0]), (std::vector<std::string>{"Channel 0", "Channel 1", "Channel 2", "Channel 3"}));
    panes[1]->set_selected_source(QStringLiteral("Channel 3"));
    panes[2]->set_selected_source(QStringLiteral("Channel 2"));
    const int refreshes_of_unnamed = tracks().refreshes[proc_id(card, 2)];
    settle();
    EXPECT_EQ(records().at(named)->channel_names, (std::vector<std::string>{"W", "X", "", "Z"}));
    for (views::TrackPane* pane : panes)
        EXPECT_EQ(offered(*pane), (std::vector<std::string>{"W", "X", "Channel 2", "Z"}));
    EXPECT_EQ(panes[0]->selected_source(), "W");
    EXPECT_EQ(panes[1]->selected_source(), "Z");
    EXPECT_EQ(panes[2]->selected_source(), "Channel 2");
    // The relabelled tracks are drawn again; the one whose label stayed only as the load ends.
    EXPECT_EQ(tracks().refreshes[proc_id(card, 2)], refreshes_of_unnamed + 1);
    EXPECT_EQ(messages_.back(), "Loaded named.wav.");

    // Closed and brought back by Undo, its tracks come back on the channels they had, by name.
    LoadedFilesInternals::on_file_remove_requested(files(), named);
    window_->undo_last();
    FileWidget* back = LoadedFilesInternals::file_widget_for(files(), named);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->processor_panes().size(), 3);
    EXPECT_EQ(back->processor_panes()[1]->selected_source(), "Z");
    EXPECT_EQ(offered(*back->processor_panes()[0]), (std::vector<std::string>{"W", "X", "Channel 2", "Z"}));
    settle();
    EXPECT_EQ(back->processor_panes()[1]->selected_source(), "Z");
}

TEST_F(LoadedFilesWindow, ACardClosedBeforeItsChannelNamesLandIsLeftAlone) {
    // Names long enough that their parse takes a moment, as a large iXML chunk does.
    const std::string named = dir_.file("named.wav");
    test::write_wav(named, 2, 48000, 4800);
    wav_metadata::write_channel_names(named, {std::string(200000, 'L'), std::string(200000, 'R')});
    const std::string other = dir_.file("other.wav");
    test::write_wav(other, 2, 48000, 4800);
    drop({named, other});
    const LoadedFilePtr closed = records().at(named);
    // The loaders finish with their messages still queued (no event is handled meanwhile), then the card closes.
    const QDeadlineTimer deadline(std::chrono::seconds(20));
    while (LoadedFilesInternals::loaders_running(files()) && !deadline.hasExpired()) QThread::msleep(1);
    ASSERT_FALSE(LoadedFilesInternals::loaders_running(files()));
    LoadedFilesInternals::on_file_remove_requested(files(), named);
    window_->drain_results();
    settle();
    EXPECT_EQ(records().count(named), 0u);
    EXPECT_EQ(closed->channel_names, std::nullopt);
    ASSERT_EQ(cards().size(), 1u);
    EXPECT_EQ(cards()[0]->file_path.toStdString(), other);
    EXPECT_EQ(cards()[0]->processor_panes()[0]->selected_source(), "Channel 0");
    EXPECT_TRUE(unhandled_.empty());

    // Names for a key nothing holds, or that a new entry holds now, change nothing.
    files().adopt_channel_names(named, {"stale"});
    EXPECT_EQ(records().count(named), 0u);
    window_->context().results->put(ChannelNamesMsg{other, {"stale"}, closed->load_id});
    window_->drain_results();
    EXPECT_EQ(records().at(other)->channel_names, std::nullopt);
    EXPECT_EQ(cards()[0]->processor_panes()[0]->selected_source(), "Channel 0");
}

// A drop builds its cards in its own turn and each card's first track in a later one, card by card in the drop's
// order; a load message for a card that comes first brings its track (and those of the cards before it) at once;
// a card closed before its track arrives gets none, and nothing of it reaches the tracks part.
TEST_F(LoadedFilesWindow, FirstTracksArriveAfterTheDropInOrderAndNotOnAClosedCard) {
    const std::string x = dir_.file("x.wav"), y = dir_.file("y.wav");
    test::write_wav(x, 1, 8000, 800);
    test::write_wav(y, 2, 8000, 800);
    drop({x, y, x});
    ASSERT_EQ(cards().size(), 3u);
    for (const FileWidget* card : cards()) EXPECT_TRUE(card->processor_panes().isEmpty());
    const QPointer<FileWidget> closed = cards()[1];
    LoadedFilesInternals::on_file_remove_requested(files(), y);
    files().on_load_progress(x + "#2", 0);
    ASSERT_EQ(cards().size(), 2u);
    std::vector<int> ids;
    for (FileWidget* card : cards()) {
        ASSERT_EQ(card->processor_panes().size(), 1);
        EXPECT_EQ(card->processor_panes()[0]->selected_source(), "Channel 0");
        ids.push_back(proc_id(card));
    }
    EXPECT_LT(ids[0], ids[1]) << "the first card's track came first";
    ASSERT_TRUE(test::pump_until([&] { return closed.isNull(); }));
    settle();
    for (FileWidget* card : cards()) EXPECT_EQ(card->processor_panes().size(), 1) << "no second first track";
    for (const auto& [id, count] : tracks().refreshes)
        EXPECT_TRUE(std::find(ids.begin(), ids.end(), id) != ids.end()) << "a render asked for track " << id;
    EXPECT_TRUE(unhandled_.empty());
}

TEST_F(LoadedFilesWindow, ClosingTheWindowCancelsAndJoinsItsLoaders) {
    const std::string x = dir_.file("x.wav");
    test::write_wav(x, 2, 48000, 48000 * 120);
    drop({x});
    const LoadedFilePtr lf = records().at(x);
    window_->show();
    EXPECT_TRUE(window_->close());
    EXPECT_TRUE(lf->cancel.load());
    EXPECT_FALSE(LoadedFilesInternals::loaders_running(files()));
}

TEST_F(LoadedFilesWindow, AFailingCardHandlerIsReportedNotThrownIntoQt) {
    const std::string x = dir_.file("x.wav");
    test::write_wav(x, 1, 8000, 80);
    drop({x});
    settle();
    Q_EMIT LoadedFilesInternals::file_widget_for(files(), x)
        ->hardware_changed(QString::fromStdString(x), QStringLiteral("External"));
    EXPECT_EQ(unhandled_, (std::vector<std::string>{"kit change failed for " + x}));
}

TEST_F(LoadedFilesWindow, ALiveTakeThatStopsIsTrimmedAndCanBeExported) {
    const std::string key = "<live>/Live Recording";
    LoadedFilePtr lf = LoadedFile::make(key, "Live Recording", 48000, 2, std::make_shared<AudioBuffer>(48000 * 300, 2));
    lf->live = true;
    lf->loading = true;
    lf->publish_loaded(96000);
    records()[key] = lf;
    FileWidget* card = LoadedFilesInternals::create_file_widget(files(), key, lf, false, true);
    LiveRecordingInternals::recording_path(window_->live_recording()) = key;
    files().on_load_done(key, 96000);
    EXPECT_EQ(lf->frames(), 96000);
    EXPECT_EQ(lf->valid_frames(), 96000);
    EXPECT_FALSE(lf->live.load());
    EXPECT_FALSE(lf->loading);
    EXPECT_FALSE(LiveRecordingInternals::recording_path(window_->live_recording()));
    EXPECT_TRUE(card->recorder_export_btn->isEnabled());
    EXPECT_EQ(TracksInternals::proc_xlimits_for(tracks())[proc_id(card)], key);
    EXPECT_EQ(messages_.back(), "Loaded Live Recording.");

    // A failing take resets the slot: no buffer rows, idle, the slot stays registered.
    lf->live = true;
    LiveRecordingInternals::recording_path(window_->live_recording()) = key;
    files().on_load_error(key, "device lost");
    EXPECT_EQ(lf->frames(), 0);
    EXPECT_EQ(records().count(key), 1u);
    EXPECT_EQ(card->record_state_, "idle");
    EXPECT_EQ(messages_.back(),
              "Recording error (Live Recording): the sound system could not use the audio device (the log has the "
              "details). Pick another device in the Input or Output list, then try again.");
}

TEST_F(LoadedFilesWindow, PluginsOfABatchLoadBeforeItsRecordingsOpen) {
    const std::string x = dir_.file("x.wav");
    test::write_wav(x, 1, 8000, 80);
    const std::string plugin = dir_.file("kit.kvp");
    std::ofstream(plugin) << "plugin";
    drop({x, plugin});
    EXPECT_EQ(plugin_log_, (std::vector<std::string>{"plugins " + plugin + " cards=0"}));
    EXPECT_EQ(keys(), (std::vector<std::string>{x}));
    drop({plugin});  // nothing to open: no card is added
    EXPECT_EQ(cards().size(), 1u);
    settle();
}

TEST_F(LoadedFilesWindow, TheOpenDialogIsInjectedAndItsChoiceIsADrop) {
    const std::string x = dir_.file("x.wav");
    test::write_wav(x, 1, 8000, 80);
    QString caption, filter, start;
    LoadedFilesInternals::get_open_file_names(files()) = [&](QWidget* parent, const QString& c, const QString& dir,
                                                             const QString& f) {
        EXPECT_EQ(parent, window_.get());
        start = dir;
        caption = c;
        filter = f;
        return QStringList{QString::fromStdString(x)};
    };
    files().on_load_clicked();
    EXPECT_EQ(caption, "Load recording(s)");
    EXPECT_EQ(filter, "Audio files (*.wav *.flac);;WAV files (*.wav);;FLAC files (*.flac);;All files (*)");
    EXPECT_EQ(keys(), (std::vector<std::string>{x}));
    // The first pick starts in the documents (here the home folder: the user has no Documents folder), never in
    // the working folder, which is the installation when the program was started there.
    EXPECT_EQ(start, QDir::homePath());
    settle();
    LoadedFilesInternals::get_open_file_names(files()) = [&](QWidget*, const QString&, const QString& dir,
                                                             const QString&) {
        start = dir;
        return QStringList{};
    };
    files().on_load_clicked();
    EXPECT_EQ(keys().size(), 1u);
    // The next starts where the last pick was.
    EXPECT_EQ(start.toStdString(), std::filesystem::path(x).parent_path().string());
}

}  // namespace
}  // namespace kvr::gui
