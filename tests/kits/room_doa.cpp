// Room and plane-wave fixtures through the kit engines. See room_doa.h.
#include "room_doa.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "doa_exports_internal.h"
#include "dsp/doa_array.h"
#include "dsp/srp_tracker.h"
#include "scene.h"

namespace kvr::kit_room {
namespace {

namespace room = test::room;
constexpr int kHop = 128;

struct TrackRecord {
    float x, y, z, energy;
    std::uint32_t id;
};
static_assert(sizeof(TrackRecord) == 20);

std::size_t frames_from(double seconds) { return static_cast<std::size_t>(std::llround(seconds * kFs)); }

double power(const std::vector<float>& x, std::size_t from) {
    double acc = 0.0;
    for (std::size_t i = from; i < x.size(); ++i) acc += static_cast<double>(x[i]) * x[i];
    return acc / static_cast<double>(std::max<std::size_t>(1, x.size() - std::min(from, x.size())));
}

kvdsp_geometry_t geometry_of(const std::vector<room::Capsule>& caps) {
    kvdsp_geometry_t g;
    std::memset(&g, 0, sizeof g);
    g.n = static_cast<int>(caps.size());
    for (int i = 0; i < g.n; ++i) {
        for (int k = 0; k < 3; ++k) {
            g.pos[i][k] = static_cast<float>(caps[static_cast<std::size_t>(i)].pos_m[static_cast<std::size_t>(k)]);
            g.dir[i][k] = static_cast<float>(caps[static_cast<std::size_t>(i)].axis[static_cast<std::size_t>(k)]);
        }
        g.cardioid[i] = caps[static_cast<std::size_t>(i)].pattern == room::Pattern::Cardioid;
    }
    return g;
}

}  // namespace

const char* name_of(Board b) { return b == Board::Halvek ? "Halvek" : "Drasken"; }
const char* name_of(Field f) { return f == Field::Room ? "room" : "plane wave"; }
const char* name_of(Signal s) { return s == Signal::Speech ? "speech" : "noise bursts"; }

std::vector<room::Capsule> board_capsules(Board b) {
    std::vector<room::Capsule> caps;
    if (b == Board::Halvek) {
        const double p[4][2] = {{-0.024, -0.024}, {-0.024, 0.024}, {0.024, 0.024}, {0.024, -0.024}};
        for (const auto& q : p) caps.push_back({{q[0], q[1], 0.0}, {0.0, 0.0, 1.0}, room::Pattern::Cardioid});
    } else {
        const double p[4][2] = {{0.055, 0.021}, {0.055, -0.021}, {-0.055, -0.021}, {-0.055, 0.021}};
        for (const auto& q : p) caps.push_back({{q[0], q[1], 0.0}, {0.0, 0.0, 1.0}, room::Pattern::Omni});
    }
    return caps;
}

std::vector<room::Capsule> autosteer_capsules(Board b) {
    std::vector<room::Capsule> caps = board_capsules(b);
    if (b == Board::Halvek)
        for (std::size_t k = 0; k < 4; ++k) caps.push_back({caps[k].pos_m, {0.0, 0.0, 1.0}, room::Pattern::Omni});
    return caps;
}

room::Shoebox fixture_room() { return {}; }

room::Placement fixture_placement() {
    room::Placement p;
    p.centre_m = {3.0, 1.4, 2.0};
    return p;
}

std::vector<room::Capsule> pellavine_capsules() {
    return {{{0, 0, 0}, {0, 0, 1}, room::Pattern::Omni},
            {{0, 0, 0}, {1, 0, 0}, room::Pattern::Figure8},
            {{0, 0, 0}, {0, 1, 0}, room::Pattern::Figure8},
            {{0, 0, 0}, {0, 0, 1}, room::Pattern::Figure8}};
}

room::Placement pellavine_placement() {
    room::Placement p = fixture_placement();
    p.ex = {1.0, 0.0, 0.0};
    p.ey = {0.0, 0.0, 1.0};
    p.ez = {0.0, 1.0, 0.0};
    return p;
}

std::vector<float> source_signal(Signal s, double seconds, std::uint32_t seed, double rms) {
    if (s == Signal::Speech) return kit_scene::speech_like(kFs, seconds, seed, rms);
    // White noise in the speech's rhythm: bursts where the syllables are.
    std::vector<std::uint8_t> active;
    (void)kit_scene::speech_like(kFs, seconds, seed, rms, &active);
    std::vector<float> x = kit_scene::white_noise(kFs, seconds, seed + 1, rms);
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!active[i]) x[i] = 0.0f;
    return x;
}

void second_order_section(std::vector<float>& x, bool high, double f0_hz, double q) {
    const double w = 2.0 * 3.14159265358979323846 * f0_hz / kFs, al = std::sin(w) / (2.0 * q);
    const double c = std::cos(w), a0 = 1.0 + al;
    const double b0 = (high ? (1.0 + c) : (1.0 - c)) / 2.0 / a0, b1 = (high ? -(1.0 + c) : (1.0 - c)) / a0;
    const double a1 = -2.0 * c / a0, a2 = (1.0 - al) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& v : x) {
        const double y = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        v = static_cast<float>(y);
    }
}

std::vector<float> band_noise(double seconds, double lo_hz, double hi_hz, std::uint32_t seed, double rms) {
    std::vector<float> x = kit_scene::white_noise(kFs, seconds, seed, 1.0);
    // Two second-order sections (a high-pass at lo, a low-pass at hi), each twice.
    for (int k = 0; k < 2; ++k) {
        second_order_section(x, true, lo_hz);
        second_order_section(x, false, hi_hz);
    }
    const double g = rms / std::sqrt(power(x, 0));
    for (float& v : x) v = static_cast<float>(v * g);
    return x;
}

std::vector<std::vector<float>> fixture(const std::vector<room::Capsule>& caps, Field field,
                                        const std::vector<float>& signal, const Vec3& u, std::uint32_t seed,
                                        const room::Placement& where, double sensor_noise_rms) {
    const room::Shoebox box = fixture_room();
    room::Responses r;
    if (field == Field::Room) {
        r = room::impulse_responses(box, where, caps, room::source_at(where, u, kSourceDistance));
        // the direct sound at the distance's level, as in the room
        for (auto& h : r.h)
            for (float& v : h) v = static_cast<float>(v * kSourceDistance);
    } else {
        r = room::plane_wave_responses(caps, u, box.fs, box.sound_speed);
    }
    std::vector<std::vector<float>> out = room::convolve(signal, r);
    for (std::size_t c = 0; c < out.size(); ++c) {
        const std::vector<float> n =
            kit_scene::white_noise(kFs, static_cast<double>(signal.size()) / kFs,
                                   seed * 31u + static_cast<std::uint32_t>(c), sensor_noise_rms);
        for (std::size_t i = 0; i < out[c].size() && i < n.size(); ++i) out[c][i] += n[i];
    }
    return out;
}

std::vector<HopTrack> tracker_hops(Board b, const std::vector<std::vector<float>>& mics) {
    const std::vector<room::Capsule> caps = board_capsules(b);
    // The exports keep their geometry in module globals: one run at a time in this process.
    static std::mutex exports_lock;
    const std::lock_guard<std::mutex> hold(exports_lock);
    kvblock_doa_exports_reset_globals();
    std::vector<float> geo;
    for (const room::Capsule& c : caps)
        geo.insert(geo.end(), {float(c.pos_m[0]), float(c.pos_m[1]), float(c.pos_m[2]), float(c.axis[0]),
                               float(c.axis[1]), float(c.axis[2]), c.pattern == room::Pattern::Cardioid ? 1.0f : 0.0f});
    const std::uint32_t cols[4] = {1, 3, 5, 7};
    if (kvblock_spaced_cardioids_doa_set_mic_geometry(geo.data(), cols, 4, 8) != 0) return {};
    void* model = rnnoise_model_from_file_name_bin_heavy("mini");
    void* h = kvblock_spaced_cardioids_doa_create_v3(model);
    if (!h) return {};
    kvblock_spaced_cardioids_doa_set_bypass_mask(h, 0);
    std::vector<float> feed(8 * kHop);
    std::vector<HopTrack> out;
    for (std::size_t f = 0; f + kHop <= mics[0].size(); f += kHop) {
        for (int m = 0; m < 4; ++m)
            for (int k = 0; k < kHop; ++k)
                feed[static_cast<std::size_t>((2 * m + 1) * kHop + k)] =
                    10.0f * mics[static_cast<std::size_t>(m)][f + static_cast<std::size_t>(k)];
        TrackRecord tr[3];
        float dirs[8];
        kvblock_spaced_cardioids_doa_process_block(h, feed.data(), reinterpret_cast<float*>(tr), dirs);
        const TrackRecord* best = &tr[0];
        for (const TrackRecord& t : tr)
            if (t.energy > best->energy) best = &t;
        HopTrack ht;
        if (best->energy > 0.0f) {
            ht.energy = best->energy;
            ht.u = {best->x / best->energy, best->y / best->energy, best->z / best->energy};
        }
        // the exports' handle is the tracker's state; the notch's zero pair there holds 2 cos w of its centre
        const auto* s = static_cast<const kvdsp_srp_t*>(h);
        if (s->notch) ht.notch_hz = std::acos(0.5 * double(s->nt_c)) * double(s->fs) / (2.0 * std::acos(-1.0));
        out.push_back(ht);
    }
    kvblock_spaced_cardioids_doa_destroy(h);
    rnnoise_model_free_heavy(model);
    return out;
}

double tracker_error_deg(Board b, const std::vector<std::vector<float>>& mics, const Vec3& truth, double from_s) {
    const std::vector<HopTrack> hops = tracker_hops(b, mics);
    if (hops.empty()) return 180.0;
    std::vector<double> errors;
    const std::size_t from = frames_from(from_s);
    for (std::size_t k = 0; k < hops.size(); ++k)
        if (k * kHop >= from && hops[k].energy > 0.0) errors.push_back(room::angle_deg(hops[k].u, truth));
    return errors.empty() ? 90.0 : room::median(errors);
}

double reference_error_deg(Board b, const std::vector<std::vector<float>>& mics, const Vec3& truth, double from_s) {
    const std::vector<room::Capsule> caps = board_capsules(b);
    const std::vector<std::vector<float>> used(mics.begin(), mics.begin() + 4);
    return room::angle_deg(room::srp_phat(used, caps, frames_from(from_s), used[0].size()), truth);
}

namespace {

// Autosteered Cardioids on talker + noise (fixed == nullptr), or its beam held on *fixed: the SNR gain over the
// omni, dB.
double beam_gain_db(Board b, const std::vector<std::vector<float>>& talker,
                    const std::vector<std::vector<float>>& noise, double from_s, const Vec3* fixed, Vec3* steer) {
    // The mode's feed: Halvek W1, Y1, W2, Y2, ... (the cardioids on columns 1, 3, 5, 7); Drasken mics 1-4.
    const std::size_t width = b == Board::Halvek ? 8 : 4;
    const auto column_of = [&](std::size_t col) -> std::size_t {
        if (b == Board::Drasken) return col;
        return col % 2 ? col / 2 : 4 + col / 2;  // Y_k are capsules 0..3, W_k capsules 4..7
    };
    const std::size_t frames = talker[0].size();
    const auto feed_of = [&](const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>* plus) {
        std::vector<float> in(frames * width);
        for (std::size_t f = 0; f < frames; ++f)
            for (std::size_t c = 0; c < width; ++c)
                in[f * width + c] = a[column_of(c)][f] + (plus ? (*plus)[column_of(c)][f] : 0.0f);
        return in;
    };
    const std::vector<float> mix = feed_of(talker, &noise), t_in = feed_of(talker, nullptr),
                             n_in = feed_of(noise, nullptr);
    const std::vector<room::Capsule> caps = board_capsules(b);
    kvdsp_geometry_t g = geometry_of(caps);
    int idx[4];
    for (int i = 0; i < 4; ++i) idx[i] = b == Board::Halvek ? 2 * i + 1 : i;
    auto as = std::make_unique<kvdsp_autosteer_t>();
    if (kvdsp_autosteer_init(as.get(), static_cast<float>(kFs), &g, idx, 343.0f) != 0) return -100.0;
    kvdsp_autosteer_set_vad(as.get(), 1);
    if (fixed) {
        const float u[3] = {static_cast<float>((*fixed)[0]), static_cast<float>((*fixed)[1]),
                            static_cast<float>((*fixed)[2])};
        std::memcpy(as->steer, u, sizeof u);
        kvdsp_das_steer(&as->das, u);
    }
    kvdsp_das_t das_t = as->das, das_n = as->das;
    std::vector<float> out(frames), out_t(frames), out_n(frames);
    const kvdsp_layout_t lay = kvdsp_interleaved(static_cast<int>(width));
    for (std::size_t f = 0; f + kHop <= frames; f += kHop) {
        if (!fixed) kvdsp_autosteer_process(as.get(), mix.data() + width * f, lay, out.data() + f, 1, kHop);
        kvdsp_das_steer(&das_t, as->steer);
        kvdsp_das_steer(&das_n, as->steer);
        kvdsp_das_process(&das_t, t_in.data() + width * f, lay, out_t.data() + f, 1, kHop);
        kvdsp_das_process(&das_n, n_in.data() + width * f, lay, out_n.data() + f, 1, kHop);
    }
    if (steer) *steer = {as->steer[0], as->steer[1], as->steer[2]};
    const std::size_t from = frames_from(from_s);
    const std::size_t omni = column_of(0);
    const double snr_beam = 10.0 * std::log10(power(out_t, from) / power(out_n, from));
    const double snr_omni = 10.0 * std::log10(power(talker[omni], from) / power(noise[omni], from));
    return snr_beam - snr_omni;
}

}  // namespace

double autosteer_gain_db(Board b, const std::vector<std::vector<float>>& talker,
                         const std::vector<std::vector<float>>& noise, double from_s, Vec3* steer) {
    return beam_gain_db(b, talker, noise, from_s, nullptr, steer);
}

double fixed_beam_gain_db(Board b, const std::vector<std::vector<float>>& talker,
                          const std::vector<std::vector<float>>& noise, double from_s, const Vec3& u) {
    return beam_gain_db(b, talker, noise, from_s, &u, nullptr);
}

NotchRefreshes autosteer_notch_refreshes(Board b, const std::vector<std::vector<float>>& mics, double from_s,
                                         int rate) {
    const std::size_t width = b == Board::Halvek ? 8 : 4;
    const auto column_of = [&](std::size_t col) -> std::size_t {
        if (b == Board::Drasken) return col;
        return col % 2 ? col / 2 : 4 + col / 2;
    };
    NotchRefreshes n;
    if (rate <= 0 || static_cast<int>(kFs) % rate != 0) return n;
    const int every = static_cast<int>(kFs) / rate;
    // down to `rate`: a Blackman-windowed low-pass at 0.45 of it, then one sample in `every` (at kFs, the samples)
    const int half = every > 1 ? 16 * every : 0;
    std::vector<double> taps(static_cast<std::size_t>(2 * half + 1), 1.0);
    if (half > 0) {
        const double fc = 0.45 / every, pi = 3.14159265358979323846;
        double sum = 0.0;
        for (std::size_t j = 0; j < taps.size(); ++j) {
            const int k = static_cast<int>(j) - half;
            const double w = 0.42 + 0.5 * std::cos(pi * k / half) + 0.08 * std::cos(2.0 * pi * k / half);
            const double h = k == 0 ? 2.0 * fc : std::sin(2.0 * pi * fc * k) / (pi * k);
            sum += taps[j] = w * h;
        }
        for (double& t : taps) t /= sum;
    }
    const std::size_t frames = mics[0].size() / static_cast<std::size_t>(every);
    std::vector<float> in(frames * width);
    for (std::size_t c = 0; c < width; ++c) {
        const std::vector<float>& x = mics[column_of(c)];
        for (std::size_t f = 0; f < frames; ++f) {
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(f) * every;
            double v = 0.0;
            for (std::size_t j = 0; j < taps.size(); ++j) {
                const std::ptrdiff_t i = at + static_cast<std::ptrdiff_t>(j) - half;
                if (i >= 0 && i < static_cast<std::ptrdiff_t>(x.size())) v += taps[j] * x[static_cast<std::size_t>(i)];
            }
            in[f * width + c] = static_cast<float>(v);
        }
    }
    kvdsp_geometry_t g = geometry_of(board_capsules(b));
    int idx[4];
    for (int i = 0; i < 4; ++i) idx[i] = b == Board::Halvek ? 2 * i + 1 : i;
    auto as = std::make_unique<kvdsp_autosteer_t>();
    if (kvdsp_autosteer_init(as.get(), static_cast<float>(rate), &g, idx, 343.0f) != 0) return n;
    kvdsp_autosteer_set_vad(as.get(), 1);
    std::vector<float> out(kHop);
    const kvdsp_layout_t lay = kvdsp_interleaved(static_cast<int>(width));
    int seen = 0;
    for (std::size_t f = 0; f + kHop <= frames; f += kHop) {
        kvdsp_autosteer_process(as.get(), in.data() + width * f, lay, out.data(), 1, kHop);
        if (as->srp.refreshes == seen) continue;
        seen = as->srp.refreshes;
        if (f < static_cast<std::size_t>(std::llround(from_s * rate))) continue;
        ++n.refreshes;
        n.on += as->notch.on != 0;
        n.hz.push_back(as->notch.on ? as->notch.hz : 0.0f);
    }
    return n;
}

double pellavine_azimuth_deg(const std::vector<std::vector<float>>& wxyz) {
    const auto size = static_cast<std::size_t>(kvblock_rnnoise_heavy_4ch_gorvith_struct_size());
    std::unique_ptr<void, decltype(&std::free)> state(std::calloc(1, size), &std::free);
    if (kvblock_rnnoise_heavy_4ch_gorvith_create(state.get(), 2) != 0) return 1000.0;
    kvblock_rnnoise_heavy_4ch_gorvith_init_parameters(state.get());
    kvblock_rnnoise_heavy_4ch_gorvith_set_agc_off(state.get());
    kvblock_rnnoise_heavy_4ch_gorvith_set_denoising_off(state.get());
    kvblock_rnnoise_heavy_4ch_gorvith_set_wide_mode(state.get());
    kvblock_rnnoise_heavy_4ch_gorvith_set_hifi_adaptive_algorithm_off(state.get());
    kvblock_vantrel_kits_doa_configure(state.get(), 2, 1, 1, 1, 3, 0, 1, 0);
    constexpr std::size_t kChunk = 480;
    for (std::size_t f = 0; f + kChunk <= wxyz[0].size(); f += kChunk)
        kvblock_vantrel_kits_doa_process_batch_no_output(state.get(), wxyz[0].data() + f, wxyz[1].data() + f,
                                                         wxyz[2].data() + f, wxyz[3].data() + f,
                                                         static_cast<int>(kChunk), 40.0f, 10.0f);
    float az = 0, el = 0, in = 0;
    kvblock_vantrel_kits_doa_get_doa(state.get(), &az, &el, &in);
    kvblock_rnnoise_heavy_4ch_gorvith_destroy(state.get());
    return az;
}

Summary summarise(const std::vector<double>& errors) { return {room::median(errors), room::percentile90(errors)}; }

}  // namespace kvr::kit_room
