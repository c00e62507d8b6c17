// Product calibration: one labelled take becomes the device's calibration record.
#include "calibrator/product/product.h"
#include "calibrator/record/kit_channel_presets.h"

#include <string>

namespace kvr::calibrator {
namespace {

const std::pair<double, double>& required_span(const Spans& spans, const std::string& key) {
    const auto it = spans.find(key);
    if (it == spans.end()) throw InvalidValueError("the take's spans have no '" + key + "' entry");
    return it->second;
}

}  // namespace

void check_calibrated_channels(const std::vector<long long>& kept, const std::vector<long long>& requested) {
    if (kept != requested) {
        throw InvalidValueError("calibration kept " + printed_list(kept) + " of " + printed_list(requested));
    }
}

CalFile calibrate_product(const NdArray<double>& x, long long sr, const std::vector<long long>& channels,
                          const Spans& spans, const std::optional<NdArray<double>>& ref_sig, const std::string& name,
                          const std::string& kit, const std::string& preset_name, std::optional<int> omni_hint) {
    ConfigMap overrides = preset(preset_name);
    merge_overrides(overrides, {{"drop_odd_channels", false}});
    const UBFConfig cfg = UBFConfig::from_map(overrides);
    const auto& prefix = required_span(spans, "prefix");
    const auto& noise = required_span(spans, "noise");
    if (omni_hint && (*omni_hint < 0 || *omni_hint >= static_cast<int>(channels.size()))) {
        throw InvalidValueError("the omni capsule " + std::to_string(*omni_hint) + " is not one of the " +
                                std::to_string(channels.size()) + " calibrated capsules");
    }

    ProcessResult run = process(x, sr, cfg, channels, false, spans, ref_sig, std::nullopt, true);
    CalFile cal = std::move(*run.cal);
    check_calibrated_channels(cal.channels, channels);

    const NdArray<double> take = x.ndim() == 1 ? x.reshaped(Shape{x.dim(0), 1}) : x;
    const Index n = take.dim(0), C = take.dim(1), M = static_cast<Index>(cal.channels.size());
    NdArray<double> xs(Shape{n, M});
    for (Index i = 0; i < n; ++i) {
        for (Index m = 0; m < M; ++m) xs(i, m) = take(i, static_cast<Index>(cal.channels[static_cast<std::size_t>(m)]));
    }
    const auto front = front_signature(xs, sr, cal.nfft, prefix, omni_hint);
    cal.meta["name"] = name;
    cal.meta["kit"] = kit;
    cal.meta["preset"] = preset_name;
    cal.meta["eq_target"] = "3QUEST reference speech";
    if (front) cal.meta["front"] = *front;
    cal.g_wpe.reset();
    cal.meta["take_channels"] = static_cast<long long>(C);
    const auto [talker_db, band_db] = talker_levels_(cal, xs, sr, prefix);
    cal.meta["talker_level_db"] = talker_db;
    cal.meta["speech_band_db"] = band_db;
    cal.phi_prior = noise_field_shape_(xs, sr, cal.nfft, cal.hop, noise);
    return cal;
}

}  // namespace kvr::calibrator
