// Synthetic scenes for the kit engines' tests. See scene.h.
#include "scene.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace kvr::kit_scene {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::size_t frames_of(double fs, double seconds) { return static_cast<std::size_t>(std::llround(fs * seconds)); }

// Standard normal deviates from a seeded Mersenne twister (Box-Muller, so the sequence is ours).
class Gauss {
public:
    explicit Gauss(std::uint32_t seed) : rng_(seed) {}
    double next() {
        const double u1 = (static_cast<double>(rng_()) + 1.0) / 4294967297.0;
        const double u2 = static_cast<double>(rng_()) / 4294967296.0;
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
    }
    double uniform() { return static_cast<double>(rng_()) / 4294967296.0; }

private:
    std::mt19937 rng_;
};

void scale_to_rms(std::vector<float>& x, double rms, const std::vector<std::uint8_t>* mask) {
    double acc = 0.0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (mask && !(*mask)[i]) continue;
        acc += static_cast<double>(x[i]) * x[i];
        ++n;
    }
    if (n == 0 || acc <= 0.0) return;
    const double g = rms / std::sqrt(acc / static_cast<double>(n));
    for (float& v : x) v = static_cast<float>(v * g);
}

struct Vowel {
    double f[3];
};
constexpr Vowel kVowels[] = {
    {{730, 1090, 2440}}, {{270, 2290, 3010}}, {{300, 870, 2240}}, {{530, 1840, 2480}}, {{570, 840, 2410}}};

double formant_gain(const Vowel& v, double f) {
    const double bw[3] = {90.0, 120.0, 170.0};
    const double level[3] = {1.0, 0.5, 0.25};
    double a = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double d = (f - v.f[k]) / bw[k];
        a += level[k] / (1.0 + d * d);
    }
    return a / (1.0 + f / 1000.0);
}

// Harmonic vowels with breath noise; gated into syllables (most opening with a fricative), vowel and pitch
// change per segment.
std::vector<float> vowels(double fs, double seconds, std::uint32_t seed, bool gated,
                          std::vector<std::uint8_t>* active) {
    const std::size_t n = frames_of(fs, seconds);
    std::vector<float> out(n, 0.0f);
    std::vector<std::uint8_t> on(n, 0);
    Gauss rng(seed);
    const double fmax = std::min(7000.0, 0.45 * fs);
    const std::size_t ramp = frames_of(fs, 0.015);
    std::size_t t = gated ? frames_of(fs, 0.05 + 0.1 * rng.uniform()) : 0;
    double phase = 0.0, prev_white = 0.0;
    while (t < n) {
        const std::size_t len = gated ? frames_of(fs, 0.12 + 0.1 * rng.uniform()) : frames_of(fs, 0.3);
        const Vowel& v = kVowels[static_cast<int>(rng.uniform() * 5.0) % 5];
        const bool fricative = rng.uniform() < 0.7;
        const std::size_t fric_len = frames_of(fs, 0.04);
        const double f0a = 105.0 + 40.0 * rng.uniform();
        const double f0b = f0a * (0.92 + 0.12 * rng.uniform());
        const int nh = static_cast<int>(fmax / std::max(f0a, f0b));
        std::vector<double> amp(static_cast<std::size_t>(nh) + 1);
        for (int h = 1; h <= nh; ++h) amp[static_cast<std::size_t>(h)] = formant_gain(v, h * f0a);
        for (std::size_t i = 0; i < len && t + i < n; ++i) {
            const double frac = static_cast<double>(i) / static_cast<double>(len);
            const double f0 = f0a + (f0b - f0a) * frac;
            phase += 2.0 * kPi * f0 / fs;
            if (phase > 2.0 * kPi) phase -= 2.0 * kPi;
            double g = 1.0;
            if (gated) {
                if (i < ramp) g = 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(ramp));
                if (len - i <= ramp)
                    g = 0.5 - 0.5 * std::cos(kPi * static_cast<double>(len - i) / static_cast<double>(ramp));
            }
            double s = 0.0;
            for (int h = 1; h <= nh; ++h)
                if (h * f0 < fmax) s += amp[static_cast<std::size_t>(h)] * std::sin(h * phase);
            // Breath noise under the vowel, and a fricative (high-passed noise) opening most syllables.
            const double white = rng.next();
            const double hp = white - prev_white;
            prev_white = white;
            s += 0.01 * white;
            if (gated && fricative && i < fric_len)
                s += 0.25 * hp * (1.0 - static_cast<double>(i) / static_cast<double>(fric_len));
            out[t + i] = static_cast<float>(g * s);
            on[t + i] = 1;
        }
        t += len;
        if (gated) t += frames_of(fs, 0.07 + 0.12 * rng.uniform());
    }
    scale_to_rms(out, 1.0, gated ? &on : nullptr);
    if (active) *active = std::move(on);
    return out;
}

double directivity(const Capsule& c, const Vec3& u) {
    const double d = u[0] * c.axis[0] + u[1] * c.axis[1] + u[2] * c.axis[2];
    switch (c.kind) {
        case Directivity::Figure8: return d;
        case Directivity::Cardioid: return 0.5 * (1.0 + d);
        case Directivity::RawFigure8: return d;
        default: return 1.0;
    }
}

// The raw gradient's roll-off: the first-order high-pass s/(s + 2 pi fc) by the bilinear transform with
// prewarping, run in place.
void raw_gradient_rolloff(std::vector<float>& x, double fs) {
    const double k = std::tan(kPi * kRawGradientCornerHz / fs);
    const double b0 = 1.0 / (1.0 + k), a1 = (k - 1.0) / (k + 1.0);
    double x1 = 0.0, y1 = 0.0;
    for (float& v : x) {
        const double y = b0 * (v - x1) - a1 * y1;
        x1 = v;
        y1 = y;
        v = static_cast<float>(y);
    }
}

Vec3 unit(const Vec3& v) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / l, v[1] / l, v[2] / l};
}

}  // namespace

std::vector<float> speech_like(double fs, double seconds, std::uint32_t seed, double rms,
                               std::vector<std::uint8_t>* active) {
    std::vector<float> x = vowels(fs, seconds, seed, true, active);
    for (float& v : x) v = static_cast<float>(v * rms);
    return x;
}

std::vector<float> vowel_drone(double fs, double seconds, std::uint32_t seed, double rms) {
    std::vector<float> x = vowels(fs, seconds, seed, false, nullptr);
    for (float& v : x) v = static_cast<float>(v * rms);
    return x;
}

std::vector<float> white_noise(double fs, double seconds, std::uint32_t seed, double rms) {
    Gauss g(seed);
    std::vector<float> x(frames_of(fs, seconds));
    for (float& v : x) v = static_cast<float>(g.next() * rms);
    return x;
}

std::vector<float> pink_noise(double fs, double seconds, std::uint32_t seed, double rms) {
    Gauss g(seed);
    std::vector<float> x(frames_of(fs, seconds));
    // Paul Kellet's economy pink filter over white noise.
    double b0 = 0, b1 = 0, b2 = 0;
    for (float& v : x) {
        const double w = g.next();
        b0 = 0.99765 * b0 + w * 0.0990460;
        b1 = 0.96300 * b1 + w * 0.2965164;
        b2 = 0.57000 * b2 + w * 1.0526913;
        v = static_cast<float>(b0 + b1 + b2 + w * 0.1848);
    }
    scale_to_rms(x, rms, nullptr);
    return x;
}

std::vector<float> sine(double fs, double seconds, double freq_hz, double amplitude) {
    std::vector<float> x(frames_of(fs, seconds));
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(amplitude * std::sin(2.0 * kPi * freq_hz * static_cast<double>(i) / fs));
    return x;
}

double read_fractional(const std::vector<float>& x, double position) {
    const double fl = std::floor(position);
    const double frac = position - fl;
    const long base = static_cast<long>(fl);
    const long n = static_cast<long>(x.size());
    if (frac == 0.0) return (base >= 0 && base < n) ? x[static_cast<std::size_t>(base)] : 0.0;
    constexpr int kHalf = 32;
    double acc = 0.0;
    for (int k = -kHalf + 1; k <= kHalf; ++k) {
        const long i = base + k;
        if (i < 0 || i >= n) continue;
        const double d = static_cast<double>(k) - frac;  // distance of tap i from the read position
        const double sinc = std::sin(kPi * d) / (kPi * d);
        const double w = 0.42 + 0.5 * std::cos(kPi * d / kHalf) + 0.08 * std::cos(2.0 * kPi * d / kHalf);
        acc += x[static_cast<std::size_t>(i)] * sinc * w;
    }
    return acc;
}

std::vector<std::vector<float>> render(const std::vector<Capsule>& capsules, const std::vector<Source>& sources,
                                       double fs, std::size_t frames, double sound_speed) {
    std::vector<std::vector<float>> out(capsules.size(), std::vector<float>(frames, 0.0f));
    for (const Source& s : sources) {
        const Vec3 u = unit(s.direction);
        for (std::size_t c = 0; c < capsules.size(); ++c) {
            const Capsule& cap = capsules[c];
            const double g = s.gain * directivity(cap, u);
            if (g == 0.0) continue;
            const double adv = (u[0] * cap.pos_m[0] + u[1] * cap.pos_m[1] + u[2] * cap.pos_m[2]) / sound_speed * fs;
            std::vector<float>& o = out[c];
            for (std::size_t t = 0; t < frames; ++t)
                o[t] = static_cast<float>(o[t] + g * read_fractional(s.signal, static_cast<double>(t) + adv));
        }
    }
    for (std::size_t c = 0; c < capsules.size(); ++c)
        if (capsules[c].kind == Directivity::RawFigure8) raw_gradient_rolloff(out[c], fs);
    return out;
}

std::vector<Source> diffuse_noise(double fs, double seconds, std::uint32_t seed, double rms, int waves, bool pink) {
    std::vector<Source> sources;
    const double golden_angle = kPi * (3.0 - std::sqrt(5.0));
    const double gain = 1.0 / std::sqrt(static_cast<double>(waves));
    for (int i = 0; i < waves; ++i) {
        const double z = 1.0 - (2.0 * i + 1.0) / static_cast<double>(waves);
        const double r = std::sqrt(std::max(0.0, 1.0 - z * z));
        const double phi = golden_angle * i;
        const std::uint32_t wave_seed = seed * 7919u + static_cast<std::uint32_t>(i);
        std::vector<float> signal =
            pink ? pink_noise(fs, seconds, wave_seed, rms) : white_noise(fs, seconds, wave_seed, rms);
        sources.push_back(Source{std::move(signal), {r * std::cos(phi), r * std::sin(phi), z}, gain});
    }
    return sources;
}

Vec3 pellavine_direction(double az_ccw_deg, double el_up_deg) {
    const double az = az_ccw_deg * kPi / 180.0, el = el_up_deg * kPi / 180.0;
    return {-std::sin(az) * std::cos(el), std::cos(az) * std::cos(el), std::sin(el)};
}

Vec3 doa_direction(double az_deg, double el_deg) {
    const double az = az_deg * kPi / 180.0, el = el_deg * kPi / 180.0;
    return {std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)};
}

std::vector<Capsule> wg_pair(const Vec3& look_axis) {
    return {Capsule{{0, 0, 0}, unit(look_axis), Directivity::Omni},
            Capsule{{0, 0, 0}, unit(look_axis), Directivity::Figure8}};
}

std::vector<Capsule> pellavine_capsules() {
    return {Capsule{{0, 0, 0}, {0, 0, 1}, Directivity::Omni}, Capsule{{0, 0, 0}, {1, 0, 0}, Directivity::Figure8},
            Capsule{{0, 0, 0}, {0, 1, 0}, Directivity::Figure8}, Capsule{{0, 0, 0}, {0, 0, 1}, Directivity::Figure8}};
}

std::vector<Capsule> orv_capsules() {
    std::vector<Capsule> c = pellavine_capsules();
    c.pop_back();
    return c;
}

std::vector<Capsule> vantrel_board() {
    const double h = 0.024;
    const double corners[4][2] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};
    std::vector<Capsule> out;
    for (const auto& c : corners) out.push_back(Capsule{{c[0], c[1], 0.0}, {0, 0, 1}, Directivity::Cardioid});
    return out;
}

std::vector<Capsule> drasken_board() {
    const double corners[4][2] = {{0.055, 0.021}, {0.055, -0.021}, {-0.055, -0.021}, {-0.055, 0.021}};
    std::vector<Capsule> out;
    for (const auto& c : corners) out.push_back(Capsule{{c[0], c[1], 0.0}, {0, 0, 1}, Directivity::Omni});
    return out;
}

std::vector<float> interleave(const std::vector<std::vector<float>>& channels) {
    if (channels.empty()) return {};
    const std::size_t n = channels[0].size(), c = channels.size();
    std::vector<float> out(n * c);
    for (std::size_t f = 0; f < n; ++f)
        for (std::size_t k = 0; k < c; ++k) out[f * c + k] = channels[k][f];
    return out;
}

std::vector<std::vector<float>> select(const std::vector<std::vector<float>>& channels, const std::vector<int>& idx) {
    std::vector<std::vector<float>> out;
    for (int i : idx) out.push_back(channels[static_cast<std::size_t>(i)]);
    return out;
}

std::vector<float> add(const std::vector<float>& a, const std::vector<float>& b) {
    std::vector<float> out(std::max(a.size(), b.size()), 0.0f);
    for (std::size_t i = 0; i < a.size(); ++i) out[i] += a[i];
    for (std::size_t i = 0; i < b.size(); ++i) out[i] += b[i];
    return out;
}

double power(const std::vector<float>& x, std::size_t from, std::size_t to) {
    to = std::min(to, x.size());
    if (from >= to) return 0.0;
    double acc = 0.0;
    for (std::size_t i = from; i < to; ++i) acc += static_cast<double>(x[i]) * x[i];
    return acc / static_cast<double>(to - from);
}

double power_db(const std::vector<float>& x, std::size_t from, std::size_t to) { return db(power(x, from, to)); }

double masked_power(const std::vector<float>& x, const std::vector<std::uint8_t>& mask, bool where, std::size_t from,
                    std::size_t to) {
    to = std::min({to, x.size(), mask.size()});
    double acc = 0.0;
    std::size_t n = 0;
    for (std::size_t i = from; i < to; ++i) {
        if ((mask[i] != 0) != where) continue;
        acc += static_cast<double>(x[i]) * x[i];
        ++n;
    }
    return n ? acc / static_cast<double>(n) : 0.0;
}

double regress_gain(const std::vector<float>& y, const std::vector<float>& ref, std::size_t from, std::size_t to) {
    to = std::min({to, y.size(), ref.size()});
    double num = 0.0, den = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        num += static_cast<double>(y[i]) * ref[i];
        den += static_cast<double>(ref[i]) * ref[i];
    }
    return den > 0.0 ? num / den : 0.0;
}

double db(double power_ratio) { return 10.0 * std::log10(std::max(power_ratio, 1e-30)); }

}  // namespace kvr::kit_scene
