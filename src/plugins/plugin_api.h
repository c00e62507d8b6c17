#pragma once
// The plugin surface the whole system uses, whichever loader made the plugin: a plugin interface (one
// vantrel-kit ABI interface: identity, channel counts and maps, rates, parameters, outputs; opens streams)
// and a plugin stream (one running instance turning input columns into output frames, block by block).
// The WebAssembly runtime, the native loader and the template kits implement these; callers hold plugins as
// std::shared_ptr<Plugin> (the kit registry owns them) and streams as std::unique_ptr<PluginStream>.
// Thread rules: a Plugin's attributes are immutable and readable from any thread; open_stream and close may
// be called from any thread. A PluginStream belongs to one thread at a time.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/param_config.h"
#include "plugins/plugin_error.h"

namespace kvr::plugin {

// The application's sample rates in Hz, ascending.
inline constexpr std::array<int, 3> SUPPORTED_SAMPLE_RATES{16000, 32000, 48000};
// The name of an output that has none of its own: "Output <k + 1>" when the interface has several outputs,
// and the label of a polyphonic plugin row whose interface names no output.
inline constexpr std::string_view OUTPUT_NAME = "Output";

// Float32 samples, frames by channels, row-major: sample (frame f, channel c) is data[f * channels + c].
struct SampleFrames {
    std::size_t channels = 0;
    std::vector<float> data;

    std::size_t frames() const { return channels == 0 ? 0 : data.size() / channels; }
    bool empty() const { return data.empty(); }
    float at(std::size_t frame, std::size_t channel) const { return data[frame * channels + channel]; }
};

// One input column read in place: frame f at first[f * stride]. A stride of 0 repeats one sample (silence from
// a single zero); an interleaved slice's columns are read where they lie, with the slice's width as stride.
struct InputColumn {
    const float* first = nullptr;
    std::size_t stride = 1;
};

// Writes `n` samples from `src` to `dst` (`dst` may be `src`), each as the caller wants it stored: for a caller
// that repairs its output, or stores it in its own way, as the samples land instead of in a pass of its own.
using SampleStore = void (*)(const float* src, std::size_t n, float* dst);

// The decoded attributes of one ABI interface. Fixed once the plugin is made.
struct PluginInfo {
    std::filesystem::path directory;     // folder holding the plugin file
    std::string block;                   // block name from the accessor export (display and logs only)
    std::string category;                // the record's group name ("" when none)
    std::string name;                    // the algorithm (variant) name ("" when none)
    std::string version;                 // the build's version text: the plugin's load identity
    int abi_version = 0;                 // 1..3
    std::vector<int> supported_rates;    // ascending, never empty, subset of SUPPORTED_SAMPLE_RATES
    int sample_rate = 0;                 // the largest supported rate: a stream's rate when none is named
    int n_inputs = 0;                    // algorithm inputs, 1..255
    int nb_algo_outputs = 0;             // algorithm outputs, 1..255
    bool interleaved = true;             // block layout (input and output): interleaved, else planar
    bool multi_instance = false;         // entry points take an instance handle
    bool polyphonic = false;             // a stream returns every output instead of one selected output
    std::vector<int> loopback_channels;  // per input: host loopback channel, 15 for a microphone input
    std::vector<int> mic_inputs;         // input positions whose loopback entry is 15, ascending
    int n_mic_inputs = 0;
    int n_loopback = 0;                            // 1 + highest loopback channel in use; 0 without loopback inputs
    std::vector<int> torvu_channels;               // per microphone input: Torvu capture channel (15 = none)
    std::vector<int> wav_channels;                 // per input: file channel
    std::vector<int> audiodev_channels;            // per microphone input: generic device channel (15 = none)
    bool audiodev_supported = true;                // no 15 in audiodev_channels
    bool torvu_supported = true;                   // no 15 in torvu_channels
    std::vector<plugin_params::ParamDesc> params;  // in the plugin's table order
    plugin_params::ParamConfig param_defaults;     // name -> default (a later duplicate wins; blob: none)
    std::vector<std::string> output_names;         // nb_algo_outputs entries, never empty texts
    std::string mode_description;                  // "" below ABI version 2
    std::vector<std::string> output_descriptions;  // nb_algo_outputs entries ("" when none)
};

// One running plugin instance. Not copyable; destroying an open stream closes it (errors of that close are
// swallowed: call close() to see them).
class PluginStream {
public:
    virtual ~PluginStream() = default;
    PluginStream(const PluginStream&) = delete;
    PluginStream& operator=(const PluginStream&) = delete;

    // The rate the instance runs at (Hz).
    virtual int sample_rate() const = 0;
    // Frames per process_block call.
    virtual int block_size() const = 0;

    // Feeds one column per algorithm input (all of one length n) and returns the output frames now ready:
    // at most n frames; one channel (the selected output), or every output for a polyphonic interface.
    // Another number of columns, or columns of unequal length, are refused with PluginError and nothing is fed.
    virtual SampleFrames chunk(std::span<const std::span<const float>> columns) = 0;
    // As chunk, for columns read in place, `frames` frames each (refused alike for another number of columns).
    // Loaders that frame blocks copy each sample once, straight into their block; the default gathers the
    // columns into arrays of their own and calls chunk.
    virtual SampleFrames chunk_columns(std::span<const InputColumn> columns, std::size_t frames);
    // As chunk_columns, the frames returned written straight into `dst` (in the returned layout) when this stream
    // returns frames `width` samples wide and `dst` holds room for every frame fed (frames x width samples):
    // the count written. None, and nothing fed, where it cannot (then chunk_columns takes the columns); the
    // refusals are chunk_columns'. The default never writes in place. `store`, when given, writes every sample
    // that goes into `dst` (from its source samples, in order, each once) instead of a plain copy.
    virtual std::optional<std::size_t> chunk_columns_into(std::span<const InputColumn> columns, std::size_t frames,
                                                          std::span<float> dst, std::size_t width, SampleStore store);
    // End of input: runs what still waits for a whole block (zero-padded) and returns every frame still
    // owed, so all chunk and flush results together hold exactly the frames fed.
    virtual SampleFrames flush() = 0;
    // Destroys the instance and releases what the stream holds. Idempotent.
    virtual void close() = 0;

    // Instruction fuel spent creating and configuring the instance, and spent processing since opening
    // (setup and destroy excluded). Absent unless the loader meters instructions.
    virtual std::optional<std::uint64_t> fuel_setup() const { return std::nullopt; }
    virtual std::optional<std::uint64_t> fuel_consumed() const { return std::nullopt; }

protected:
    PluginStream() = default;
};

// One vantrel-kit ABI interface of a loaded plugin. Not copyable; shared through std::shared_ptr.
class Plugin {
public:
    virtual ~Plugin() = default;
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    virtual const PluginInfo& info() const = 0;

    // "<name> - <version>", or the version alone when the name is empty.
    std::string display_name() const;

    // Opens a stream emitting output `output_channel` (every output for a polyphonic interface), with the
    // track's parameter configuration (absent: every default) at `sample_rate` (absent or 0: the interface's
    // sample_rate). Throws PluginError for an unsupported rate, an output out of range, a closed interface
    // and every failure of creating and configuring the instance.
    virtual std::unique_ptr<PluginStream> open_stream(int output_channel = 0,
                                                      const std::optional<plugin_params::ParamConfig>& config = {},
                                                      std::optional<int> sample_rate = {}) const = 0;

    // Marks the interface closed: no stream can be opened any more; open streams run on. Idempotent.
    virtual void close() = 0;

    // The one-line text form for logs and diagnostics.
    virtual std::string to_string() const = 0;

protected:
    Plugin() = default;
};

}  // namespace kvr::plugin
