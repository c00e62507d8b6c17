// A family of rooms with real speech for the camera boards' tracker: shoebox rooms drawn with a fixed seed
// (RT60 0.3 - 0.8 s), each with the array near a wall and in the middle; talkers read by espeak-ng voices
// (support/espeak_speech.h) 1 - 3 m away from directions across the whole front, the sides included; quiet, or
// babble (four other talkers) or a fan (broadband hum and whoosh) 10 dB below the talker; a talker walking 60
// degrees in 10 s and two talkers taking turns. For the tracker's regression test and the accuracy bench.
// Pure functions of their arguments (seeded, deterministic) except for espeak-ng's cached output; thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "room_doa.h"

namespace kvr::kit_room {

// One room and one place of the array in it.
struct RoomCase {
    std::string name;  // e.g. "R2 wall"
    test::room::Shoebox box;
    test::room::Placement where;
    bool near_wall = false;
    std::vector<Vec3> babble_m;  // the babble's talkers, room coordinates
    Vec3 fan_m{0.0, 0.0, 0.0};
    std::uint32_t seed = 0;
};

// `rooms` rooms drawn from `seed` (RT60 spread evenly over 0.3 - 0.8 s in drawing order), each twice: the array
// 0.4 m from a wall looking into the room, then in the middle.
std::vector<RoomCase> room_family(int rooms, std::uint32_t seed);

enum class Noise { Quiet, Babble, Fan };
const char* name_of(Noise n);

// A talker in the room: direction (array frame) and distance, clipped to keep 0.3 m from every wall.
struct Talker {
    Vec3 u{0.0, 0.0, 1.0};
    double distance_m = 2.0;
};
// The distance the talker can have from the array toward u, at most `wanted`, keeping 0.3 m from the walls.
double fitted_distance(const RoomCase& rc, const Vec3& u, double wanted);

// The board's capsule signals for `speech` from `t` in the room, scaled so the talker's power at capsule 0 is
// that of an RMS of 0.05, plus `noise` 10 dB below it (babble and fan made and placed from the room's seed;
// the speech's length), plus a little independent sensor noise.
std::vector<std::vector<float>> speech_in_room(Board b, const RoomCase& rc, const std::vector<float>& speech,
                                               const Talker& t, Noise noise);

// The same for a talker moving along azimuth from `from_az` to `to_az` (elevation 0, distance fitted at every
// step) over the speech's length: rendered in overlapping pieces of 1/3 s, each from where the talker is then.
std::vector<std::vector<float>> moving_in_room(Board b, const RoomCase& rc, const std::vector<float>& speech,
                                               double from_az, double to_az, double distance_m);

// The same walk as a room simulator renders a moving talker: fixed places `step_s` apart along the azimuth from
// `from_az` to `to_az` at elevation `el_deg` (the first at the start, the last at the end), each rendered apart and
// cross-faded into the next (triangles two places wide); the talker scaled as above, no noise added (see
// add_sensor_noise).
std::vector<std::vector<float>> stepping_in_room(Board b, const RoomCase& rc, const std::vector<float>& speech,
                                                 double from_az, double to_az, double el_deg, double distance_m,
                                                 double step_s);

// Two talkers, each signal already silent outside its turns, from a and b; scaled and noised as above.
std::vector<std::vector<float>> two_in_room(Board b, const RoomCase& rc, const std::vector<float>& speech_a,
                                            const Talker& a, const std::vector<float>& speech_b, const Talker& c);

// Speech from the family's voices: voice k (mod the voices) reading from sentence k on, `seconds` long.
std::vector<float> family_speech(std::size_t k, double seconds);

// The errors of the tracker and the reference on one file, degrees: the tracker's median over the hops from
// `from_s` on; the reference over the same samples.
struct FileErrors {
    double tracker = 0.0, reference = 0.0;
};
FileErrors file_errors(Board b, const std::vector<std::vector<float>>& mics, const Vec3& truth, double from_s);

// A moving talker (azimuth from_az to to_az over the file, elevation 0): the tracker's median error over the hops
// from `from_s` on against where the talker is at each hop's end (a hop without a track counts 90), and the
// reference's over windows of 0.5 s every 0.25 s against where the talker is at each window's centre.
FileErrors moving_errors(Board b, const std::vector<std::vector<float>>& mics, double from_az, double to_az,
                         double from_s);

// Two talkers taking turns of `turn_s` (a first): the share of rows (every 0.1 s from `settle_s` into each turn to
// its end) where the tracker's strongest track, and the reference over the 0.25 s before the row, point at the
// active talker (within 20 degrees, and nearer to it than to the other).
struct TurnShares {
    double tracker = 0.0, reference = 0.0;
};
TurnShares turn_shares(Board b, const std::vector<std::vector<float>>& mics, const Vec3& a, const Vec3& c,
                       double turn_s, double settle_s);

// A room set up by hand, as a user's room is: size (width, height, depth), RT60, the array 1.3 m high in the
// middle of the width, 0.4 m from the wall at depth 0 looking into the room or in the room's middle; babble and
// fan placed from `seed` as the family's are.
RoomCase own_room(const std::string& name, const Vec3& size_m, double rt60_s, bool near_wall, std::uint32_t seed);
// The same room's arguments, as a table of cases holds them.
struct OwnRoom {
    const char* name;
    Vec3 size_m;
    double rt60_s;
    bool near_wall;
    std::uint32_t seed;
};
inline RoomCase own_room(const OwnRoom& r) { return own_room(r.name, r.size_m, r.rt60_s, r.near_wall, r.seed); }

// Speech in a second language: espeak-ng's German voice reading German sentences from sentence k on, `seconds`
// long (0.25 s between sentences).
std::vector<float> german_speech(std::size_t k, double seconds);

// `sentences` read by the espeak-ng voice `voice` (e.g. "fr", "en-gb+m5") at `words_per_minute`, from sentence
// `first` on (cycling) with `pause_s` between them until `seconds` are filled, then cut to exactly that length.
std::vector<float> read_aloud(const std::string& voice, int words_per_minute, const std::vector<std::string>& sentences,
                              std::size_t first, double pause_s, double seconds);

// Three short sentences of office talk for read_aloud, in English and in Spanish (written without accents): the
// ones the eased walkers of the speech rooms bench and of the room tests read.
const std::vector<std::string>& office_english();
const std::vector<std::string>& office_spanish();

// A steady narrow band (a fan's or a projector's tone): sinusoids 0.25 Hz apart filling [lo, hi] Hz evenly, of
// random phases drawn from `seed`, `seconds` long, RMS `rms`.
std::vector<float> narrow_band(double seconds, double lo_hz, double hi_hz, std::uint32_t seed, double rms);

// A fan: pink noise (its whoosh) with the blade-pass hum at 95 Hz and three harmonics, steady; `n` samples.
std::vector<float> fan_signal(std::size_t n, std::uint32_t seed);

// A fan without a hum (a projector's or a laptop's whoosh): pink noise from 60 Hz to 8 kHz (a second-order
// high-pass, a fourth-order low-pass) whose level swells by +-1 dB every 5 s; `n` samples. The pink generator's own
// power below 60 Hz would count in its level and reach no tracker.
std::vector<float> whoosh(std::size_t n, std::uint32_t seed);

// A fan's whoosh and blade-pass hum (fan_signal) without the pink generator's power below 60 Hz, as whoosh: that
// power reaches no tracker, and counted in the fan's level it would leave the fan some 20 dB quieter than its row
// says in the bands a tracker reads.
std::vector<float> blade_fan(std::size_t n, std::uint32_t seed);

// A talker and a point noise in the room rendered apart on `caps`: the talker's part scaled to an RMS of 0.05 at
// capsule 0, the noise's `snr_db` under it there; the sensor noise goes with the noise's part.
struct Parts {
    std::vector<std::vector<float>> talker, noise;
    std::vector<std::vector<float>> sum() const;
};
Parts talker_beside(const std::vector<test::room::Capsule>& caps, const RoomCase& rc, const std::vector<float>& speech,
                    const Talker& t, const std::vector<float>& noise, const Talker& source, double snr_db,
                    std::uint32_t seed);
// The same with the room's babble (its four other talkers) as the noise.
Parts talker_in_babble(const std::vector<test::room::Capsule>& caps, const RoomCase& rc,
                       const std::vector<float>& speech, const Talker& t, double snr_db, std::uint32_t seed);

// The capsules' own noise: independent white noise on every microphone, `db_under` a talker at an RMS of 0.05
// (speech_in_room's and talker_beside's level), `seconds` long, each microphone's seed drawn from `seed`.
void add_sensor_noise(std::vector<std::vector<float>>& mics, double seconds, std::uint32_t seed, double db_under);

// Azimuths (degrees, atan2(x, z)) of one file: the tracker's median over the hops from `from_s` on that carry a
// track (0 when none does), the reference's over the same samples.
struct Azimuths {
    double tracker = 0.0, reference = 0.0;
};
Azimuths file_azimuths(Board b, const std::vector<std::vector<float>>& mics, double from_s);

// A moving talker as moving_errors reads it, and how far behind the tracker is: the delay in [0, 1.5] s (steps
// of 0.05 s) at which the talker's path best matches the tracker's azimuths (median absolute difference).
struct Walk {
    FileErrors errors;
    double lag_s = 0.0;
};
Walk walk_errors(Board b, const std::vector<std::vector<float>>& mics, double from_az, double to_az, double from_s);

// A walker who stands, walks and stops: at `from_az` for `stand_s`, then to `to_az` over `walk_s` with a speed
// that eases in and out (a half cosine: fastest in the middle, pi / 2 times the mean), then at `to_az` (degrees,
// at `t_s` seconds into the file).
struct EasedWalk {
    double from_az = 0.0, to_az = 0.0, stand_s = 0.5, walk_s = 7.0;
    double azimuth(double t_s) const;
};
// The board's capsule signals for `speech` read by that walker at elevation `el_deg`, `distance_m` away (fitted at
// every step), rendered as moving_in_room renders its walk; scaled as speech_in_room scales, no noise added but the
// little sensor noise (see add_sensor_noise).
std::vector<std::vector<float>> eased_in_room(Board b, const RoomCase& rc, const std::vector<float>& speech,
                                              const EasedWalk& walk, double el_deg, double distance_m);
// That walk as walk_errors reads a walk: the errors against where the talker is (elevation `el_deg`) and the delay
// in [0, 1.5] s (steps of 0.05 s) at which the path, standing before and after its walk, best matches the tracker's
// azimuths.
Walk eased_walk_errors(Board b, const std::vector<std::vector<float>>& mics, const EasedWalk& walk, double el_deg,
                       double from_s);

// Silences x outside the turns of one talker (turns of `turn_s`, this talker's the even ones when `first`).
std::vector<float> only_in_turns(std::vector<float> x, double turn_s, bool first);

}  // namespace kvr::kit_room
