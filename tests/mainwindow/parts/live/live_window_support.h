#pragma once
// Shared by the live-recording window tests: an offscreen main window over the shipped kits and a fake backend
// with a 12-channel int32 Torvu capture device, a 2-channel float32 one and an output device; the broker's
// clock and the take-name clock injected; helpers that pump captured blocks and wait for the window's messages,
// the capture thread's polls and the tracks' renders.
#include <QDate>
#include <QDateTime>
#include <QStatusBar>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "audio/audio_broker.h"
#include "audio/fake_audio_backend.h"
#include "audio/monotonic_clock.h"
#include "mainwindow/main_window.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/parts/live/live_recording_internal.h"
#include "mainwindow/parts/tracks/tracks_internal.h"
#include "mainwindow/widgets/file_widget.h"
#include "registry/kit_registry.h"
#include "shipped_window_fixture.h"
#include "support/pump_events.h"
#include "support/settle_for_grab.h"
#include "support/wav_files.h"
#include "views/panes/track_pane.h"
#include "views/selector/cascading_combo.h"
#include "window_test_support.h"

namespace kvr::gui {

// A sample that survives the int32 round trip exactly: m / 2^20 with |m| < 2^20, distinct along a take.
inline float sample(std::int64_t frame, int ch) {
    const std::int64_t m = (frame * 12 + ch) % 1000003 - 500001;
    return static_cast<float>(std::ldexp(static_cast<double>(m), -20));
}

inline audio::FakeDevice capture_device(int index, const std::string& name, int channels, bool int32_only) {
    audio::FakeDevice d;
    d.info.index = index;
    d.info.name = name;
    d.info.host_api = 0;
    d.info.max_input_channels = channels;
    d.info.default_sample_rate = 48000;
    d.accepted_pairs = std::set<std::pair<double, audio::SampleFormat>>{
        {48000.0, int32_only ? audio::SampleFormat::Int32 : audio::SampleFormat::Float32}};
    return d;
}

inline audio::FakeDevice output_device(int index) {
    audio::FakeDevice d;
    d.info.index = index;
    d.info.name = "Speakers";
    d.info.host_api = 0;
    d.info.max_output_channels = 2;
    d.info.default_sample_rate = 48000;
    return d;
}

inline std::vector<audio::FakeDevice> default_devices() {
    return {capture_device(0, "Kelvarinth Raw (hw:1,0)", 12, true), capture_device(1, "USB Mic (hw:2,0)", 2, false),
            output_device(2)};
}

// The broker's and the devices' clock: moves only when told to, and counts the reads made off the thread that made
// it. While a stream stays silent, the only such reader is the capture thread, once per poll (the deadline check).
class PolledClock final : public audio::MonotonicClock {
public:
    explicit PolledClock(double start_s) : clock_(start_s) {}
    double now_s() const override {
        // Counted before the read: a read counted after a mark sees every advance made before the mark.
        if (std::this_thread::get_id() != owner_) off_thread_reads_.fetch_add(1);
        return clock_.now_s();
    }
    void advance(double dt_s) { clock_.advance(dt_s); }
    int off_thread_reads() const { return off_thread_reads_.load(); }

private:
    audio::ManualClock clock_;
    const std::thread::id owner_ = std::this_thread::get_id();
    mutable std::atomic<int> off_thread_reads_{0};
};

class LiveWindow : public ShippedWindowTest {
protected:
    void make_window(std::vector<audio::FakeDevice> list = default_devices(), int max_sec = 20) {
        backend_ = std::make_unique<audio::FakeAudioBackend>(
            list, std::vector<audio::HostApiInfo>{{0, "ALSA", list.empty() ? -1 : 0, 2}}, clock_);
        MainWindowContext c = shipped_context();
        c.audio = backend_.get();
        if (manual_polls_) c.schedule_poll = polls_.scheduler();
        c.clock = &clock_;
        MainWindowParts parts;
        parts.live_recording = [max_sec](MainWindowContext& context) {
            auto part = std::make_unique<LiveRecording>(context, max_sec);
            LiveRecordingInternals::local_now(*part) = [] { return QDateTime(QDate(2026, 12, 18), QTime(10, 45, 0)); };
            return part;
        };
        parts.device_selection = [this](MainWindowContext& context) {
            DeviceEnvironment env;
            env.os = platform::OsKind::Linux;
            env.alsa_dev_dir = dir_ / "no-snd";
            env.proc_asound_dir = dir_ / "no-proc";
            return std::make_unique<DeviceSelection>(context, env);
        };
        window_ = std::make_unique<MainWindow>(std::move(c), std::move(parts));
        QObject::connect(window_->status_bar_items().status, &QStatusBar::messageChanged,
                         [this](const QString& text) { statuses_.push_back(text.toStdString()); });
    }

    LoadedFiles& files() { return window_->loaded_files(); }
    // The files part's records by registry key and its cards in display order.
    auto& records() { return LoadedFilesInternals::files(files()); }
    auto& cards() { return LoadedFilesInternals::file_widgets(files()); }
    LiveRecording& live() { return window_->live_recording(); }
    audio::FakeAudioBackend& backend() { return *backend_; }
    audio::InputBroker& broker() { return window_->input_broker(); }
    std::string last_status() const { return window_->status_bar_items().status->currentMessage().toStdString(); }
    bool wait_status(const std::string& text) {
        return test::pump_until([&] { return std::count(statuses_.begin(), statuses_.end(), text) > 0; });
    }
    bool wait_status_prefix(const std::string& prefix) {
        const bool found = test::pump_until([&] {
            return std::any_of(statuses_.begin(), statuses_.end(),
                               [&](const std::string& s) { return s.starts_with(prefix); });
        });
        if (!found)
            for (const std::string& s : statuses_) ADD_FAILURE() << "status: " << s;
        return found;
    }
    bool wait_subscribed(int n) {
        return test::pump_until([&] { return broker().n_subscribers() == n && backend().last_stream(); });
    }
    // Waits until the capture thread of a silent take has polled `polls` times since the call (each poll reads the
    // clock as it stands now, so the first already decides) or the slot has left "recording" (a poll failed the
    // take and its message has been handled).
    bool wait_capture_polls(FileWidget* slot, int polls = 2) {
        const int mark = clock_.off_thread_reads();
        return test::pump_until(
            [&] { return clock_.off_thread_reads() - mark >= polls || slot->record_state_ != "recording"; });
    }
    // Waits until every track of `card` shows its render and no render runs: each render's last message ("... ready")
    // has then been shown, so the message area says what a later step writes.
    bool wait_renders_done(FileWidget* card) {
        Tracks& tracks = window_->tracks();
        return test::pump_until([&] {
            if (tracks.renders_running()) return false;
            for (views::TrackPane* pane : card->processor_panes())
                if (!tracks.shown_buffer(pane->proc_id)) return false;
            return true;
        });
    }

    // A 48 kHz recording of `channels` channels, opened and loaded.
    FileWidget* open_recording(const std::string& name, int channels, int frames = 48000) {
        const std::string path = dir_.file(name);
        test::write_wav(path, channels, 48000, frames);
        window_->open_dropped({QString::fromStdString(path)});
        EXPECT_TRUE(test::pump_until([&] {
            const auto it = records().find(path);
            return it != records().end() && !it->second->loading.load();
        }));
        return LoadedFilesInternals::file_widget_for(files(), path);
    }

    // The kits a live slot may start on with the selected device.
    std::vector<std::string> selectable_kits() {
        Tracks& tracks = window_->tracks();
        const std::vector<std::string> labels = tracks.hw_labels_for();
        const std::vector<bool> enabled = tracks.gating().recorder_hw_enabled(labels, tracks.device_facts());
        std::vector<std::string> out;
        for (std::size_t i = 0; i < labels.size(); ++i)
            if (enabled[i]) out.push_back(labels[i]);
        return out;
    }
    // Selects the Input row that begins with `prefix`.
    void select_input(const std::string& prefix) {
        views::CascadingComboBox* combo = window_->toolbar().input_device_combo;
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).toStdString().starts_with(prefix)) {
                combo->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << "no Input row " << prefix;
    }

    FileWidget* add_slot() {
        window_->toolbar().add_recorder_btn->click();
        EXPECT_EQ(cards().size(), 1u);
        return cards().empty() ? nullptr : cards().front();
    }
    LoadedFilePtr slot_record() { return records().at("<live>/Recording 1"); }
    // Every message posted so far handled now, as the window's next drains would handle it.
    void drain_every_result() {
        EXPECT_TRUE(test::pump_until([&] {
            window_->drain_results();
            return window_->context().results->empty();
        }));
    }

    // Pumps `blocks` blocks of 128 frames from frame `first` of the generated signal into the capture stream.
    std::int64_t pump(std::int64_t first, int blocks, int channels) {
        audio::FakeStream* stream = backend().last_stream();
        std::vector<float> block(static_cast<std::size_t>(128 * channels));
        for (int b = 0; b < blocks; ++b) {
            for (int f = 0; f < 128; ++f)
                for (int c = 0; c < channels; ++c)
                    block[static_cast<std::size_t>(f * channels + c)] = sample(first + b * 128 + f, c);
            stream->pump_input(block);
        }
        return static_cast<std::int64_t>(blocks) * 128;
    }

    // The render-cache key a track of a card renders under now.
    ProcCacheKey key_of(FileWidget* card, views::TrackPane* pane) {
        Tracks& tracks = window_->tracks();
        const LoadedFile& lf = *records().at(card->file_path.toStdString());
        const std::optional<std::string> hw = tracks.pane_hw_id(pane, card);
        return TracksInternals::proc_cache_key(tracks, pane->proc_id, card->file_path.toStdString(), hw,
                                               pane->selected_source().toStdString(), -1,
                                               tracks.pane_output_sr(hw, lf.sample_rate, pane));
    }

    PolledClock clock_{1000.0};
    // True before make_window: the parts' arming polls wait for `polls_` instead of timers.
    bool manual_polls_ = false;
    ManualPolls polls_;
    std::unique_ptr<audio::FakeAudioBackend> backend_;
    std::vector<std::string> statuses_;
};

}  // namespace kvr::gui
