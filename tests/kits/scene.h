// Synthetic acoustic scenes for the kit engines' tests: speech-like and noise sources arriving as plane waves
// on ideal capsules (omni, figure-eight, cardioid) at known positions, rendered with exact fractional delays.
// Pure functions of their arguments (seeded, deterministic); no shared state, callable from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kvr::kit_scene {

using Vec3 = std::array<double, 3>;

// RawFigure8 is a pressure-gradient capsule as it leaves the capsule, before any equalisation: the figure-eight
// pattern with its natural low-frequency roll-off, a first-order high-pass at kRawGradientCornerHz (rising 6 dB
// per octave below the corner, flat above, with the phase lead of a first-order section). Figure8 is the
// idealised, already equalised gradient of the kit catalogue.
enum class Directivity { Omni, Figure8, Cardioid, RawFigure8 };
inline constexpr double kRawGradientCornerHz = 2000.0;

// One capsule: a plane wave of amplitude s from unit direction u (array toward the source) gives
// s(t + u.pos / c) times the directivity toward u: 1, u.axis, or (1 + u.axis) / 2 (u.axis, then the roll-off,
// for a raw gradient).
struct Capsule {
    Vec3 pos_m{0.0, 0.0, 0.0};
    Vec3 axis{0.0, 0.0, 1.0};
    Directivity kind = Directivity::Omni;
};

struct Source {
    std::vector<float> signal;  // at the scene rate; samples outside the vector are silence
    Vec3 direction{0.0, 0.0, 1.0};
    double gain = 1.0;
};

// A formant-vowel talker (with breath noise and fricative onsets) gated at syllable rate (about 4 syllables
// a second, pauses between them), RMS
// `rms` over the syllables. `active`, when given, receives one flag per sample: true inside a syllable.
std::vector<float> speech_like(double fs, double seconds, std::uint32_t seed, double rms = 0.1,
                               std::vector<std::uint8_t>* active = nullptr);
// Continuous vowels (no pauses), RMS `rms`: a steady harmonic far-end signal.
std::vector<float> vowel_drone(double fs, double seconds, std::uint32_t seed, double rms = 0.1);
std::vector<float> white_noise(double fs, double seconds, std::uint32_t seed, double rms = 0.1);
std::vector<float> pink_noise(double fs, double seconds, std::uint32_t seed, double rms = 0.1);
std::vector<float> sine(double fs, double seconds, double freq_hz, double amplitude = 0.1);

// A diffuse noise field: `waves` independent noise plane waves (pink, or white when `pink` is false) from
// directions spread evenly over the sphere (a Fibonacci lattice), each at gain 1/sqrt(waves) so that an omni
// capsule receives about `rms`. Hand the sources to render(); on spaced (non-coincident) capsules every wave
// costs a fractional-delay read per sample, so keep `waves` modest there.
std::vector<Source> diffuse_noise(double fs, double seconds, std::uint32_t seed, double rms = 0.1, int waves = 32,
                                  bool pink = true);

// Renders the sources on the capsules: one vector per capsule (planar), `frames` samples each.
std::vector<std::vector<float>> render(const std::vector<Capsule>& capsules, const std::vector<Source>& sources,
                                       double fs, std::size_t frames, double sound_speed = 343.0);

// Reads x at a fractional sample position with a windowed-sinc kernel (zero outside the vector).
double read_fractional(const std::vector<float>& x, double position);

// Directions. Pellavine kit axes (+X right, +Y front, +Z up): azimuth counter-clockwise from the front
// (90 = left), elevation up. DoA array frame (+x right, +y up, +z ahead): azimuth atan2(x, z), elevation up.
Vec3 pellavine_direction(double az_ccw_deg, double el_up_deg);
Vec3 doa_direction(double az_deg, double el_deg);

// Capsule sets of the built-in kits.
std::vector<Capsule> wg_pair(const Vec3& look_axis);  // W, G at the origin
std::vector<Capsule> pellavine_capsules();            // W, X, Y, Z coincident
std::vector<Capsule> orv_capsules();                  // W, X, Y coincident
std::vector<Capsule> vantrel_board();                 // Y1..Y4 cardioids facing +z, 48 x 48 mm
std::vector<Capsule> drasken_board();                 // four omnis, 110 x 42 mm

// Block layouts the kit ABI uses.
std::vector<float> interleave(const std::vector<std::vector<float>>& channels);
std::vector<std::vector<float>> select(const std::vector<std::vector<float>>& channels, const std::vector<int>& idx);
std::vector<float> add(const std::vector<float>& a, const std::vector<float>& b);

// Measurements over [from, to) (clamped to the signal).
double power(const std::vector<float>& x, std::size_t from, std::size_t to);
double power_db(const std::vector<float>& x, std::size_t from, std::size_t to);
// Power over the samples where mask is set (or not set when `where` is false).
double masked_power(const std::vector<float>& x, const std::vector<std::uint8_t>& mask, bool where, std::size_t from,
                    std::size_t to);
// Least-squares gain g of y ~ g * ref over [from, to).
double regress_gain(const std::vector<float>& y, const std::vector<float>& ref, std::size_t from, std::size_t to);

double db(double power_ratio);

}  // namespace kvr::kit_scene
