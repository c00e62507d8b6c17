#include "polar/polar_drive.h"

#include <cmath>

#include "common/errors.h"
#include "common/text_forms.h"
#include "dsp/resampler.h"
#include "pipeline/offline_driver.h"
#include "pipeline/source_options.h"
#include "polar/polar_drive_internal.h"
#include "registry/template_kits.h"

namespace kvr::polar_pattern {

namespace {

using plugin_params::ParamKind;
using plugin_params::ParamValue;

// A parameter value as a number; absent for values that are not numbers.
std::optional<double> number_of(const ParamValue& v) {
    if (const double* d = std::get_if<double>(&v)) return *d;
    if (const std::int64_t* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    return std::nullopt;
}

// An enum value's own text: enum values are integers, so an integral number reads without a fraction ("5");
// any other number in its shortest form ("5.5").
std::string value_text(const ParamValue& v) {
    if (const std::int64_t* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    const double d = std::get<double>(v);
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18)
        return std::to_string(static_cast<std::int64_t>(d));
    return text_forms::float_repr(d);
}

std::string integer_text(double value, const std::string& name) {
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        throw InvalidValueError("parameter " + text_forms::quoted(name) + " has no integer value");
    return std::to_string(static_cast<std::int64_t>(std::trunc(value)));
}

std::string label_of(const plugin_params::ParamDesc& desc, const ParamValue& value) {
    const auto number = number_of(value);
    if (!number)
        throw InvalidValueError("parameter " + text_forms::quoted(desc.name) + " has no value a label can be made of");
    if (desc.kind == ParamKind::Enum) {
        if (std::isfinite(*number) && std::fabs(*number) < 9.2e18) {
            const auto as_int = static_cast<std::int64_t>(std::trunc(*number));
            for (const auto& option : desc.options)
                if (option.value == as_int) return option.label;
        }
        return value_text(value);
    }
    if (desc.kind == ParamKind::Float) return text_forms::format_g(*number);
    return integer_text(*number, desc.name);
}

}  // namespace

dsp::AudioBlock place_inputs(const NdArray<double>& recorded, const std::vector<std::string>& channels,
                             const std::vector<std::optional<std::string>>& order, const std::vector<int>& cols) {
    const std::size_t N = recorded.shape.size() == 2 ? recorded.shape[1] : 0;
    int widest = -1;
    for (int c : cols) widest = std::max(widest, c);
    const auto width = static_cast<std::size_t>(widest + 1);
    dsp::AudioBlock out{std::vector<float>(N * width, 0.0f), width, false};
    for (std::size_t i = 0; i < order.size() && i < cols.size(); ++i) {
        if (!order[i]) continue;
        const auto it = std::find(channels.begin(), channels.end(), *order[i]);
        if (it == channels.end())
            throw PolarError(PolarFault::MissingChannel, "the measurement has no channel " +
                                                             text_forms::quoted(*order[i]) + " (it has " +
                                                             text_forms::list_repr(channels) + ")");
        const auto row = static_cast<std::size_t>(it - channels.begin());
        const auto col = static_cast<std::size_t>(cols[i]);
        for (std::size_t n = 0; n < N; ++n) out.data[n * width + col] = static_cast<float>(recorded.data[row * N + n]);
    }
    return out;
}

dsp::AudioBlock resample(const dsp::AudioView& x, int in_rate, int out_rate) {
    if (in_rate == out_rate) return dsp::AudioBlock{std::vector<float>(x.data, x.data + x.size()), x.channels, x.one_d};
    return resampler::resample_oneshot(x, in_rate, out_rate);
}

Drive _default_drive(std::shared_ptr<plugin::Plugin> iface, std::vector<int> cols, int out_sr,
                     plugin_params::ParamConfig config) {
    const std::optional<plugin_params::ParamConfig> baked = kit_registry::baked_config_of(*iface);
    processors::SourceFactory factory = processors::bundled_plugin_factory(iface, cols, 0, baked, out_sr);
    return [factory = std::move(factory), out_sr, config = std::move(config)](const dsp::AudioView& recording) {
        auto [out, rate] = processors::drive_factory(recording, out_sr, factory, config);
        (void)rate;
        if (out.one_d) {
            out.one_d = false;
            out.channels = 1;
        }
        return out;
    };
}

Labels config_labels(const std::vector<plugin_params::ParamDesc>* params, const plugin_params::ParamConfig* config) {
    Labels out;
    if (!params) return out;
    for (const auto& desc : *params) {
        if (desc.kind == ParamKind::Blob) continue;
        std::optional<ParamValue> value;
        if (config) {
            const auto it = config->find(desc.name);
            if (it != config->end()) value = it->second;
        }
        if (!value && desc.default_value) value = *desc.default_value;
        if (!value)
            throw InvalidValueError("parameter " + text_forms::quoted(desc.name) + " has no value and no default");
        out.emplace_back(desc.name, label_of(desc, *value));
    }
    return out;
}

Differences reference_differences(const std::vector<plugin_params::ParamDesc>* params,
                                  const plugin_params::ParamConfig* config,
                                  const std::vector<std::pair<std::string, std::string>>& reference) {
    const Labels labels = config_labels(params, config);
    Differences out;
    for (const auto& [name, ref_label] : reference) {
        const auto it =
            std::find_if(labels.begin(), labels.end(), [&wanted = name](const auto& l) { return l.first == wanted; });
        if (it == labels.end())
            out.push_back({name, {"?", ref_label}});
        else if (it->second != ref_label)
            out.push_back({name, {it->second, ref_label}});
    }
    return out;
}

std::vector<std::string> _output_names(const plugin::Plugin* iface, std::size_t columns) {
    const std::vector<std::string> names = iface ? iface->info().output_names : std::vector<std::string>{};
    if (columns == 1) return {names.size() == 1 ? names[0] : ""};
    if (names.size() == columns) return names;
    std::vector<std::string> out;
    for (std::size_t k = 0; k < columns; ++k) out.push_back("Output " + std::to_string(k + 1));
    return out;
}

}  // namespace kvr::polar_pattern
