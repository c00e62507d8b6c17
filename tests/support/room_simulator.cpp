// Shoebox room and the SRP-PHAT reference. See room_simulator.h.
#include "support/room_simulator.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace kvr::test::room {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSincHalf = 16;  // fractional-delay kernel: 2 * kSincHalf taps, Blackman-windowed sinc

using Complex = std::complex<double>;

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec3 unit(const Vec3& v) {
    const double l = std::sqrt(dot(v, v));
    return {v[0] / l, v[1] / l, v[2] / l};
}

std::size_t pow2_at_least(std::size_t n) {
    std::size_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

// The kernel's taps k = -kSincHalf + 1 .. kSincHalf: cos and sin of pi k / kSincHalf and of 2 pi k / kSincHalf, so
// each impulse needs the trigonometry of its fraction only.
struct KernelTable {
    double c1[2 * kSincHalf], s1[2 * kSincHalf], c2[2 * kSincHalf], s2[2 * kSincHalf];
    KernelTable() {
        for (int j = 0; j < 2 * kSincHalf; ++j) {
            const double a = kPi * static_cast<double>(j - kSincHalf + 1) / kSincHalf;
            c1[j] = std::cos(a);
            s1[j] = std::sin(a);
            c2[j] = std::cos(2.0 * a);
            s2[j] = std::sin(2.0 * a);
        }
    }
};

// Adds amplitude g at fractional sample position t of h: the Blackman-windowed sinc at d = k - frac, with
// sin(pi d) = -(-1)^k sin(pi frac) and the window's cosines from the angle sums.
void add_impulse(std::vector<float>& h, double t, double g) {
    static const KernelTable table;
    const double fl = std::floor(t);
    const double frac = t - fl;
    const long base = static_cast<long>(fl);
    const long n = static_cast<long>(h.size());
    const double sf = std::sin(kPi * frac);
    const double a = kPi * frac / kSincHalf;
    const double cf1 = std::cos(a), sf1 = std::sin(a), cf2 = std::cos(2.0 * a), sf2 = std::sin(2.0 * a);
    for (int k = -kSincHalf + 1; k <= kSincHalf; ++k) {
        const long i = base + k;
        if (i < 0 || i >= n) continue;
        const double d = static_cast<double>(k) - frac;
        const int j = k + kSincHalf - 1;
        const double sin_pd = (k % 2 == 0 ? -1.0 : 1.0) * sf;
        const double sinc = std::abs(d) < 1e-12 ? 1.0 : sin_pd / (kPi * d);
        // cos(x - y) = cos x cos y + sin x sin y, x = pi k / K, y = pi frac / K (and twice both)
        const double w =
            0.42 + 0.5 * (table.c1[j] * cf1 + table.s1[j] * sf1) + 0.08 * (table.c2[j] * cf2 + table.s2[j] * sf2);
        h[static_cast<std::size_t>(i)] += static_cast<float>(g * sinc * w);
    }
}

// Coordinate of image `i` along one axis of length L (|i| reflections).
double image_coordinate(int i, double s, double L) { return (i % 2 == 0) ? i * L + s : (i + 1) * L - s; }

Vec3 to_room(const Placement& p, const Vec3& v) {
    return {v[0] * p.ex[0] + v[1] * p.ey[0] + v[2] * p.ez[0], v[0] * p.ex[1] + v[1] * p.ey[1] + v[2] * p.ez[1],
            v[0] * p.ex[2] + v[1] * p.ey[2] + v[2] * p.ez[2]};
}

Vec3 to_array(const Placement& p, const Vec3& v) { return {dot(v, p.ex), dot(v, p.ey), dot(v, p.ez)}; }

}  // namespace

void fft(std::vector<Complex>& a, bool inverse) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double ang = 2.0 * kPi / static_cast<double>(len) * (inverse ? 1.0 : -1.0);
        const Complex wl(std::cos(ang), std::sin(ang));
        for (std::size_t i = 0; i < n; i += len) {
            Complex w(1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const Complex u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

double directivity(const Capsule& c, const Vec3& u) {
    const double d = dot(u, c.axis);
    switch (c.pattern) {
        case Pattern::Figure8: return d;
        case Pattern::Cardioid: return 0.5 * (1.0 + d);
        default: return 1.0;
    }
}

double reflection_coefficient(const Shoebox& room) {
    const Vec3& L = room.size_m;
    const double volume = L[0] * L[1] * L[2];
    const double surface = 2.0 * (L[0] * L[1] + L[1] * L[2] + L[0] * L[2]);
    const double alpha = std::clamp(0.161 * volume / (surface * room.rt60_s), 0.0, 1.0);
    return std::sqrt(1.0 - alpha);
}

Vec3 source_at(const Placement& where, const Vec3& u, double distance_m) {
    const Vec3 d = to_room(where, unit(u));
    return {where.centre_m[0] + distance_m * d[0], where.centre_m[1] + distance_m * d[1],
            where.centre_m[2] + distance_m * d[2]};
}

Responses impulse_responses(const Shoebox& room, const Placement& where, const std::vector<Capsule>& capsules,
                            const Vec3& source_m, int lead) {
    const double beta = reflection_coefficient(room);
    const double reach = room.sound_speed * room.length_s;
    const std::size_t n = static_cast<std::size_t>(std::ceil(room.length_s * room.fs)) + 2 * kSincHalf;
    const Vec3& L = room.size_m;
    std::vector<Vec3> mics;
    double nearest = 1e30;
    for (const Capsule& c : capsules) {
        const Vec3 r = to_room(where, c.pos_m);
        const Vec3 m{where.centre_m[0] + r[0], where.centre_m[1] + r[1], where.centre_m[2] + r[2]};
        mics.push_back(m);
        const Vec3 d{source_m[0] - m[0], source_m[1] - m[1], source_m[2] - m[2]};
        nearest = std::min(nearest, std::sqrt(dot(d, d)));
    }
    const double shift = static_cast<double>(lead) - nearest / room.sound_speed * room.fs;
    Responses out;
    out.lead = lead;
    out.h.assign(capsules.size(), std::vector<float>(n, 0.0f));
    int reach_i[3];
    for (int k = 0; k < 3; ++k) reach_i[k] = static_cast<int>(std::ceil(reach / L[k])) + 1;
    for (int i = -reach_i[0]; i <= reach_i[0]; ++i) {
        const double x = image_coordinate(i, source_m[0], L[0]);
        for (int j = -reach_i[1]; j <= reach_i[1]; ++j) {
            const double y = image_coordinate(j, source_m[1], L[1]);
            for (int k = -reach_i[2]; k <= reach_i[2]; ++k) {
                const double z = image_coordinate(k, source_m[2], L[2]);
                const double g = std::pow(beta, std::abs(i) + std::abs(j) + std::abs(k));
                for (std::size_t c = 0; c < capsules.size(); ++c) {
                    const Vec3 d{x - mics[c][0], y - mics[c][1], z - mics[c][2]};
                    const double dist = std::sqrt(dot(d, d));
                    if (dist > reach) continue;
                    const Vec3 u = to_array(where, {d[0] / dist, d[1] / dist, d[2] / dist});
                    const double a = g * directivity(capsules[c], u) / dist;
                    if (a != 0.0) add_impulse(out.h[c], dist / room.sound_speed * room.fs + shift, a);
                }
            }
        }
    }
    return out;
}

Responses plane_wave_responses(const std::vector<Capsule>& capsules, const Vec3& u, double fs, double sound_speed,
                               int lead) {
    const Vec3 v = unit(u);
    Responses out;
    out.lead = lead;
    out.h.assign(capsules.size(), std::vector<float>(static_cast<std::size_t>(2 * lead + 2 * kSincHalf), 0.0f));
    for (std::size_t c = 0; c < capsules.size(); ++c) {
        // s(t + u.p / c): the capsule hears the wave u.p / c earlier than the array centre.
        const double advance = dot(v, capsules[c].pos_m) / sound_speed * fs;
        add_impulse(out.h[c], static_cast<double>(lead) - advance, directivity(capsules[c], v));
    }
    return out;
}

double direct_to_reverberant_db(const std::vector<float>& h, int lead, double fs, double direct_ms) {
    const auto split = static_cast<std::size_t>(lead + std::lround(direct_ms * 1e-3 * fs));
    double direct = 0.0, rest = 0.0;
    for (std::size_t i = 0; i < h.size(); ++i) (i < split ? direct : rest) += static_cast<double>(h[i]) * h[i];
    return 10.0 * std::log10(direct / rest);
}

std::vector<std::vector<float>> convolve(const std::vector<float>& x, const Responses& r) {
    std::size_t taps = 0;
    for (const auto& h : r.h) taps = std::max(taps, h.size());
    const std::size_t n = pow2_at_least(x.size() + taps);
    std::vector<Complex> X(n);
    for (std::size_t i = 0; i < x.size(); ++i) X[i] = x[i];
    fft(X, false);
    std::vector<std::vector<float>> out;
    for (const auto& h : r.h) {
        std::vector<Complex> H(n);
        for (std::size_t i = 0; i < h.size(); ++i) H[i] = h[i];
        fft(H, false);
        for (std::size_t i = 0; i < n; ++i) H[i] *= X[i];
        fft(H, true);
        std::vector<float> y(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            const std::size_t at = i + static_cast<std::size_t>(r.lead);
            y[i] = at < n ? static_cast<float>(H[at].real() / static_cast<double>(n)) : 0.0f;
        }
        out.push_back(std::move(y));
    }
    return out;
}

Vec3 srp_phat(const std::vector<std::vector<float>>& mics, const std::vector<Capsule>& capsules, std::size_t from,
              std::size_t to, const SrpPhatOptions& o) {
    const std::size_t m = mics.size();
    const auto N = static_cast<std::size_t>(o.frame);
    const std::size_t k0 = static_cast<std::size_t>(std::ceil(o.f_lo_hz * static_cast<double>(N) / o.fs));
    const std::size_t k1 =
        std::min(N / 2, static_cast<std::size_t>(std::floor(o.f_hi_hz * static_cast<double>(N) / o.fs)));
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = i + 1; j < m; ++j) pairs.emplace_back(i, j);
    // Summed PHAT cross-spectra per pair and bin.
    std::vector<std::vector<Complex>> G(pairs.size(), std::vector<Complex>(k1 + 1));
    std::vector<double> window(N);
    for (std::size_t i = 0; i < N; ++i)
        window[i] = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / static_cast<double>(N));
    to = std::min(to, mics.empty() ? 0 : mics[0].size());
    std::vector<std::vector<Complex>> spec(m, std::vector<Complex>(N));
    for (std::size_t start = from; start + N <= to; start += N / 2) {
        for (std::size_t c = 0; c < m; ++c) {
            for (std::size_t i = 0; i < N; ++i) spec[c][i] = window[i] * mics[c][start + i];
            fft(spec[c], false);
        }
        for (std::size_t p = 0; p < pairs.size(); ++p)
            for (std::size_t k = k0; k <= k1; ++k) {
                const Complex g = spec[pairs[p].first][k] * std::conj(spec[pairs[p].second][k]);
                const double a = std::abs(g);
                if (a > 1e-30) G[p][k] += g / a;
            }
    }
    Vec3 best{0.0, 0.0, 1.0};
    double best_v = -1e300;
    const int steps = static_cast<int>(std::lround(90.0 / o.grid_deg));
    for (int ia = -steps; ia <= steps; ++ia)
        for (int ie = -steps; ie <= steps; ++ie) {
            const Vec3 u = array_direction(ia * o.grid_deg, ie * o.grid_deg);
            if (u[2] < -1e-9) continue;
            double v = 0.0;
            for (std::size_t p = 0; p < pairs.size(); ++p) {
                const Vec3& a = capsules[pairs[p].first].pos_m;
                const Vec3& b = capsules[pairs[p].second].pos_m;
                // X_i X_j* carries exp(j w u.(p_i - p_j) / c): undo it for the steered direction.
                const double tau = dot(u, {a[0] - b[0], a[1] - b[1], a[2] - b[2]}) / o.sound_speed;
                const double dw = 2.0 * kPi * o.fs / static_cast<double>(N) * tau;
                const Complex step(std::cos(dw), -std::sin(dw));
                Complex rot = std::pow(step, static_cast<double>(k0));
                for (std::size_t k = k0; k <= k1; ++k, rot *= step) v += (G[p][k] * rot).real();
            }
            if (v > best_v) {
                best_v = v;
                best = u;
            }
        }
    return best;
}

double angle_deg(const Vec3& a, const Vec3& b) {
    const double c = dot(unit(a), unit(b));
    return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / kPi;
}

Vec3 array_direction(double az_deg, double el_deg) {
    const double az = az_deg * kPi / 180.0, el = el_deg * kPi / 180.0;
    return {std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)};
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

double percentile90(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<std::size_t>(std::ceil(0.9 * static_cast<double>(v.size())));
    return v[std::max<std::size_t>(rank, 1) - 1];
}

}  // namespace kvr::test::room
