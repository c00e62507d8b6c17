// A live take at full speed: a 300 s, 12-channel, 48 kHz int32 take pumped through the fake backend's capture
// stream, the input broker, the take's chunk callback and its capture thread as fast as the stream thread runs.
// Prints the take's speed as a multiple of real time (target 50x), the callback's cost per 128-frame block
// measured in place between two timing subscribers (median and 99.9th percentile; target under 5 % of the
// 2.67 ms block period), whether every sample landed in its place, and the time to allocate the buffer. Then
// the take goes to disk through Export Raw Audio's writer (every capture column, as with no kit) beside a plain
// libsndfile float write of the same frames: seconds and MB/s of each (target: the export within 1.5x the plain
// write), and capture plus export as a multiple of real time. Plain main printing figures; a take that ended early
// (its device stopped delivering, or the capture failed) or is not whole is said so and ends it with status 1.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include <sndfile.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "audio/audio_broker.h"
#include "audio/fake_audio_backend.h"
#include "common/sound_files/sound_file_open.h"
#include "mainwindow/parts/live/live_recording.h"
#include "mainwindow/parts/live/live_recording_internal.h"
#include "mainwindow/records/live_take.h"

namespace {

using Clock = std::chrono::steady_clock;
using kvr::audio::CaptureBlock;

constexpr int SR = 48000;
constexpr int CHANNELS = 12;
constexpr int BLOCK = 128;
constexpr int BURST = 75;
constexpr std::int64_t SECONDS = 300;
constexpr std::int64_t FRAMES = SECONDS * SR;
constexpr std::int64_t BLOCKS = FRAMES / BLOCK;

// Exact through the int32 round trip (m / 2^20 with |m| < 2^20), distinct along the take.
float sample(std::int64_t frame, int ch) {
    const std::int64_t m = (frame * CHANNELS + ch) % 1000003 - 500001;
    return static_cast<float>(std::ldexp(static_cast<double>(m), -20));
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(std::min<double>(v.size() - 1, std::floor(p * static_cast<double>(v.size()))))];
}

}  // namespace

int main() {
    kvr::audio::FakeDevice device;
    device.info.index = 0;
    device.info.name = "Kelvarinth Raw (hw:1,0)";
    device.info.max_input_channels = CHANNELS;
    device.info.default_sample_rate = SR;
    device.refused_formats = {kvr::audio::SampleFormat::Float32};
    kvr::audio::FakeAudioBackend backend({device});
    kvr::audio::InputBroker broker(backend);
    auto results = std::make_shared<kvr::gui::ResultQueue>();

    // The take's callback runs between these two subscribers on the audio thread; they alone touch `t_before`
    // and `costs` until the stream is closed.
    Clock::time_point t_before;
    std::vector<double> costs;
    costs.reserve(static_cast<std::size_t>(BLOCKS) + BURST);
    const auto before =
        kvr::audio::make_subscriber([&](const CaptureBlock&, std::string_view) { t_before = Clock::now(); });
    const auto after = kvr::audio::make_subscriber([&](const CaptureBlock&, std::string_view) {
        if (costs.size() < costs.capacity())
            costs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t_before).count());
    });
    broker.subscribe(before, 0, CHANNELS, SR);

    const Clock::time_point a0 = Clock::now();
    auto lf = kvr::gui::LoadedFile::make("<live>/Recording 1", "bench", SR, CHANNELS,
                                         std::make_shared<kvr::gui::AudioBuffer>(FRAMES, CHANNELS));
    const double alloc_ms = std::chrono::duration<double, std::milli>(Clock::now() - a0).count();
    lf->loading = true;
    lf->live = true;

    const Clock::time_point t0 = Clock::now();
    kvr::gui::TakeCapture capture(lf, broker, &backend, results, 0, CHANNELS, SR);
    while (broker.n_subscribers() < 2 && !capture.finished()) std::this_thread::yield();
    broker.subscribe(after, 0, CHANNELS, SR);
    kvr::audio::FakeStream* stream = backend.last_stream();

    std::int64_t next = 0;
    while (next < BLOCKS + 4) {  // a few blocks past the end: they are ignored
        std::future<int> last;
        for (int b = 0; b < BURST && next < BLOCKS + 4; ++b, ++next) {
            std::vector<float> block(static_cast<std::size_t>(BLOCK * CHANNELS));
            for (int f = 0; f < BLOCK; ++f)
                for (int c = 0; c < CHANNELS; ++c)
                    block[static_cast<std::size_t>(f * CHANNELS + c)] = sample(next * BLOCK + f, c);
            last = stream->pump_input_async(std::move(block));
        }
        last.wait();
    }
    capture.join();
    const double wall_s = std::chrono::duration<double>(Clock::now() - t0).count();
    broker.unsubscribe(after);
    broker.unsubscribe(before);

    std::int64_t misplaced = 0;
    const float* data = lf->audio->data();
    for (std::int64_t f = 0; f < FRAMES; ++f)
        for (int c = 0; c < CHANNELS; ++c) misplaced += data[f * CHANNELS + c] != sample(f, c);
    bool done = false;
    bool device_lost = false;
    std::optional<std::string> take_error;  // the capture's own failure, when it ended on one
    std::int64_t posted = -1;
    for (kvr::gui::ResultMessage& m : results->take_all()) {
        if (auto* d = std::get_if<kvr::gui::LoadDoneMsg>(&m)) {
            done = true;
            device_lost = d->device_lost;
            posted = d->total_samples;
        } else if (auto* e = std::get_if<kvr::gui::LoadErrorMsg>(&m)) {
            take_error = e->msg;
        }
    }

    const double period_us = 1e6 * BLOCK / SR;
    const double median = percentile(costs, 0.5), p999 = percentile(costs, 0.999);
    std::printf("live take: %lld s, %d ch, %d Hz int32 through fake backend, broker, callback and capture thread\n",
                static_cast<long long>(SECONDS), CHANNELS, SR);
    std::printf("  wall time            %.2f s  (%.1fx real time; target 50x)\n", wall_s, SECONDS / wall_s);
    std::printf(
        "  callback per block   median %.2f us (%.2f %% of %.0f us), 99.9th %.2f us (%.2f %%), max %.2f us; "
        "target < 5 %%\n",
        median, 100.0 * median / period_us, period_us, p999, 100.0 * p999 / period_us,
        costs.empty() ? 0.0 : *std::max_element(costs.begin(), costs.end()));
    std::printf("  blocks timed         %zu\n", costs.size());
    std::printf("  samples              captured %lld of %lld, load_done %s (%lld), lost or misplaced %lld\n",
                static_cast<long long>(lf->valid_frames()), static_cast<long long>(FRAMES), done ? "posted" : "MISSING",
                static_cast<long long>(posted), static_cast<long long>(misplaced));
    std::printf("  buffer allocation    %.3f ms for %.1f MB (zero pages from the allocator)\n", alloc_ms,
                static_cast<double>(lf->audio->byte_size()) / 1e6);
    // A take that ended before its last block, or lost or misplaced a sample, measured nothing worth exporting.
    if (device_lost || take_error) {
        std::printf("  FAILED: the take ended early (%s) after %lld of %lld frames\n",
                    take_error ? ("error: " + *take_error).c_str() : "its input device stopped delivering audio",
                    static_cast<long long>(lf->valid_frames()), static_cast<long long>(FRAMES));
        return 1;
    }
    if (!done || posted != FRAMES || misplaced != 0) {
        std::printf(
            "  FAILED: the take is not whole (load_done %s, %lld frames posted, %lld samples lost or "
            "misplaced)\n",
            done ? "posted" : "missing", static_cast<long long>(posted), static_cast<long long>(misplaced));
        return 1;
    }

    // To disk: Export Raw Audio's writer, then a plain libsndfile write of the same frames.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("live_take_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::vector<int> all_cols(CHANNELS);
    for (int c = 0; c < CHANNELS; ++c) all_cols[static_cast<std::size_t>(c)] = c;
    const double mb = static_cast<double>(lf->audio->byte_size()) / 1e6;
    const Clock::time_point e0 = Clock::now();
    kvr::gui::_write_raw_take(folder / "export.wav", *lf, all_cols, std::nullopt);
    const double export_s = std::chrono::duration<double>(Clock::now() - e0).count();
    const Clock::time_point p0 = Clock::now();
    SF_INFO info{};
    info.channels = CHANNELS;
    info.samplerate = SR;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* plain = kvr::sound_file_open::open((folder / "plain.wav").c_str(), SFM_WRITE, info).file;
    if (plain) {
        sf_writef_float(plain, lf->audio->data(), FRAMES);
        sf_close(plain);
    }
    const double plain_s = std::chrono::duration<double>(Clock::now() - p0).count();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::printf(
        "  Export Raw Audio     %.2f s (%.0f MB/s); plain libsndfile write %.2f s (%.0f MB/s): %.2fx; "
        "target < 1.5x\n",
        export_s, mb / export_s, plain_s, mb / plain_s, export_s / plain_s);
    std::printf("  capture to disk      %.2f s for %lld s of audio (%.1fx real time)\n", wall_s + export_s,
                static_cast<long long>(SECONDS), SECONDS / (wall_s + export_s));
    return 0;
}
