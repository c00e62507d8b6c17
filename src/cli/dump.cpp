// --dump-kvp: the ABI interfaces of a plugin as text for a person or as the JSON document tooling parses.
// Read-only: no instance is created, no audio processed, the kit registry untouched.
#include <filesystem>

#include "cli/cli_internal.h"
#include "common/text_forms.h"
#include "config/version.h"
#include "plugins/plugin_error.h"

namespace kvr::cli {
namespace {

Json number_json(const plugin_params::ParamDesc& p, const std::optional<double>& v) {
    if (!v) return nullptr;
    if (p.kind == plugin_params::ParamKind::Float) return *v;
    return static_cast<long long>(*v);
}

std::string number_text(const plugin_params::ParamDesc& p, const std::optional<double>& v) {
    if (!v) return std::string(text_forms::NONE_TEXT);
    if (p.kind == plugin_params::ParamKind::Float) return text_forms::float_repr(*v);
    return std::to_string(static_cast<long long>(*v));
}

std::string one_line(const std::string& text) {
    if (text.empty()) return "(none)";
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += " | ";
        else
            out += c;
    }
    return out;
}

std::string int_list(const std::vector<int>& v) { return text_forms::list_repr(v); }

std::string padded(std::string_view label) {
    std::string s = "    " + std::string(label);
    s.resize(4 + 16, ' ');
    return s + ": ";
}

}  // namespace

Json iface_json(const LoadedIface& l) {
    const plugin::PluginInfo& i = l.iface->info();
    Json o = Json::object();
    o["abi_symbol"] = l.abi_symbol;
    o["group_name"] = i.category;
    o["name"] = i.name;
    o["version"] = i.version;
    o["abi_version"] = i.abi_version;
    o["sample_rate"] = i.sample_rate;
    o["supported_rates"] = i.supported_rates;
    o["inputs"] = i.n_inputs;
    o["outputs"] = i.nb_algo_outputs;
    o["output_names"] = i.output_names;
    o["mode_description"] = i.mode_description;
    o["output_descriptions"] = i.output_descriptions;
    o["interleaved"] = i.interleaved;
    o["polyphonic"] = i.polyphonic;
    o["multi_instance"] = i.multi_instance;
    o["wav_channels"] = i.wav_channels;
    o["torvu_channels"] = i.torvu_channels;
    o["audiodev_channels"] = i.audiodev_channels;
    o["loopback_channels"] = i.loopback_channels;
    o["audiodev_supported"] = i.audiodev_supported;
    o["torvu_supported"] = i.torvu_supported;
    Json params = Json::array();
    for (const auto& p : i.params) {
        Json po = Json::object();
        po["name"] = p.name;
        po["kind"] = plugin_params::kind_text(p.kind);
        po["applied"] = p.applied;
        po["visible"] = p.visible;
        po["writable"] = p.writable;
        po["default"] = p.kind == plugin_params::ParamKind::Blob ? Json(nullptr) : number_json(p, p.default_value);
        if (p.kind == plugin_params::ParamKind::Enum) {
            Json opts = Json::array();
            for (const auto& opt : p.options) {
                Json oo = Json::object();
                oo["label"] = opt.label;
                oo["value"] = opt.value;
                opts.push_back(std::move(oo));
            }
            po["options"] = std::move(opts);
        } else if (p.kind == plugin_params::ParamKind::Blob) {
            po["blob_type"] = p.blob_type ? Json(*p.blob_type) : Json(nullptr);
        } else {
            po["min"] = number_json(p, p.min);
            po["max"] = number_json(p, p.max);
        }
        params.push_back(std::move(po));
    }
    o["params"] = std::move(params);
    return o;
}

int dump_kvp(const std::string& path, bool as_json, std::ostream& out) {
    std::vector<LoadedIface> ifaces;
    try {
        ifaces = load_plugins_any(std::filesystem::path(path));
    } catch (const UserError& e) {
        // A refusal, a bad value, or the engine's own failure (a trap in the module's code): all name the file.
        throw JobFailure("cli: --dump-kvp " + path + ": " + e.what());
    } catch (const std::filesystem::filesystem_error& e) {
        throw JobFailure("cli: --dump-kvp " + path + ": " + e.what());
    }
    std::string plugin_file = path_text(path);
    if (!ifaces.empty()) {
        if (ifaces[0].dll_path)
            plugin_file = ifaces[0].dll_path->string();
        else if (ifaces[0].wasm_path)
            plugin_file = ifaces[0].wasm_path->string();
    }
    if (as_json) {
        Json doc = Json::object();
        doc["schema"] = 1;
        doc["app_version"] = version::VERSION;
        doc["plugin"] = plugin_file;
        Json arr = Json::array();
        for (const auto& l : ifaces) arr.push_back(iface_json(l));
        doc["interfaces"] = std::move(arr);
        print_json(doc, out);
        return 0;
    }
    out << "kvblock plugin: " << plugin_file << '\n';
    out << "  " << ifaces.size() << " ABI interface(s)\n";
    int idx = 0;
    for (const auto& l : ifaces) {
        const plugin::PluginInfo& i = l.iface->info();
        out << "\n[" << ++idx << "] " << l.abi_symbol << '\n';
        out << padded("group_name") << (i.category.empty() ? "(none)" : i.category) << '\n';
        out << padded("name") << (i.name.empty() ? "(none)" : i.name) << '\n';
        out << padded("version") << i.version << '\n';
        out << padded("abi_version") << i.abi_version << '\n';
        out << padded("sample_rate") << i.sample_rate << " Hz\n";
        out << padded("inputs") << i.n_inputs;
        if (i.n_loopback != 0) {
            out << "  (" << i.n_mic_inputs << " mic + " << (i.n_inputs - i.n_mic_inputs) << " loopback)";
        }
        out << '\n';
        std::string names;
        for (const auto& n : i.output_names) names += (names.empty() ? "" : ", ") + n;
        out << padded("outputs") << i.nb_algo_outputs << "  [" << names << "]\n";
        out << padded("mode_desc") << one_line(i.mode_description) << '\n';
        for (std::size_t k = 0; k < i.output_descriptions.size(); ++k) {
            out << padded("output_descs") << "[" << k << "] " << one_line(i.output_descriptions[k]) << '\n';
        }
        out << padded("sample_ordering") << (i.interleaved ? "interleaved" : "planar") << '\n';
        out << padded("output_mode") << (i.polyphonic ? "polyphonic" : "monophonic") << '\n';
        out << padded("instance") << (i.multi_instance ? "multi" : "single") << '\n';
        out << padded("wav->algo map") << int_list(i.wav_channels) << '\n';
        out << padded("torvu->algo map") << int_list(i.torvu_channels) << '\n';
        out << padded("audiodev->algo") << int_list(i.audiodev_channels)
            << (i.audiodev_supported ? "" : "  (generic devices unsupported)") << '\n';
        if (i.n_loopback != 0) out << padded("loopback->algo") << int_list(i.loopback_channels) << '\n';
        if (i.params.empty()) {
            out << padded("params") << "(none)\n";
        } else {
            out << padded("params") << i.params.size() << '\n';
            for (const auto& p : i.params) {
                out << "      - " << p.name << " (" << p.kind << ", " << p.applied
                    << ", visible=" << text_forms::bool_text(p.visible)
                    << ", writable=" << text_forms::bool_text(p.writable) << ") ";
                if (p.kind == plugin_params::ParamKind::Enum) {
                    out << "default=" << number_text(p, p.default_value) << " options=[";
                    for (std::size_t k = 0; k < p.options.size(); ++k) {
                        out << (k ? ", " : "") << p.options[k].label << "=" << p.options[k].value;
                    }
                    out << "]";
                } else if (p.kind == plugin_params::ParamKind::Blob) {
                    out << "blob_type=" << (p.blob_type ? std::to_string(*p.blob_type) : std::string("None"));
                } else {
                    out << "min=" << number_text(p, p.min) << " max=" << number_text(p, p.max)
                        << " default=" << number_text(p, p.default_value);
                }
                out << '\n';
            }
        }
    }
    return 0;
}

}  // namespace kvr::cli
