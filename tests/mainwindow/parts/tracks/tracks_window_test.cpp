// Tracks in an offscreen main window over the shipped kits: a demo recording renders on two modes in chunks,
// with progress texts, into cache entries equal to the console program's output; late messages of an
// abandoned job are dropped; closing the window mid-render joins every job; the track lifecycle (colours, the
// "pane" undo entry, time-axis links, the Spectrogram toggle) and a card's kit change.
#include <QPushButton>
#include <QWheelEvent>
#include <QStatusBar>

#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sndfile.h>

#include "audio/audio_player.h"
#include "common/errors.h"
#include "common/sound_files/sound_file_open.h"
#include "mainwindow/base/gui_constants_internal.h"
#include "mainwindow/main_window.h"
#include "mainwindow/memory/page_release.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/parts/tracks/tracks_internal.h"
#include "mainwindow/widgets/file_widget.h"
#include "pipeline/float_audio_writer.h"
#include "registry/kit_registry.h"
#include "shipped_window_fixture.h"
#include "support/pump_events.h"
#include "support/wav_files.h"
#include "views/base/views_module.h"
#include "views/panes/track_pane.h"
#include "views/plot/waveform_plot.h"
#include "views/plot_access.h"
#include "window_test_support.h"

namespace kvr::gui {
namespace {

namespace fs = std::filesystem;

constexpr const char* HALVEK = "Camera Vantrel (Halvek)";  // the console program's name of the kit
const QString HALVEK_KIT = QStringLiteral("Ostrel");       // its label in a card's kit picker

struct Audio {
    std::vector<float> data;  // interleaved
    int channels = 0;
    int rate = 0;
};

Audio read_audio(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = kvr::sound_file_open::open(path.c_str(), SFM_READ, info).file;
    if (!f) return {};
    Audio out{std::vector<float>(static_cast<std::size_t>(info.frames * info.channels)), info.channels,
              info.samplerate};
    sf_readf_float(f, out.data.data(), info.frames);
    sf_close(f);
    return out;
}

// Records, per chunk handled, the frames its key's partial buffer shows as valid; and, in `steps`, every track
// added, refreshed or measured through the part's overridable functions, in order.
struct ChunkSpy final : Tracks {
    using Tracks::Tracks;
    views::TrackPane* add_processor_pane(FileWidget* card,
                                         const std::optional<QString>& color = std::nullopt) override {
        steps.push_back("add");
        return Tracks::add_processor_pane(card, color);
    }
    void refresh_proc(int proc_id) override {
        steps.push_back("refresh " + std::to_string(proc_id));
        Tracks::refresh_proc(proc_id);
    }
    void refresh_metrics(views::TrackPane* pane) override {
        steps.push_back("metrics " + std::to_string(pane->proc_id));
        Tracks::refresh_metrics(pane);
    }
    void on_chunk_done(const ProcCacheKey& key, std::int64_t start, int idx, int n_chunks, dsp::AudioBlock data,
                       bool is_last) override {
        Tracks::on_chunk_done(key, start, idx, n_chunks, std::move(data), is_last);
        if (!is_last) partial_valid_ends.push_back(TracksInternals::partial_valid_end(*this).at(key));
        if (is_last) {
            // In flight until adopted: adopted in this step when the job made the display itself.
            still_in_flight_after_last.push_back(TracksInternals::in_flight(*this).running(key) ||
                                                 TracksInternals::proc_cache_get(*this, key).has_value());
            prepared_on_a_worker_after_last.push_back(TracksInternals::finishing(*this).count(key) > 0);
        }
    }
    std::vector<std::string> steps;
    std::vector<std::int64_t> partial_valid_ends;
    std::vector<bool> still_in_flight_after_last;
    std::vector<bool> prepared_on_a_worker_after_last;
};

class TracksWindow : public ShippedWindowTest {
protected:
    void SetUp() override {
        WindowTestBase::SetUp();
        MainWindowContext c = shipped_context();
        MainWindowParts parts;
        parts.tracks = [](MainWindowContext& context) { return std::make_unique<ChunkSpy>(context); };
        window_ = std::make_unique<MainWindow>(std::move(c), std::move(parts));
        QObject::connect(window_->status_bar_items().status, &QStatusBar::messageChanged,
                         [this](const QString& text) { statuses_.push_back(text.toStdString()); });
    }
    ChunkSpy& tracks() { return static_cast<ChunkSpy&>(window_->tracks()); }
    LoadedFiles& files() { return window_->loaded_files(); }
    // The files part's records by registry key and its undo history.
    auto& records() { return LoadedFilesInternals::files(files()); }
    auto& undo_stack() { return LoadedFilesInternals::undo_stack(files()); }
    bool settle_renders() {
        return test::pump_until([&] { return TracksInternals::in_flight(tracks()).keys().empty(); },
                                std::chrono::seconds(60));
    }
    // The Halvek demo repeated to `seconds` (whole copies and a part), as a float WAV.
    std::string tiled_demo(double seconds) {
        const Audio demo =
            read_audio((fs::path(KVR_TEST_SOURCE_DIR) / "assets/demo/halvek_camera_board.flac").string());
        const std::size_t want =
            static_cast<std::size_t>(seconds * demo.rate) * static_cast<std::size_t>(demo.channels);
        std::vector<float> data;
        while (data.size() < want)
            data.insert(
                data.end(), demo.data.begin(),
                demo.data.begin() + static_cast<std::ptrdiff_t>(std::min(demo.data.size(), want - data.size())));
        const std::string path = dir_.file("halvek_long.wav");
        test::write_audio(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, demo.channels, demo.rate, data);
        return path;
    }
    std::vector<float> console_output(const std::string& input, const std::string& mode) {
        const std::string out = dir_.file("console_" + std::to_string(console_runs_++) + ".wav");
        const std::string cmd = "'" + std::string(KVR_CLI_EXE) + "' --input '" + input + "' --output '" + out +
                                "' --vantrel '" + HALVEK + "' --mode '" + mode + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return read_audio(out).data;
    }
    std::optional<ProcCacheEntry> cached_for(views::TrackPane* pane) {
        for (const auto& [key, entry] : TracksInternals::proc_cache(tracks()).entries())
            if (key.source_label == pane->selected_source().toStdString()) return entry;
        return std::nullopt;
    }
    static std::vector<views::TrackPane*> panes_of(FileWidget* card) {
        const auto list = card->processor_panes();
        return {list.begin(), list.end()};
    }
    static bool count_of(const std::vector<std::string>& texts, const std::string& text) {
        return std::count(texts.begin(), texts.end(), text) > 0;
    }

    std::vector<std::string> statuses_;
    int console_runs_ = 0;
};

TEST_F(TracksWindow, ADemoOnTwoModesRendersInChunksAndEqualsTheConsoleProgram) {
    const std::string path = tiled_demo(21.0);  // chunks of 10 s, 10 s and 1 s: "chunk 1/2", "chunk 2/2"
    FileWidget* card = open(path);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->set_selected_hardware(HALVEK_KIT));
    ASSERT_EQ(card->processor_panes().size(), 1);
    views::TrackPane* first = card->processor_panes().front();
    views::TrackPane* beam = tracks().add_processor_pane(card);
    ASSERT_TRUE(beam->set_selected_source(QStringLiteral("Manual Beam")));
    ASSERT_TRUE(settle_renders());

    for (views::TrackPane* pane : {first, beam}) {
        const std::string job = pane->selected_source().toStdString();
        SCOPED_TRACE(job);
        EXPECT_TRUE(count_of(statuses_, "Processing " + job + ": chunk 1/2"));
        EXPECT_TRUE(count_of(statuses_, "Processing " + job + ": chunk 2/2"));
        EXPECT_TRUE(count_of(statuses_, job + " ready"));
        const std::optional<ProcCacheEntry> entry = cached_for(pane);
        ASSERT_TRUE(entry);
        const std::vector<float> console = console_output(path, pane->option_combo->currentText().toStdString());
        ASSERT_FALSE(console.empty());
        EXPECT_EQ(entry->buf->data, console);
        // The track shows the finished render (gain 0 dB, normalized by its peak).
        ASSERT_TRUE(TracksInternals::proc_result(tracks()).at(pane->proc_id));
        EXPECT_EQ(TracksInternals::proc_result(tracks()).at(pane->proc_id).buffer->frames(), entry->buf->frames());
    }
    // Partial redraws: each non-last chunk left the partial buffer valid up to its end.
    std::vector<std::int64_t> valid_ends = tracks().partial_valid_ends;
    std::sort(valid_ends.begin(), valid_ends.end());
    EXPECT_EQ(valid_ends, (std::vector<std::int64_t>{480000, 480000, 960000, 960000}));
    EXPECT_TRUE(
        test::pump_until([&] { return TracksInternals::in_flight(tracks()).threads() == 0; }));  // reaped by the drain

    // Back to a cached mode: shown at once, no job.
    first->set_selected_source(beam->selected_source());
    EXPECT_TRUE(TracksInternals::in_flight(tracks()).keys().empty());
}

// The render cache keeps what the tracks show and one render more: a track trying mode after mode leaves the
// other track's render, its own and the one it showed before; the one before is served again without a job, an
// older one renders again.
TEST_F(TracksWindow, TheCacheKeepsTheShownRendersAndOneMore) {
    FileWidget* card = open((fs::path(KVR_TEST_SOURCE_DIR) / "assets/demo/halvek_camera_board.flac").string());
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->set_selected_hardware(HALVEK_KIT));
    views::TrackPane* first = card->processor_panes().front();
    views::TrackPane* beam = tracks().add_processor_pane(card);
    ASSERT_TRUE(beam->set_selected_source(QStringLiteral("Manual Beam")));
    ASSERT_TRUE(settle_renders());
    std::vector<std::string> modes;  // the first track's picks
    for (int row = 0; row < first->option_combo->count() && modes.size() < 3; ++row) {
        const QVariant key = first->option_combo->itemData(row, views::SourceKeyRole);
        if (!key.isValid() || key.isNull() || key.toString() == QStringLiteral("Manual Beam")) continue;
        first->option_combo->setCurrentIndex(row);
        ASSERT_TRUE(settle_renders());
        if (!tracks().is_raw_source(first->proc_id)) modes.push_back(first->selected_source().toStdString());
    }
    ASSERT_EQ(modes.size(), 3u);
    std::vector<std::string> labels;
    for (const auto& [key, entry] : TracksInternals::proc_cache(tracks()).entries()) labels.push_back(key.source_label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Manual Beam", modes[1], modes[2]}));
    // Both shown renders are served as they were rendered.
    for (views::TrackPane* pane : {first, beam}) {
        const std::optional<ProcCacheEntry> entry = cached_for(pane);
        ASSERT_TRUE(entry);
        EXPECT_EQ(TracksInternals::proc_result(tracks()).at(pane->proc_id).buffer->frames(), entry->buf->frames());
    }
    // The render shown before: from the cache, no job. The older one: a job again.
    ASSERT_TRUE(first->set_selected_source(QString::fromStdString(modes[1])));
    EXPECT_TRUE(TracksInternals::in_flight(tracks()).keys().empty());
    ASSERT_TRUE(settle_renders());
    ASSERT_TRUE(first->set_selected_source(QString::fromStdString(modes[0])));
    EXPECT_FALSE(TracksInternals::in_flight(tracks()).keys().empty());
    ASSERT_TRUE(settle_renders());
    EXPECT_EQ(TracksInternals::proc_cache(tracks()).size(), 3u);
}

// Once a render is done, a buffer of zeros as long as its output is kept ready for the next render, which takes
// it; closing the file lets it go.
TEST_F(TracksWindow, ABufferForTheNextRenderIsKeptReadyUntilTheFileCloses) {
    const std::string path = (fs::path(KVR_TEST_SOURCE_DIR) / "assets/demo/halvek_camera_board.flac").string();
    FileWidget* card = open(path);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->set_selected_hardware(HALVEK_KIT));
    ASSERT_TRUE(settle_renders());
    views::TrackPane* pane = card->processor_panes().front();
    BufferRelease& release = TracksInternals::buffer_release(tracks());
    const auto settled = [&] { return test::pump_until([&] { return release.pending() == 0; }); };
    const std::optional<ProcCacheEntry> first = cached_for(pane);
    ASSERT_TRUE(first);
    const std::size_t samples = first->buf->data.size();
    ASSERT_TRUE(settled());
    EXPECT_EQ(release.reserve()->held(), samples);

    ASSERT_TRUE(pane->set_selected_source(QStringLiteral("Manual Beam")));
    ASSERT_TRUE(settle_renders());
    const std::optional<ProcCacheEntry> beam = cached_for(pane);
    ASSERT_TRUE(beam);
    EXPECT_EQ(beam->buf->data, console_output(path, "Manual Beam"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(release.reserve()->held(), samples) << "made again for the render after";

    LoadedFilesInternals::on_file_remove_requested(files(), path);
    window_->drain_results();
    ASSERT_TRUE(settled());
    EXPECT_EQ(release.reserve()->held(), 0u);
}

// A loaded recording shown raw has the buffer ready before its first render: as long as its mono output at its own
// rate, which the first pick's render then takes instead of making its output's pages present during the pick.
TEST_F(TracksWindow, ARecordingShownRawKeepsABufferReadyForItsFirstRender) {
    const std::string path = (fs::path(KVR_TEST_SOURCE_DIR) / "assets/demo/halvek_camera_board.flac").string();
    FileWidget* card = open(path);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(settle_renders());
    BufferRelease& release = TracksInternals::buffer_release(tracks());
    const auto settled = [&] { return test::pump_until([&] { return release.pending() == 0; }); };
    ASSERT_TRUE(settled());
    const auto found = records().find(path);
    ASSERT_NE(found, records().end());
    const auto frames = static_cast<std::size_t>(found->second->frames());
    EXPECT_EQ(release.reserve()->held(), frames);

    ASSERT_TRUE(card->set_selected_hardware(HALVEK_KIT));
    ASSERT_TRUE(settle_renders());
    const std::optional<ProcCacheEntry> first = cached_for(card->processor_panes().front());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->buf->data,
              console_output(path, card->processor_panes().front()->option_combo->currentText().toStdString()));
}

// A raw channel's copy is no render: it stays in the cache only while a track shows it (the spare kept beside the
// shown renders is a render, never a channel), and a channel shown again is made again as its column of the
// recording.
TEST_F(TracksWindow, ARawChannelStaysCachedOnlyWhileATrackShowsIt) {
    const std::string path = (fs::path(KVR_TEST_SOURCE_DIR) / "assets/demo/halvek_camera_board.flac").string();
    FileWidget* card = open(path);
    ASSERT_NE(card, nullptr);
    views::TrackPane* pane = card->processor_panes().front();
    const auto settle = [&] {
        return test::pump_until(
            [&] {
                return TracksInternals::in_flight(tracks()).keys().empty() &&
                       TracksInternals::display_pending(tracks()).empty();
            },
            std::chrono::seconds(60));
    };
    const auto cached_labels = [&] {
        std::vector<std::string> labels;
        for (const auto& [key, entry] : TracksInternals::proc_cache(tracks()).entries())
            labels.push_back(key.source_label);
        return labels;
    };
    const Audio demo = read_audio(path);
    ASSERT_GT(demo.channels, 1);
    for (const int number : {1, 2, 1}) {
        const QString channel = QStringLiteral("Channel %1").arg(number);
        ASSERT_TRUE(pane->set_selected_source(channel));
        ASSERT_TRUE(settle());
        EXPECT_EQ(cached_labels(), std::vector<std::string>{channel.toStdString()});
        const std::optional<int> index = records().at(path)->channel_index_for_label(channel.toStdString());
        ASSERT_TRUE(index);
        std::vector<float> expected;
        for (std::size_t i = static_cast<std::size_t>(*index); i < demo.data.size();
             i += static_cast<std::size_t>(demo.channels))
            expected.push_back(demo.data[i]);
        const ShownAudio shown = TracksInternals::proc_result(tracks()).at(pane->proc_id);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown.buffer->data, expected) << channel.toStdString();
    }
    // A kit's mode, then another: the channel goes, the first mode stays as the spare.
    ASSERT_TRUE(card->set_selected_hardware(HALVEK_KIT));
    ASSERT_TRUE(settle());
    ASSERT_FALSE(tracks().is_raw_source(pane->proc_id));
    const std::string first_mode = pane->selected_source().toStdString();
    EXPECT_EQ(cached_labels(), std::vector<std::string>{first_mode});
    ASSERT_TRUE(pane->set_selected_source(QStringLiteral("Manual Beam")));
    ASSERT_TRUE(settle());
    EXPECT_EQ(cached_labels(), (std::vector<std::string>{first_mode, "Manual Beam"}));
}

TEST_F(TracksWindow, LateMessagesOfAnAbandonedJobAreDroppedAndFailuresClearTheJob) {
    FileWidget* card = open((fs::path(KVR_TEST_SOURCE_DIR) / "assets/demo/halvek_camera_board.flac").string());
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->set_selected_hardware(HALVEK_KIT));
    views::TrackPane* pane = card->processor_panes().front();
    ASSERT_TRUE(settle_renders());
    window_->drain_results();
    const std::size_t cached = TracksInternals::proc_cache(tracks()).size();
    const auto key = TracksInternals::proc_cache(tracks()).entries().back().first;

    // A job no longer current for its key: its chunk, error and input error change nothing.
    ResultQueue& q = *window_->context().results;
    q.put(ChunkMsg{key, 0, 0, 1, dsp::AudioBlock{std::vector<float>(10, 0.25f)}, true, 987654});
    q.put(ProcessingErrorMsg{key, "late", 987654});
    q.put(InputErrorMsg{key, "late", 987654});
    statuses_.clear();
    window_->drain_results();
    EXPECT_TRUE(statuses_.empty());
    EXPECT_EQ(TracksInternals::proc_cache(tracks()).size(), cached);
    EXPECT_TRUE(TracksInternals::proc_result(tracks()).at(pane->proc_id));

    // The current job's failure: the key leaves the jobs, the track is blanked, the status names the job.
    TracksInternals::proc_cache(tracks()).clear();
    tracks().refresh_proc(pane->proc_id);
    ASSERT_TRUE(TracksInternals::in_flight(tracks()).running(key));
    // The failure is worded by its kind; its own English goes to the log only.
    tracks().on_processing_error(key, "plugin failed", std::make_exception_ptr(std::runtime_error("plugin failed")));
    EXPECT_FALSE(TracksInternals::in_flight(tracks()).running(key));
    EXPECT_FALSE(TracksInternals::partial_buf(tracks()).contains(key));
    EXPECT_FALSE(TracksInternals::proc_result(tracks()).at(pane->proc_id));
    EXPECT_EQ(statuses_.back(),
              "Error processing " + key.source_label + ": an unexpected error (the log has the details)");
    tracks().refresh_proc(pane->proc_id);
    ASSERT_TRUE(TracksInternals::in_flight(tracks()).running(key));
    tracks().on_processing_error(key, "std::bad_alloc", std::make_exception_ptr(std::bad_alloc()));
    EXPECT_EQ(statuses_.back(), "Error processing " + key.source_label + ": not enough memory");

    tracks().refresh_proc(pane->proc_id);
    ASSERT_TRUE(TracksInternals::in_flight(tracks()).running(key));
    tracks().on_input_error(key, "needs 8 channels");
    EXPECT_FALSE(TracksInternals::in_flight(tracks()).running(key));
    EXPECT_EQ(statuses_.back(),
              key.source_label + ": the recording does not fit this mode's input (the log has the details)");
}

TEST_F(TracksWindow, AFailedRenderShowsItsErrorInTheTrackUntilTheNextModeChange) {
    FileWidget* card = open((fs::path(KVR_TEST_SOURCE_DIR) / "assets/demo/halvek_camera_board.flac").string());
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->set_selected_hardware(HALVEK_KIT));
    views::TrackPane* pane = card->processor_panes().front();
    ASSERT_TRUE(settle_renders());
    window_->drain_results();
    const QString rendered = pane->selected_source();
    ASSERT_TRUE(pane->export_btn->isEnabled());

    // A mode whose render fails: the failure replaces "(processing…)" and stays, Export stays disabled.
    pane->set_selected_source(QStringLiteral("Manual Beam"));
    ASSERT_EQ(TracksInternals::in_flight(tracks()).keys().size(), 1u);
    const ProcCacheKey key = TracksInternals::in_flight(tracks()).keys().front();
    tracks().on_processing_error(key, "sample rate 9999991 Hz is outside the rates of a recording",
                                 std::make_exception_ptr(InvalidValueError("sample rate 9999991 Hz")));
    const QString shown = QStringLiteral("Processing failed: it holds a value the program cannot use");
    EXPECT_EQ(pane->placeholder->text(), shown);
    EXPECT_TRUE(pane->placeholder->isVisibleTo(pane));
    EXPECT_FALSE(pane->export_btn->isEnabled());
    EXPECT_FALSE(test::pump_until([&] { return pane->placeholder->text() != shown; }, std::chrono::milliseconds(300)));
    window_->drain_results();
    EXPECT_EQ(pane->placeholder->text(), shown);
    EXPECT_FALSE(pane->export_btn->isEnabled());

    // The next mode change renders again: the track shows its waveform and can be exported.
    pane->set_selected_source(rendered);
    EXPECT_TRUE(pane->plot->isVisibleTo(pane));
    EXPECT_TRUE(pane->export_btn->isEnabled());
    pane->set_selected_source(QStringLiteral("Manual Beam"));
    EXPECT_NE(pane->placeholder->text(), shown);
    ASSERT_TRUE(settle_renders());
    ASSERT_TRUE(test::pump_until([&] { return pane->export_btn->isEnabled(); }));
    EXPECT_TRUE(pane->plot->isVisibleTo(pane));
}

TEST_F(TracksWindow, ClosingTheWindowMidRenderJoinsEveryJob) {
    const std::string path = tiled_demo(120.0);
    FileWidget* card = open(path);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->set_selected_hardware(HALVEK_KIT));
    tracks().add_processor_pane(card)->set_selected_source(QStringLiteral("Manual Beam"));
    ASSERT_GE(TracksInternals::in_flight(tracks()).threads(), 1u);
    window_->close();
    EXPECT_EQ(TracksInternals::in_flight(tracks()).threads(), 0u);
    EXPECT_TRUE(TracksInternals::in_flight(tracks()).keys().empty());
}

TEST_F(TracksWindow, ClosingACardMidRenderStopsItsJobsAndDropsTheirLateMessages) {
    const std::string path = tiled_demo(120.0);
    FileWidget* card = open(path);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->set_selected_hardware(HALVEK_KIT));
    ASSERT_FALSE(TracksInternals::in_flight(tracks()).keys().empty());
    LoadedFilesInternals::on_file_remove_requested(files(), path);
    window_->drain_results();
    EXPECT_TRUE(TracksInternals::in_flight(tracks()).keys().empty());
    EXPECT_TRUE(TracksInternals::partial_buf(tracks()).empty());
    ASSERT_TRUE(test::pump_until([&] { return TracksInternals::in_flight(tracks()).threads() == 0; }));
    window_->drain_results();
    for (const auto& [key, entry] : TracksInternals::proc_cache(tracks()).entries()) EXPECT_NE(key.path, path);
}

// A close while a render, a display preparation and a playback still hold the recording's buffers: the render and
// the preparation let go of them as they end, and then the recording and the renders no player holds are gone and
// the release has nothing left to do (its last ask gave back what the heaps still held). The paused player keeps
// what it played (a press of the play key resumes it) until it is given another source.
TEST_F(TracksWindow, AClosedRecordingsBuffersGoOnceTheLastWorkHoldingThemEnds) {
    const std::string path = tiled_demo(120.0);
    FileWidget* card = open(path);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->set_selected_hardware(HALVEK_KIT));
    ASSERT_TRUE(settle_renders());
    window_->drain_results();
    views::TrackPane* pane = card->processor_panes().front();
    const int id = pane->proc_id;
    ASSERT_EQ(records().count(path), 1u);
    const std::weak_ptr<AudioBuffer> recording = records().at(path)->audio;
    std::weak_ptr<const dsp::AudioBlock> first_render;
    {
        const ShownAudio shown = TracksInternals::proc_result(tracks()).at(id);
        first_render = shown.buffer;
        audio::AudioPlayer& player = window_->player();
        player.load_mono(shown.buffer, 48000, shown.gain);
        player.play();
        TracksInternals::active_proc(tracks()) = id;
        ASSERT_TRUE(player.is_playing());
    }
    pane->gain_spin->setValue(6);  // a display over a million samples: prepared on a worker
    views::TrackPane* second = tracks().add_processor_pane(card);
    ASSERT_TRUE(second->set_selected_source(QStringLiteral("Manual Beam")));
    ASSERT_FALSE(TracksInternals::in_flight(tracks()).keys().empty());

    // The second render's output, once its first chunk landed (or in the cache, should it be done by then).
    std::weak_ptr<const dsp::AudioBlock> beam_output;
    ASSERT_TRUE(test::pump_until([&] {
        window_->drain_results();
        for (const auto& [key, buffer] : TracksInternals::partial_buf(tracks()))
            if (key.source_label == "Manual Beam") beam_output = buffer;
        if (const std::optional<ProcCacheEntry> done = cached_for(second)) beam_output = done->buf;
        return !beam_output.expired();
    }));

    LoadedFilesInternals::on_file_remove_requested(files(), path);
    window_->drain_results();
    EXPECT_FALSE(window_->player().is_playing());
    BufferRelease& release = TracksInternals::buffer_release(tracks());
    EXPECT_TRUE(test::pump_until(
        [&] {
            window_->drain_results();
            return recording.expired() && beam_output.expired() && release.pending() == 0 &&
                   page_release::pending_bytes() == 0 && TracksInternals::display_prep(tracks()).threads() == 0 &&
                   TracksInternals::in_flight(tracks()).threads() == 0;
        },
        std::chrono::seconds(60)))
        << "recording held: " << !recording.expired() << ", render under way held: " << !beam_output.expired();
    EXPECT_EQ(release.reserve()->held(), 0u);
    EXPECT_FALSE(first_render.expired()) << "the paused player holds what it played";
    window_->player().load_mono(std::make_shared<const dsp::AudioBlock>(), 48000);
    EXPECT_TRUE(first_render.expired());
}

// What a track shows is the render cache's own buffer read through its display gain, and the plot reads it
// through that gain; what a click plays, what Transcription is handed and what an export writes on a cache miss
// are what the scaled copy held before gave, byte for byte: 0, +6, -6 and +999 dB, normalized or not.
TEST_F(TracksWindow, AShownRenderIsTheCachesBufferAndPlaysAndHandsOutWhatItsScaledCopyGave) {
    FileWidget* card = open((fs::path(KVR_TEST_SOURCE_DIR) / "assets/demo/halvek_camera_board.flac").string());
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->set_selected_hardware(HALVEK_KIT));
    views::TrackPane* pane = card->processor_panes().front();
    ASSERT_TRUE(pane->set_selected_source(QStringLiteral("Manual Beam")));
    const int id = pane->proc_id;
    audio::FakeDevice speakers;  // the player's output
    speakers.info.index = 0;
    speakers.info.max_output_channels = 2;
    speakers.info.default_sample_rate = 48000;
    audio_.set_devices({speakers});
    window_->player().set_device(0);
    std::string export_to;
    TracksInternals::save_file_dialog(tracks()) = [&](QWidget*, const QString&, const QString&, const QString&) {
        return QString::fromStdString(export_to);
    };
    const auto bits_of = [](const std::vector<float>& v) {
        return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(float));
    };
    const auto file_bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // The blocks the window's player hands its output for `played` from its start.
    const auto heard = [&](const RenderBuffer& played, int rate, dsp::SampleGain gain) {
        audio::AudioPlayer& player = window_->player();
        if (played) player.load_mono(played, rate, gain);
        player.seek(0.0);
        player.play();
        std::vector<float> out;
        audio::FakeStream* stream = audio_.last_output_stream();
        for (int blocks = 0; player.is_playing() && blocks < 400; ++blocks) {
            const std::vector<float> block = stream->pull_output(stream->frames_per_buffer());
            out.insert(out.end(), block.begin(), block.end());
        }
        player.pause();
        return out;
    };
    int n = 0;
    for (const bool normalize : {true, false}) {
        window_->on_auto_normalize_toggled(normalize);
        for (const int gain : {0, 6, -6, 999}) {
            SCOPED_TRACE(std::to_string(gain) + " dB" + (normalize ? ", normalized" : ""));
            pane->gain_spin->setValue(gain);
            ASSERT_TRUE(settle_renders());
            ASSERT_TRUE(test::pump_until([&] {
                window_->drain_results();
                return TracksInternals::display_prep(tracks()).threads() == 0 &&
                       !TracksInternals::display_pending(tracks()).count(id);
            }));
            const std::optional<ProcCacheEntry> entry = cached_for(pane);
            ASSERT_TRUE(entry);
            const double scale = TracksInternals::pane_display_scale(tracks(), gain, entry->peak);
            const RenderBuffer copy = scale_buf(entry->buf, scale);
            const ShownAudio shown = TracksInternals::proc_result(tracks()).at(id);
            EXPECT_EQ(shown.buffer, entry->buf);
            EXPECT_EQ(shown.gain, dsp::SampleGain::of(scale));
            views::WaveformPlotAccess plot{*pane->plot};
            ASSERT_NE(plot.summaries(), nullptr);
            EXPECT_EQ(plot.summaries()->gain(), shown.gain);

            int rate = 0;
            for (const auto& [key, cached] : TracksInternals::proc_cache(tracks()).entries())
                if (cached.buf == entry->buf) rate = key.sample_rate;
            ASSERT_GT(rate, 0);
            Q_EMIT pane->clicked_at_time(id, 0.0);
            ASSERT_TRUE(window_->player().is_playing());
            const std::vector<float> clicked = heard(nullptr, rate, {});
            EXPECT_GT(clicked.size(), copy->data.size());
            EXPECT_TRUE(bits_of(clicked) == bits_of(heard(copy, rate, {})));

            // A cache miss: the display's samples are handed out; an export writes them when they are the raw
            // output, else it renders again and writes nothing.
            TracksInternals::proc_cache(tracks()).clear();
            const PaneAudio handed = tracks().pane_audio_for(id);
            ASSERT_TRUE(handed.buf);
            EXPECT_TRUE(bits_of(handed.buf->data) == bits_of(copy->data));
            export_to = dir_.file("miss" + std::to_string(n) + ".wav");
            const std::string want = dir_.file("want" + std::to_string(n++) + ".wav");
            float_audio_writer::write_float_audio(want, copy->data, copy->one_d ? 1 : static_cast<int>(copy->channels),
                                                  rate);
            Q_EMIT pane->export_requested(id);
            if (scale == 1.0) {
                EXPECT_TRUE(file_bytes(export_to) == file_bytes(want));
            } else {
                EXPECT_FALSE(fs::exists(export_to));
                EXPECT_FALSE(TracksInternals::in_flight(tracks()).keys().empty());
            }
            ASSERT_TRUE(settle_renders());
        }
    }
}

TEST_F(TracksWindow, ThePlayingTrackPausesForItsRenderAndResumesWithTheNewBufferAtTheSamePosition) {
    FileWidget* card = open(tiled_demo(3.0));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->set_selected_hardware(HALVEK_KIT));
    ASSERT_TRUE(settle_renders());
    window_->drain_results();
    views::TrackPane* pane = card->processor_panes().front();
    const int id = pane->proc_id;
    audio::AudioPlayer& player = window_->player();
    player.load_mono(TracksInternals::proc_result(tracks()).at(id).buffer, 48000,
                     TracksInternals::proc_result(tracks()).at(id).gain);
    player.play();
    TracksInternals::active_proc(tracks()) = id;
    ASSERT_TRUE(player.is_playing());

    pane->set_selected_source(QStringLiteral("Manual Beam"));
    EXPECT_FALSE(player.is_playing());
    EXPECT_EQ(TracksInternals::resume_after_render(tracks()), id);
    const double paused_at = player.position_seconds();
    ASSERT_TRUE(settle_renders());
    window_->drain_results();
    EXPECT_TRUE(player.is_playing());
    EXPECT_FALSE(TracksInternals::resume_after_render(tracks()));
    EXPECT_NEAR(player.position_seconds(), paused_at, 0.5);
}

TEST_F(TracksWindow, ColoursRotateRemovalPushesOnePaneEntryAndTimeAxesFollowTheNewLeader) {
    FileWidget* a = open((fs::path(KVR_TEST_SOURCE_DIR) / "assets/demo/halvek_camera_board.flac").string());
    FileWidget* b = open((fs::path(KVR_TEST_SOURCE_DIR) / "assets/demo/orv_tabletop.flac").string());
    ASSERT_TRUE(a && b);
    for (int i = 0; i < 3; ++i) tracks().add_processor_pane(a);
    const std::vector<views::TrackPane*> tracks_a = panes_of(a);
    ASSERT_EQ(tracks_a.size(), 4u);
    for (std::size_t i = 0; i < tracks_a.size(); ++i)
        EXPECT_EQ(tracks_a[i]->color().toStdString(), views::PANE_COLORS[i % 3]) << i;

    views::TrackPane* b1 = b->processor_panes().front();
    EXPECT_EQ(tracks_a[0]->plot->x_link(), nullptr);
    for (views::TrackPane* p : {tracks_a[1], tracks_a[3], b1}) EXPECT_EQ(p->plot->x_link(), tracks_a[0]->plot);

    window_->toolbar().spec_btn->setChecked(true);
    views::TrackPane* added = tracks().add_processor_pane(b);
    EXPECT_EQ(added->view_mode(), "spectrogram");
    EXPECT_EQ(b1->view_mode(), "spectrogram");

    const std::size_t depth = undo_stack().size();
    const int removed = tracks_a[0]->proc_id;
    Q_EMIT tracks_a[0]->remove_requested(removed);
    ASSERT_EQ(undo_stack().size(), depth + 1);
    const UndoEntry& entry = undo_stack().back();
    EXPECT_EQ(entry.type, "pane");
    EXPECT_EQ(entry.file_path, a->file_path.toStdString());
    EXPECT_EQ(entry.color, std::string(views::PANE_COLORS[0]));
    EXPECT_FALSE(TracksInternals::proc_result(tracks()).contains(removed));
    EXPECT_EQ(tracks_a[1]->plot->x_link(), nullptr);
    EXPECT_EQ(b1->plot->x_link(), tracks_a[1]->plot);

    // A programmatic removal of a card's last track pushes nothing and leaves a fresh track.
    TracksInternals::remove_proc_pane(tracks(), b1->proc_id, false);
    TracksInternals::remove_proc_pane(tracks(), added->proc_id, false);
    EXPECT_EQ(undo_stack().size(), depth + 1);
    EXPECT_EQ(b->processor_panes().size(), 1);
}

// The lifecycle adds, renders and measures tracks through the part's overridable functions, so an override
// sees each of those calls.
TEST_F(TracksWindow, TracksAddedRemovedRepickedOrReshapedReachTheOverrides) {
    const std::string path = (fs::path(KVR_TEST_SOURCE_DIR) / "assets/demo/halvek_camera_board.flac").string();
    FileWidget* card = open(path);
    ASSERT_NE(card, nullptr);
    using Steps = std::vector<std::string>;
    Steps& steps = tracks().steps;
    const auto id = [](views::TrackPane* pane) { return std::to_string(pane->proc_id); };

    // A kit with default tracks: the one track on the kit's first mode, then every track brought up to date.
    ASSERT_EQ(card->processor_panes().size(), 1);
    views::TrackPane* first = card->processor_panes().front();
    steps.clear();
    ASSERT_TRUE(card->set_selected_hardware(HALVEK_KIT));
    EXPECT_EQ(steps,
              (Steps{"refresh " + id(first), "metrics " + id(first), "refresh " + id(first), "metrics " + id(first)}));

    steps.clear();
    tracks().on_add_processor_clicked(path);  // "+ Add Track"
    views::TrackPane* added = card->processor_panes().back();
    EXPECT_EQ(steps, (Steps{"add", "refresh " + id(added), "metrics " + id(added)}));

    steps.clear();
    ASSERT_TRUE(added->set_selected_source(QStringLiteral("Manual Beam")));
    EXPECT_EQ(steps, (Steps{"metrics " + id(added), "refresh " + id(added)}));

    steps.clear();
    {
        const Tracks::DeferredRenders deferred(tracks());
        tracks().on_add_processor_clicked(path);
    }
    views::TrackPane* held = card->processor_panes().back();
    EXPECT_EQ(steps, (Steps{"add", "metrics " + id(held)}));

    // The teardown of a card's last track adds a fresh one.
    steps.clear();
    for (views::TrackPane* pane : panes_of(card)) Q_EMIT pane->remove_requested(pane->proc_id);
    ASSERT_EQ(card->processor_panes().size(), 1);
    views::TrackPane* fresh = card->processor_panes().front();
    EXPECT_EQ(steps, (Steps{"add", "refresh " + id(fresh), "metrics " + id(fresh)}));
    ASSERT_TRUE(settle_renders());
}

TEST_F(TracksWindow, ATracksTimeAxisIsFittedToItsCardOnceWhenItHasNoEntryForIt) {
    const std::string path = dir_.file("two_seconds.wav");
    test::write_wav(path, 2, 8000, 16000);
    FileWidget* card = open(path);
    ASSERT_NE(card, nullptr);
    views::TrackPane* pane = card->processor_panes().front();
    const int id = pane->proc_id;
    TracksInternals::proc_xlimits_for(tracks()).erase(id);
    pane->plot->set_x_range(0.0, 0.5);
    tracks().refresh_proc(id);
    EXPECT_EQ(TracksInternals::proc_xlimits_for(tracks()).at(id), path);
    EXPECT_DOUBLE_EQ(pane->plot->x_range().lower, 0.0);
    EXPECT_DOUBLE_EQ(pane->plot->x_range().upper, 2.0);
    // Fitted once: a later refresh keeps the user's range.
    pane->plot->set_x_range(0.0, 0.5);
    tracks().refresh_proc(id);
    EXPECT_DOUBLE_EQ(pane->plot->x_range().upper, 0.5);
}

TEST_F(TracksWindow, AKitChangeReshapesALoadedRecordingToOneTrackOnTheKitsFirstMode) {
    FileWidget* card = open((fs::path(KVR_TEST_SOURCE_DIR) / "assets/demo/halvek_camera_board.flac").string());
    ASSERT_NE(card, nullptr);
    tracks().add_processor_pane(card);
    tracks().add_processor_pane(card);
    ASSERT_EQ(card->processor_panes().size(), 3);
    const std::size_t depth = undo_stack().size();
    int mode_signals = 0;
    for (views::TrackPane* p : panes_of(card)) {
        QObject::connect(p, &views::TrackPane::source_changed, [&] { ++mode_signals; });
        QObject::connect(p, &views::TrackPane::sr_changed, [&] { ++mode_signals; });
    }
    ASSERT_TRUE(card->set_selected_hardware(HALVEK_KIT));
    ASSERT_EQ(card->processor_panes().size(), 1);
    views::TrackPane* pane = card->processor_panes().front();
    EXPECT_EQ(pane->option_combo->currentIndex(), 0);
    EXPECT_EQ(pane->option_combo->currentText(), "Omni");
    EXPECT_EQ(undo_stack().size(), depth);
    EXPECT_EQ(mode_signals, 0);
    EXPECT_FALSE(settings().contains(QString::fromLatin1(LAST_RECORDER_KIT_KEY_.data())));
    ASSERT_TRUE(settle_renders());
}

TEST_F(TracksWindow, TheLiveSlotTakesTheKitsDefaultTracksAndRemembersTheKit) {
    const std::string key = "<live>/rec";
    auto lf = LoadedFile::make(key, "rec", 48000, 2, std::make_shared<AudioBuffer>(0, 2), key);
    records()[key] = lf;
    FileWidget* slot = LoadedFilesInternals::create_file_widget(files(), key, lf, false, true);
    ASSERT_NE(slot, nullptr);
    for (int i = 0; i < 3; ++i) tracks().add_processor_pane(slot);
    const std::size_t depth = undo_stack().size();
    int signals_seen = 0;
    for (views::TrackPane* p : panes_of(slot)) {
        QObject::connect(p, &views::TrackPane::source_changed, [&] { ++signals_seen; });
        QObject::connect(p, &views::TrackPane::sr_changed, [&] { ++signals_seen; });
    }
    ASSERT_TRUE(slot->set_selected_hardware(QStringLiteral("Tembrel QM400")));
    const std::vector<views::TrackPane*> panes = panes_of(slot);
    ASSERT_EQ(panes.size(), 2u);
    EXPECT_EQ(panes[0]->selected_source(), "Omni");
    EXPECT_EQ(panes[1]->selected_source(), "Linear Cardioid");
    // The entry's variant "QM400" is the kit's own: a one-variant Mode list carries no variant, so the row
    // with the entry's key is chosen.
    EXPECT_EQ(panes[1]->selected_sample_rate(), 32000);
    EXPECT_EQ(undo_stack().size(), depth);  // removals of the reshape push nothing
    EXPECT_EQ(signals_seen, 0);
    EXPECT_EQ(settings().value(QString::fromLatin1(LAST_RECORDER_KIT_KEY_.data())).toString().toStdString(),
              slot->selected_hardware().toStdString());
    EXPECT_EQ(slot->selected_hardware(), QStringLiteral("Tembrel QM400"));
    // Nothing captured yet: no job.
    EXPECT_TRUE(TracksInternals::in_flight(tracks()).keys().empty());
}

TEST_F(TracksWindow, LongFinishedBuffersArePreparedOnAWorkerAndAdoptedWhole) {
    TracksInternals::sync_display_max_samples(tracks()) = 0;  // every finished buffer counts as long here
    const std::string path = tiled_demo(21.0);
    FileWidget* card = open(path);
    ASSERT_NE(card, nullptr);
    // A raw channel of the loaded recording: shown as it is at once, its copy and peak made on a worker.
    views::TrackPane* raw = card->processor_panes().front();
    ASSERT_TRUE(raw->set_selected_source(QStringLiteral("Channel 2")));
    const int raw_id = raw->proc_id;
    ASSERT_TRUE(test::pump_until([&] { return TracksInternals::proc_result(tracks())[raw_id].buffer != nullptr; }));
    const Audio recording = read_audio(path);
    const ShownAudio shown = TracksInternals::proc_result(tracks())[raw_id];
    ASSERT_EQ(shown.buffer->frames() * recording.channels, recording.data.size());
    std::vector<float> column;
    for (std::size_t i = 2; i < recording.data.size(); i += recording.channels) column.push_back(recording.data[i]);
    double peak = 0.0;
    for (float v : column) peak = std::max(peak, static_cast<double>(std::fabs(v)));
    for (std::size_t i = 0; i < column.size(); i += 997)
        ASSERT_EQ(shown.gain(shown.buffer->data[i]), column[i] * static_cast<float>(1.0 / peak)) << i;  // normalized

    // A render: no buffer of zeros before its first chunk; its key stays in flight until its output is adopted,
    // with the display the job made as it rendered (no preparation after the last chunk).
    ASSERT_TRUE(card->set_selected_hardware(HALVEK_KIT));
    views::TrackPane* beam = card->processor_panes().front();
    ASSERT_TRUE(beam->set_selected_source(QStringLiteral("Manual Beam")));
    const int beam_id = beam->proc_id;
    EXPECT_EQ(TracksInternals::proc_result(tracks())[beam_id].buffer, nullptr);
    EXPECT_EQ(beam->placeholder->text(), "(processing\u2026)");
    EXPECT_TRUE(TracksInternals::partial_buf(tracks()).empty());
    ASSERT_TRUE(settle_renders());
    ASSERT_FALSE(tracks().still_in_flight_after_last.empty());
    EXPECT_TRUE(tracks().still_in_flight_after_last.back());
    EXPECT_FALSE(tracks().prepared_on_a_worker_after_last.back());
    const std::optional<ProcCacheEntry> entry = cached_for(beam);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->buf->data, console_output(path, beam->option_combo->currentText().toStdString()));
    // The track shows the cache's buffer itself, read through its display gain: no copy of it is held.
    const ShownAudio beam_shown = TracksInternals::proc_result(tracks())[beam_id];
    ASSERT_TRUE(beam_shown);
    EXPECT_EQ(beam_shown.buffer, entry->buf);
    const auto scale = static_cast<float>(1.0 / entry->peak);
    for (std::size_t i = 0; i < beam_shown.buffer->data.size(); i += 991)
        ASSERT_EQ(beam_shown.gain(beam_shown.buffer->data[i]), entry->buf->data[i] * scale);
    EXPECT_TRUE(count_of(statuses_, beam->selected_source().toStdString() + " ready"));
    EXPECT_TRUE(test::pump_until(
        [&] { return TracksInternals::display_prep(tracks()).threads() == 0; }));  // reaped by the drain

    // A new gain for the cached render: its display is made on a worker while the track keeps showing the old one.
    beam->gain_spin->setValue(beam->gain_spin->value() + 6);
    EXPECT_EQ(TracksInternals::proc_result(tracks())[beam_id], beam_shown);
    EXPECT_TRUE(TracksInternals::display_pending(tracks()).count(beam_id));
    EXPECT_FALSE(beam->placeholder->isVisibleTo(beam));  // the plot, not "(processing…)"
    ASSERT_TRUE(test::pump_until([&] { return TracksInternals::proc_result(tracks())[beam_id] != beam_shown; }));
    const ShownAudio louder = TracksInternals::proc_result(tracks())[beam_id];
    ASSERT_TRUE(louder);
    EXPECT_EQ(louder.buffer, entry->buf);
    const auto louder_scale =
        static_cast<float>(TracksInternals::pane_display_scale(tracks(), beam->selected_gain_db(), entry->peak));
    EXPECT_GT(louder_scale, scale);
    for (std::size_t i = 0; i < louder.buffer->data.size(); i += 991)
        ASSERT_EQ(louder.gain(louder.buffer->data[i]), entry->buf->data[i] * louder_scale);
}

// A labelled recording's section has no plot summaries from loading: its raw channel waits for the worker's
// copy instead of having the section summarised on the GUI thread.
TEST_F(TracksWindow, ARawChannelOfALabelledSectionIsShownOnceItsCopyIsReady) {
    TracksInternals::sync_display_max_samples(tracks()) = 0;
    const std::string path = tiled_demo(12.0);
    std::ofstream(dir_.file("halvek_long_labels.txt")) << "1\t4\tFirst\n4\t11\tSecond\n";
    FileWidget* card = open(path);
    ASSERT_NE(card, nullptr);
    const LoadedFilePtr lf = records().at(path);
    ASSERT_TRUE(lf->sections);
    const auto [start, end] = lf->section_slice();
    ASSERT_GT(start, 0);
    views::TrackPane* raw = card->processor_panes().front();
    ASSERT_TRUE(raw->set_selected_source(QStringLiteral("Channel 1")));
    const int raw_id = raw->proc_id;
    ASSERT_EQ(TracksInternals::proc_result(tracks())[raw_id].buffer, nullptr);
    EXPECT_TRUE(raw->placeholder->isVisibleTo(raw));  // "(processing…)" meanwhile, no plot of the section
    ASSERT_TRUE(test::pump_until([&] { return TracksInternals::proc_result(tracks())[raw_id].buffer != nullptr; }));
    EXPECT_EQ(static_cast<std::int64_t>(TracksInternals::proc_result(tracks())[raw_id].buffer->frames()), end - start);
}

TEST_F(TracksWindow, RecordingsOfOneAndTwoSecondsEachShowTheirWholeLengthOnLinkedTimeAxes) {
    const std::string one = dir_.file("one_second.wav"), two = dir_.file("two_seconds.wav");
    test::write_wav(one, 2, 8000, 8000);
    test::write_wav(two, 2, 8000, 16000);
    FileWidget* short_card = open(one);
    FileWidget* long_card = open(two);
    ASSERT_TRUE(short_card && long_card);
    auto shows_whole = [](views::TrackPane* pane, double seconds) {
        const QCPRange r = pane->plot->x_range();
        return r.lower <= 1e-9 && r.upper >= seconds - 1e-9;
    };
    auto check_whole = [&](const char* when) {
        SCOPED_TRACE(when);
        for (views::TrackPane* p : panes_of(short_card)) EXPECT_TRUE(shows_whole(p, 1.0)) << p->plot->x_range().upper;
        for (views::TrackPane* p : panes_of(long_card)) EXPECT_TRUE(shows_whole(p, 2.0)) << p->plot->x_range().upper;
    };
    views::TrackPane* leader = short_card->processor_panes().front();
    views::TrackPane* follower = long_card->processor_panes().front();
    ASSERT_EQ(follower->plot->x_link(), leader->plot);
    check_whole("both open");
    tracks().add_processor_pane(long_card);
    tracks().add_processor_pane(short_card);
    check_whole("a track added to each card");

    // Zoom and pan stay linked where the spans overlap: by the program, and by the user's Ctrl+wheel.
    follower->plot->set_x_range(0.2, 0.6);
    for (FileWidget* card : {short_card, long_card})
        for (views::TrackPane* p : panes_of(card)) {
            EXPECT_DOUBLE_EQ(p->plot->x_range().lower, 0.2);
            EXPECT_DOUBLE_EQ(p->plot->x_range().upper, 0.6);
        }
    follower->plot->resize(400, 100);
    QWheelEvent wheel(QPointF(200, 50), QPointF(200, 50), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(follower->plot, &wheel);
    const QCPRange zoomed = follower->plot->x_range();
    EXPECT_LT(zoomed.size(), 0.4);
    EXPECT_DOUBLE_EQ(leader->plot->x_range().lower, zoomed.lower);
    EXPECT_DOUBLE_EQ(leader->plot->x_range().upper, zoomed.upper);
    // Past the short recording's end the long one follows alone; the short one shows its own end.
    follower->plot->set_x_range(1.2, 1.8);
    EXPECT_DOUBLE_EQ(follower->plot->x_range().lower, 1.2);
    EXPECT_DOUBLE_EQ(leader->plot->x_range().upper, 1.0);
    // And back to everything from the leader: each card shows its whole recording again.
    leader->plot->set_x_range(-0.04, 2.04);
    check_whole("zoomed out from the leader");
}

}  // namespace
}  // namespace kvr::gui
