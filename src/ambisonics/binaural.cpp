#include "ambisonics/binaural.h"

#include <algorithm>
#include <cmath>

#include "ambisonics/ambisonics_internal.h"

namespace kvr::ambisonics {

std::vector<std::complex<double>> _ear_response(double az, double ear_az, std::span<const double> f, int sample_rate) {
    const double a = HEAD_RADIUS_M;
    const double c = SPEED_OF_SOUND;
    const double theta = std::acos(std::clamp(std::cos(az - ear_az), -1.0, 1.0));
    const double alpha_min = HEAD_SHADOW_ALPHA_MIN;
    const double alpha =
        (1.0 + alpha_min / 2.0) + (1.0 - alpha_min / 2.0) * std::cos(M_PI * theta / HEAD_SHADOW_THETA_MIN);
    const double beta = 2.0 * c / a;
    double tau = theta < M_PI / 2.0 ? -(a / c) * std::cos(theta) : (a / c) * (theta - M_PI / 2.0);
    tau += a / c + static_cast<double>(HRIR_BASE_DELAY) / sample_rate;
    const double rear = std::max(0.0, -std::cos(az));
    const double shelf_depth = 1.0 - std::pow(10.0, -REAR_SHELF_DB / 20.0);
    std::vector<std::complex<double>> h(f.size());
    for (std::size_t k = 0; k < f.size(); ++k) {
        const double w = 2.0 * M_PI * f[k];
        const std::complex<double> shadow = std::complex<double>(beta, alpha * w) / std::complex<double>(beta, w);
        const double f2 = f[k] * f[k];
        const double shelf = 1.0 - shelf_depth * rear * f2 / (f2 + REAR_SHELF_HZ * REAR_SHELF_HZ);
        h[k] = shadow * shelf * std::exp(std::complex<double>(0.0, -w * tau));
    }
    return h;
}

FilterBank binaural_filters(int sample_rate) {
    constexpr std::size_t B = FilterBank::BINS;
    std::vector<double> f(B);
    for (std::size_t k = 0; k < B; ++k) f[k] = static_cast<double>(k) * sample_rate / NFFT;
    const int n = VIRTUAL_SPEAKERS;
    const double g1 = std::cos(M_PI / 4.0);
    FilterBank bank{2, 3, std::vector<std::complex<double>>(2 * 3 * B)};
    const std::array<double, 2> ear_az{M_PI / 2.0, -M_PI / 2.0};
    for (int k = 0; k < n; ++k) {
        const double phi = 2.0 * M_PI * k / n;
        const std::array<double, 3> d{1.0 / n, 2.0 * g1 * std::cos(phi) / n, 2.0 * g1 * std::sin(phi) / n};
        for (std::size_t e = 0; e < 2; ++e) {
            const std::vector<std::complex<double>> h = _ear_response(phi, ear_az[e], f, sample_rate);
            for (std::size_t ch = 0; ch < 3; ++ch)
                for (std::size_t b = 0; b < B; ++b) bank.at(e, ch, b) += d[ch] * h[b];
        }
    }
    // Diffuse-field equalisation from the left ear's power over 72 horizontal directions.
    for (std::size_t b = 0; b < B; ++b) {
        double diffuse = 0.0;
        for (int t = 0; t < 72; ++t) {
            const double th = 2.0 * M_PI * t / 72.0;
            diffuse += std::norm(bank.at(0, 0, b) + bank.at(0, 1, b) * std::cos(th) + bank.at(0, 2, b) * std::sin(th));
        }
        const double gain = 1.0 / std::sqrt(diffuse / 72.0);
        for (std::size_t e = 0; e < 2; ++e)
            for (std::size_t ch = 0; ch < 3; ++ch) bank.at(e, ch, b) *= gain;
    }
    bank.values = _shorten(bank.values, HRIR_TAPS, 64);
    return bank;
}

}  // namespace kvr::ambisonics
