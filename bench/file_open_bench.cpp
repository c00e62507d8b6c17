// Opening a recording: 48 kHz recordings, written here, are opened through the main window's `handle_drop`
// offscreen with one raw-channel track per channel, until their "load_done" has been handled. First a 10-minute
// 12-channel 24-bit PCM WAV and a 10-minute 24-bit FLAC with 8 channels (the most the FLAC format holds): prints
// that time against a plain sf_readf_float of the whole file into one preallocated buffer (warm cache; target: at
// least 0.8x its speed; best of three runs each), and the GUI thread's longest stall while the file loaded (the
// longest gap between two turns of a zero-interval timer, or the turn that handled the drop: the file's open and
// its card). Then 2-channel 24-bit WAV files of 1, 10 and 60 minutes: the longest stall of each, which must not
// grow with the length (target at most 50 ms each); the stall counts the load, the tracks' finished displays and
// the file's closing.
// Last, the files beside or inside a recording that cost more than their size would suggest: a 1-minute 2-channel
// WAV with a label file at the label files' cap (16 MiB of rows "0<TAB>1<TAB>x", refused past its label cap), with
// one of 1,600 labels of 10,000 letters each (16.0 MB, under the cap) and with one of 9,999 labels of 600 letters
// (6.2 MB, under the label count's cap); a WAV of 64 KB of audio whose iXML chunk holds 300 MB (a sparse file), and
// one whose iXML chunk of 16.5 MB, just under its cap, names 50,000 tracks: for each, the window's peak resident
// growth with it and with the same recording opened without it (target: at most 100 MiB added) and the longest
// stall (target at most 50 ms). The window is shown for that last part.
// A file the window refuses (at its open or in its load) gives a row that says so and why, no figure, and the
// bench then ends with status 1. Plain main printing figures; run offscreen:
// QT_QPA_PLATFORM=offscreen ./file_open_bench [scratch folder] [--sidecars] (that last part alone)
// The files take up to 2 GB at a time in the scratch folder (default: the system's temporary folder) and are
// removed as soon as they have been measured.
#include <QApplication>
#include <QSettings>
#include <QTimer>

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/fake_audio_backend.h"
#include "common/allocator_tuning.h"
#include "common/diagnostics.h"
#include "common/sound_files/sound_file_open.h"
#include "mainwindow/main_window.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/parts/tracks/tracks.h"
#include "mainwindow/parts/tracks/tracks_internal.h"
#include "mainwindow/widgets/file_widget.h"
#include "registry/kit_registry.h"
#include "support/peak_memory.h"
#include "views/base/views_module.h"
#include "views/panes/track_pane.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int RATE = 48000;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Low-level noise plus a tone per channel, written 10 s at a time.
bool write_recording(const std::string& path, int format, int channels, sf_count_t frames) {
    SF_INFO info{};
    info.samplerate = RATE;
    info.channels = channels;
    info.format = format;
    const kvr::sound_file_open::Opened opened = kvr::sound_file_open::open(path.c_str(), SFM_WRITE, info);
    SNDFILE* file = opened.file;
    if (!file) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), opened.text.c_str());
        return false;
    }
    std::vector<float> block(static_cast<std::size_t>(RATE) * 10 * channels);
    std::uint32_t state = 1;
    for (sf_count_t done = 0; done < frames; done += RATE * 10) {
        for (std::size_t i = 0; i < block.size(); ++i) {
            state = state * 1664525u + 1013904223u;
            const double t = static_cast<double>(done + static_cast<sf_count_t>(i / channels)) / RATE;
            block[i] = static_cast<float>(
                0.2 * std::sin(6.283185307 * (200.0 + 50.0 * static_cast<double>(i % channels)) * t) +
                static_cast<std::int32_t>(state) * (0.05 / 2147483648.0));
        }
        sf_writef_float(file, block.data(), RATE * 10);
    }
    sf_close(file);
    return true;
}

// Seconds of one sf_readf_float of the whole file into one buffer allocated beforehand: zeroed pages not yet
// touched (as the window allocates its buffers), or written once before the read (`touched`).
double plain_read_seconds(const std::string& path, int channels, sf_count_t frames, bool touched) {
    kvr::gui::AudioBuffer buffer(frames, channels);
    if (touched) std::fill(buffer.data(), buffer.data() + frames * channels, 0.0f);
    SF_INFO info{};
    const Clock::time_point start = Clock::now();
    SNDFILE* file = kvr::sound_file_open::open(path.c_str(), SFM_READ, info).file;
    if (!file) return -1.0;
    const sf_count_t got = sf_readf_float(file, buffer.data(), frames);
    sf_close(file);
    const double seconds = seconds_since(start);
    if (got != frames) std::fprintf(stderr, "short plain read: %lld frames\n", static_cast<long long>(got));
    return seconds;
}

struct WindowRun {
    double seconds = 0.0;
    double longest_stall_ms = 0.0;       // the drop's own turn included
    double drop_turn_ms = 0.0;           // the turn that handled the drop: the file's open and its card
    long peak_growth_kib = 0;            // the process's peak resident size during the run over its size before
    std::optional<std::string> refused;  // the window did not open the file or its load failed: the log's reason
};

// The last "[load-error]" line of the log (which still goes to standard error), so that a row can say why.
std::string& last_load_error() {
    static std::string line;
    return line;
}

// `settle`: the stall also covers the finished displays and the file's closing.
WindowRun open_in_window(kvr::gui::MainWindow& window, const std::string& path, int channels, bool settle) {
    kvr::gui::LoadedFiles& files = window.loaded_files();
    using Files = kvr::gui::LoadedFilesInternals;  // the files part's state, as the window tests reach it
    WindowRun run;
    Clock::time_point last_turn = Clock::now();
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        run.longest_stall_ms =
            std::max(run.longest_stall_ms, std::chrono::duration<double, std::milli>(now - last_turn).count());
        last_turn = now;
    });

    kvr::test::reset_peak();  // the peak starts again from here
    const long resident_before = kvr::test::resident_kib().value_or(0);
    last_load_error().clear();
    const auto refusal = [] { return last_load_error().empty() ? std::string("no reason logged") : last_load_error(); };
    const Clock::time_point start = Clock::now();
    Files::handle_drop(files, {QString::fromStdString(path)});
    run.drop_turn_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.longest_stall_ms = run.drop_turn_ms;
    const auto found = Files::files(files).find(path);
    if (found == Files::files(files).end()) {
        run.refused = refusal();
        return run;
    }
    const kvr::gui::LoadedFilePtr record = found->second;
    kvr::gui::FileWidget* card = Files::file_widget_for(files, path);
    for (int ch = 1; ch < channels; ++ch) window.tracks().add_processor_pane(card);
    const QList<kvr::views::TrackPane*> panes = card->processor_panes();
    for (int ch = 0; ch < panes.size(); ++ch) panes[ch]->set_selected_source(QStringLiteral("Channel %1").arg(ch));
    last_turn = Clock::now();
    probe.start();
    // A load that fails closes the card: its record then stays "loading" but is no longer the file's.
    const auto still_open = [&] {
        const auto it = Files::files(files).find(path);
        return it != Files::files(files).end() && it->second == record;
    };
    while (record->loading && still_open()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    run.seconds = seconds_since(start);
    if (!still_open()) {
        run.refused = refusal();
        probe.stop();
        files.cancel_and_join_loaders();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return run;
    }
    if (settle) {
        // The tracks' finished displays are adopted, then the file is closed, the event loop turning throughout.
        kvr::gui::Tracks& tracks = window.tracks();
        using kvr::gui::TracksInternals;
        while (TracksInternals::display_prep(tracks).threads() > 0 ||
               !TracksInternals::display_pending(tracks).empty()) {
            tracks.sweep_render_jobs();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        const Clock::time_point closing = Clock::now();
        while (seconds_since(closing) < 0.05) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        last_turn = Clock::now();
        Files::on_file_remove_requested(files, path);
        const Clock::time_point closed = Clock::now();
        while (seconds_since(closed) < 0.3) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    probe.stop();
    run.peak_growth_kib = kvr::test::peak_kib().value_or(0) - resident_before;
    if (!settle) Files::on_file_remove_requested(files, path);
    Files::undo_stack(files).clear();  // the closed file's snapshot: its samples are not kept from one run to the next
    files.cancel_and_join_loaders();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    kvr::allocator_tuning::settle_thresholds();  // as the programs do at start
    kvr::views::set_up_module();
    QApplication app(argc, argv);
    kvr::set_diagnostic_sink([](std::string_view line) {
        if (line.starts_with("[load-error] ")) last_load_error() = std::string(line.substr(13));
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
    int refused_rows = 0;  // rows whose file the window refused: the bench then ends with status 1
    const auto say_refused = [&](const std::string& what, const std::string& why) {
        std::printf("%s: REFUSED, the window did not open it (%s)\n", what.c_str(), why.c_str());
        ++refused_rows;
    };
    const bool sidecars_only = argc > 2 && std::string(argv[2]) == "--sidecars";
    const std::filesystem::path scratch =
        (argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path()) / "kvr_file_open_bench";
    std::filesystem::create_directories(scratch);
    QSettings settings(QString::fromStdString((scratch / "settings.ini").string()), QSettings::IniFormat);
    kvr::audio::FakeAudioBackend backend;
    kvr::gui::MainWindowContext context;
    context.settings = &settings;
    context.audio = &backend;
    kvr::gui::MainWindow window(context);
    kvr::kit_registry::registry();  // loaded once before timing (the first card would load it)

    struct Format {
        const char* name;
        const char* file;
        int format;
        int channels;
    };
    const sf_count_t ten_minutes = sf_count_t{RATE} * 600;
    std::vector<Format> formats{Format{"WAV 24-bit", "take.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 12},
                                Format{"FLAC 24-bit", "take.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 8}};
    if (sidecars_only) formats.clear();
    for (const Format& f : formats) {
        const std::string path = (scratch / f.file).string();
        if (!write_recording(path, f.format, f.channels, ten_minutes)) return 1;
        plain_read_seconds(path, f.channels, ten_minutes, false);  // warms the cache
        double fresh = 1e9, touched = 1e9, opened = 1e9, stall = 0.0, drop_turn = 0.0;
        std::optional<std::string> refused;
        for (int run = 0; run < 3 && !refused; ++run) {
            fresh = std::min(fresh, plain_read_seconds(path, f.channels, ten_minutes, false));
            touched = std::min(touched, plain_read_seconds(path, f.channels, ten_minutes, true));
            const WindowRun window_run = open_in_window(window, path, f.channels, false);
            refused = window_run.refused;
            opened = std::min(opened, window_run.seconds);
            stall = std::max(stall, window_run.longest_stall_ms);
            drop_turn = std::max(drop_turn, window_run.drop_turn_ms);
        }
        if (refused) {
            say_refused(std::string(f.name) + ", 600 s x " + std::to_string(f.channels) + " ch at 48 kHz", *refused);
            std::filesystem::remove(path);
            continue;
        }
        std::printf(
            "%s, 600 s x %d ch at 48 kHz (%.0f MB): window open to load_done %.3f s; plain read %.3f s into "
            "fresh zero pages (speed %.2fx), %.3f s into touched memory (%.2fx); longest GUI stall %.1f ms (the drop's own "
            "turn %.1f ms)\n",
            f.name, f.channels, static_cast<double>(std::filesystem::file_size(path)) / 1e6, opened, fresh,
            fresh / opened, touched, touched / opened, stall, drop_turn);
        std::filesystem::remove(path);
    }
    // The stall against the length: the best of three runs each (the longest stall of a run is what a user
    // feels; the best run shows what the window itself costs on a shared machine).
    for (const int minutes : sidecars_only ? std::vector<int>{} : std::vector<int>{1, 10, 60}) {
        const std::string path = (scratch / "long.wav").string();
        const sf_count_t frames = sf_count_t{RATE} * 60 * minutes;
        if (!write_recording(path, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, frames)) return 1;
        plain_read_seconds(path, 2, frames, false);  // warms the cache
        double stall = 1e9;
        std::optional<std::string> refused;
        for (int run = 0; run < 3 && !refused; ++run) {
            const WindowRun window_run = open_in_window(window, path, 2, true);
            refused = window_run.refused;
            stall = std::min(stall, window_run.longest_stall_ms);
        }
        std::filesystem::remove(path);
        if (refused) {
            say_refused("WAV 24-bit, " + std::to_string(minutes) + " min x 2 ch", *refused);
            continue;
        }
        std::printf(
            "WAV 24-bit, %2d min x 2 ch: longest GUI stall %.1f ms through the load, the finished displays "
            "and the close (target <= 50 ms)\n",
            minutes, stall);
    }
    // A label file at its cap beside a 1-minute recording, then the iXML chunk of 300 MB: the peak growth with it
    // and with the same recording without it, the worst of three runs (memory), and the best run's stall.
    struct Sidecar {
        const char* what;
        std::function<bool(const std::string& wav)> write;  // the recording with the costly file; false: failed
        std::function<void(const std::string& wav)> remove;
    };
    const std::string labels = (scratch / "long_labels.txt").string();
    // A label file of `count` labels whose names are `letters` letters long, none sharing a beginning with the
    // next (each its own section).
    const auto write_long_labels = [&](const std::string& wav, int count, int letters) {
        if (!write_recording(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, sf_count_t{RATE} * 60)) return false;
        std::string rows;
        std::uint32_t state = 7;
        for (int i = 0; i < count; ++i) {
            rows += std::to_string(i * 0.005) + "\t" + std::to_string(i * 0.005 + 0.004) + "\t";
            rows.push_back(static_cast<char>('A' + i % 26));
            for (int k = 1; k < letters; ++k) {
                state = state * 1664525u + 1013904223u;
                rows.push_back(static_cast<char>('a' + (state >> 24) % 26));
            }
            rows += "\n";
        }
        std::ofstream(labels, std::ios::binary) << rows;
        return true;
    };
    // A WAV of 64 KB of audio followed by an iXML chunk of `text`.
    const auto write_ixml = [&](const std::string& wav, const std::string& text) {
        if (!write_recording(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 32768)) return false;
        std::string data;
        {
            std::ifstream in(wav, std::ios::binary);
            data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const auto size = static_cast<std::uint32_t>(text.size());
        data += "iXML";
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<char>((size >> (8 * i)) & 0xFF));
        data += text;
        if (text.size() % 2 == 1) data.push_back('\0');
        const auto riff = static_cast<std::uint32_t>(data.size() - 8);
        for (int i = 0; i < 4; ++i) data[4 + i] = static_cast<char>((riff >> (8 * i)) & 0xFF);
        std::ofstream(wav, std::ios::binary) << data;
        return true;
    };
    const Sidecar sidecars[] = {
        {"label file at its 16 MiB cap beside a 1-minute 2-channel WAV",
         [&](const std::string& wav) {
             if (!write_recording(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, sf_count_t{RATE} * 60)) return false;
             std::string rows;
             while (rows.size() + 6 <= (std::size_t{16} << 20)) rows += "0\t1\tx\n";
             std::ofstream(labels, std::ios::binary) << rows;
             return true;
         },
         [&](const std::string&) { std::filesystem::remove(labels); }},
        {"label file of 1,600 labels of 10,000 letters (16.0 MB) beside a 1-minute 2-channel WAV",
         [&](const std::string& wav) { return write_long_labels(wav, 1600, 10000); },
         [&](const std::string&) { std::filesystem::remove(labels); }},
        {"label file of 9,999 labels of 600 letters (6.1 MB) beside a 1-minute 2-channel WAV",
         [&](const std::string& wav) { return write_long_labels(wav, 9999, 600); },
         [&](const std::string&) { std::filesystem::remove(labels); }},
        {"16.5 MB iXML chunk (just under its cap) naming 50,000 tracks in a WAV of 64 KB of audio",
         [&](const std::string& wav) {
             std::string text = "<?xml version=\"1.0\"?>\n<BWFXML><TRACK_LIST>\n";
             const std::string name(260, 'n');  // 16.5 MB in all
             for (int i = 1; i <= 50000; ++i)
                 text += "<TRACK><INTERLEAVE_INDEX>" + std::to_string(i) + "</INTERLEAVE_INDEX><NAME>" + name +
                         "</NAME></TRACK>\n";
             text += "</TRACK_LIST></BWFXML>\n";
             return write_ixml(wav, text);
         },
         [](const std::string&) {}},
        {"300 MB iXML chunk in a WAV of 64 KB of audio",
         [&](const std::string& wav) {
             if (!write_recording(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 32768)) return false;
             const auto audio_size = std::filesystem::file_size(wav);
             constexpr std::uint32_t CHUNK = 300'000'000;
             {
                 std::fstream file(wav, std::ios::in | std::ios::out | std::ios::binary);
                 file.seekp(static_cast<std::streamoff>(audio_size));
                 const char header[8] = {'i',
                                         'X',
                                         'M',
                                         'L',
                                         static_cast<char>(CHUNK & 0xFF),
                                         static_cast<char>((CHUNK >> 8) & 0xFF),
                                         static_cast<char>((CHUNK >> 16) & 0xFF),
                                         static_cast<char>(CHUNK >> 24)};
                 file.write(header, 8);
             }
             std::filesystem::resize_file(wav, audio_size + 8 + CHUNK);
             return true;
         },
         [](const std::string&) {}},
    };
    // Shown from here on, as a user's window is: the Section picker's rows are laid out as they come.
    window.show();
    QCoreApplication::processEvents();
    for (const Sidecar& sidecar : sidecars) {
        const std::string wav = (scratch / "long.wav").string();
        if (!sidecar.write(wav)) return 1;
        WindowRun with;
        with.longest_stall_ms = 1e9;
        for (int run = 0; run < 3 && !with.refused; ++run) {
            const WindowRun r = open_in_window(window, wav, 1, true);
            with.refused = r.refused;
            if (r.longest_stall_ms < with.longest_stall_ms) with.drop_turn_ms = r.drop_turn_ms;
            with.longest_stall_ms = std::min(with.longest_stall_ms, r.longest_stall_ms);
            with.peak_growth_kib = std::max(with.peak_growth_kib, r.peak_growth_kib);
        }
        sidecar.remove(wav);
        std::filesystem::remove(wav);
        if (with.refused) {
            say_refused(sidecar.what, *with.refused);
            continue;
        }
        if (!(std::string(sidecar.what).find("iXML") != std::string::npos
                  ? write_recording(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 32768)
                  : write_recording(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, sf_count_t{RATE} * 60)))
            return 1;
        long bare = 0;
        std::optional<std::string> bare_refused;
        for (int run = 0; run < 3 && !bare_refused; ++run) {
            const WindowRun r = open_in_window(window, wav, 1, true);
            bare_refused = r.refused;
            bare = std::max(bare, r.peak_growth_kib);
        }
        std::filesystem::remove(wav);
        if (bare_refused) {
            say_refused(std::string(sidecar.what) + " (the recording without it)", *bare_refused);
            continue;
        }
        // Pages freed by an earlier run may stay with the process and serve a later one: the growth with the file
        // (its recording's own buffer included) bounds what the file adds.
        std::printf(
            "%s: peak resident growth %.1f MiB with it, recording included (%.1f MiB without it; target: "
            "at most 100 MiB added), longest GUI stall %.1f ms (the drop's own turn %.1f ms; target <= 50 ms)\n",
            sidecar.what, static_cast<double>(with.peak_growth_kib) / 1024.0, static_cast<double>(bare) / 1024.0,
            with.longest_stall_ms, with.drop_turn_ms);
    }
    std::filesystem::remove_all(scratch);
    kvr::set_diagnostic_sink({});
    if (refused_rows > 0) std::printf("%d row(s) REFUSED: no figure for them\n", refused_rows);
    return refused_rows > 0 ? 1 : 0;
}
