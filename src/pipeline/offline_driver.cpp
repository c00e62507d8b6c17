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
        if (std::isnan(v)) v = 0.0f;
        else if (std::isinf(v)) v = v > 0 ? big : -big;
    }
    return true;
}

namespace {

// Copies up to `room` frames of `out` into `buffer` at frame `cursor`; returns the frames copied.
std::int64_t place(const dsp::AudioBlock& out, int width, std::vector<float>& buffer, std::int64_t cursor,
                   std::int64_t room) {
    const std::int64_t n_take = std::min(static_cast<std::int64_t>(out.frames()), room);
    if (n_take <= 0) return 0;
    const bool shape_ok = width == 1 ? out.one_d : (!out.one_d && out.channels == static_cast<std::size_t>(width));
    if (!shape_ok) {
        throw InvalidValueError("source output of " + std::to_string(out.ndim()) + "-D shape with " +
                                std::to_string(out.channels) + " channel(s) does not fit an output of width " +
                                std::to_string(width));
    }
    const auto w = static_cast<std::size_t>(width);
    std::copy(out.data.begin(), out.data.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(n_take) * w),
              buffer.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(cursor) * w));
    return n_take;
}

}  // namespace

std::pair<dsp::AudioBlock, int> drive_factory(const dsp::AudioView& audio, int sr,
                                                   const SourceFactory& factory,
                                                   const std::optional<ParamConfig>& config,
                                                   DriveProfile* profile, double chunk_seconds) {
    const auto n_total = static_cast<std::int64_t>(audio.frames);
    const int out_sr = factory.output_sample_rate ? *factory.output_sample_rate : sr;
    const std::int64_t n_out_total = output_frames_for(n_total, out_sr, sr);
    const int width = factory.output_channels ? *factory.output_channels : 1;

    std::vector<float> buffer(static_cast<std::size_t>(n_out_total) * static_cast<std::size_t>(width), 0.0f);
    const auto chunk_samples =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(chunk_seconds * static_cast<double>(sr)));

    std::unique_ptr<SourceStream> source = factory();
    if (config && !config->empty()) {
        if (!source->has_set_config()) throw NoConfigSource("this source takes no parameter config");
        source->set_config(config);
    }

    const auto t0 = std::chrono::steady_clock::now();
    std::int64_t out_start = 0;
    try {
        for (std::int64_t start = 0; start < n_total; ) {
            const std::int64_t end = std::min(start + chunk_samples, n_total);
            dsp::AudioBlock chunk_out =
                source->chunk(audio.rows(static_cast<std::size_t>(start), static_cast<std::size_t>(end)), sr);
            clean_non_finite(chunk_out);
            out_start += place(chunk_out, width, buffer, out_start, n_out_total - out_start);
            start = end;
        }
        dsp::AudioBlock tail = source->flush();
        clean_non_finite(tail);
        out_start += place(tail, width, buffer, out_start, n_out_total - out_start);

        if (profile) {
            const auto t1 = std::chrono::steady_clock::now();
            profile->wall_seconds = std::chrono::duration<double>(t1 - t0).count();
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

    dsp::AudioBlock result;
    result.channels = static_cast<std::size_t>(width);
    result.one_d = width == 1;
    buffer.resize(static_cast<std::size_t>(out_start) * static_cast<std::size_t>(width));
    result.data = std::move(buffer);
    source->close();
    return {std::move(result), out_sr};
}

}  // namespace kvr::processors
