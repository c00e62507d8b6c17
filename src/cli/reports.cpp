// The profile report (instruction counts, settings, plugin) and the transcription result and reports, as text
// rows or as the schema-1 JSON documents outside tooling parses.
#include <chrono>
#include <cmath>

#include <wabt/config.h>

#include "cli/cli_internal.h"
#include "common/json_writer.h"
#include "common/text_forms.h"
#include "config/version.h"
#include "registry/template_kits.h"
#include "plugins/eq_design.h"
#include "plugins/ziz_calib.h"
#include "transcription/alignment.h"
#include "transcription/definitions.h"
#include "transcription/model_catalogue.h"
#include "transcription/model_loading.h"
#include "transcription/scoring.h"

namespace kvr::cli {
namespace {

using text_forms::format_fixed;
using text_forms::replace_all;

std::string grouped(std::uint64_t v) {
    std::string digits = std::to_string(v);
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// A JSON value in its text-row form: texts as they are, numbers in their written form, null as None.
std::string value_text(const Json& v) {
    if (v.is_null()) return std::string(text_forms::NONE_TEXT);
    if (v.is_string()) return v.get<std::string>();
    return json_writer::py_str(v);
}

Json param_value_json(const plugin_params::ParamValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (const auto* d = std::get_if<double>(&v)) return *d;
    return nullptr;
}

Json desc_number(const plugin_params::ParamDesc& p, const std::optional<double>& v) {
    if (!v) return nullptr;
    if (p.kind == plugin_params::ParamKind::Float) return *v;
    return static_cast<long long>(*v);
}

Json block_from_io_input(const ReportIo& io) {
    Json in = Json::object();
    in["path"] = path_text(io.input_path);
    in["samples"] = io.n_samples;
    in["channels"] = io.n_channels;
    in["sample_rate"] = io.sr;
    in["seconds"] = io.sr ? static_cast<double>(io.n_samples) / io.sr : 0.0;
    return in;
}

Json block_from_io_output(const ReportIo& io) {
    if (!io.output_path || !io.out_frames) return nullptr;
    Json out = Json::object();
    out["path"] = path_text(*io.output_path);
    out["samples"] = *io.out_frames;
    out["sample_rate"] = io.out_sr;
    return out;
}

}  // namespace

std::optional<std::string> engine_version() { return std::string("wabt ") + WABT_VERSION_STRING; }

Json effective_params(const PluginPtr& iface, const std::optional<OrderedConfig>& requested,
                      const std::optional<plugin_params::ParamConfig>& creation) {
    Json out = Json::object();
    if (!iface) return out;
    for (const auto& p : iface->info().params) {
        Json entry = Json::object();
        plugin_params::ParamValue value;
        std::string origin;
        bool found = false;
        if (creation) {
            if (auto it = creation->find(p.name); it != creation->end()) {
                value = it->second;
                origin = "mode";
                found = true;
            }
        }
        if (!found && requested) {
            for (const auto& [name, v] : *requested) {
                if (name == p.name) {
                    value = v;
                    origin = "cli";
                    found = true;
                }
            }
        }
        entry["kind"] = plugin_params::kind_text(p.kind);
        if (found) {
            entry["value"] = param_value_json(value);
        } else {
            origin = "default";
            entry["value"] = p.kind == plugin_params::ParamKind::Blob ? Json(nullptr) : desc_number(p, p.default_value);
        }
        entry["origin"] = origin;
        entry["default"] = p.kind == plugin_params::ParamKind::Blob ? Json(nullptr) : desc_number(p, p.default_value);
        entry["label"] = nullptr;
        if (p.kind == plugin_params::ParamKind::Enum) {
            Json label = nullptr;
            if (entry["value"].is_number()) {
                const double v = entry["value"].get<double>();
                for (const auto& opt : p.options) {
                    if (static_cast<double>(opt.value) == v) label = opt.label;  // a later equal value wins
                }
            }
            entry["label"] = label;
            Json labels = Json::array();
            for (const auto& opt : p.options) labels.push_back(opt.label);
            entry["options"] = std::move(labels);
        } else if (p.kind == plugin_params::ParamKind::Blob) {
            Json shown = nullptr;
            if (found) {
                if (const auto* eq = std::get_if<eq_design::Eq>(&value)) {
                    shown = eq_design::format_spec(*eq);
                } else if (const auto* cal = std::get_if<std::shared_ptr<const ziz_calib::Calibration>>(&value);
                           cal && *cal) {
                    shown = (*cal)->name;
                }
            }
            entry["value"] = shown;
        } else {
            entry["min"] = desc_number(p, p.min);
            entry["max"] = desc_number(p, p.max);
        }
        out[p.name] = std::move(entry);
    }
    return out;
}

Json profile_report(const processors::DriveProfile& stats, const ReportIo& io, const PluginPtr& iface,
                    const std::optional<OrderedConfig>& params) {
    const double seconds = io.sr ? static_cast<double>(io.n_samples) / io.sr : 0.0;
    Json doc = Json::object();
    doc["schema"] = 1;
    doc["app_version"] = version::VERSION;
    const auto ev = engine_version();
    doc["wasmtime_version"] = ev ? Json(*ev) : Json(nullptr);
    doc["input"] = block_from_io_input(io);
    doc["output"] = block_from_io_output(io);
    doc["vantrel"] = io.vantrel.value_or("");
    doc["mode"] = display_mode(io.mode.value_or(""));

    const Json eff = effective_params(iface, params, stats.creation_config);
    Json settings = Json::object();
    Json ai = nullptr;
    if (eff.contains("AI")) ai = eff["AI"]["label"];
    settings["ai"] = ai;
    settings["params"] = eff;
    doc["settings"] = std::move(settings);

    Json note = nullptr;
    const Json instructions = stats.instructions ? Json(*stats.instructions) : Json(nullptr);
    if (!iface) {
        doc["plugin"] = nullptr;
        note = "this mode is not plugin-backed; instruction counting needs a wasm vantrel-kit interface";
    } else {
        const LoadedIface d = describe_iface(iface);
        const plugin::PluginInfo& i = iface->info();
        Json pl = Json::object();
        pl["path"] = d.wasm_path  ? Json(d.wasm_path->string())
                     : d.dll_path ? Json(d.dll_path->string())
                                  : Json(nullptr);
        const bool wasm = d.wasm_path.has_value();
        pl["runtime"] = wasm ? "wasm" : "native";
        pl["group_name"] = replace_all(i.category, kit_registry::GROUP_LEVEL_SEP, DISPLAY_SEP);
        pl["name"] = i.name;
        pl["version"] = i.version;
        pl["abi_version"] = i.abi_version;
        pl["block_size"] = stats.block_size ? Json(*stats.block_size) : Json(nullptr);
        pl["sample_rate"] = io.out_sr;
        doc["plugin"] = std::move(pl);
        if (!wasm && !stats.instructions) {
            note = "native (.kvp/.dll) plugin: instruction counting is only available for wasm (.kvp2) plugins";
        }
    }
    Json cost = Json::object();
    cost["instructions"] = instructions;
    cost["setup_instructions"] = stats.setup_instructions ? Json(*stats.setup_instructions) : Json(nullptr);
    cost["minsns_per_audio_second"] = (stats.instructions && seconds > 0)
                                          ? Json(static_cast<double>(*stats.instructions) / seconds / 1000000.0)
                                          : Json(nullptr);
    cost["audio_seconds"] = seconds;
    cost["wall_seconds"] = stats.wall_seconds;
    cost["realtime_factor"] = seconds > 0 ? Json(stats.wall_seconds / seconds) : Json(nullptr);
    cost["note"] = note;
    doc["profile"] = std::move(cost);
    return doc;
}

void row(std::ostream& out, std::string_view label, std::string_view value) {
    std::string l(label);
    if (l.size() < 21) l.resize(21, ' ');
    out << "  " << l << ": " << value << '\n';
}

void print_profile(const Json& doc, std::ostream& out) {
    out << "profile\n";
    row(out, "app version", doc["app_version"].get<std::string>());
    const Json& ev = doc["wasmtime_version"];
    row(out, "wasmtime", ev.is_string() && !ev.get<std::string>().empty() ? ev.get<std::string>() : "(unknown)");
    const Json& in = doc["input"];
    row(out, "input",
        in["path"].get<std::string>() + " (" + value_text(in["samples"]) + " samples, " + value_text(in["channels"]) +
            " ch, " + value_text(in["sample_rate"]) + " Hz, " + format_fixed(in["seconds"].get<double>(), 3) + " s)");
    const Json& o = doc["output"];
    row(out, "output",
        o.is_null() ? std::string("(not written)")
                    : o["path"].get<std::string>() + " (" + value_text(o["samples"]) + " samples, " +
                          value_text(o["sample_rate"]) + " Hz)");
    row(out, "vantrel", doc["vantrel"].get<std::string>());
    row(out, "mode", doc["mode"].get<std::string>());
    const Json& params = doc["settings"]["params"];
    if (params.empty()) {
        row(out, "settings", "(this mode exposes no parameters)");
    } else {
        bool first = true;
        for (const auto& [name, e] : params.items()) {
            std::string shown = value_text(e["label"].is_null() ? e["value"] : e["label"]);
            if (plugin_params::has_range(plugin_params::kind_from_text(e["kind"].get<std::string>()))) {
                shown += " [" + value_text(e["min"]) + ".." + value_text(e["max"]) + "]";
            }
            const std::string origin = e["origin"].get<std::string>();
            const std::string origin_text = origin == "mode"  ? "fixed by --mode"
                                            : origin == "cli" ? "set on the command line"
                                                              : "default";
            const std::string text = name + " = " + shown + " (" + origin_text + ")";
            if (first)
                row(out, "settings", text);
            else
                out << std::string(25, ' ') << text << '\n';
            first = false;
        }
    }
    const Json& pl = doc["plugin"];
    if (pl.is_null()) {
        row(out, "plugin", "(none -- not a plugin-backed mode)");
    } else {
        row(out, "plugin", value_text(pl["path"]) + " (" + pl["runtime"].get<std::string>() + ")");
        row(out, "plugin interface", pl["group_name"].get<std::string>() + " / " + pl["name"].get<std::string>());
        row(out, "plugin version", pl["version"].get<std::string>());
        row(out, "abi version", value_text(pl["abi_version"]));
        row(out, "block size", value_text(pl["block_size"]) + " samples @ " + value_text(pl["sample_rate"]) + " Hz");
    }
    const Json& cost = doc["profile"];
    if (!cost["instructions"].is_null()) {
        const std::string setup = cost["setup_instructions"].is_null()
                                      ? std::string("None")
                                      : grouped(cost["setup_instructions"].get<std::uint64_t>());
        row(out, "wasm instructions",
            grouped(cost["instructions"].get<std::uint64_t>()) + " processing + " + setup + " setup");
        row(out, "Minsns / audio-second",
            cost["minsns_per_audio_second"].is_null() ? std::string("(unavailable)")
                                                      : format_fixed(cost["minsns_per_audio_second"].get<double>(), 2));
    } else {
        row(out, "wasm instructions", "(unavailable)");
        row(out, "Minsns / audio-second", "(unavailable)");
    }
    if (!cost["wall_seconds"].is_null()) {
        const std::string rtf = cost["realtime_factor"].is_null()
                                    ? std::string("None")
                                    : format_fixed(cost["realtime_factor"].get<double>(), 4);
        row(out, "wall time",
            format_fixed(cost["wall_seconds"].get<double>(), 3) + " s (real-time factor " + rtf + ")");
    }
    if (cost["note"].is_string() && !cost["note"].get<std::string>().empty()) {
        row(out, "note", cost["note"].get<std::string>());
    }
}

// ---- Transcription ----

Json transcription_result(const std::vector<float>& audio, int channels, int sr, const TranscribeSettings& settings,
                          std::ostream& err) {
    namespace tr = transcription;
    if (!tr::engine_available()) throw JobFailure("cli: " + tr::missing_dependency_hint());
    const std::string model = settings.model && !settings.model->empty() ? *settings.model : tr::DEFAULT_MODEL;
    const std::string language = tr::effective_language(
        model, settings.language && !settings.language->empty() ? *settings.language : std::string(tr::LANGUAGE));
    if (settings.reference && tr::normalize_text(*settings.reference).empty()) {
        throw JobFailure("cli: the reference text has no words to score against");
    }
    const bool needs_download = !tr::model_is_local(model);
    if (needs_download) {
        err << "cli: downloading speech model " << text_forms::quoted(model) << " into " << tr::models_dir().string()
            << " (first use only)\n";
    }
    const tr::SampleArray buf = tr::SampleArray::frames(audio, static_cast<std::size_t>(std::max(channels, 1)));
    const std::vector<float> audio16k = tr::to_16k(buf, sr);
    const double audio_seconds = static_cast<double>(audio16k.size()) / tr::WHISPER_SR;
    err << "cli: transcribing " << format_fixed(audio_seconds, 1) << " s with model " << text_forms::quoted(model)
        << '\n';
    Json result = Json::object();
    std::string transcript;
    double wall = 0.0;
    Json diff = nullptr, score = nullptr;
    try {
        const auto t0 = std::chrono::steady_clock::now();
        transcript = tr::transcribe(audio16k, model, language);
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (settings.reference) {
            score = tr::score_to_json(tr::score(*settings.reference, transcript));
            diff = tr::mark_alignment(tr::align_words(*settings.reference, transcript));
        }
    } catch (const tr::TranscriptionError& e) {
        if (needs_download && !tr::model_is_local(model)) {
            throw JobFailure("cli: could not download the speech model " + text_forms::quoted(model) +
                             " -- the first use of a model needs an internet connection (" +
                             std::string(tr::MODEL_HUB_HOST) + "). Details: " + e.what());
        }
        throw JobFailure(std::string("cli: ") + e.what());
    }
    result["model"] = model;
    result["language"] = language;
    result["audio_seconds"] = audio_seconds;
    result["wall_seconds"] = wall;
    result["transcript"] = transcript;
    result["reference"] = settings.reference ? Json(*settings.reference) : Json(nullptr);
    result["diff"] = diff;
    result["score"] = score;
    return result;
}

Json transcription_report(const Json& tx, const ReportIo& io) {
    Json doc = Json::object();
    doc["schema"] = 1;
    doc["app_version"] = version::VERSION;
    doc["input"] = block_from_io_input(io);
    doc["output"] = block_from_io_output(io);
    doc["vantrel"] = io.vantrel ? Json(*io.vantrel) : Json(nullptr);
    doc["mode"] = io.mode ? Json(display_mode(*io.mode)) : Json(nullptr);
    doc["transcription"] = tx;
    return doc;
}

void print_transcription(const Json& tx, std::ostream& out) {
    out << "transcription\n";
    row(out, "model", tx["model"].get<std::string>() + " (" + tx["language"].get<std::string>() + ")");
    row(out, "decode time",
        format_fixed(tx["wall_seconds"].get<double>(), 1) + " s for " +
            format_fixed(tx["audio_seconds"].get<double>(), 1) + " s of audio");
    const Json& s = tx["score"];
    if (!s.is_null()) {
        row(out, "WER",
            format_fixed(s["wer"].get<double>(), 2) + " % (" + value_text(s["hits"]) + " hits, " +
                value_text(s["substitutions"]) + " sub, " + value_text(s["deletions"]) + " del, " +
                value_text(s["insertions"]) + " ins; " + value_text(s["reference_words"]) + " reference words)");
        const Json& c = s["characters"];
        row(out, "CER",
            format_fixed(s["cer"].get<double>(), 2) + " % (" + value_text(c["substitutions"]) + " sub, " +
                value_text(c["deletions"]) + " del, " + value_text(c["insertions"]) + " ins; " +
                value_text(c["reference_characters"]) + " reference characters)");
    }
    if (!tx["reference"].is_null()) {
        out << "\noriginal text\n" << text_forms::strip(tx["reference"].get<std::string>()) << '\n';
    }
    const std::string transcript = tx["transcript"].get<std::string>();
    out << "\ndetected text\n" << (transcript.empty() ? std::string("(nothing recognised)") : transcript) << '\n';
    if (!tx["diff"].is_null()) {
        out << "\ndiff  {+heard, not in the original+} [-in the original, not heard-]\n"
            << tx["diff"].get<std::string>() << '\n';
    }
}

}  // namespace kvr::cli
