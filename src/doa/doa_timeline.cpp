#include "doa/doa_timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/errors.h"
#include "doa/doa_timeline_internal.h"

namespace kvr::doa_engine {

namespace {

// Hops copied channel-major at a time while sweeping: the sweep never holds a copy of the whole recording, so two
// sweeps over one shared recording cost little more memory than the recording itself.
constexpr std::size_t CHUNK_HOPS = 4096;

// Hops [first, first + n_hops) of the first `n_cols` channels of `audio`, channel-major into `block`: row c holds
// channel c's samples of those hops (row stride n_hops * HOP_SIZE).
void channel_major(const dsp::AudioView& audio, std::size_t n_cols, std::size_t first, std::size_t n_hops,
                   std::vector<float>& block) {
    const std::size_t n = n_hops * HOP_SIZE, f0 = first * HOP_SIZE;
    block.resize(n_cols * n);
    for (std::size_t f = 0; f < n; ++f) {
        const float* frame = audio.data + (f0 + f) * audio.channels;
        for (std::size_t c = 0; c < n_cols; ++c) block[c * n + f] = frame[c];
    }
}

[[noreturn]] void refuse_non_finite(const dsp::AudioView& audio, std::size_t n_cols, std::size_t hop) {
    std::size_t first = (hop + 1) * HOP_SIZE, channel = 0;
    for (std::size_t c = 0; c < n_cols; ++c)
        for (std::size_t f = hop * HOP_SIZE; f < (hop + 1) * HOP_SIZE && f < first; ++f)
            if (!std::isfinite(audio.at(f, c))) {
                first = f;
                channel = c;
            }
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(first) / SAMPLE_RATE);
    throw InvalidValueError("DoA replay needs finite samples: channel " + std::to_string(channel) +
                            " holds a NaN or infinite sample at " + seconds + " s (sample " + std::to_string(first) +
                            ").");
}

// The RMS of every hop over all kept channels (each channel's squares summed on its own, then the channels in
// order), read from the frames in place; a hop holding a NaN or infinite sample fails the sweep, naming the time
// of the first such sample.
std::vector<float> hop_rms(const dsp::AudioView& audio, std::size_t n_cols, std::size_t total) {
    std::vector<float> rms(total);
    std::vector<double> per_channel(n_cols);
    for (std::size_t h = 0; h < total; ++h) {
        std::fill(per_channel.begin(), per_channel.end(), 0.0);
        for (int i = 0; i < HOP_SIZE; ++i) {
            const float* frame = audio.data + (h * HOP_SIZE + static_cast<std::size_t>(i)) * audio.channels;
            for (std::size_t c = 0; c < n_cols; ++c) {
                const double v = frame[c];
                per_channel[c] += v * v;
            }
        }
        double sum = 0.0;
        for (const double s : per_channel) sum += s;
        // Squares of finite float32 samples never overflow a double: a non-finite sum means a NaN or infinity.
        if (!std::isfinite(sum)) refuse_non_finite(audio, n_cols, h);
        rms[h] = static_cast<float>(std::sqrt(sum / static_cast<double>(n_cols * HOP_SIZE)));
    }
    return rms;
}

}  // namespace

Timeline track_timeline(const dsp::AudioView& audio, const SweepOptions& options) {
    const EngineSpec& spec = options.spec ? *options.spec : DEFAULT_SPEC;
    const int need = spec.min_channels();
    const std::size_t width = audio.ndim() == 2 ? audio.channels : 0;
    if (audio.ndim() != 2 || width < static_cast<std::size_t>(need))
        throw InvalidValueError("DoA replay needs at least " + std::to_string(need) + " channels, got " +
                                std::to_string(width));
    const std::size_t total = audio.frames / HOP_SIZE;
    if (total == 0) return {};
    const std::size_t n_cols =
        std::max(static_cast<std::size_t>(need), std::min(width, static_cast<std::size_t>(N_INPUT_CHANNELS)));
    const std::vector<float> rms = hop_rms(audio, n_cols, total);

    Timeline timeline;
    {
        FerrantDoaEngine tracker(options.vad, spec);  // closed when the sweep leaves this scope by any path
        std::vector<float> block;
        std::size_t chunk_first = 0, chunk_hops = 0;
        for (std::size_t h = 0; h < total; ++h) {
            if (options.cancel && options.cancel()) break;
            if (rms[h] >= SILENCE_THRESHOLD) {
                if (h >= chunk_first + chunk_hops) {
                    chunk_first = h;
                    chunk_hops = std::min(CHUNK_HOPS, total - h);
                    channel_major(audio, n_cols, chunk_first, chunk_hops, block);
                }
                const std::size_t n = chunk_hops * HOP_SIZE;
                const HopView hop{block.data() + (h - chunk_first) * HOP_SIZE, n_cols, HOP_SIZE, n, 2};
                timeline.push_back({static_cast<std::int64_t>(h * HOP_SIZE), tracker.process_hop(hop, options.gain)});
            }
            if (options.progress && h % detail::REPORT_EVERY == 0)
                options.progress(static_cast<std::int64_t>(h), static_cast<std::int64_t>(total));
        }
        tracker.close();
    }
    if (options.progress) options.progress(static_cast<std::int64_t>(total), static_cast<std::int64_t>(total));
    return timeline;
}

std::optional<std::size_t> detail::index_at_sample(const Timeline& timeline, std::int64_t sample_idx) {
    if (timeline.empty() || sample_idx < timeline.front().sample_index) return std::nullopt;
    std::size_t lo = 0, hi = timeline.size() - 1;
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (timeline[mid].sample_index <= sample_idx)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

const TrackSet& tracks_at_sample(const Timeline& timeline, std::int64_t sample_idx) {
    static const TrackSet empty;
    const auto index = detail::index_at_sample(timeline, sample_idx);
    return index ? timeline[*index].tracks : empty;
}

TrackSet lit_strongest_first(const TrackSet& tracks) {
    std::array<DoaTrack, N_TRACKS> lit{};
    std::size_t n = 0;
    for (const DoaTrack& t : tracks)
        if (t.lit()) lit[n++] = t;
    std::stable_sort(lit.begin(), lit.begin() + static_cast<std::ptrdiff_t>(n),
                     [](const DoaTrack& a, const DoaTrack& b) { return a.energy > b.energy; });
    TrackSet out;
    for (std::size_t k = 0; k < n; ++k) out.push_back(lit[k]);
    return out;
}

TrackSet lit_tracks_at_sample(const Timeline& timeline, std::int64_t sample_idx, int sample_rate, double hold_s) {
    const auto index = detail::index_at_sample(timeline, sample_idx);
    if (!index) return {};
    const auto max_gap = static_cast<std::int64_t>(std::max(0.0, hold_s) * sample_rate);
    for (std::size_t i = *index + 1; i-- > 0;) {
        const TimelineEntry& entry = timeline[i];
        if (sample_idx - entry.sample_index > max_gap) return {};
        TrackSet lit = lit_strongest_first(entry.tracks);
        if (!lit.empty()) return lit;
    }
    return {};
}

}  // namespace kvr::doa_engine
