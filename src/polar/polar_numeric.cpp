#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include <fftw3.h>

#include <map>
#include <memory>
#include <mutex>

#include "dsp/fft.h"
#include "common/errors.h"
#include "polar/polar_numeric_internal.h"

namespace kvr::polar_pattern::numeric {

namespace {

// The forward and inverse plans of one length, made once under the program's FFTW planning lock and kept
// until the program ends (FFTW_ESTIMATE: planning is quick and reads no wisdom). Executing a plan on fresh
// arrays is thread-safe; only the planner needs the lock.
struct Plans {
    fftw_plan forward = nullptr;
    fftw_plan inverse = nullptr;
};

// Every length's plans, destroyed when the program ends (after the last static user has gone: the cache is
// made on first use, after the planning lock, so it goes before that lock).
class PlanCache {
public:
    PlanCache() = default;
    PlanCache(const PlanCache&) = delete;
    PlanCache& operator=(const PlanCache&) = delete;
    ~PlanCache() {
        std::lock_guard<std::mutex> lock(dsp::fftw_planner_mutex());
        for (auto& [n, p] : plans) {
            if (p.forward) fftw_destroy_plan(p.forward);
            if (p.inverse) fftw_destroy_plan(p.inverse);
        }
    }
    std::map<std::size_t, Plans> plans;  // guarded by the planning lock
};

struct FftwFree {
    void operator()(void* p) const { fftw_free(p); }
};
using RealBuffer = std::unique_ptr<double[], FftwFree>;
using ComplexBuffer = std::unique_ptr<fftw_complex[], FftwFree>;

RealBuffer real_buffer(std::size_t n) { return RealBuffer(static_cast<double*>(fftw_malloc(sizeof(double) * n))); }
ComplexBuffer complex_buffer(std::size_t n) {
    return ComplexBuffer(static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * n)));
}

const Plans& plans_for(std::size_t n) {
    std::lock_guard<std::mutex> lock(dsp::fftw_planner_mutex());
    static PlanCache owner;
    std::map<std::size_t, Plans>& cache = owner.plans;
    auto it = cache.find(n);
    if (it != cache.end()) return it->second;
    RealBuffer r = real_buffer(n);
    ComplexBuffer c = complex_buffer(n / 2 + 1);
    if (!r || !c) throw std::bad_alloc();
    Plans p;
    p.forward = fftw_plan_dft_r2c_1d(static_cast<int>(n), r.get(), c.get(), FFTW_ESTIMATE);
    p.inverse = fftw_plan_dft_c2r_1d(static_cast<int>(n), c.get(), r.get(), FFTW_ESTIMATE);
    if (!p.forward || !p.inverse) {
        if (p.forward) fftw_destroy_plan(p.forward);
        if (p.inverse) fftw_destroy_plan(p.inverse);
        throw std::bad_alloc();
    }
    return cache.emplace(n, p).first->second;
}

}  // namespace

std::vector<double> hann_symmetric(std::size_t m) {
    if (m == 0) return {};
    if (m == 1) return {1.0};
    std::vector<double> w(m);
    const double span = static_cast<double>(m - 1);
    for (std::size_t k = 0; k < m; ++k) {
        const double mk = 2.0 * static_cast<double>(k) + 1.0 - static_cast<double>(m);
        w[k] = 0.5 + 0.5 * std::cos(std::numbers::pi * mk / span);
    }
    return w;
}

std::vector<double> rfft_freqs(std::size_t n, double fs) {
    const double val = 1.0 / (static_cast<double>(n) * (1.0 / fs));
    std::vector<double> f(n / 2 + 1);
    for (std::size_t j = 0; j < f.size(); ++j) f[j] = static_cast<double>(j) * val;
    return f;
}

double interp(double x, std::span<const double> xp, std::span<const double> fp) {
    const std::size_t n = xp.size();
    if (std::isnan(x)) return x;
    if (x <= xp[0]) return fp[0];
    if (x >= xp[n - 1]) return fp[n - 1];
    // xp[j] <= x < xp[j + 1]
    const std::size_t j = static_cast<std::size_t>(std::upper_bound(xp.begin(), xp.end(), x) - xp.begin()) - 1;
    const double slope = (fp[j + 1] - fp[j]) / (xp[j + 1] - xp[j]);
    double y = slope * (x - xp[j]) + fp[j];
    if (std::isnan(y)) {
        y = slope * (x - xp[j + 1]) + fp[j + 1];
        if (std::isnan(y) && fp[j] == fp[j + 1]) y = fp[j];
    }
    return y;
}

std::size_t pow2_above(std::size_t n) { return n == 0 ? 1 : std::size_t{1} << std::bit_width(n); }

std::vector<std::complex<double>> rfft(std::span<const double> x, std::size_t n) {
    const Plans& plans = plans_for(n);
    RealBuffer in = real_buffer(n);
    ComplexBuffer out = complex_buffer(n / 2 + 1);
    if (!in || !out) throw std::bad_alloc();
    const std::size_t used = std::min(x.size(), n);
    std::copy_n(x.begin(), used, in.get());
    std::fill(in.get() + used, in.get() + n, 0.0);
    fftw_execute_dft_r2c(plans.forward, in.get(), out.get());
    std::vector<std::complex<double>> result(n / 2 + 1);
    for (std::size_t j = 0; j < result.size(); ++j) result[j] = {out[j][0], out[j][1]};
    return result;
}

std::vector<double> irfft(std::span<const std::complex<double>> spectrum, std::size_t n) {
    const Plans& plans = plans_for(n);
    const std::size_t bins = n / 2 + 1;
    ComplexBuffer in = complex_buffer(bins);
    RealBuffer out = real_buffer(n);
    if (!in || !out) throw std::bad_alloc();
    for (std::size_t j = 0; j < bins; ++j) {
        const std::complex<double> v = j < spectrum.size() ? spectrum[j] : 0.0;
        in[j][0] = v.real();
        in[j][1] = v.imag();
    }
    // The imaginary parts of 0 Hz and (even n) the Nyquist bin do not contribute to a real signal.
    in[0][1] = 0.0;
    if (n % 2 == 0) in[bins - 1][1] = 0.0;
    fftw_execute_dft_c2r(plans.inverse, in.get(), out.get());
    std::vector<double> result(out.get(), out.get() + n);
    const double scale = 1.0 / static_cast<double>(n);
    for (double& v : result) v *= scale;
    return result;
}

std::size_t rows(const NdArray<double>& a) { return a.shape.size() == 1 ? 1 : a.shape.at(0); }
std::size_t cols(const NdArray<double>& a) { return a.shape.back(); }

}  // namespace kvr::polar_pattern::numeric
