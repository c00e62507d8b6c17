// Closing recordings, Undo, Duplicate and Swap Recording in an offscreen window with the fake audio backend:
// the teardown and its messages, the ten-entry history, restores with kit and tracks, the copy sharing the
// buffer and the renders, the swap's refusals (nothing changes) and its re-keying, and all three during loads.
#include <QComboBox>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/audio_player.h"
#include "card_kits.h"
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
#include "views/plot/waveform_plot.h"
#include "views/selector/cascading_combo.h"
#include "window_test_support.h"

namespace kvr::gui {
namespace {

// Counts kit changes, mode changes and renders asked for.
class SpyTracks final : public Tracks {
public:
    using Tracks::Tracks;
    void on_file_hw_changed(const std::string&) override { ++kit_changes; }
    void refresh_proc(int proc_id) override {
        ++refreshes[proc_id];
        Tracks::refresh_proc(proc_id);
    }
    views::TrackPane* add_processor_pane(FileWidget* card, const std::optional<QString>& color) override {
        views::TrackPane* pane = Tracks::add_processor_pane(card, color);
        QObject::connect(pane, &views::TrackPane::source_changed, pane, [this] { ++mode_changes; });
        return pane;
    }
    int kit_changes = 0;
    int mode_changes = 0;
    std::map<int, int> refreshes;
};

class SpyCompanions final : public CompanionWindows {
public:
    using CompanionWindows::CompanionWindows;
    void close_doa_window(const std::string& key) override { closed.push_back("doa " + key); }
    void close_transcription_window(const std::string& key) override { closed.push_back("transcription " + key); }
    std::vector<std::string> closed;
};

class SpyLive final : public LiveRecording {
public:
    using LiveRecording::LiveRecording;
    void stop_mic_monitor() override { ++monitor_stops; }
    int monitor_stops = 0;
};

// The window runs on the card-kits registry: Pellavine is a four-channel kit that runs tracks at 48, 32 and
// 16 kHz from a 48 kHz recording.
class RegistryChanges : public WindowTestBase {
protected:
    static void SetUpTestSuite() { kits_ = gui_test::make_card_kits_registry().release(); }
    static void TearDownTestSuite() { delete kits_; }
    void SetUp() override {
        WindowTestBase::SetUp();
        MainWindowParts parts;
        parts.tracks = [](MainWindowContext& c) { return std::make_unique<SpyTracks>(c); };
        parts.companion_windows = [](MainWindowContext& c) { return std::make_unique<SpyCompanions>(c); };
        parts.live_recording = [](MainWindowContext& c) { return std::make_unique<SpyLive>(c); };
        MainWindowContext context = base_context();
        context.registry = kits_;
        window_ = std::make_unique<MainWindow>(context, std::move(parts));
        QObject::connect(window_->statusBar(), &QStatusBar::messageChanged, window_.get(), [this](const QString& text) {
            if (!text.isEmpty()) messages_.push_back(text.toStdString());
        });
        LoadedFilesInternals::get_open_file_name(files()) = [this](QWidget*, const QString& caption,
                                                                   const QString& folder, const QString&) {
            dialogs_.push_back(caption.toStdString() + " in " + folder.toStdString());
            return QString::fromStdString(next_swap_file_);
        };
        LoadedFilesInternals::warning_box(files()) = [this](QWidget*, const QString& title, const QString& text) {
            boxes_.push_back(title.toStdString() + "|" + text.toStdString());
        };
    }
    void TearDown() override {
        window_.reset();
        WindowTestBase::TearDown();
    }
    LoadedFiles& files() { return window_->loaded_files(); }
    // The files part's records by registry key, its cards in display order and its undo history.
    auto& records() { return LoadedFilesInternals::files(files()); }
    auto& cards() { return LoadedFilesInternals::file_widgets(files()); }
    auto& undo_stack() { return LoadedFilesInternals::undo_stack(files()); }
    SpyTracks& tracks() { return static_cast<SpyTracks&>(window_->tracks()); }
    SpyCompanions& companions() { return static_cast<SpyCompanions&>(window_->companion_windows()); }
    SpyLive& live() { return static_cast<SpyLive&>(window_->live_recording()); }
    std::string wav(const std::string& name, int channels = 2, int rate = 8000, int frames = 800) {
        const std::string path = dir_.file(name);
        test::write_wav(path, channels, rate, frames);
        return path;
    }
    void open(const std::vector<std::string>& paths) {
        QStringList list;
        for (const std::string& p : paths) list.append(QString::fromStdString(p));
        window_->open_dropped(list);
        settle();
    }
    void settle() {
        ASSERT_TRUE(test::pump_until([&] {
            for (const auto& [key, lf] : records())
                if (lf->loading) return false;
            return !LoadedFilesInternals::loaders_running(files());
        }));
        QCoreApplication::processEvents();
    }
    FileWidget* card(const std::string& key) { return LoadedFilesInternals::file_widget_for(files(), key); }
    std::vector<std::string> card_keys() {
        std::vector<std::string> out;
        for (FileWidget* c : cards()) out.push_back(c->file_path.toStdString());
        return out;
    }
    static int pid(views::TrackPane* pane) { return pane->proc_id; }
    // (source, rate, gain, colour) of every track of a card.
    static std::vector<std::string> track_summary(FileWidget* c) {
        std::vector<std::string> out;
        for (views::TrackPane* p : c->processor_panes())
            out.push_back(p->selected_source().toStdString() + " " + std::to_string(p->selected_sample_rate()) + " " +
                          std::to_string(p->selected_gain_db()) + " " + p->color().toStdString());
        return out;
    }
    static void select_mode(views::TrackPane* pane, const char* source) {
        const QSignalBlocker blocker(pane->option_combo);
        pane->set_selected_source(QString::fromLatin1(source));
    }
    static void select_kit(FileWidget* c, const char* kit) {
        const QSignalBlocker blocker(c->hardware_combo);
        ASSERT_TRUE(c->set_selected_hardware(QString::fromLatin1(kit)));
    }
    void undo_key() {
        for (QShortcut* shortcut : window_->findChildren<QShortcut*>())
            if (shortcut->key() == QKeySequence(QKeySequence::Undo)) {
                ASSERT_EQ(shortcut->context(), Qt::ApplicationShortcut);
                Q_EMIT shortcut->activated();
                return;
            }
        FAIL() << "no Undo shortcut";
    }
    static ProcCacheKey render_key(const std::string& file, const std::string& source) {
        return ProcCacheKey{file, "", source, -1, std::nullopt, 8000};
    }
    bool cached(const std::string& file) {
        const auto& entries = TracksInternals::proc_cache(tracks()).entries();
        return std::any_of(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first.path == file; });
    }
    static plugin_params::ParamConfig gain_config(double gain) { return {{"gain", plugin_params::ParamValue(gain)}}; }
    // Starts the player on a short mono source (the fake backend pulls nothing until asked).
    void start_player() {
        window_->player().load_mono(
            std::make_shared<const dsp::AudioBlock>(dsp::AudioBlock{std::vector<float>(800, 0.1f)}), 8000);
        window_->player().play();
        ASSERT_TRUE(window_->player().is_playing());
    }
    void put_render(const std::string& file, const std::string& source) {
        TracksInternals::proc_cache_put(
            tracks(), render_key(file, source),
            std::make_shared<const dsp::AudioBlock>(dsp::AudioBlock{std::vector<float>(8000, 0.5f)}), 0.5);
    }

    // Puts the card on a kit (its tracks' Mode lists follow, no kit change handled) or a track on a rate.
    void use_kit(FileWidget* c, const char* kit) {
        select_kit(c, kit);
        tracks().sync_hw_for_file(c->file_path.toStdString());
    }
    void use_rate(views::TrackPane* pane, int rate) {
        const QSignalBlocker blocker(pane->sr_combo);
        ASSERT_GE(pane->sr_combo->findData(rate), 0);
        pane->sr_combo->setCurrentIndex(pane->sr_combo->findData(rate));
    }
    static std::string mode(views::TrackPane* pane, int row) { return pane->option_combo->itemText(row).toStdString(); }

    static kit_registry::Registry* kits_;
    std::unique_ptr<MainWindow> window_;
    std::vector<std::string> messages_;
    std::vector<std::string> dialogs_;
    std::vector<std::string> boxes_;
    std::string next_swap_file_;
};

kit_registry::Registry* RegistryChanges::kits_ = nullptr;

TEST_F(RegistryChanges, CloseAndUndoBringTheRecordingBackAsTheLastCardWithItsKitAndTracks) {
    const std::string take = wav("take.wav", 4, 48000, 4800), other = wav("other.wav", 1);
    open({take, other});
    FileWidget* c = card(take);
    use_kit(c, "Pellavine");
    tracks().add_processor_pane(c, std::nullopt);
    views::TrackPane* second = c->processor_panes()[1];
    ASSERT_GE(second->option_combo->count(), 2);
    select_mode(second, mode(second, 1).c_str());
    tracks().rebuild_source_list_for_proc(pid(second));
    use_rate(second, 32000);
    c->processor_panes()[0]->set_gain_db(-3);
    c->processor_panes()[1]->set_gain_db(6);
    const std::vector<std::string> before = track_summary(c);
    test::DiagnosticLines log;

    LoadedFilesInternals::on_file_remove_requested(files(), take);
    EXPECT_EQ(messages_.back(), "Closed take.wav.");
    LoadedFilesInternals::on_file_remove_requested(files(), other);
    EXPECT_EQ(messages_.back(), "Closed other.wav.");
    EXPECT_EQ(window_->card_area().files_stack_host->currentIndex(), 0);
    EXPECT_EQ(undo_stack().size(), 2u);

    undo_key();
    EXPECT_EQ(messages_.back(), "Restored other.wav.");
    const int kit_changes = tracks().kit_changes, mode_changes = tracks().mode_changes;
    undo_key();
    EXPECT_EQ(messages_.back(), "Restored take.wav.");
    EXPECT_EQ(tracks().kit_changes, kit_changes);
    EXPECT_EQ(tracks().mode_changes, mode_changes);
    EXPECT_EQ(card_keys(), (std::vector<std::string>{other, take}));
    EXPECT_EQ(window_->card_area().files_stack_host->currentIndex(), 1);
    FileWidget* back = card(take);
    EXPECT_EQ(back->selected_hardware(), "Pellavine");
    // Same modes, rates and gains in order; colours from the rotation's start, as before.
    EXPECT_EQ(track_summary(back), before);
    EXPECT_TRUE(undo_stack().empty());
    const auto lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[undo] pushed file-remove snapshot path='" + take + "' hw='Pellavine' depth=1"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[undo] _undo fired; stack depth=1"), lines.end());
    settle();
    EXPECT_EQ(records().at(take)->valid_frames(), 4800);
}

TEST_F(RegistryChanges, LateMessagesOfAClosedLoadNeverReachTheEntryRestoredUnderItsKey) {
    const std::string take = wav("take.wav", 1, 8000, 800);
    open({take});
    const std::uint64_t closed_load = records().at(take)->load_id;
    LoadedFilesInternals::on_file_remove_requested(files(), take);
    window_->undo_last();
    ResultQueue& results = *window_->context().results;
    results.put(LoadErrorMsg{take, "stale failure", closed_load});
    results.put(LoadDoneMsg{take, 1, closed_load});
    settle();
    ASSERT_TRUE(card(take));
    EXPECT_EQ(records().at(take)->valid_frames(), 800);
    EXPECT_EQ(std::count_if(messages_.begin(), messages_.end(),
                            [](const std::string& m) { return m.starts_with("Load error"); }),
              0);
}

TEST_F(RegistryChanges, ElevenClosesKeepTenAndTheEleventhUndoHasNothing) {
    std::vector<std::string> paths;
    for (int i = 0; i < 11; ++i) paths.push_back(wav("f" + std::to_string(i) + ".wav", 1));
    open(paths);
    for (const std::string& p : paths) LoadedFilesInternals::on_file_remove_requested(files(), p);
    ASSERT_EQ(undo_stack().size(), 10u);
    for (int i = 0; i < 10; ++i) window_->undo_last();
    // Newest first: f10 came back first.
    EXPECT_EQ(card_keys().front(), paths[10]);
    EXPECT_EQ(card_keys().back(), paths[1]);
    EXPECT_EQ(card_keys().size(), 10u);
    window_->undo_last();
    EXPECT_EQ(messages_.back(), "Nothing to undo.");
    settle();
}

TEST_F(RegistryChanges, AGoneFileTakesNoEntryAndCannotBeUndone) {
    const std::string gone = wav("gone.wav", 1), later = wav("later.wav", 1);
    open({gone, later});
    test::DiagnosticLines log;
    std::filesystem::remove(gone);
    LoadedFilesInternals::on_file_remove_requested(files(), gone);
    EXPECT_TRUE(undo_stack().empty());
    const auto lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[undo] skipped snapshot for '" + gone + "': file no longer on disk: '" + gone + "'"),
              lines.end());
    LoadedFilesInternals::on_file_remove_requested(files(), later);
    std::filesystem::remove(later);
    window_->undo_last();
    EXPECT_EQ(messages_.back(), "Can't undo -- the file is no longer on disk.");
    EXPECT_TRUE(undo_stack().empty());
    EXPECT_TRUE(records().empty());
}

TEST_F(RegistryChanges, ATrackComesBackOntoTheCardHoldingItsKeyOrNotAtAll) {
    const std::string take = wav("take.wav", 2, 48000, 4800);
    open({take});
    UndoEntry pane;
    pane.type = "pane";
    pane.file_path = take;
    pane.track = TrackRecord{std::string("Channel 1"), std::nullopt, 48000, 4};
    pane.color = "#123456";
    LoadedFilesInternals::push_undo(files(), pane);
    window_->undo_last();
    EXPECT_EQ(messages_.back(), "Restored track.");
    EXPECT_EQ(track_summary(card(take)).back(), "Channel 1 48000 4 #123456");
    EXPECT_EQ(card(take)->processor_panes().size(), 2u);

    LoadedFilesInternals::on_file_remove_requested(files(), take);
    undo_stack().clear();
    LoadedFilesInternals::push_undo(files(), pane);
    window_->undo_last();
    EXPECT_EQ(messages_.back(), "Can't undo track -- its recording is no longer open.");
    EXPECT_TRUE(undo_stack().empty());
    UndoEntry odd;
    odd.type = "odd";
    LoadedFilesInternals::push_undo(files(), odd);
    test::DiagnosticLines log;
    window_->undo_last();
    EXPECT_EQ(log.lines().back(), "[undo] unknown entry type: 'odd'");
}

TEST_F(RegistryChanges, ALiveSlotTakesNoEntryAndStopsRecording) {
    const LoadedFilePtr slot =
        LoadedFile::make("<live>/Live Recording", "Live Recording", 8000, 2, std::make_shared<AudioBuffer>(0, 2));
    records()[slot->key] = slot;
    LoadedFilesInternals::create_file_widget(files(), slot->key, slot, true, true);
    LiveRecordingInternals::recording_path(live()) = slot->key;
    LoadedFilesInternals::on_file_remove_requested(files(), slot->key);
    EXPECT_TRUE(undo_stack().empty());
    EXPECT_TRUE(slot->cancel.load());
    EXPECT_FALSE(LiveRecordingInternals::recording_path(live()));
    EXPECT_TRUE(cards().empty());
}

TEST_F(RegistryChanges, ClosingTearsDownTheCardsRenderStatePlayerAndMonitorOnly) {
    const std::string take = wav("take.wav"), other = wav("other.wav");
    open({take, other});
    FileWidget* c = card(take);
    tracks().add_processor_pane(c, std::nullopt);
    const int played = pid(c->processor_panes()[0]), monitored = pid(c->processor_panes()[1]);
    TracksInternals::plugin_pane_cfg(tracks())->replace({c->processor_panes()[0]->proc_id, "Pellavine", "Beam"},
                                                        gain_config(1));
    put_render(take, "Channel 0");
    put_render(other, "Channel 0");
    for (const std::string& path : {take, other})
        test_jobs::start_idle_job(TracksInternals::in_flight(tracks()), render_key(path, "Channel 1"));
    TracksInternals::partial_buf(tracks())[render_key(take, "Channel 1")] =
        std::make_shared<dsp::AudioBlock>(dsp::AudioBlock{std::vector<float>(4)});
    TracksInternals::partial_valid_end(tracks())[render_key(take, "Channel 1")] = 2;
    LoadedFilesInternals::last_proc_redraw(files())[played] = 1.0;
    TracksInternals::active_proc(tracks()) = played;
    TracksInternals::resume_after_render(tracks()) = played;
    LiveRecordingInternals::monitor_proc_id(live()) = monitored;
    start_player();

    LoadedFilesInternals::on_file_remove_requested(files(), take);
    EXPECT_FALSE(window_->player().is_playing());
    EXPECT_FALSE(TracksInternals::active_proc(tracks()));
    EXPECT_FALSE(TracksInternals::resume_after_render(tracks()));
    EXPECT_EQ(live().monitor_stops, 1);
    EXPECT_FALSE(LiveRecordingInternals::monitor_proc_id(live()));
    EXPECT_FALSE(cached(take));
    EXPECT_TRUE(cached(other));
    EXPECT_EQ(TracksInternals::in_flight(tracks()).keys(), (std::vector<ProcCacheKey>{render_key(other, "Channel 1")}));
    EXPECT_TRUE(TracksInternals::partial_buf(tracks()).empty());
    EXPECT_TRUE(TracksInternals::partial_valid_end(tracks()).empty());
    EXPECT_FALSE(LoadedFilesInternals::last_proc_redraw(files()).count(played));
    EXPECT_TRUE(TracksInternals::plugin_pane_cfg(tracks())->snapshot()->empty());
    EXPECT_FALSE(TracksInternals::proc_result(tracks()).count(played));
    EXPECT_EQ(companions().closed, (std::vector<std::string>{"doa " + take, "transcription " + take}));
}

TEST_F(RegistryChanges, DuplicateSitsBelowItsSourceSharesItsBufferAndRendersAndOutlivesIt) {
    const std::string take = wav("take.wav", 4, 48000, 4800), other = wav("other.wav");
    open({take, other});
    FileWidget* source = card(take);
    use_kit(source, "Pellavine");
    tracks().add_processor_pane(source, std::nullopt);
    views::TrackPane* second = source->processor_panes()[1];
    select_mode(second, mode(second, 1).c_str());
    tracks().rebuild_source_list_for_proc(pid(second));
    use_rate(second, 16000);
    second->set_gain_db(5);
    TracksInternals::plugin_pane_cfg(tracks())->replace({second->proc_id, "Pellavine", "Beam"}, gain_config(2));
    tracks().refresh_proc(pid(second));  // as a settings change does: its render under the new parameters
    put_render(take, "Channel 0");
    put_render(take, "Channel 1");
    // The source's own renders land first; the copy must show them all without rendering anything.
    ASSERT_TRUE(test::pump_until([&] { return TracksInternals::in_flight(tracks()).keys().empty(); }));
    window_->drain_results();
    int source_renders = 0;
    for (const auto& [key, entry] : TracksInternals::proc_cache(tracks()).entries())
        if (key.path == take) ++source_renders;
    const int kit_changes = tracks().kit_changes, mode_changes = tracks().mode_changes;

    LoadedFilesInternals::on_duplicate_recording(files(), take);
    const std::string copy = take + "#2";
    EXPECT_EQ(messages_.back(), "Duplicated take.wav.");
    EXPECT_EQ(card_keys(), (std::vector<std::string>{take, copy, other}));
    EXPECT_EQ(records().at(copy)->basename, "take.wav (2)");
    FileWidget* dup = card(copy);
    EXPECT_EQ(dup->selected_hardware(), "Pellavine");
    EXPECT_EQ(track_summary(dup), track_summary(source));
    EXPECT_EQ(dup->color_idx_, source->color_idx_);
    EXPECT_TRUE(dup->duplicate_btn->isEnabled());
    const auto copied_cfg =
        TracksInternals::plugin_pane_cfg(tracks())->lookup({dup->processor_panes()[1]->proc_id, "Pellavine", "Beam"});
    ASSERT_TRUE(copied_cfg);
    EXPECT_EQ(*copied_cfg, gain_config(2));
    EXPECT_EQ(tracks().kit_changes, kit_changes);
    EXPECT_EQ(tracks().mode_changes, mode_changes);
    EXPECT_EQ(records().at(copy)->audio, records().at(take)->audio);
    // The renders the copy's tracks show are there under its key, sharing the source's buffers; of the two stored
    // here, which no track shows, the cache keeps one render more at most; nothing is being rendered.
    int copied = 0;
    for (const auto& [key, entry] : TracksInternals::proc_cache(tracks()).entries())
        if (key.path == copy) ++copied;
    for (views::TrackPane* pane : dup->processor_panes()) {
        const std::string label = pane->selected_source().toStdString();
        SCOPED_TRACE(label);
        const RenderBuffer* source_buf = nullptr;
        const RenderBuffer* copy_buf = nullptr;
        for (const auto& [key, entry] : TracksInternals::proc_cache(tracks()).entries()) {
            if (key.source_label != label) continue;
            if (key.path == take) source_buf = &entry.buf;
            if (key.path == copy) copy_buf = &entry.buf;
        }
        ASSERT_TRUE(source_buf && copy_buf);
        EXPECT_EQ(*copy_buf, *source_buf);
    }
    EXPECT_GE(copied, static_cast<int>(dup->processor_panes().size()));
    EXPECT_LE(copied, static_cast<int>(dup->processor_panes().size()) + 1);
    EXPECT_LT(copied, source_renders);  // the source's stored renders beyond one went
    EXPECT_TRUE(TracksInternals::in_flight(tracks()).keys().empty());

    LoadedFilesInternals::on_duplicate_recording(files(), copy);
    EXPECT_TRUE(card(take + "#3"));
    EXPECT_EQ(card_keys()[2], take + "#3");

    // The copy keeps playing and its buffer lives on once the source is closed.
    TracksInternals::active_proc(tracks()) = pid(dup->processor_panes()[0]);
    start_player();
    const AudioBufferPtr buffer = records().at(take)->audio;
    LoadedFilesInternals::on_file_remove_requested(files(), take);
    EXPECT_TRUE(window_->player().is_playing());
    EXPECT_EQ(records().at(copy)->audio, buffer);
    EXPECT_TRUE(cached(copy));
    tracks().refreshes.clear();
    tracks().refresh_proc(pid(dup->processor_panes()[0]));
    EXPECT_EQ(records().at(copy)->valid_frames(), 4800);
}

TEST_F(RegistryChanges, DuplicateOfALabelledRecordingKeepsItsSectionAndTimeLimits) {
    const std::string take = wav("take.wav", 2, 8000, 8000 * 6);
    std::ofstream(dir_.file("take_labels.txt")) << "0\t1\tA\n1\t3.5\tB\n";
    open({take});
    LoadedFilesInternals::on_file_section_changed(files(), take, 1);
    ASSERT_EQ(records().at(take)->section_idx, 1);
    LoadedFilesInternals::on_duplicate_recording(files(), take);
    const std::string copy = take + "#2";
    const LoadedFile& lf = *records().at(copy);
    ASSERT_TRUE(lf.sections);
    EXPECT_EQ(lf.section_idx, 1);
    EXPECT_NE(&*lf.sections, &*records().at(take)->sections);
    FileWidget* dup = card(copy);
    EXPECT_EQ(dup->section_combo_->currentIndex(), 1);
    EXPECT_TRUE(dup->section_combo_->isVisibleTo(dup));
    const auto [start, end] = lf.section_slice();
    const double duration = static_cast<double>(end - start) / 8000;
    EXPECT_GT(duration, 1.0);
    views::TrackPane* pane = dup->processor_panes()[0];
    EXPECT_EQ(TracksInternals::proc_xlimits_for(tracks())[pid(pane)], copy);
    EXPECT_DOUBLE_EQ(pane->plot->x_range().upper, duration);
}

TEST_F(RegistryChanges, RefusedSwapsChangeNothing) {
    const std::string quad = wav("quad.wav", 4, 48000, 4800), six = wav("six.wav", 6, 8000, 800);
    const std::string two = wav("two.wav", 2, 48000, 4800), slow = wav("slow.wav", 4, 44100, 4410);
    const std::string four = wav("four.wav", 4, 8000, 800);
    open({quad, six});
    use_kit(card(quad), "Pellavine");
    ASSERT_EQ(card(quad)->processor_panes()[0]->selected_sample_rate(), 48000);
    select_kit(card(six), "External");
    select_mode(card(six)->processor_panes()[0], "Channel 5");
    put_render(quad, "Beam");
    LoadedFilesInternals::push_undo(files(), UndoEntry{"pane", {}, {}, {}, quad, {}, {}});
    const std::string end = "\n\nThe current recording is unchanged.";
    struct Case {
        std::string key, file, box;
    };
    for (const Case& c : std::vector<Case>{
             {quad, two,
              kits_->hardware_display_label("Pellavine") + " can't run on two.wav (2 channels, 48 kHz)." + end},
             {quad, slow, "Track 1 runs at 48 kHz, which slow.wav (44.1 kHz) can't provide." + end},
             {six, four, "Track 1 plays channel 5, which four.wav doesn't have (4 channels)." + end}}) {
        SCOPED_TRACE(c.file);
        boxes_.clear();
        next_swap_file_ = c.file;
        LoadedFilesInternals::on_swap_recording(files(), c.key);
        EXPECT_EQ(boxes_, (std::vector<std::string>{"Can't swap in this recording|" + c.box}));
        EXPECT_EQ(card_keys(), (std::vector<std::string>{quad, six}));
        EXPECT_EQ(records().at(c.key)->path, c.key);
        EXPECT_TRUE(cached(quad));
        EXPECT_EQ(*undo_stack().back().file_path, quad);
        EXPECT_TRUE(companions().closed.empty());
    }
    EXPECT_EQ(dialogs_.front(), "Swap quad.wav for another recording in " + dir_.path().string());
    // Cancelled, unreadable and still loading: nothing either.
    next_swap_file_.clear();
    LoadedFilesInternals::on_swap_recording(files(), quad);
    next_swap_file_ = dir_.file("missing.wav");
    LoadedFilesInternals::on_swap_recording(files(), quad);
    EXPECT_EQ(messages_.back(), "missing.wav does not exist.");
    records().at(quad)->loading = true;
    dialogs_.clear();
    LoadedFilesInternals::on_swap_recording(files(), quad);
    LoadedFilesInternals::on_duplicate_recording(files(), quad);
    EXPECT_EQ(messages_.back(), "Wait for quad.wav to finish loading.");
    EXPECT_TRUE(dialogs_.empty());
    EXPECT_EQ(records().size(), 2u);
    records().at(quad)->loading = false;
}

TEST_F(RegistryChanges, AnAcceptedSwapRekeysTheCardAndLoadsTheNewFile) {
    const std::string take = wav("take.wav"), other = wav("other.wav", 2, 8000, 1600);
    open({take});
    std::ofstream(dir_.file("other.wav.tmp")).close();
    FileWidget* c = card(take);
    select_kit(c, "External");
    const int track = pid(c->processor_panes()[0]);
    TracksInternals::active_proc(tracks()) = track;
    start_player();
    put_render(take, "Channel 0");
    LoadedFilesInternals::push_undo(
        files(), UndoEntry{"pane", {}, {}, {}, take, TrackRecord{std::string("Channel 1"), {}, {}, 2}, {}});
    tracks().refreshes.clear();

    next_swap_file_ = take;  // the same file keeps its key
    LoadedFilesInternals::on_swap_recording(files(), take);
    EXPECT_EQ(messages_.back(), "Swapping in take.wav…");
    EXPECT_EQ(c->file_path.toStdString(), take);
    EXPECT_FALSE(c->swap_btn->isEnabled());
    EXPECT_FALSE(window_->player().is_playing());
    EXPECT_FALSE(cached(take));
    EXPECT_EQ(companions().closed, (std::vector<std::string>{"doa " + take, "transcription " + take}));
    settle();
    EXPECT_EQ(messages_.back(), "Loaded take.wav.");

    next_swap_file_ = other;
    LoadedFilesInternals::on_swap_recording(files(), take);
    EXPECT_EQ(c->file_path.toStdString(), other);
    EXPECT_EQ(records().count(take), 0u);
    EXPECT_EQ(records().at(other)->basename, "other.wav");
    EXPECT_EQ(c->processor_panes()[0]->selected_source(), "Channel 0");
    settle();
    EXPECT_TRUE(c->swap_btn->isEnabled());
    EXPECT_EQ(records().at(other)->valid_frames(), 1600);
    EXPECT_GE(tracks().refreshes[track], 2);
    // The track removed before the swaps comes back onto the swapped card.
    window_->undo_last();
    EXPECT_EQ(messages_.back(), "Restored track.");
    EXPECT_EQ(c->processor_panes().size(), 2u);
}

TEST_F(RegistryChanges, ASwappedInFileThatFailsToLoadClosesTheCard) {
    const std::string take = wav("take.wav", 1, 8000, 800), bad = dir_.file("bad.flac");
    test::write_corrupt_flac(bad);
    open({take});
    next_swap_file_ = bad;
    LoadedFilesInternals::on_swap_recording(files(), take);
    ASSERT_TRUE(test::pump_until([&] { return cards().empty(); }));
    EXPECT_EQ(messages_.back(), "bad.flac is damaged or in a form the program cannot read.");
    settle();
}

// Run under AddressSanitizer too: every change during a load, with loaders still writing.
TEST_F(RegistryChanges, ClosingDuplicatingAndSwappingDuringLoadsStaysSound) {
    const std::string big = wav("big.wav", 2, 48000, 48000 * 25), small = wav("small.wav", 2, 48000, 4800);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        QStringList both{QString::fromStdString(big), QString::fromStdString(small)};
        window_->open_dropped(both);
        LoadedFilesInternals::on_duplicate_recording(files(), big);  // still loading: refused
        next_swap_file_ = small;
        LoadedFilesInternals::on_swap_recording(files(), big);         // refused too
        LoadedFilesInternals::on_file_remove_requested(files(), big);  // mid-load
        window_->undo_last();                                          // loads again
        settle();
        LoadedFilesInternals::on_duplicate_recording(files(), big);
        next_swap_file_ = big;
        LoadedFilesInternals::on_swap_recording(files(), small);  // the copy and the swap load while the source closes
        LoadedFilesInternals::on_file_remove_requested(files(), big);
        LoadedFilesInternals::on_duplicate_recording(files(), big + "#2");
        for (const std::string& key : card_keys()) LoadedFilesInternals::on_file_remove_requested(files(), key);
        settle();
        EXPECT_TRUE(records().empty());
    }
}

}  // namespace
}  // namespace kvr::gui
