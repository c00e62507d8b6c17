// The camera boards' tracker and Autosteered Cardioids, and the Pellavine's estimator, run over fixtures of the
// shoebox room (support/room_simulator.h) and of plane waves, with the SRP-PHAT reference beside them: the
// fixtures, the runs and their errors, for the kit engines' tests and the accuracy bench.
// Pure functions of their arguments (seeded, deterministic); callable from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/room_simulator.h"

namespace kvr::kit_room {

using test::room::Vec3;

enum class Board { Halvek, Drasken };
enum class Field { PlaneWave, Room };
enum class Signal { Speech, NoiseBursts };

const char* name_of(Board b);
const char* name_of(Field f);
const char* name_of(Signal s);

// The tracked capsules in the DoA array frame: the Halvek board's Y1..Y4 cardioids facing +z on a 48 mm square,
// the Drasken board's four omnis on 110 x 42 mm.
std::vector<test::room::Capsule> board_capsules(Board b);

// The room of the fixtures: 6 x 3 x 4.5 m, RT60 0.3 s, the array 1 m from a wall looking into the room,
// sources 1.5 m away (direct-to-reverberant ratio about -5 dB on an omni).
test::room::Shoebox fixture_room();
test::room::Placement fixture_placement();
inline constexpr double kSourceDistance = 1.5;
inline constexpr double kFs = 48000.0;

// A source signal: speech-like syllables, or white noise in bursts of the same rhythm.
std::vector<float> source_signal(Signal s, double seconds, std::uint32_t seed, double rms = 0.05);

// Capsule signals for a source from u (the capsules' frame), in the room (the array placed at `where`) or as
// a plane wave, with a little independent sensor noise.
std::vector<std::vector<float>> fixture(const std::vector<test::room::Capsule>& caps, Field field,
                                        const std::vector<float>& signal, const Vec3& u, std::uint32_t seed,
                                        const test::room::Placement& where = fixture_placement(),
                                        double sensor_noise_rms = 0.0005);

// The tracker through its named exports as the host runs it (8-wide feed, mics on rows 1, 3, 5, 7, gain 10,
// the default half-sphere grid, model "mini", gate on): the error of the strongest track over the hops from
// `from_s` on that carry a track, median in degrees; 90 when no hop carries one.
double tracker_error_deg(Board b, const std::vector<std::vector<float>>& mics, const Vec3& truth, double from_s);
// The same run hop by hop: the strongest track's unit direction and energy after each hop (energy 0: none), and
// the centre of the high band's steady-band notch while it is on (Hz; 0 while it is off).
struct HopTrack {
    Vec3 u{0.0, 0.0, 0.0};
    double energy = 0.0;
    double notch_hz = 0.0;
};
std::vector<HopTrack> tracker_hops(Board b, const std::vector<std::vector<float>>& mics);
inline constexpr int kTrackerHop = 128;
// SRP-PHAT (200 Hz - 6 kHz, 2 degree grid, front half-sphere) over the same samples from `from_s` on.
double reference_error_deg(Board b, const std::vector<std::vector<float>>& mics, const Vec3& truth, double from_s);

// Autosteered Cardioids of a camera board on a talker and an interferer rendered apart (each capsule set:
// board capsules, and for the Halvek board its W omnis after them): the mode runs on their sum, and its
// steering, copied block by block, forms the same beam on each part. Returns the output's signal-to-noise ratio
// over the omni's (column 0 of the mode's feed: W1 / mic 1), dB, over the samples from `from_s` on; `steer`
// receives the final steering direction.
double autosteer_gain_db(Board b, const std::vector<std::vector<float>>& talker,
                         const std::vector<std::vector<float>>& noise, double from_s, Vec3* steer = nullptr);
// The same fixtures through the mode's beam held on u (a fixed beam): its SNR gain over the omni, dB.
double fixed_beam_gain_db(Board b, const std::vector<std::vector<float>>& talker,
                          const std::vector<std::vector<float>>& noise, double from_s, const Vec3& u);
// The map refreshes of Autosteered Cardioids on `mics` (its capsules, at kFs) from `from_s` on, and how many of them
// found the steady-band notch on; the mode runs at `rate` (kFs over a whole number: the capsules low-passed and
// taken down to it; other rates: no refreshes).
struct NotchRefreshes {
    int refreshes = 0, on = 0;
    std::vector<float> hz;  // per refresh counted: the notch's centre (0: off)
};
NotchRefreshes autosteer_notch_refreshes(Board b, const std::vector<std::vector<float>>& mics, double from_s,
                                         int rate = static_cast<int>(kFs));
// The capsules the autosteer fixtures render: the board capsules, then (Halvek) one omni beside each cardioid.
std::vector<test::room::Capsule> autosteer_capsules(Board b);

// One second-order section of RBJ's cookbook run over x (at kFs) in place: a high-pass or a low-pass at f0_hz of
// quality q (0.7071: Butterworth; two sections of 0.5412 and 1.3066 make a fourth-order one).
void second_order_section(std::vector<float>& x, bool high, double f0_hz, double q = 0.7071);

// A steady band-limited noise (one-pole-pair band-pass of white noise to [lo, hi] Hz), RMS `rms`.
std::vector<float> band_noise(double seconds, double lo_hz, double hi_hz, std::uint32_t seed, double rms);

// The Pellavine's coincident W, X, Y, Z capsules in the kit's frame (+X right, +Y front, +Z up), and the same
// room place as the boards with that frame (+Y into the room, +Z up).
std::vector<test::room::Capsule> pellavine_capsules();
test::room::Placement pellavine_placement();
// The Pellavine pass's estimator (the Gorvith engine through its named exports: 480-sample chunks, pregains 40
// and 10, 3D) over W, X, Y, Z; the azimuth reading (Pellavine convention) at the end, degrees.
double pellavine_azimuth_deg(const std::vector<std::vector<float>>& wxyz);

// Median and 90th percentile of per-direction errors.
struct Summary {
    double median = 0.0, p90 = 0.0;
};
Summary summarise(const std::vector<double>& errors);

}  // namespace kvr::kit_room
