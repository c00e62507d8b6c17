// Sources: raw channel, plugin interface, resampling wrapper; and the input error shared with the DoA streams.
#include "pipeline/source_stream.h"

#include <algorithm>
#include <span>
#include <utility>

#include "common/text_forms.h"
#include "dsp/sample_gain.h"

namespace kvr::streaming {

std::span<const float> as_float32_1d(const dsp::AudioView& arr, std::string_view algo, std::string_view name) {
    if (!arr.one_d) {
        throw AlgoInputError(std::string(algo) + ": " + std::string(name) + " must be 1-D; got " +
                             std::to_string(arr.ndim()) + "-D.");
    }
    return {arr.data, arr.frames};
}

}  // namespace kvr::streaming

namespace kvr::processors {

SourceStream::ChunkOutput SourceStream::chunk_into(const dsp::AudioView& audio_slice, int sr,
                                                   const OutputRoom& /*into*/) {
    return {std::nullopt, chunk(audio_slice, sr)};
}

void SourceStream::set_config(const std::optional<ParamConfig>&) {
    throw NoConfigSource("this source takes no parameter config");
}

dsp::AudioBlock concat_frames(dsp::AudioBlock a, const dsp::AudioBlock& b) {
    if (b.frames() == 0) return a;
    if (a.frames() == 0) return b;
    if (a.channels != b.channels) {
        throw InvalidValueError("cannot join outputs of " + std::to_string(a.channels) + " and " +
                                std::to_string(b.channels) + " channels");
    }
    a.data.insert(a.data.end(), b.data.begin(), b.data.end());
    return a;
}

// ---- ChannelPassthrough -------------------------------------------------------------------------------------

dsp::AudioBlock ChannelPassthrough::chunk(const dsp::AudioView& audio_slice, int /*sr*/) {
    dsp::AudioBlock out;
    const std::size_t n_ch = audio_slice.one_d ? 1 : audio_slice.channels;
    if (channel_ < 0 || static_cast<std::size_t>(channel_) >= n_ch) {
        throw AlgoInputError("channel " + std::to_string(channel_) + " is not in the input (it has " +
                             std::to_string(n_ch) + " channel(s)).");
    }
    out.data.resize(audio_slice.frames);
    for (std::size_t f = 0; f < audio_slice.frames; ++f) {
        out.data[f] = audio_slice.data[f * n_ch + static_cast<std::size_t>(channel_)];
    }
    return out;
}

// ---- PluginSource -------------------------------------------------------------------------------------------

PluginSource::PluginSource(std::shared_ptr<const plugin::Plugin> plugin, std::vector<int> cols, int output_channel,
                           std::optional<int> sample_rate, const std::optional<ParamConfig>& config)
    : plugin_(std::move(plugin)), cols_(std::move(cols)), output_channel_(output_channel) {
    if (cols_.empty()) throw InvalidValueError("a plugin source needs at least one input column");
    sample_rate_ = (sample_rate && *sample_rate != 0) ? *sample_rate : plugin_->info().sample_rate;
    if (config && !config->empty()) baked_config_ = *config;
}

PluginSource::~PluginSource() {
    if (stream_) {
        try {
            stream_->close();
        } catch (...) {  // a destructor never throws; close() reports the error to callers that ask
        }
    }
}

std::optional<ParamConfig> PluginSource::merged_config() const {
    if (!baked_config_) return config_;
    ParamConfig merged = config_ ? *config_ : ParamConfig{};
    for (const auto& [k, v] : *baked_config_) merged[k] = v;
    return merged;
}

dsp::AudioBlock PluginSource::to_block(plugin::SampleFrames frames) const {
    dsp::AudioBlock out;
    if (plugin_->info().polyphonic) {
        out.one_d = false;
        out.channels =
            frames.channels != 0 ? frames.channels : static_cast<std::size_t>(plugin_->info().nb_algo_outputs);
    } else {
        out.one_d = true;
        out.channels = 1;
        if (frames.channels > 1) {
            // A mono stream answers one channel; keep the first should a loader hand back more.
            std::vector<float> col(frames.frames());
            for (std::size_t f = 0; f < col.size(); ++f) col[f] = frames.at(f, 0);
            out.data = std::move(col);
            return out;
        }
    }
    out.data = std::move(frames.data);
    return out;
}

void PluginSource::take_slice(const dsp::AudioView& audio_slice, int sr) {
    const plugin::PluginInfo& info = plugin_->info();
    if (sr != sample_rate_) {
        throw AlgoInputError(info.version + " runs at " + std::to_string(sample_rate_) + " Hz; got " +
                             std::to_string(sr) + " Hz.");
    }
    const std::size_t n_ch = audio_slice.one_d ? 1 : audio_slice.channels;
    const int max_col = *std::max_element(cols_.begin(), cols_.end());
    if (max_col >= 0 && static_cast<std::size_t>(max_col) >= n_ch) {
        throw AlgoInputError(info.version + ": requested channels " + text_forms::list_repr(cols_) +
                             " but input only has " + std::to_string(n_ch) + " channel(s).");
    }
    if (!stream_) stream_ = plugin_->open_stream(output_channel_, merged_config(), sample_rate_);

    // The plugin stream reads each used column where the slice holds it (one copy, into its blocks); silence
    // is one zero read at every frame.
    static constexpr float ZERO = 0.0f;
    inputs_.clear();
    for (int c : cols_) {
        if (c == LOOPBACK_ZEROS || c < 0)
            inputs_.push_back({&ZERO, 0});
        else
            inputs_.push_back({audio_slice.data + static_cast<std::size_t>(c), n_ch});
    }
}

dsp::AudioBlock PluginSource::chunk(const dsp::AudioView& audio_slice, int sr) {
    take_slice(audio_slice, sr);
    return to_block(stream_->chunk_columns(inputs_, audio_slice.frames));
}

SourceStream::ChunkOutput PluginSource::chunk_into(const dsp::AudioView& audio_slice, int sr, const OutputRoom& into) {
    take_slice(audio_slice, sr);
    const plugin::PluginInfo& info = plugin_->info();
    const std::size_t width = info.polyphonic ? static_cast<std::size_t>(info.nb_algo_outputs) : 1;
    // The block chunk would return has this shape (to_block), so the rows written are the ones it would hold.
    if (into.first != nullptr && into.width == width && into.one_d == !info.polyphonic) {
        // Asked to repair: each sample repaired as the stream stores it, past the cache (the rows are read again
        // only later, by other threads), instead of in a pass over the rows.
        const plugin::SampleStore store = into.repair ? &dsp::copy_repaired_uncached : nullptr;
        const std::optional<std::size_t> written =
            stream_->chunk_columns_into(inputs_, audio_slice.frames, {into.first, into.room * width}, width, store);
        if (written) return {written, {}, into.repair};
    }
    return {std::nullopt, to_block(stream_->chunk_columns(inputs_, audio_slice.frames))};
}

dsp::AudioBlock PluginSource::flush() {
    if (!stream_) return dsp::AudioBlock::empty_1d();
    return to_block(stream_->flush());
}

void PluginSource::close() {
    if (!stream_) return;
    stream_->close();  // on failure the error propagates and the stream stays set
    stream_.reset();
}

// ---- ResampledSource ----------------------------------------------------------------------------------------

ResampledSource::ResampledSource(std::unique_ptr<SourceStream> inner, int in_rate, int out_rate)
    : inner_(std::move(inner)), in_rate_(in_rate), out_rate_(out_rate), rs_(in_rate, out_rate) {}

void ResampledSource::set_config(const std::optional<ParamConfig>& config) {
    if (inner_->has_set_config()) inner_->set_config(config);
}

dsp::AudioBlock ResampledSource::chunk(const dsp::AudioView& audio_slice, int sr) {
    if (sr != in_rate_) {
        throw AlgoInputError("resampled source expects " + std::to_string(in_rate_) + " Hz input; got " +
                             std::to_string(sr) + " Hz.");
    }
    const dsp::AudioBlock down = rs_.process(audio_slice);
    return inner_->chunk(down.view(), out_rate_);
}

SourceStream::ChunkOutput ResampledSource::chunk_into(const dsp::AudioView& audio_slice, int sr,
                                                      const OutputRoom& into) {
    if (sr != in_rate_) {
        throw AlgoInputError("resampled source expects " + std::to_string(in_rate_) + " Hz input; got " +
                             std::to_string(sr) + " Hz.");
    }
    const dsp::AudioBlock down = rs_.process(audio_slice);
    return inner_->chunk_into(down.view(), out_rate_, into);
}

dsp::AudioBlock ResampledSource::flush() {
    dsp::AudioBlock tail = rs_.flush();
    std::optional<dsp::AudioBlock> out;
    if (tail.frames() >= 1) {
        if (tail.one_d) tail.one_d = false;  // a 1-D tail becomes a single column
        out = inner_->chunk(tail.view(), out_rate_);
    }
    dsp::AudioBlock rest = inner_->flush();
    if (!out || out->frames() == 0) return rest;
    if (rest.frames() > 0) return concat_frames(std::move(*out), rest);
    return std::move(*out);
}

SourceFactory resampled_factory(const SourceFactory& factory, int in_rate, int out_rate) {
    SourceFactory made;
    auto inner = factory.make;
    made.make = [inner, in_rate, out_rate]() -> std::unique_ptr<SourceStream> {
        return std::make_unique<ResampledSource>(inner(), in_rate, out_rate);
    };
    made.output_channels = factory.output_channels;
    made.output_sample_rate = out_rate;
    return made;
}

}  // namespace kvr::processors
