#pragma once
// Private helpers of the ambisonics module, reachable from its tests.
#include <array>
#include <complex>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ambisonics/ambisonics.h"

namespace kvr::ambisonics {

class ViewRenderer;

inline constexpr std::string_view CAL_ASSET = "assets/ambisonics/ambisonic_filter_matrix_2d.nc";
inline constexpr std::string_view CAL4_ASSET = "assets/ambisonics/ambisonic_filter_matrix.nc";

// An angle folded into [-pi, pi).
double _wrap(double a);

// The first existing candidate for a relative asset path: the bundle folder, then (only in programs run from
// the build tree) the source tree.
std::optional<std::filesystem::path> _asset_path(std::string_view rel);

// The first `taps` samples of each response of `h` (responses of `length` samples back to back), the last `fade`
// of them multiplied by a half-cosine ending at exactly zero.
std::vector<double> _taper(std::span<const double> h, std::size_t length, std::size_t taps, std::size_t fade);

// Raised-cosine fade-in gains over band (lo, hi) for each frequency of `f`.
std::vector<double> _fade(std::span<const double> f, std::array<double, 2> band);

// The spherical-head transfer function from a far source at `az` to the ear at `ear_az`, base delay included.
std::vector<std::complex<double>> _ear_response(double az, double ear_az, std::span<const double> f, int sample_rate);

// NFFT-point spectra of responses of `taps` samples each (back to back), zero-padded.
std::vector<std::complex<double>> _spectra_of(const std::vector<double>& responses, std::size_t taps);

// Spectra of NFFT/2 + 1 bins each cut to responses of `taps` samples (the last `fade` faded) and back.
std::vector<std::complex<double>> _shorten(const std::vector<std::complex<double>>& spectra, std::size_t taps,
                                           std::size_t fade);

// The front estimate's excerpt starts: evenly spaced from 0 to n - span, truncated, duplicates dropped.
std::vector<std::size_t> _excerpt_starts(std::size_t n, std::size_t span, int n_chunks);

// The front estimate's per-block readings of every excerpt, in order.
struct FrontReadings {
    std::vector<std::size_t> starts;
    std::vector<double> azimuth, level_db, directivity;
};
FrontReadings _front_readings(const CapsuleArray<float>& capsules, ViewRenderer& renderer, int n_chunks,
                              double chunk_s);

}  // namespace kvr::ambisonics
