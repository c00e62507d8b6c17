// The offline driver loop.
#include "pipeline/offline_driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>

namespace kvr::processors {

std::int64_t output_frames_for(std::int64_t n_total, std::int64_t out_sr, std::int64_t sr) {
    // -floor(-a / b) for a >= 0, b > 0.
    const std::int64_t a = n_total * out_sr;
    return (a + sr - 1) / sr;
}

bool clean_non_finite(dsp::AudioBlock& block) {
    bool all_finite = true;
    for (float v : block.data) {
        if (!std::isfinite(v)) {
            all_finite = false;
            break;
        }
    }
    if (all_finite) return false;
    constexpr float big = std::numeric_limits<float>::max();
    for (float& v : block.data) {
        if (std::isnan(v))
            v = 0.0f;
        else if (std::isinf(v))
            v = v > 0 ? big : -big;
    }
    return true;
}

int output_rate_for(const SourceFactory& factory, int sr) {
    return factory.output_sample_rate ? *factory.output_sample_rate : sr;
}

int output_width_for(const SourceFactory& factory) { return factory.output_channels ? *factory.output_channels : 1; }

namespace {

using Clock = std::chrono::steady_clock;

// Hands up to `room` frames of `out` to `output`; returns the frames handed on.
std::int64_t place(const dsp::AudioBlock& out, int width, const ChunkOutput& output, std::int64_t room,
                   Clock::duration& outside) {
    const std::int64_t n_take = std::min(static_cast<std::int64_t>(out.frames()), room);
    if (n_take <= 0) return 0;
    const bool shape_ok = width == 1 ? out.one_d : (!out.one_d && out.channels == static_cast<std::size_t>(width));
    if (!shape_ok) {
        throw InvalidValueError("source output of " + std::to_string(out.ndim()) + "-D shape with " +
                                std::to_string(out.channels) + " channel(s) does not fit an output of width " +
                                std::to_string(width));
    }
    const auto t = Clock::now();
    output(out.view().rows(0, static_cast<std::size_t>(n_take)));
    outside += Clock::now() - t;
    return n_take;
}

}  // namespace

std::int64_t drive_chunks(std::int64_t n_total, int sr, const ChunkInput& input, const SourceFactory& factory,
                          const ChunkOutput& output, const std::optional<ParamConfig>& config, DriveProfile* profile,
                          double chunk_seconds) {
    const std::int64_t n_out_total = output_frames_for(n_total, output_rate_for(factory, sr), sr);
    const int width = output_width_for(factory);
    const auto chunk_samples =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(chunk_seconds * static_cast<double>(sr)));

    std::unique_ptr<SourceStream> source = factory();
    if (config && !config->empty()) {
        if (!source->has_set_config()) throw NoConfigSource("this source takes no parameter config");
        source->set_config(config);
    }

    const auto t0 = Clock::now();
    Clock::duration outside{0};  // spent in the caller's input and output
    std::int64_t out_start = 0;
    try {
        for (std::int64_t start = 0; start < n_total;) {
            const std::int64_t end = std::min(start + chunk_samples, n_total);
            const auto t = Clock::now();
            const dsp::AudioView slice = input(start, end);
            outside += Clock::now() - t;
            dsp::AudioBlock chunk_out = source->chunk(slice, sr);
            clean_non_finite(chunk_out);
            out_start += place(chunk_out, width, output, n_out_total - out_start, outside);
            start = end;
        }
        dsp::AudioBlock tail = source->flush();
        clean_non_finite(tail);
        out_start += place(tail, width, output, n_out_total - out_start, outside);

        if (profile) {
            profile->wall_seconds = std::chrono::duration<double>(Clock::now() - t0 - outside).count();
            const plugin::PluginStream* stream = source->plugin_stream();
            profile->instructions = stream ? stream->fuel_consumed() : std::nullopt;
            profile->setup_instructions = stream ? stream->fuel_setup() : std::nullopt;
            profile->block_size = stream ? std::optional<int>(stream->block_size()) : std::nullopt;
            profile->creation_config = source->creation_config();
        }
    } catch (...) {
        source->close();  // an error of close() replaces the one being handled
        throw;
    }
    source->close();
    return out_start;
}

std::pair<dsp::AudioBlock, int> drive_factory(const dsp::AudioView& audio, int sr, const SourceFactory& factory,
                                              const std::optional<ParamConfig>& config, DriveProfile* profile,
                                              double chunk_seconds) {
    const auto n_total = static_cast<std::int64_t>(audio.frames);
    const int out_sr = output_rate_for(factory, sr);
    const int width = output_width_for(factory);
    const auto w = static_cast<std::size_t>(width);
    std::vector<float> buffer(static_cast<std::size_t>(output_frames_for(n_total, out_sr, sr)) * w, 0.0f);
    std::size_t cursor = 0;  // samples placed
    const auto input = [&audio](std::int64_t begin, std::int64_t end) {
        return audio.rows(static_cast<std::size_t>(begin), static_cast<std::size_t>(end));
    };
    const auto output = [&](const dsp::AudioView& frames) {
        std::copy(frames.data, frames.data + frames.size(), buffer.begin() + static_cast<std::ptrdiff_t>(cursor));
        cursor += frames.size();
    };
    drive_chunks(n_total, sr, input, factory, output, config, profile, chunk_seconds);

    dsp::AudioBlock result;
    result.channels = w;
    result.one_d = width == 1;
    buffer.resize(cursor);
    result.data = std::move(buffer);
    return {std::move(result), out_sr};
}

}  // namespace kvr::processors
