// Tracks rendering through the main window offscreen: a 10-minute, 8-channel, 48 kHz recording on
// "Camera Vantrel (Halvek)". First one track, "Manual Beam", from its refresh to "{job} ready", against the
// console loop on the same recording and mode, alternately, best of several runs each: prints the window's
// multiple of the console loop's throughput (target at least 0.9) and the GUI thread's longest stall (the longest
// gap between two turns of a 1 ms timer; target under 50 ms). Then two tracks rendering at once
// ("Manual Beam" and the kit's first mode), from the mode picks to both "{job} ready" texts: the seconds, the
// multiple of real time, the progress texts and partial redraws seen, the longest stall, the longest handling of
// one chunk and of a last chunk; what the window then holds against the float32 data it needs (target at most
// 1.25), and again after two more modes on the first track. The load of a 10-minute 12-channel file is measured
// by file_open_bench, the envelope append of a 10 s chunk to 12 plots by track_plot_bench.
// Plain main printing figures; run offscreen: QT_QPA_PLATFORM=offscreen ./tracks_window_bench
#include <QApplication>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "audio/fake_audio_backend.h"
#include "common/allocator_tuning.h"
#include "mainwindow/base/memory_log.h"
#include "mainwindow/main_window.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/parts/tracks/tracks_internal.h"
#include "mainwindow/render/display_prep.h"
#include "mainwindow/widgets/file_widget.h"
#include "pipeline/offline_driver.h"
#include "registry/kit_registry.h"
#include "render_bench_recording.h"
#include "views/panes/track_pane.h"

namespace {

using namespace kvr;
using namespace bench_render;

// Counts the handled chunks that redrew a track (its redraw time moved).
struct CountingTracks final : gui::Tracks {
    using Tracks::Tracks;
    void on_chunk_done(const gui::ProcCacheKey& key, std::int64_t start, int idx, int n_chunks, dsp::AudioBlock data,
                       bool is_last) override {
        const auto& redraws = gui::TracksInternals::links(*this)->files->last_proc_redraw();
        const auto before = redraws;
        const auto t0 = Clock::now();
        Tracks::on_chunk_done(key, start, idx, n_chunks, std::move(data), is_last);
        const double ms = 1000.0 * seconds_since(t0);
        (is_last ? last_chunk_ms : longest_chunk_ms) = std::max(is_last ? last_chunk_ms : longest_chunk_ms, ms);
        if (!is_last && redraws != before) ++partial_redraws;
    }
    int partial_redraws = 0;
    double longest_chunk_ms = 0.0;  // handling one chunk that is not the last
    double last_chunk_ms = 0.0;     // handling the last chunk (cache entry, peak, scaled push)
};

}  // namespace

int main(int argc, char** argv) {
    kvr::allocator_tuning::settle_thresholds();  // as the programs do at start
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "kvr_tracks_window_bench";
    std::filesystem::create_directories(scratch);
    QSettings settings(QString::fromStdString((scratch / "settings.ini").string()), QSettings::IniFormat);
    audio::FakeAudioBackend backend;

    kit_registry::RegistrySources sources = kit_registry::default_sources();
    sources.load_bundled_interfaces = kit_registry::bundled_loader_for(std::filesystem::path(KVR_BENCH_KIT_MODULE));
    kit_registry::Registry registry(std::move(sources));
    gui::MainWindowContext context;
    context.settings = &settings;
    context.audio = &backend;
    context.registry = &registry;
    gui::MainWindowParts parts;
    CountingTracks* tracks = nullptr;
    parts.tracks = [&tracks](gui::MainWindowContext& c) {
        auto part = std::make_unique<CountingTracks>(c);
        tracks = part.get();
        return part;
    };
    gui::MainWindow window(context, std::move(parts));
    const double rss_before = static_cast<double>(gui::resident_set_bytes().value_or(0));

    const std::string key = (scratch / "bench.wav").string();
    const gui::LoadedFilePtr record = gui::LoadedFile::make(key, "bench.wav", RATE_HZ, CHANNELS, make_recording(), key);
    record->publish_loaded(record->frames());
    gui::LoadedFilesInternals::files(window.loaded_files())[key] = record;
    gui::FileWidget* card = gui::LoadedFilesInternals::create_file_widget(window.loaded_files(), key, record);
    card->set_selected_hardware(QStringLiteral("Ostrel"));  // the kit's first mode starts: stop it, no timing
    for (const gui::ProcCacheKey& k : gui::TracksInternals::in_flight(*tracks).keys())
        gui::TracksInternals::in_flight(*tracks).cancel(k);
    gui::TracksInternals::partial_buf(*tracks).clear();
    gui::TracksInternals::partial_valid_end(*tracks).clear();
    views::TrackPane* pane = card->processor_panes().front();
    const QString first_mode = pane->option_combo->itemText(0);

    int progress_texts = 0;
    int ready = 0;
    QObject::connect(window.status_bar_items().status, &QStatusBar::messageChanged, [&](const QString& text) {
        if (text.startsWith(QStringLiteral("Processing ")) && text.contains(QStringLiteral(": chunk")))
            ++progress_texts;
        if (text.endsWith(QStringLiteral(" ready"))) ++ready;
    });
    double longest_stall_ms = 0.0;
    auto last_turn = Clock::now();
    // The GUI thread sleeps between events, as the window's own event loop does: a loop spinning on
    // processEvents (or a zero-interval probe) would take a core from the render's threads whenever the machine
    // is busy, since the process's threads share one scheduling group. The probe is a 1 ms timer.
    const auto turn = [&app] { app.processEvents(QEventLoop::WaitForMoreEvents); };
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        longest_stall_ms =
            std::max(longest_stall_ms, std::chrono::duration<double, std::milli>(now - last_turn).count());
        last_turn = now;
    });
    const auto settle = [&] {  // the GUI thread keeps turning while the last preparations are reaped
        while (gui::TracksInternals::display_prep(*tracks).threads() > 0 ||
               !gui::TracksInternals::in_flight(*tracks).keys().empty())
            turn();
    };

    // One track, Manual Beam, against the console loop: alternately, best of RUNS each.
    if (!pane->set_selected_source(QStringLiteral("Manual Beam"))) {
        std::fprintf(stderr, "Camera Vantrel (Halvek) / Manual Beam is not in the Mode list\n");
        return 1;
    }
    while (ready < 1) turn();  // a first render warms what the kit needs
    settle();
    const processors::SourceFactory beam = tracks->lookup_factory(pane->proc_id, "Manual Beam");
    const dsp::AudioView view{record->audio->data(), static_cast<std::size_t>(record->frames()), CHANNELS, false};
    constexpr int RUNS = 5;
    double one_window_s = 1e300, one_console_s = 1e300, one_stall_ms = 0.0;
    const int beam_track = pane->proc_id;
    for (int run = 0; run < RUNS; ++run) {
        // The run before is let go of (its cache entry and what the track shows) and freed before the timing
        // starts, as the console loop's run starts with its predecessor's buffer freed.
        gui::TracksInternals::proc_cache(*tracks).clear();
        pane->show_processing();
        gui::TracksInternals::buffer_release(*tracks).release(
            std::exchange(gui::TracksInternals::proc_result(*tracks)[beam_track], gui::ShownAudio{}).buffer);
        while (gui::TracksInternals::buffer_release(*tracks).pending() > 0) turn();
        ready = 0;
        longest_stall_ms = 0.0;
        const auto w0 = Clock::now();
        probe.start();
        last_turn = Clock::now();
        tracks->refresh_proc(beam_track);
        while (ready < 1) turn();
        one_window_s = std::min(one_window_s, seconds_since(w0));
        settle();
        probe.stop();
        one_stall_ms = std::max(one_stall_ms, longest_stall_ms);
        const auto c0 = Clock::now();
        processors::drive_factory(view, RATE_HZ, beam);
        one_console_s = std::min(one_console_s, seconds_since(c0));
    }
    std::printf(
        "one track, Manual Beam, best of %d runs each: window %.2f s (%.1f x real time), console loop %.2f s "
        "(%.1f x real time); the window at %.2f x the console loop's throughput (target >= 0.9); longest GUI "
        "stall %.1f ms (target < 50 ms)\n",
        RUNS, one_window_s, SECONDS / one_window_s, one_console_s, SECONDS / one_console_s,
        one_console_s / one_window_s, one_stall_ms);

    // Two tracks at once: the first track's mode is picked again (from the kit's first mode), the second one's
    // set while rendering.
    gui::TracksInternals::proc_cache(*tracks).clear();
    pane->set_selected_source(first_mode);
    settle();
    gui::TracksInternals::proc_cache(*tracks).clear();
    progress_texts = 0;
    ready = 0;
    longest_stall_ms = 0.0;
    tracks->partial_redraws = 0;
    tracks->longest_chunk_ms = 0.0;
    tracks->last_chunk_ms = 0.0;
    views::TrackPane* second = nullptr;
    {
        const gui::Tracks::DeferredRenders deferred(*tracks);
        second = tracks->add_processor_pane(card);
    }

    const auto t0 = Clock::now();
    probe.start();
    last_turn = Clock::now();
    if (!pane->set_selected_source(QStringLiteral("Manual Beam"))) {
        std::fprintf(stderr, "Camera Vantrel (Halvek) / Manual Beam is not in the Mode list\n");
        return 1;
    }
    second->set_selected_source(first_mode);
    tracks->refresh_proc(second->proc_id);  // rendering already when the pick changed the mode
    while (ready < 2) turn();
    const double window_s = seconds_since(t0);
    // The GUI thread keeps turning while the last preparations are reaped.
    while (gui::TracksInternals::display_prep(*tracks).threads() > 0 ||
           !gui::TracksInternals::in_flight(*tracks).keys().empty())
        turn();
    probe.stop();

    const std::string mode_key = pane->selected_source().toStdString();
    std::printf(
        "render of %d s, %d channels at %d Hz through Camera Vantrel (Halvek): two tracks, Manual Beam and %s\n",
        SECONDS, CHANNELS, RATE_HZ, first_mode.toStdString().c_str());
    std::printf(
        "window: %.2f s (%.1f x real time), %d progress texts, %d partial redraws, longest GUI stall %.1f ms "
        "(target < 50 ms)\n",
        window_s, SECONDS / window_s, progress_texts, tracks->partial_redraws, longest_stall_ms);
    std::printf("handling on the GUI thread: longest chunk %.1f ms, last chunk %.1f ms\n", tracks->longest_chunk_ms,
                tracks->last_chunk_ms);
    // What the window holds with the two renders shown: the recording, the render cache's entries and the
    // tracks' shown buffers (a buffer held twice counted once), against the float32 data it needs (the recording
    // and the two shown renders); and the resident growth since before the recording was made.
    const auto memory_figure = [&](const char* when) {
        std::set<const void*> seen;
        std::uint64_t held = 0;
        const auto count = [&](const void* buffer, std::uint64_t bytes) {
            if (buffer && seen.insert(buffer).second) held += bytes;
        };
        const std::uint64_t recording = static_cast<std::uint64_t>(record->frames()) * CHANNELS * sizeof(float);
        count(record->audio.get(), recording);
        std::uint64_t needs = recording;
        for (const int track : {pane->proc_id, second->proc_id}) {
            const gui::RenderBuffer shown = tracks->shown_buffer(track).buffer;
            if (shown) needs += shown->data.size() * sizeof(float);
        }
        std::size_t entries = 0;
        for (const auto& [k, entry] : gui::TracksInternals::proc_cache(*tracks).entries()) {
            ++entries;
            if (entry.buf) count(entry.buf.get(), entry.buf->data.size() * sizeof(float));
        }
        for (const auto& [track, shown] : gui::TracksInternals::proc_result(*tracks))
            if (shown) count(shown.buffer.get(), shown.buffer->data.size() * sizeof(float));
        const double rss_growth = static_cast<double>(gui::resident_set_bytes().value_or(0)) - rss_before;
        std::printf(
            "%s: holds %.2f x the float32 data it needs (%.0f of %.0f MiB; %zu cache entries; resident "
            "growth %.2f x; target <= 1.25 x)\n",
            when, static_cast<double>(held) / static_cast<double>(needs), held / 1048576.0, needs / 1048576.0, entries,
            rss_growth / static_cast<double>(needs));
    };
    memory_figure("two renders shown");
    // Two more modes picked on the first track and then Manual Beam again (a cache hit): the cache keeps what is
    // shown and one render more.
    int picked = 0;
    for (int row = 1; row < pane->option_combo->count() && picked < 2; ++row) {
        const QString mode = pane->option_combo->itemText(row);
        if (mode == QStringLiteral("Manual Beam") || mode == first_mode) continue;
        ready = 0;
        if (!pane->set_selected_source(mode)) continue;
        while (ready < 1) turn();
        settle();
        ++picked;
    }
    pane->set_selected_source(QStringLiteral("Manual Beam"));
    settle();
    memory_figure("after two more modes and Manual Beam again");

    // What a worker does to show a finished buffer again (a cached render; a render makes its own display as it
    // runs): trim, peak, the summaries read through the display gain.
    for (const auto& [k, entry] : gui::TracksInternals::proc_cache(*tracks).entries()) {
        if (k.source_label != mode_key) continue;
        gui::DisplayPrepRequest request;
        request.key = k;
        request.buffer = entry.buf;
        request.frames = static_cast<std::int64_t>(entry.buf->frames());
        request.gains_db = {0};
        const auto t = Clock::now();
        const auto prepared = gui::prepare_display(request);
        std::printf("finishing on the worker: %.1f ms (peak and summaries at the display gain of %zu frames)\n",
                    1000.0 * seconds_since(t), entry.buf->frames());
    }
    window.close();
    std::filesystem::remove_all(scratch);
    return 0;
}
