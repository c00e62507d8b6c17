// The family of speech rooms. See speech_rooms.h.
#include "speech_rooms.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>

#include "scene.h"
#include "support/espeak_speech.h"

namespace kvr::kit_room {
namespace {

namespace room = test::room;
constexpr double kPi = 3.14159265358979323846;
constexpr double kWallMargin = 0.3;

// A small generator of our own (the standard distributions differ between libraries): uniform in [0, 1).
struct Draw {
    std::uint64_t state;
    explicit Draw(std::uint32_t seed) : state(0x9E3779B97F4A7C15ull ^ seed) {}
    double operator()() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0);
    }
    double in(double lo, double hi) { return lo + (hi - lo) * (*this)(); }
};

// The babble's four talkers: each drawn until it stands 1.5 m or more from the array (in plan); in a room too
// small for that, the farthest of kBabbleDraws draws.
constexpr int kBabbleDraws = 1000;
void place_babble(Draw& place, const Vec3& size_m, const Vec3& array_m, std::vector<Vec3>& out) {
    while (out.size() < 4) {
        Vec3 far{0.0, 0.0, 0.0};
        double far_d = -1.0;
        for (int k = 0; k < kBabbleDraws && far_d < 1.5; ++k) {
            const Vec3 p{place.in(0.5, size_m[0] - 0.5), place.in(1.1, 1.7), place.in(0.5, size_m[2] - 0.5)};
            const double dx = p[0] - array_m[0], dz = p[2] - array_m[2], d = std::sqrt(dx * dx + dz * dz);
            if (d > far_d) {
                far_d = d;
                far = p;
            }
        }
        out.push_back(far);
    }
}

Vec3 to_room(const room::Placement& p, const Vec3& v) {
    return {v[0] * p.ex[0] + v[1] * p.ey[0] + v[2] * p.ez[0], v[0] * p.ex[1] + v[1] * p.ey[1] + v[2] * p.ez[1],
            v[0] * p.ex[2] + v[1] * p.ey[2] + v[2] * p.ez[2]};
}

double power_of(const std::vector<float>& x) {
    double acc = 0.0;
    for (float v : x) acc += static_cast<double>(v) * v;
    return acc / static_cast<double>(std::max<std::size_t>(1, x.size()));
}

void add_into(std::vector<std::vector<float>>& acc, const std::vector<std::vector<float>>& x, double gain,
              std::size_t at = 0) {
    for (std::size_t c = 0; c < acc.size(); ++c)
        for (std::size_t i = 0; i < x[c].size() && at + i < acc[c].size(); ++i)
            acc[c][at + i] += static_cast<float>(gain * x[c][i]);
}

// Impulse responses long enough for the room's decay (about 35 dB of it at RT60 0.8 s).
room::Shoebox with_length(room::Shoebox box) {
    box.length_s = std::max(0.25, 0.6 * box.rt60_s + 0.1);
    return box;
}

std::vector<std::vector<float>> render_at(const std::vector<room::Capsule>& caps, const RoomCase& rc,
                                          const std::vector<float>& x, const Vec3& source_m) {
    const room::Responses r = room::impulse_responses(with_length(rc.box), rc.where, caps, source_m);
    return room::convolve(x, r);
}

// The noise of a condition at the capsules (unscaled), made once per board, room, kind and length.
const std::vector<std::vector<float>>& noise_at(Board b, const RoomCase& rc, Noise noise, std::size_t n) {
    static std::mutex lock;
    static std::map<std::tuple<int, std::string, int, std::size_t>, std::vector<std::vector<float>>> made;
    const auto key = std::make_tuple(static_cast<int>(b), rc.name, static_cast<int>(noise), n);
    {
        const std::lock_guard<std::mutex> hold(lock);
        const auto it = made.find(key);
        if (it != made.end()) return it->second;
    }
    const std::vector<room::Capsule> caps = board_capsules(b);
    std::vector<std::vector<float>> out(caps.size(), std::vector<float>(n, 0.0f));
    if (noise == Noise::Babble) {
        const double seconds = static_cast<double>(n) / kFs;
        for (std::size_t k = 0; k < rc.babble_m.size(); ++k) {
            // other voices, reading other sentences, each entering at its own point
            const double place = static_cast<double>(k);
            const std::vector<float> talk =
                test::espeak_talk(test::speech_voices()[(k + 1) % test::speech_voices().size()],
                                  3 * k + 5 + rc.seed % 4, seconds + 1.0 + 0.3 * place, kFs);
            const auto entry = static_cast<std::ptrdiff_t>((0.3 * place + 0.2) * kFs);
            const std::vector<float> part(talk.begin() + entry, talk.begin() + entry + static_cast<std::ptrdiff_t>(n));
            add_into(out, render_at(caps, rc, part, rc.babble_m[k]), 1.0);
        }
    } else if (noise == Noise::Fan) {
        add_into(out, render_at(caps, rc, fan_signal(n, rc.seed + 17), rc.fan_m), 1.0);
    }
    const std::lock_guard<std::mutex> hold(lock);
    return made.emplace(key, std::move(out)).first->second;
}

// Scales the talker's part to an RMS of 0.05 at capsule 0, adds the noise 10 dB below it and the sensor noise.
std::vector<std::vector<float>> finish(Board b, const RoomCase& rc, std::vector<std::vector<float>> talk, Noise noise,
                                       std::uint32_t seed) {
    const double g = 0.05 / std::sqrt(std::max(power_of(talk[0]), 1e-30));
    for (auto& ch : talk)
        for (float& v : ch) v = static_cast<float>(v * g);
    if (noise != Noise::Quiet) {
        const auto& n = noise_at(b, rc, noise, talk[0].size());
        const double target = power_of(talk[0]) / 10.0;
        add_into(talk, n, std::sqrt(target / std::max(power_of(n[0]), 1e-30)));
    }
    const double seconds = static_cast<double>(talk[0].size()) / kFs;
    for (std::size_t c = 0; c < talk.size(); ++c) {
        const std::vector<float> n =
            kit_scene::white_noise(kFs, seconds, seed * 31u + static_cast<std::uint32_t>(c), 0.0005);
        for (std::size_t i = 0; i < talk[c].size() && i < n.size(); ++i) talk[c][i] += n[i];
    }
    return talk;
}

// A talker moving along `azimuth_at` (degrees, of the sample a piece starts at) at elevation `el_deg`: Hann pieces
// of two hops, a hop apart (they sum to 1), each rendered from the talker's place at its centre; scaled as
// speech_in_room scales, no noise added but the capsules' own.
std::vector<std::vector<float>> moving_along(Board b, const RoomCase& rc, const std::vector<float>& speech,
                                             const std::function<double(std::size_t)>& azimuth_at, double el_deg,
                                             double distance_m) {
    const std::vector<room::Capsule> caps = board_capsules(b);
    const std::size_t n = speech.size();
    const auto hop = static_cast<std::size_t>(kFs / 3.0);
    std::vector<std::vector<float>> acc(caps.size(), std::vector<float>(n, 0.0f));
    for (std::size_t start = 0; start < n + hop; start += hop) {
        const long first = static_cast<long>(start) - static_cast<long>(hop);
        std::vector<float> piece(2 * hop, 0.0f);
        for (std::size_t i = 0; i < 2 * hop; ++i) {
            const long at = first + static_cast<long>(i);
            if (at < 0 || at >= static_cast<long>(n)) continue;
            const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / static_cast<double>(2 * hop));
            piece[i] = static_cast<float>(w * speech[static_cast<std::size_t>(at)]);
        }
        const Vec3 u = room::array_direction(azimuth_at(start), el_deg);
        const Vec3 src = room::source_at(rc.where, u, fitted_distance(rc, u, distance_m));
        const room::Responses r = room::impulse_responses(with_length(rc.box), rc.where, caps, src);
        // the piece and its tail (convolve trims to the input's length: pad the piece)
        std::vector<float> padded = piece;
        padded.resize(piece.size() + r.h[0].size(), 0.0f);
        const auto y = room::convolve(padded, r);
        for (std::size_t c = 0; c < caps.size(); ++c)
            for (std::size_t i = 0; i < y[c].size(); ++i) {
                const long at = first + static_cast<long>(i);
                if (at >= 0 && at < static_cast<long>(n)) acc[c][static_cast<std::size_t>(at)] += y[c][i];
            }
    }
    return finish(b, rc, std::move(acc), Noise::Quiet, rc.seed + 202);
}

// How far behind a path (`azimuth_at`, degrees at a time in seconds) the tracker's hops read it: the delay, in
// 0.05 s steps up to 1.5 s, that makes the median azimuth error after `from_s` least.
double best_lag_s(const std::vector<HopTrack>& hops, double from_s, const std::function<double(double)>& azimuth_at) {
    double best = 1e9, lag_s = 0.0;
    for (int d = 0; d <= 30; ++d) {
        const double lag = 0.05 * d;
        std::vector<double> diff;
        for (std::size_t k = 0; k < hops.size(); ++k) {
            const double t = static_cast<double>((k + 1) * kTrackerHop) / kFs;
            if (t < from_s + lag || hops[k].energy <= 0.0) continue;
            diff.push_back(std::fabs(std::atan2(hops[k].u[0], hops[k].u[2]) * 180.0 / kPi - azimuth_at(t - lag)));
        }
        if (diff.empty()) continue;
        const double m = room::median(diff);
        if (m < best - 1e-9) {
            best = m;
            lag_s = lag;
        }
    }
    return lag_s;
}

// The tracker's hops and the reference against a path (`truth`, a direction at a time in seconds) after `from_s`:
// the median of the tracker's errors per hop (90 degrees where it reads nothing) and of the reference's over
// windows of 0.5 s, a quarter of a second apart, each against where the path is at its middle.
FileErrors errors_along(Board b, const std::vector<std::vector<float>>& mics, const std::vector<HopTrack>& hops,
                        const std::function<Vec3(double)>& truth, double from_s) {
    std::vector<double> trk, ref;
    for (std::size_t k = 0; k < hops.size(); ++k) {
        const double t = static_cast<double>((k + 1) * kTrackerHop) / kFs;
        if (t < from_s) continue;
        trk.push_back(hops[k].energy > 0.0 ? room::angle_deg(hops[k].u, truth(t)) : 90.0);
    }
    const std::vector<room::Capsule> caps = board_capsules(b);
    const auto window = static_cast<std::size_t>(0.5 * kFs), step = static_cast<std::size_t>(0.25 * kFs);
    for (auto at = static_cast<std::size_t>(from_s * kFs); at + window <= mics[0].size(); at += step) {
        const Vec3 u = room::srp_phat(mics, caps, at, at + window);
        ref.push_back(room::angle_deg(u, truth((static_cast<double>(at) + 0.5 * static_cast<double>(window)) / kFs)));
    }
    return {room::median(trk), room::median(ref)};
}

}  // namespace

const char* name_of(Noise n) {
    switch (n) {
        case Noise::Babble: return "babble 10 dB";
        case Noise::Fan: return "fan 10 dB";
        default: return "quiet";
    }
}

std::vector<RoomCase> room_family(int rooms, std::uint32_t seed) {
    std::vector<RoomCase> out;
    Draw draw(seed);
    for (int r = 0; r < rooms; ++r) {
        room::Shoebox box;
        box.size_m = {draw.in(5.0, 8.0), draw.in(2.6, 3.4), draw.in(4.0, 7.0)};
        box.rt60_s = 0.3 + 0.5 * (static_cast<double>(r) + draw()) / static_cast<double>(rooms);
        const double height = draw.in(1.1, 1.6);
        for (bool wall : {true, false}) {
            RoomCase rc;
            rc.box = box;
            rc.near_wall = wall;
            rc.seed = seed * 7919u + static_cast<std::uint32_t>(2 * r + (wall ? 0 : 1));
            rc.name = "R" + std::to_string(r + 1) + (wall ? " wall" : " middle");
            rc.where.centre_m = {box.size_m[0] * draw.in(0.4, 0.6), height, wall ? 0.4 : box.size_m[2] * 0.5};
            Draw place(rc.seed);
            place_babble(place, box.size_m, rc.where.centre_m, rc.babble_m);
            rc.fan_m = {place.in(0.5, box.size_m[0] - 0.5), box.size_m[1] - 0.3, place.in(0.5, box.size_m[2] - 0.5)};
            out.push_back(rc);
        }
    }
    return out;
}

double fitted_distance(const RoomCase& rc, const Vec3& u, double wanted) {
    const Vec3 d = to_room(rc.where, u);
    double reach = wanted;
    for (int k = 0; k < 3; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        const double c = rc.where.centre_m[ku], L = rc.box.size_m[ku];
        if (d[ku] > 1e-9) reach = std::min(reach, (L - kWallMargin - c) / d[ku]);
        if (d[ku] < -1e-9) reach = std::min(reach, (c - kWallMargin) / -d[ku]);
    }
    return reach;
}

std::vector<float> family_speech(std::size_t k, double seconds) {
    const auto& voices = test::speech_voices();
    return test::espeak_talk(voices[k % voices.size()], k, seconds, kFs);
}

std::vector<std::vector<float>> speech_in_room(Board b, const RoomCase& rc, const std::vector<float>& speech,
                                               const Talker& t, Noise noise) {
    const std::vector<room::Capsule> caps = board_capsules(b);
    auto talk = render_at(caps, rc, speech, room::source_at(rc.where, t.u, fitted_distance(rc, t.u, t.distance_m)));
    return finish(b, rc, std::move(talk), noise, rc.seed + 101);
}

std::vector<std::vector<float>> moving_in_room(Board b, const RoomCase& rc, const std::vector<float>& speech,
                                               double from_az, double to_az, double distance_m) {
    const std::size_t n = speech.size();
    const auto along = [&](std::size_t start) {
        const double frac = std::clamp(static_cast<double>(start) / static_cast<double>(n), 0.0, 1.0);
        return from_az + (to_az - from_az) * frac;
    };
    return moving_along(b, rc, speech, along, 0.0, distance_m);
}

std::vector<std::vector<float>> stepping_in_room(Board b, const RoomCase& rc, const std::vector<float>& speech,
                                                 double from_az, double to_az, double el_deg, double distance_m,
                                                 double step_s) {
    const std::vector<room::Capsule> caps = board_capsules(b);
    const std::size_t n = speech.size();
    const int places = std::max(2, static_cast<int>(std::lround(static_cast<double>(n) / kFs / step_s)) + 1);
    const double hop = static_cast<double>(n) / static_cast<double>(places - 1);
    std::vector<std::vector<float>> acc(caps.size(), std::vector<float>(n, 0.0f));
    for (int k = 0; k < places; ++k) {
        const double centre = hop * k;
        const auto lo = static_cast<std::size_t>(std::max(0.0, std::floor(centre - hop)));
        const auto hi = static_cast<std::size_t>(std::min(static_cast<double>(n), std::ceil(centre + hop)));
        if (hi <= lo) continue;
        const Vec3 u = room::array_direction(from_az + (to_az - from_az) * k / (places - 1), el_deg);
        const room::Responses r = room::impulse_responses(
            with_length(rc.box), rc.where, caps, room::source_at(rc.where, u, fitted_distance(rc, u, distance_m)));
        // the place's share of the speech and its tail (convolve trims to the input's length: pad it)
        std::vector<float> piece(hi - lo + r.h[0].size(), 0.0f);
        for (std::size_t i = lo; i < hi; ++i)
            piece[i - lo] = static_cast<float>(
                std::clamp(1.0 - std::fabs(static_cast<double>(i) - centre) / hop, 0.0, 1.0) * speech[i]);
        add_into(acc, room::convolve(piece, r), 1.0, lo);
    }
    const double g = 0.05 / std::sqrt(std::max(power_of(acc[0]), 1e-30));
    for (auto& c : acc)
        for (float& v : c) v = static_cast<float>(g * v);
    return acc;
}

std::vector<std::vector<float>> two_in_room(Board b, const RoomCase& rc, const std::vector<float>& speech_a,
                                            const Talker& a, const std::vector<float>& speech_b, const Talker& c) {
    const std::vector<room::Capsule> caps = board_capsules(b);
    auto talk = render_at(caps, rc, speech_a, room::source_at(rc.where, a.u, fitted_distance(rc, a.u, a.distance_m)));
    add_into(talk,
             render_at(caps, rc, speech_b, room::source_at(rc.where, c.u, fitted_distance(rc, c.u, c.distance_m))),
             1.0);
    return finish(b, rc, std::move(talk), Noise::Quiet, rc.seed + 303);
}

FileErrors file_errors(Board b, const std::vector<std::vector<float>>& mics, const Vec3& truth, double from_s) {
    return {tracker_error_deg(b, mics, truth, from_s), reference_error_deg(b, mics, truth, from_s)};
}

FileErrors moving_errors(Board b, const std::vector<std::vector<float>>& mics, double from_az, double to_az,
                         double from_s) {
    const double total = static_cast<double>(mics[0].size()) / kFs;
    const auto truth = [&](double t) { return room::array_direction(from_az + (to_az - from_az) * t / total, 0.0); };
    return errors_along(b, mics, tracker_hops(b, mics), truth, from_s);
}

TurnShares turn_shares(Board b, const std::vector<std::vector<float>>& mics, const Vec3& a, const Vec3& c,
                       double turn_s, double settle_s) {
    const std::vector<HopTrack> hops = tracker_hops(b, mics);
    const std::vector<room::Capsule> caps = board_capsules(b);
    const auto on = [](const Vec3& u, const Vec3& active, const Vec3& other) {
        const double d = room::angle_deg(u, active);
        return d <= 20.0 && d < room::angle_deg(u, other);
    };
    const double total = static_cast<double>(mics[0].size()) / kFs;
    int rows = 0, trk = 0, ref = 0;
    for (int turn = 0; (turn + 1) * turn_s <= total + 1e-9; ++turn) {
        const Vec3& active = turn % 2 == 0 ? a : c;
        const Vec3& other = turn % 2 == 0 ? c : a;
        for (double t = turn * turn_s + settle_s; t <= (turn + 1) * turn_s + 1e-9; t += 0.1) {
            const auto end = static_cast<std::size_t>(std::llround(t * kFs));
            const std::size_t k = end / kTrackerHop;  // hops 0 .. k - 1 have ended
            if (k == 0 || k > hops.size()) continue;
            ++rows;
            if (hops[k - 1].energy > 0.0 && on(hops[k - 1].u, active, other)) ++trk;
            const std::size_t len = static_cast<std::size_t>(0.25 * kFs);
            if (end >= len && on(room::srp_phat(mics, caps, end - len, end), active, other)) ++ref;
        }
    }
    if (rows == 0) return {};
    return {static_cast<double>(trk) / rows, static_cast<double>(ref) / rows};
}

RoomCase own_room(const std::string& name, const Vec3& size_m, double rt60_s, bool near_wall, std::uint32_t seed) {
    RoomCase rc;
    rc.name = name;
    rc.box.size_m = size_m;
    rc.box.rt60_s = rt60_s;
    rc.near_wall = near_wall;
    rc.seed = seed;
    rc.where.centre_m = {0.5 * size_m[0], 1.3, near_wall ? 0.4 : 0.5 * size_m[2]};
    Draw place(seed);
    place_babble(place, size_m, rc.where.centre_m, rc.babble_m);
    rc.fan_m = {place.in(0.5, size_m[0] - 0.5), size_m[1] - 0.3, place.in(0.5, size_m[2] - 0.5)};
    return rc;
}

std::vector<float> german_speech(std::size_t k, double seconds) {
    static const std::vector<std::string> sentences = {
        "Der Zug nach Hamburg hat heute zehn Minuten Verspätung.",
        "Bitte schließen Sie das Fenster, es wird langsam kalt.",
        "Wir treffen uns morgen früh vor dem alten Rathaus.",
        "Die Kinder spielen im Garten hinter dem Haus.",
        "Kannst du mir sagen, wie spät es gerade ist?",
        "Im Sommer fahren wir oft an die Ostsee.",
    };
    return read_aloud("de", 160, sentences, k, 0.25, seconds);
}

std::vector<float> read_aloud(const std::string& voice, int words_per_minute, const std::vector<std::string>& sentences,
                              std::size_t first, double pause_s, double seconds) {
    const test::SpeechVoice v{voice, words_per_minute};
    const auto n = static_cast<std::size_t>(seconds * kFs), pause = static_cast<std::size_t>(pause_s * kFs);
    std::vector<float> out;
    for (std::size_t s = first; out.size() < n; ++s) {
        const std::vector<float> part = test::espeak_speech(v, sentences[s % sentences.size()], kFs);
        out.insert(out.end(), part.begin(), part.end());
        out.insert(out.end(), pause, 0.0f);
    }
    out.resize(n);
    return out;
}

std::vector<float> narrow_band(double seconds, double lo_hz, double hi_hz, std::uint32_t seed, double rms) {
    const auto n = static_cast<std::size_t>(seconds * kFs);
    std::vector<double> acc(n, 0.0);
    Draw draw(seed);
    for (double f = lo_hz; f <= hi_hz + 1e-9; f += 0.25) {
        // a rotating phasor: the sinusoid without a sine per sample
        const double w = 2.0 * kPi * f / kFs, ph = 2.0 * kPi * draw();
        const double cr = std::cos(w), ci = std::sin(w);
        double re = std::cos(ph), im = std::sin(ph);
        for (std::size_t i = 0; i < n; ++i) {
            acc[i] += re;
            const double r = re * cr - im * ci;
            im = re * ci + im * cr;
            re = r;
        }
    }
    double p = 0.0;
    for (double v : acc) p += v * v;
    const double g = rms / std::sqrt(std::max(p / static_cast<double>(std::max<std::size_t>(1, n)), 1e-30));
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<float>(g * acc[i]);
    return out;
}

std::vector<std::vector<float>> Parts::sum() const {
    std::vector<std::vector<float>> out = talker;
    add_into(out, noise, 1.0);
    return out;
}

namespace {

// Scales talker and noise parts as talker_beside says, and adds the sensor noise to the noise's part.
Parts scaled_parts(std::vector<std::vector<float>> talk, std::vector<std::vector<float>> noise, double snr_db,
                   std::uint32_t seed) {
    const double g = 0.05 / std::sqrt(std::max(power_of(talk[0]), 1e-30));
    for (auto& ch : talk)
        for (float& v : ch) v = static_cast<float>(v * g);
    const double target = power_of(talk[0]) * std::pow(10.0, -snr_db / 10.0);
    const double gn = std::sqrt(target / std::max(power_of(noise[0]), 1e-30));
    const double seconds = static_cast<double>(talk[0].size()) / kFs;
    for (std::size_t c = 0; c < noise.size(); ++c) {
        const std::vector<float> n =
            kit_scene::white_noise(kFs, seconds, seed * 31u + static_cast<std::uint32_t>(c), 0.0005);
        for (std::size_t i = 0; i < noise[c].size(); ++i)
            noise[c][i] = static_cast<float>(gn * noise[c][i]) + (i < n.size() ? n[i] : 0.0f);
    }
    return {std::move(talk), std::move(noise)};
}

}  // namespace

std::vector<float> fan_signal(std::size_t n, std::uint32_t seed) {
    std::vector<float> x = kit_scene::pink_noise(kFs, static_cast<double>(n) / kFs + 0.01, seed, 0.05);
    x.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kFs;
        double hum = 0.0;
        for (int k = 1; k <= 4; ++k) hum += 0.04 / k * std::sin(2.0 * kPi * 95.0 * k * t + 0.7 * k);
        x[i] += static_cast<float>(hum);
    }
    return x;
}

const std::vector<std::string>& office_english() {
    static const std::vector<std::string> sentences = {
        "The printer on the second floor is out of paper again.",
        "We moved the meeting to half past three on Thursday.",
        "Could someone open the window at the back of the room.",
    };
    return sentences;
}

const std::vector<std::string>& office_spanish() {
    static const std::vector<std::string> sentences = {
        "Vamos a revisar el presupuesto antes de la comida.",
        "La sala de reuniones esta ocupada toda la tarde.",
        "Manana llegan los nuevos ordenadores para el equipo.",
    };
    return sentences;
}

std::vector<float> whoosh(std::size_t n, std::uint32_t seed) {
    std::vector<float> x = kit_scene::pink_noise(kFs, static_cast<double>(n) / kFs + 0.01, seed, 0.05);
    x.resize(n);
    second_order_section(x, true, 60.0);
    second_order_section(x, false, 8000.0, 0.5412);
    second_order_section(x, false, 8000.0, 1.3066);
    for (std::size_t i = 0; i < n; ++i)
        x[i] *=
            static_cast<float>(std::pow(10.0, std::sin(2.0 * kPi * 0.2 * static_cast<double>(i) / kFs + 0.4) / 20.0));
    return x;
}

std::vector<float> blade_fan(std::size_t n, std::uint32_t seed) {
    std::vector<float> x = fan_signal(n, seed);
    second_order_section(x, true, 60.0);
    return x;
}

Parts talker_beside(const std::vector<room::Capsule>& caps, const RoomCase& rc, const std::vector<float>& speech,
                    const Talker& t, const std::vector<float>& noise, const Talker& source, double snr_db,
                    std::uint32_t seed) {
    auto talk = render_at(caps, rc, speech, room::source_at(rc.where, t.u, fitted_distance(rc, t.u, t.distance_m)));
    auto n = render_at(caps, rc, noise,
                       room::source_at(rc.where, source.u, fitted_distance(rc, source.u, source.distance_m)));
    return scaled_parts(std::move(talk), std::move(n), snr_db, seed);
}

Parts talker_in_babble(const std::vector<room::Capsule>& caps, const RoomCase& rc, const std::vector<float>& speech,
                       const Talker& t, double snr_db, std::uint32_t seed) {
    auto talk = render_at(caps, rc, speech, room::source_at(rc.where, t.u, fitted_distance(rc, t.u, t.distance_m)));
    const std::size_t n = speech.size();
    const double seconds = static_cast<double>(n) / kFs;
    std::vector<std::vector<float>> babble(caps.size(), std::vector<float>(n, 0.0f));
    for (std::size_t k = 0; k < rc.babble_m.size(); ++k) {
        const double place = static_cast<double>(k);
        const std::vector<float> talk_k =
            test::espeak_talk(test::speech_voices()[(k + 1) % test::speech_voices().size()], 3 * k + 5 + rc.seed % 4,
                              seconds + 1.0 + 0.3 * place, kFs);
        const auto entry = static_cast<std::ptrdiff_t>((0.3 * place + 0.2) * kFs);
        const std::vector<float> part(talk_k.begin() + entry, talk_k.begin() + entry + static_cast<std::ptrdiff_t>(n));
        add_into(babble, render_at(caps, rc, part, rc.babble_m[k]), 1.0);
    }
    return scaled_parts(std::move(talk), std::move(babble), snr_db, seed);
}

void add_sensor_noise(std::vector<std::vector<float>>& mics, double seconds, std::uint32_t seed, double db_under) {
    for (std::size_t m = 0; m < mics.size(); ++m) {
        const std::vector<float> hiss = kit_scene::white_noise(kFs, seconds, seed * 31u + static_cast<std::uint32_t>(m),
                                                               0.05 * std::pow(10.0, -db_under / 20.0));
        for (std::size_t i = 0; i < mics[m].size() && i < hiss.size(); ++i) mics[m][i] += hiss[i];
    }
}

Azimuths file_azimuths(Board b, const std::vector<std::vector<float>>& mics, double from_s) {
    const std::vector<HopTrack> hops = tracker_hops(b, mics);
    std::vector<double> az;
    for (std::size_t k = 0; k < hops.size(); ++k)
        if (static_cast<double>(k * kTrackerHop) >= from_s * kFs && hops[k].energy > 0.0)
            az.push_back(std::atan2(hops[k].u[0], hops[k].u[2]) * 180.0 / kPi);
    const std::vector<room::Capsule> caps = board_capsules(b);
    const std::vector<std::vector<float>> used(mics.begin(), mics.begin() + 4);
    const Vec3 r = room::srp_phat(used, caps, static_cast<std::size_t>(from_s * kFs), used[0].size());
    return {az.empty() ? 0.0 : room::median(az), std::atan2(r[0], r[2]) * 180.0 / kPi};
}

Walk walk_errors(Board b, const std::vector<std::vector<float>>& mics, double from_az, double to_az, double from_s) {
    const double total = static_cast<double>(mics[0].size()) / kFs;
    const auto along = [&](double t) { return from_az + (to_az - from_az) * t / total; };
    const std::vector<HopTrack> hops = tracker_hops(b, mics);
    Walk w;
    w.errors = errors_along(
        b, mics, hops, [&](double t) { return room::array_direction(along(t), 0.0); }, from_s);
    w.lag_s = best_lag_s(hops, from_s, along);
    return w;
}

double EasedWalk::azimuth(double t_s) const {
    const double s = std::clamp((t_s - stand_s) / std::max(walk_s, 1e-9), 0.0, 1.0);
    return from_az + (to_az - from_az) * 0.5 * (1.0 - std::cos(kPi * s));
}

std::vector<std::vector<float>> eased_in_room(Board b, const RoomCase& rc, const std::vector<float>& speech,
                                              const EasedWalk& walk, double el_deg, double distance_m) {
    const auto along = [&](std::size_t start) { return walk.azimuth(static_cast<double>(start) / kFs); };
    return moving_along(b, rc, speech, along, el_deg, distance_m);
}

Walk eased_walk_errors(Board b, const std::vector<std::vector<float>>& mics, const EasedWalk& walk, double el_deg,
                       double from_s) {
    const std::vector<HopTrack> hops = tracker_hops(b, mics);
    Walk w;
    w.errors = errors_along(
        b, mics, hops, [&](double t) { return room::array_direction(walk.azimuth(t), el_deg); }, from_s);
    w.lag_s = best_lag_s(hops, from_s, [&](double t) { return walk.azimuth(t); });
    return w;
}

std::vector<float> only_in_turns(std::vector<float> x, double turn_s, bool first) {
    for (std::size_t i = 0; i < x.size(); ++i) {
        const auto turn = static_cast<long>(static_cast<double>(i) / kFs / turn_s);
        if ((turn % 2 == 0) != first) x[i] = 0.0f;
    }
    return x;
}

}  // namespace kvr::kit_room
