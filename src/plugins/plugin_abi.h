#pragma once
// What both plugin loaders (WebAssembly and native) decode the same way from a vantrel-kit ABI interface record:
// the ABI's constants, the block name of an accessor export, channel maps, the loopback map and the parameter
// defaults. Pure functions; any thread may call them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugins/param_config.h"
#include "plugins/plugin_api.h"

namespace kvr::plugin_abi {

inline constexpr std::uint32_t ABI_MAGIC = 0xB692ABC0u;
inline constexpr int ABI_MIN_VERSION = 1;
inline constexpr int ABI_MAX_VERSION = 3;
// sample_rates bit -> rate in Hz.
inline constexpr std::array<std::pair<int, int>, 3> ABI_SR_BITS{{{0x02, 16000}, {0x04, 32000}, {0x08, 48000}}};
inline constexpr int ABI_CHANNEL_INVALID = 15;
inline constexpr int ABI_ORDER_INTERLEAVED = 0;
inline constexpr int ABI_ORDER_NONINTERLEAVED = 1;
inline constexpr int ABI_OUTPUT_MODE_MONO = 0;
inline constexpr int ABI_OUTPUT_MODE_POLY = 1;
inline constexpr int ABI_INSTANCE_SINGLE = 0;
inline constexpr int ABI_INSTANCE_MULTI = 1;
inline constexpr int ABI_PARAM_FLOAT = 0;
inline constexpr int ABI_PARAM_INT32 = 1;
inline constexpr int ABI_PARAM_UINT32 = 2;
inline constexpr int ABI_PARAM_ENUM = 3;
inline constexpr int ABI_PARAM_BLOB = 4;
inline constexpr int ABI_PARAM_APPLIED_CREATION = 0;
inline constexpr int ABI_PARAM_APPLIED_STATIC = 1;
inline constexpr int ABI_PARAM_APPLIED_DYNAMIC = 2;
// When a parameter's value reaches the plugin: the ABI's applied code of a parameter entry.
enum class ParamApplied : int {
    creation = ABI_PARAM_APPLIED_CREATION,  // an argument of create()
    static_ = ABI_PARAM_APPLIED_STATIC,     // set between blocks
    dynamic = ABI_PARAM_APPLIED_DYNAMIC,    // set while the stream runs
};
inline constexpr int ABI_PARAM_VISIBLE_NO = 0;
inline constexpr int ABI_PARAM_VISIBLE_YES = 1;
inline constexpr int ABI_PARAM_WRITABLE_NO = 0;
inline constexpr int ABI_PARAM_WRITABLE_YES = 1;
// Bytes the ABI reserves after the record for its future growth.
inline constexpr std::uint32_t ABI_RESERVED_BYTES = 4096;
// The token every accessor export's name contains.
inline constexpr std::string_view ABI_EXPORT_TOKEN = "get_abi_interface";

// The block name of an accessor export: group 1 of "^(?:kvblock_)?(.*?)_?get_abi_interface.*$", or
// `file_stem` when that is empty or the name does not match.
std::string block_name(std::string_view symbol, std::string_view file_stem);

// Nibble i of a 64-bit channel map (0 for positions 16 and above).
int map_nibble(std::uint64_t map, int i);

// The loopback channel of each of `n_inputs` inputs: all 15 below ABI version 3; otherwise the map's
// nibbles, refused with PluginError when no input is left a microphone input. `name` opens the message.
std::vector<int> decode_loopback_map(std::string_view name, int abi_version, std::uint64_t value, int n_inputs);

// Fills the channel layout of `info` (whose abi_version and n_inputs are set): loopback channels, microphone
// inputs and their count, the loopback count, the Torvu, generic-device and file channel maps, and whether
// the Torvu and generic-device maps name every microphone input. Throws as decode_loopback_map.
void decode_channel_maps(plugin::PluginInfo& info, std::string_view name, std::uint64_t loopback_map,
                         std::uint64_t torvu_map, std::uint64_t audiodev_map, std::uint64_t wav_map);

// The rate a stream of `info` runs at: `requested`, or the interface's own rate when it is absent or 0, refused
// with PluginError when the interface does not support it. `quoted_version` opens the message.
int stream_rate(const plugin::PluginInfo& info, std::optional<int> requested, const std::string& quoted_version);

// Refuses with PluginError an output channel the interface does not have.
void check_output_channel(const plugin::PluginInfo& info, int output_channel, const std::string& quoted_version);

// The shape a stream of an interface opens with (both loaders' streams): the rate it runs at, its output channel,
// and the interface's inputs, algorithm outputs, layout and instance kinds.
struct StreamShape {
    int sample_rate = 0;
    int output_channel = 0;
    int n_inputs = 0;
    int n_outputs = 0;
    bool interleaved = true;
    bool multi_instance = false;
    bool polyphonic = false;
};

// The shape of a stream of `info`: the rate from stream_rate(info, requested, ...), then `output_channel` checked
// by check_output_channel; throws as those two, in that order.
StreamShape stream_shape(const plugin::PluginInfo& info, std::optional<int> requested, int output_channel,
                         const std::string& quoted_version);

// The debugging text of an interface: "<{tag} '{version}' block=... dir=...>" (both loaders' to_string).
std::string describe(const plugin::PluginInfo& info, std::string_view tag);

// The label ParamDesc::applied holds for an applied code: "creation", "static" or "dynamic"; any other code reads
// "static".
std::string_view applied_label(std::int64_t code);
inline std::string_view applied_label(ParamApplied applied) { return applied_label(static_cast<int>(applied)); }

// Whether `p`'s value is an argument of create() (applied "creation").
bool applied_at_creation(const plugin_params::ParamDesc& p);

// name -> default, in table order (a later duplicate wins; a BLOB maps to no value).
plugin_params::ParamConfig param_defaults(const std::vector<plugin_params::ParamDesc>& params);

}  // namespace kvr::plugin_abi
