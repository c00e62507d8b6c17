#pragma once
// Product calibration (module "product"): the product's streaming tuning ("stream_live" at one of four
// noise-reduction levels, with the caller's own overrides on top) and the measurements a product calibration
// adds to its record: the front signature and the noise field's shape. The calibration holds hardware facts
// only; the level is chosen on the streaming side.
// Thread rules: NOISE_LEVELS is built once on first use (thread-safe) and never changed; every function here is
// pure and reads only its arguments and the constant tables, so any thread may call them without a lock.
#include <complex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "calibrator/base/nd_array.h"
#include "calibrator/offline/pipeline.h"
#include "calibrator/record/calfile.h"
#include "calibrator/record/presets.h"
#include "calibrator/record/ubf_config.h"

namespace kvr::calibrator {

// The levels in order: "Off", "Light", "Normal", "Strong", each with the fields it sets. Names are exact.
const PresetTable& NOISE_LEVELS();

// A level that NOISE_LEVELS does not hold.
class NoiseLevelError : public InvalidValueError {
public:
    explicit NoiseLevelError(const std::string& message) : InvalidValueError(message) {}
};

// A copy of "stream_live", updated with the level's overrides and then `over`, as a tuning record. Throws
// NoiseLevelError naming an unknown level and ConfigFieldError naming an override that is no field.
UBFConfig product_config(std::string_view level = "Normal", const ConfigMap& over = {});

// The smallest magnitude of a capsule's median lobe score for its lobe to count as decided.
inline constexpr double MIN_LOBE = 0.1;

// A span (start, end) in seconds as the rows [a, b) of a recording of n rows: start*sr and end*sr truncated
// toward zero, cut to the recording (a negative start counts from row 0); empty when a >= b.
std::pair<Index, Index> span_rows(std::pair<double, double> span, long long sr, Index n);

// The front signature of x ((n, M) samples, one column per capsule) over the clean-speech span: {"omni": column,
// "grads": ascending columns whose lobe was decided, "sign": +1.0/-1.0 each, "lobe": median lobe score rounded
// half-even to 3 decimals}, or none when no directional capsule's lobe is decided (|median| >= MIN_LOBE over the
// frames whose omni power is strictly above the 60th percentile). Spectra use hop nfft/2 whatever the
// calibration's hop. Throws InvalidValueError for x that is not two-dimensional, nfft below 2 and an omni_hint
// outside the columns.
std::optional<nlohmann::ordered_json> front_signature(const NdArray<double>& x, long long sr, long long nfft,
                                                      std::pair<double, double> speech,
                                                      std::optional<int> omni_hint = std::nullopt);

// The noise field's shape over the noise-only span: per bin the spatial covariance (F, M, M) of xs ((n, M)
// samples) divided by its real trace plus 1e-30 (trace 1 in every bin with energy, all zero in a bin without).
// Throws InvalidValueError for xs that is not two-dimensional or a hop outside 1 ... nfft.
NdArray<std::complex<double>> noise_field_shape_(const NdArray<double>& xs, long long sr, long long nfft, long long hop,
                                                 std::pair<double, double> span);

// The calibration talker's levels on the clean-speech span, as the real-time engine sees them with `cal` and
// product_config() (no automatic or static gain): (talker level of the output in dB, speech-band beam level
// in dB), from the blocks of hop output samples and the engine frames strictly louder than their medians. xs
// holds the calibration's channels; only its first b + 2*nfft rows are fed (blocks of 4800, then the drain).
// Throws InvalidValueError when the span's output segment holds no more than one hop, or when no block or
// frame is active ("the clean prefix holds no speech activity; the talker level cannot be measured"), and
// passes on the engine's errors.
std::pair<double, double> talker_levels_(const CalFile& cal, const NdArray<double>& xs, long long sr,
                                         std::pair<double, double> span);

// Fails with "calibration kept [0, 2] of [0, 1, 2]" unless the record's channels equal the requested ones
// (same numbers, same order).
void check_calibrated_channels(const std::vector<long long>& kept, const std::vector<long long>& requested);

// The device's calibration record from one labelled take: `process` over x ((n,) or (n, C), every channel of the
// take) with a copy of the preset `preset` (drop_odd_channels false) and the calibration returned, then the
// channel check, meta "name", "kit", "preset", "eq_target", "front" (when a signature is decided),
// "take_channels", "talker_level_db", "speech_band_db", no stored dereverberation filters, and the noise-field
// shape as phi_prior. Throws PresetMissingError for an unknown preset, InvalidValueError for spans without
// "prefix" or "noise" and an omni_hint outside the calibrated capsules (both before the long run), the channel
// check's error, and whatever the pipeline and the measurements throw.
CalFile calibrate_product(const NdArray<double>& x, long long sr, const std::vector<long long>& channels,
                          const Spans& spans, const std::optional<NdArray<double>>& ref_sig,
                          const std::string& name = "", const std::string& kit = "",
                          const std::string& preset_name = "stream_live", std::optional<int> omni_hint = std::nullopt);

}  // namespace kvr::calibrator
