#pragma once
// The source protocol every track, the console program and the measurements drive: a SourceStream turns
// consecutive slices of a recording (frames x channels, float32) into that track's processed output, and a
// SourceFactory makes a fresh, unopened stream per run. Also the three concrete sources: one raw channel, one
// plugin interface fed from chosen columns, and a wrapper that downsamples the input to a kit rate first.
// Ownership and threads: a stream owns its plugin stream and resampler and is driven by one thread at a time
// (chunk..., flush once, close); factories only read what they captured and may be called on any thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dsp/audio_block.h"
#include "dsp/resampler.h"
#include "pipeline/streaming_errors.h"
#include "plugins/param_config.h"
#include "plugins/plugin_api.h"

namespace kvr::processors {

using plugin_params::ParamConfig;
using streaming::AlgoInputError;

// Column index that feeds silence to the algorithm input it stands for (a loopback input with nothing played).
inline constexpr int LOOPBACK_ZEROS = -1;

// A parameter configuration was handed to a source that takes none.
class NoConfigSource : public UserError {
public:
    explicit NoConfigSource(const std::string& message) : UserError(message) {}
};

class SourceStream {
public:
    virtual ~SourceStream() = default;
    SourceStream(const SourceStream&) = delete;
    SourceStream& operator=(const SourceStream&) = delete;

    // Processes the next slice (at `sr` Hz) and returns what the source can emit now: possibly fewer frames
    // than the slice held, none included. 1-D output, or frames x output_channels for a polyphonic source.
    virtual dsp::AudioBlock chunk(const dsp::AudioView& audio_slice, int sr) = 0;
    // Where chunk_into may write a slice's output: room for `room` frames of `width` samples from `first`, the
    // layout of a block with that width and `one_d`.
    struct OutputRoom {
        float* first = nullptr;
        std::size_t room = 0;
        std::size_t width = 1;
        bool one_d = true;
        bool repair = false;
    };
    // What chunk_into did: the frames written into the room, or (none written) the output as chunk returns it.
    // `repaired`: the frames written are already as dsp::sanitize_samples leaves them.
    struct ChunkOutput {
        std::optional<std::size_t> written;
        dsp::AudioBlock block;
        bool repaired = false;
    };
    // As chunk, the slice fed once either way, its output written straight into `into` where the source can
    // (its output has that shape and fits); else returned in a block of its own. The default never writes.
    // `into.repair`: the source may repair the frames it writes as it goes (see ChunkOutput::repaired).
    virtual ChunkOutput chunk_into(const dsp::AudioView& audio_slice, int sr, const OutputRoom& into);
    // Opens now what a first chunk of `first_slice` would open (a plugin's stream), after the checks that chunk
    // makes first, which throw as it would: for a caller that would rather not open it beside other work. Then
    // chunk from that slice on, as without it. The default opens nothing.
    virtual void open_for(const dsp::AudioView& first_slice, int sr) {
        (void)first_slice;
        (void)sr;
    }
    // End of input: whatever output the source still holds. Called once, after the last chunk.
    virtual dsp::AudioBlock flush() { return dsp::AudioBlock::empty_1d(); }
    // Releases what the source holds.
    virtual void close() {}
    // The open plugin stream this source drives (borrowed; valid until close), or null.
    virtual plugin::PluginStream* plugin_stream() const { return nullptr; }
    // A copy of the creation parameters this source row pins, or none.
    virtual std::optional<ParamConfig> creation_config() const { return std::nullopt; }

    // Whether the source takes a per-track parameter configuration, and the setter (which throws
    // NoConfigSource "this source takes no parameter config" on a source that takes none).
    virtual bool has_set_config() const { return false; }
    virtual void set_config(const std::optional<ParamConfig>& config);

protected:
    SourceStream() = default;
};

// A maker of fresh, unopened sources, with its two optional attributes.
struct SourceFactory {
    std::function<std::unique_ptr<SourceStream>()> make;
    // Width of each output frame of a polyphonic source; absent: mono (1-D output).
    std::optional<int> output_channels;
    // Rate (Hz) of the output when the source downsamples; absent: the input rate.
    std::optional<int> output_sample_rate;

    std::unique_ptr<SourceStream> operator()() const { return make(); }
    explicit operator bool() const { return static_cast<bool>(make); }
};

// One raw input column, unprocessed. Stateless.
class ChannelPassthrough final : public SourceStream {
public:
    explicit ChannelPassthrough(int channel) : channel_(channel) {}
    dsp::AudioBlock chunk(const dsp::AudioView& audio_slice, int sr) override;
    int channel() const { return channel_; }

private:
    int channel_;
};

// One output of a plugin interface (every output when it is polyphonic), fed from chosen slice columns.
// The plugin stream opens on the first slice that passes the rate and channel checks.
class PluginSource final : public SourceStream {
public:
    // cols[i] is the slice column feeding algorithm input i, or LOOPBACK_ZEROS (non-empty). sample_rate absent
    // or 0: the interface's own rate. A non-empty `config` is copied as the row's baked creation parameters.
    PluginSource(std::shared_ptr<const plugin::Plugin> plugin, std::vector<int> cols, int output_channel = 0,
                 std::optional<int> sample_rate = std::nullopt,
                 const std::optional<ParamConfig>& config = std::nullopt);
    ~PluginSource() override;

    dsp::AudioBlock chunk(const dsp::AudioView& audio_slice, int sr) override;
    // Writes where the plugin stream can write in place (every output of a polyphonic interface, else one). Asked
    // to repair, the stream stores each frame repaired (dsp::copy_repaired_uncached) as it writes it, rather
    // than leaving a pass over the rows to the caller.
    ChunkOutput chunk_into(const dsp::AudioView& audio_slice, int sr, const OutputRoom& into) override;
    void open_for(const dsp::AudioView& first_slice, int sr) override { take_slice(first_slice, sr); }
    dsp::AudioBlock flush() override;
    void close() override;
    plugin::PluginStream* plugin_stream() const override { return stream_.get(); }
    std::optional<ParamConfig> creation_config() const override { return baked_config_; }
    bool has_set_config() const override { return true; }
    // Takes effect when the stream opens; an open stream keeps the values it was opened with.
    void set_config(const std::optional<ParamConfig>& config) override { config_ = config; }

    // The per-track values overlaid by the baked ones (baked wins); the per-track values alone when nothing
    // is baked.
    std::optional<ParamConfig> merged_config() const;
    int sample_rate() const { return sample_rate_; }
    const std::vector<int>& cols() const { return cols_; }
    int output_channel() const { return output_channel_; }

private:
    dsp::AudioBlock to_block(plugin::SampleFrames frames) const;
    // The slice's checks, the stream opened on first use and the slice's columns in `inputs_`.
    void take_slice(const dsp::AudioView& audio_slice, int sr);

    std::shared_ptr<const plugin::Plugin> plugin_;
    std::vector<int> cols_;
    int output_channel_;
    int sample_rate_;
    std::unique_ptr<plugin::PluginStream> stream_;
    std::optional<ParamConfig> baked_config_;
    std::optional<ParamConfig> config_;
    std::vector<plugin::InputColumn> inputs_;  // the columns of the current slice, kept between calls
};

// A wrapped source run at out_rate on input that arrives at in_rate: every column is downsampled with one
// shared resampler, then handed to the inner source.
class ResampledSource final : public SourceStream {
public:
    ResampledSource(std::unique_ptr<SourceStream> inner, int in_rate, int out_rate);

    dsp::AudioBlock chunk(const dsp::AudioView& audio_slice, int sr) override;
    // The downsampled slice goes to the inner source's chunk_into.
    ChunkOutput chunk_into(const dsp::AudioView& audio_slice, int sr, const OutputRoom& into) override;
    // Runs the resampler's tail through the inner source, then flushes the inner source.
    dsp::AudioBlock flush() override;
    void close() override { inner_->close(); }
    plugin::PluginStream* plugin_stream() const override { return inner_->plugin_stream(); }
    std::optional<ParamConfig> creation_config() const override { return inner_->creation_config(); }
    bool has_set_config() const override { return true; }
    // Forwarded when the inner source takes a configuration; ignored otherwise.
    void set_config(const std::optional<ParamConfig>& config) override;

    SourceStream& inner() { return *inner_; }
    int in_rate() const { return in_rate_; }
    int out_rate() const { return out_rate_; }

private:
    std::unique_ptr<SourceStream> inner_;
    int in_rate_;
    int out_rate_;
    resampler::StreamResampler rs_;
};

// A factory whose every stream is `factory`'s stream wrapped in a ResampledSource (own resampler state).
// Keeps output_channels; sets output_sample_rate = out_rate.
SourceFactory resampled_factory(const SourceFactory& factory, int in_rate, int out_rate);

// Joins two outputs along the frame axis (same width; an empty side contributes nothing).
dsp::AudioBlock concat_frames(dsp::AudioBlock a, const dsp::AudioBlock& b);

}  // namespace kvr::processors
