#include "plugins/plugin_abi.h"

#include <algorithm>

#include "common/text_forms.h"
#include "plugins/plugin_error.h"

namespace kvr::plugin_abi {

using plugin::PluginError;

std::string block_name(std::string_view symbol, std::string_view file_stem) {
    std::string_view s = symbol;
    if (s.substr(0, 8) == "kvblock_") s.remove_prefix(8);
    const std::size_t i = s.find(ABI_EXPORT_TOKEN);
    if (i == std::string_view::npos) return std::string(file_stem);
    // The lazy group stops before an optional "_" that precedes the token.
    std::string_view group = (i >= 1 && s[i - 1] == '_') ? s.substr(0, i - 1) : s.substr(0, i);
    // The pattern's "." matches no line break: a name with one before the token does not match.
    if (group.find('\n') != std::string_view::npos) return std::string(file_stem);
    return group.empty() ? std::string(file_stem) : std::string(group);
}

std::string_view applied_label(std::int64_t code) {
    static constexpr std::array<std::pair<ParamApplied, std::string_view>, 3> LABELS{{
        {ParamApplied::creation, "creation"},
        {ParamApplied::static_, "static"},
        {ParamApplied::dynamic, "dynamic"},
    }};
    for (const auto& [applied, label] : LABELS)
        if (static_cast<int>(applied) == code) return label;
    return "static";
}

bool applied_at_creation(const plugin_params::ParamDesc& p) {
    return p.applied == applied_label(ParamApplied::creation);
}

int map_nibble(std::uint64_t map, int i) {
    if (i < 0 || i >= 16) return 0;
    return static_cast<int>((map >> (4 * i)) & 0xF);
}

std::vector<int> decode_loopback_map(std::string_view name, int abi_version, std::uint64_t value, int n_inputs) {
    if (abi_version < 3) return std::vector<int>(static_cast<std::size_t>(n_inputs), ABI_CHANNEL_INVALID);
    std::vector<int> out;
    out.reserve(static_cast<std::size_t>(n_inputs));
    for (int i = 0; i < n_inputs; ++i) out.push_back(map_nibble(value, i));
    if (std::find(out.begin(), out.end(), ABI_CHANNEL_INVALID) == out.end())
        throw PluginError(std::string(name) +
                              ": loopback_to_algo_channel_map leaves no microphone input (every one of the " +
                              std::to_string(n_inputs) +
                              " inputs is a loopback). With no loopback, set it to "
                              "KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID",
                          plugin::PluginFailure::BadDescription);
    return out;
}

void decode_channel_maps(plugin::PluginInfo& info, std::string_view name, std::uint64_t loopback_map,
                         std::uint64_t torvu_map, std::uint64_t audiodev_map, std::uint64_t wav_map) {
    info.loopback_channels = decode_loopback_map(name, info.abi_version, loopback_map, info.n_inputs);
    info.mic_inputs.clear();
    int max_loopback = -1;
    for (int i = 0; i < info.n_inputs; ++i) {
        const int ch = info.loopback_channels[static_cast<std::size_t>(i)];
        if (ch == ABI_CHANNEL_INVALID)
            info.mic_inputs.push_back(i);
        else
            max_loopback = std::max(max_loopback, ch);
    }
    info.n_mic_inputs = static_cast<int>(info.mic_inputs.size());
    info.n_loopback = max_loopback + 1;
    info.torvu_channels.clear();
    info.audiodev_channels.clear();
    for (int i : info.mic_inputs) {
        info.torvu_channels.push_back(map_nibble(torvu_map, i));
        info.audiodev_channels.push_back(map_nibble(audiodev_map, i));
    }
    info.wav_channels.clear();
    for (int i = 0; i < info.n_inputs; ++i) info.wav_channels.push_back(map_nibble(wav_map, i));
    auto none_invalid = [](const std::vector<int>& v) {
        return std::find(v.begin(), v.end(), ABI_CHANNEL_INVALID) == v.end();
    };
    info.audiodev_supported = none_invalid(info.audiodev_channels);
    info.torvu_supported = none_invalid(info.torvu_channels);
}

plugin_params::ParamConfig param_defaults(const std::vector<plugin_params::ParamDesc>& params) {
    plugin_params::ParamConfig out;
    for (const plugin_params::ParamDesc& p : params) {
        plugin_params::ParamValue v;
        if (p.default_value) {
            if (p.kind == plugin_params::ParamKind::Float)
                v = *p.default_value;
            else
                v = static_cast<std::int64_t>(*p.default_value);
        }
        out[p.name] = std::move(v);
    }
    return out;
}

int stream_rate(const plugin::PluginInfo& info, std::optional<int> requested, const std::string& quoted_version) {
    const int rate = requested && *requested != 0 ? *requested : info.sample_rate;
    const auto& rates = info.supported_rates;
    if (std::find(rates.begin(), rates.end(), rate) == rates.end()) {
        std::string list = "[";
        for (std::size_t i = 0; i < rates.size(); ++i) list += (i ? ", " : "") + std::to_string(rates[i]);
        throw PluginError(quoted_version + " does not support " + std::to_string(rate) + " Hz (supported: " + list +
                          "])");
    }
    return rate;
}

void check_output_channel(const plugin::PluginInfo& info, int output_channel, const std::string& quoted_version) {
    if (output_channel < 0 || output_channel >= info.nb_algo_outputs)
        throw PluginError(quoted_version + ": output channel " + std::to_string(output_channel) +
                          " out of range (plugin has " + std::to_string(info.nb_algo_outputs) + " output(s))");
}

namespace {
std::string int_list(const std::vector<int>& v) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + std::to_string(v[i]);
    return s + "]";
}
}  // namespace

StreamShape stream_shape(const plugin::PluginInfo& info, std::optional<int> requested, int output_channel,
                         const std::string& quoted_version) {
    const int rate = stream_rate(info, requested, quoted_version);
    check_output_channel(info, output_channel, quoted_version);
    return {.sample_rate = rate,
            .output_channel = output_channel,
            .n_inputs = info.n_inputs,
            .n_outputs = info.nb_algo_outputs,
            .interleaved = info.interleaved,
            .multi_instance = info.multi_instance,
            .polyphonic = info.polyphonic};
}

std::string describe(const plugin::PluginInfo& i, std::string_view tag) {
    std::string s = "<" + std::string(tag) + " " + text_forms::quoted(i.version);
    s += " block=" + i.block + " abi=v" + std::to_string(i.abi_version) + " in=" + std::to_string(i.n_inputs) + " ";
    if (i.n_loopback != 0) s += "loopback=" + int_list(i.loopback_channels) + " ";
    s += "out=" + std::to_string(i.nb_algo_outputs) + " " + (i.interleaved ? "interleaved" : "planar") + " " +
         (i.multi_instance ? "multi" : "single");
    s += " torvu=" + int_list(i.torvu_channels) + " wav=" + int_list(i.wav_channels) + " dir=" + i.directory.string() +
         ">";
    return s;
}

}  // namespace kvr::plugin_abi
