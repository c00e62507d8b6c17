// The annotated videos' soundtrack: one beam of the recording's kit run offline over the whole recording.
#include "common/diagnostics.h"
#include "common/failure_name.h"
#include "common/text_forms.h"
#include "doa/offline/doa_postprocess_internal.h"
#include "plugins/plugin_wasm.h"
#include "registry/kit_registry.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace kvr::doa_postprocess {

namespace {

using PluginPtr = std::shared_ptr<plugin::Plugin>;

const std::string_view LINE_PREFIX = "[doa-post] ";

void report(const std::string& text) { diagnostic(std::string(LINE_PREFIX) + text); }

bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string json_text(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

bool group_matches(const std::string& category, const std::optional<std::string>& group_name) {
    if (group_name && !group_name->empty()) return category == *group_name;
    return ends_with(category, SOUNDTRACK_GROUP_SUFFIX);
}

// The first interface of both lists named `beam_name` in the wanted group, or null (with the search's line
// written when the built-in list cannot be had).
PluginPtr find_beam(const SoundtrackBeam& beam, const SoundtrackSources& sources, bool& reported) {
    std::vector<PluginPtr> interfaces;
    try {
        interfaces = sources.bundled();
    } catch (const std::exception& e) {
        report("no soundtrack (" + failure_text(e) + ")");
        reported = true;
        return nullptr;
    }
    try {
        for (auto& iface : sources.loaded()) interfaces.push_back(std::move(iface));
    } catch (const std::exception&) {
        // The built-in interfaces alone are searched.
    }
    for (const auto& iface : interfaces) {
        if (iface && iface->info().name == beam.beam_name && group_matches(iface->info().category, beam.group_name))
            return iface;
    }
    return nullptr;
}

// Frames fed to the beam per chunk (10 s at 48 kHz): the soundtrack never holds a copy of the whole recording.
constexpr std::size_t SOUNDTRACK_CHUNK_FRAMES = 480000;

// Runs the beam over `cols` of the whole recording in chunks, then flushes; the stream is closed in every case.
std::vector<float> render_beam(const plugin::Plugin& beam, const dsp::AudioView& audio, int sample_rate,
                               const std::vector<int>& cols) {
    std::unique_ptr<plugin::PluginStream> stream = beam.open_stream(0, std::nullopt, sample_rate);
    std::vector<float> out;
    try {
        out.reserve(audio.frames);
        const auto keep = [&out](const plugin::SampleFrames& part) {
            for (std::size_t f = 0; f < part.frames(); ++f) out.push_back(part.at(f, 0));
        };
        std::vector<std::vector<float>> columns(cols.size());
        for (std::size_t start = 0; start < audio.frames; start += SOUNDTRACK_CHUNK_FRAMES) {
            const std::size_t n = std::min(SOUNDTRACK_CHUNK_FRAMES, audio.frames - start);
            for (std::size_t k = 0; k < cols.size(); ++k) {
                const auto c = static_cast<std::size_t>(cols[k]);
                columns[k].resize(n);
                for (std::size_t f = 0; f < n; ++f) columns[k][f] = audio.at(start + f, c);
            }
            const std::vector<std::span<const float>> spans(columns.begin(), columns.end());
            keep(stream->chunk(spans));
        }
        keep(stream->flush());
    } catch (...) {
        try {
            stream->close();
        } catch (...) {
            // The feeding failure is the one reported.
        }
        throw;
    }
    stream->close();
    return out;
}

}  // namespace

double _soundtrack_makeup(double peak) {
    if (peak <= 1e-6 || peak >= SOUNDTRACK_QUIET_PEAK) return 1.0;
    return SOUNDTRACK_TARGET_PEAK / peak;
}

SoundtrackSources default_soundtrack_sources() {
    SoundtrackSources sources;
    sources.bundled = [] {
        const auto wasm = plugin_wasm::load_bundled_interfaces();
        return std::vector<PluginPtr>(wasm.begin(), wasm.end());
    };
    sources.loaded = [] { return kit_registry::registry().loaded_plugin_interfaces(); };
    return sources;
}

std::optional<std::vector<float>> soundtrack_for(const dsp::AudioView& audio, int sample_rate,
                                                 const SoundtrackBeam& beam) {
    return _soundtrack_for(audio, sample_rate, beam, default_soundtrack_sources());
}

std::optional<std::vector<float>> _soundtrack_for(const dsp::AudioView& audio, int sample_rate,
                                                  const SoundtrackBeam& beam, const SoundtrackSources& sources) {
    if (audio.ndim() != 2) throw InvalidValueError("soundtrack audio must be samples x channels");
    const std::string name = text_forms::quoted(beam.beam_name);
    bool reported = false;
    const PluginPtr iface = find_beam(beam, sources, reported);
    if (!iface) {
        if (!reported) report("no soundtrack: " + name + " not found in the bundled kits");
        return std::nullopt;
    }
    const plugin::PluginInfo& info = iface->info();
    if (std::find(info.supported_rates.begin(), info.supported_rates.end(), sample_rate) ==
        info.supported_rates.end()) {
        report("no soundtrack: " + name + " doesn't run at " + std::to_string(sample_rate) + " Hz");
        return std::nullopt;
    }
    const std::vector<int>& cols = info.wav_channels;
    // A negative column would read before the recording as surely as one past its end: both are refused.
    const int widest = cols.empty() ? -1 : *std::max_element(cols.begin(), cols.end());
    const bool negative = std::any_of(cols.begin(), cols.end(), [](int c) { return c < 0; });
    if (widest >= static_cast<int>(audio.channels) || negative) {
        report("no soundtrack: the beam wants wav columns " + text_forms::list_repr(cols) + " but the file has " +
               std::to_string(audio.channels));
        return std::nullopt;
    }
    std::vector<float> track;
    try {
        track = render_beam(*iface, audio, sample_rate, cols);
    } catch (const std::exception& e) {
        report("soundtrack render failed: " + failure_text(e));
        return std::nullopt;
    }
    double peak = 0.0;
    for (const float v : track) peak = std::max(peak, std::abs(static_cast<double>(v)));
    const double gain = _soundtrack_makeup(peak);
    if (gain != 1.0)
        for (float& v : track) v = static_cast<float>(static_cast<double>(v) * gain);
    std::string line = "soundtrack: " + name + ", " +
                       text_forms::format_fixed(static_cast<double>(track.size()) / sample_rate, 2) + "s, peak " +
                       text_forms::format_fixed(peak, 4);
    if (gain != 1.0)
        line +=
            " -> " + text_forms::format_fixed(peak * gain, 3) + " (x" + text_forms::format_fixed(gain, 0) + " makeup)";
    report(line);
    return track;
}

SoundtrackBeam _soundtrack_beam_for_kit(const kit_registry::Registry& registry,
                                        std::optional<std::string_view> kit) noexcept {
    if (!kit || kit->empty()) return {};
    try {
        const Json cam = registry.doa_camera_config(kit).value_or(Json::object());
        std::string group;
        const Json profile = registry.doa_profile(kit);
        if (const auto it = profile.find("abi_group_name"); it != profile.end() && !it->is_null())
            group = json_text(*it);
        if (group.empty()) group = registry.representative_hw_id_for_group(kit).value_or("");
        if (group.empty() && !cam.empty()) group = std::string(*kit);
        if (!group.empty() && !cam.empty()) {
            SoundtrackBeam beam{std::string(SOUNDTRACK_BEAM), group};
            if (const auto it = cam.find("soundtrack_beam"); it != cam.end() && !it->is_null()) {
                const std::string named = json_text(*it);
                if (!named.empty()) beam.beam_name = named;
            }
            return beam;
        }
    } catch (...) {
        // Any failure of the lookups leaves the default beam.
    }
    return {};
}

SoundtrackBeam soundtrack_beam_for_kit(std::optional<std::string_view> kit) noexcept {
    if (!kit || kit->empty()) return {};
    try {
        return _soundtrack_beam_for_kit(kit_registry::registry(), kit);
    } catch (...) {
        return {};
    }
}

}  // namespace kvr::doa_postprocess
