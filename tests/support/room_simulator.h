#pragma once
// A shoebox room for direction-finding tests, from first principles: the image-source method (rigid
// rectangular room, one frequency-flat reflection coefficient per wall from Sabine's reverberation time), the
// capsules' directivity toward each image's arrival direction (omni 1, figure-eight u.a, cardioid (1 + u.a) / 2,
// as the kit catalogue models them), and each image placed with a windowed-sinc fractional delay. Beside it a
// textbook SRP-PHAT locator (PHAT-weighted cross-spectra summed over frames, a band and a grid over the front
// half-sphere) as the reference the trackers are held to.
// Pure functions of their arguments; deterministic; no shared state, callable from any thread.
#include <array>
#include <cstddef>
#include <complex>
#include <vector>

namespace kvr::test::room {

using Vec3 = std::array<double, 3>;

enum class Pattern { Omni, Figure8, Cardioid };

// A capsule in the array frame: position (metres) and axis (unit; unused for an omni).
struct Capsule {
    Vec3 pos_m{0.0, 0.0, 0.0};
    Vec3 axis{0.0, 0.0, 1.0};
    Pattern pattern = Pattern::Omni;
};

// Directivity of a capsule toward unit direction u (array frame, pointing from the capsule to the sound).
double directivity(const Capsule& c, const Vec3& u);

// The room: walls at 0 and size[k] along each room axis; RT60 by Sabine's formula sets the walls' common
// reflection coefficient. Impulse responses run `length_s` (images farther than c * length_s are left out).
struct Shoebox {
    Vec3 size_m{6.0, 3.0, 4.5};
    double rt60_s = 0.3;
    double fs = 48000.0;
    double sound_speed = 343.0;
    double length_s = 0.25;
};

// Where the array is: its centre in room coordinates and its frame's axes (+x, +y, +z) as room vectors.
struct Placement {
    Vec3 centre_m{3.0, 1.5, 1.0};
    Vec3 ex{1.0, 0.0, 0.0};
    Vec3 ey{0.0, 1.0, 0.0};
    Vec3 ez{0.0, 0.0, 1.0};
};

// The walls' pressure reflection coefficient for the room's RT60 (Sabine: alpha = 0.161 V / (S RT60)).
double reflection_coefficient(const Shoebox& room);

// The source `distance_m` from the array centre toward unit direction u of the array frame, in room coordinates.
Vec3 source_at(const Placement& where, const Vec3& u, double distance_m);

// Impulse responses from a point source (room coordinates) to each capsule; the direct sound of the closest
// capsule arrives at sample `lead` (so fractional-delay kernels fit), amplitude 1 / distance.
struct Responses {
    std::vector<std::vector<float>> h;  // one per capsule
    int lead = 0;
};
Responses impulse_responses(const Shoebox& room, const Placement& where, const std::vector<Capsule>& capsules,
                            const Vec3& source_m, int lead = 32);

// Free field: the same source as a plane wave from u (array frame), the same lead and fractional-delay kernel.
Responses plane_wave_responses(const std::vector<Capsule>& capsules, const Vec3& u, double fs, double sound_speed,
                               int lead = 32);

// Energy of the first `direct_ms` after the direct sound against the rest, dB.
double direct_to_reverberant_db(const std::vector<float>& h, int lead, double fs, double direct_ms = 2.5);

// x convolved with each response (FFT), trimmed to x's length and advanced by `lead` (so the direct sound is
// aligned with x).
std::vector<std::vector<float>> convolve(const std::vector<float>& x, const Responses& r);

// Textbook SRP-PHAT over a front half-sphere grid (z >= 0) of `grid_deg` steps in azimuth atan2(x, z) and
// elevation asin(y): Hann frames of `frame` samples, hop frame / 2, per frame and pair the cross-spectrum
// divided by its magnitude, summed over frames in [from, to) and over the bins of [f_lo, f_hi]; the best grid
// direction (unit, array frame).
struct SrpPhatOptions {
    double fs = 48000.0;
    double sound_speed = 343.0;
    double f_lo_hz = 200.0;
    double f_hi_hz = 6000.0;
    double grid_deg = 2.0;
    int frame = 1024;
};
Vec3 srp_phat(const std::vector<std::vector<float>>& mics, const std::vector<Capsule>& capsules, std::size_t from,
              std::size_t to, const SrpPhatOptions& options = {});

// Angle between two directions, degrees.
double angle_deg(const Vec3& a, const Vec3& b);
// Unit direction of the array frame (+x right, +y up, +z ahead) for azimuth atan2(x, z) and elevation asin(y).
Vec3 array_direction(double az_deg, double el_deg);

// Median and 90th percentile (nearest rank) of a set of values.
double median(std::vector<double> v);
double percentile90(std::vector<double> v);

// In-place radix-2 FFT of a (its size a power of two); `inverse` turns the exponent's sign, without scaling.
void fft(std::vector<std::complex<double>>& a, bool inverse);

}  // namespace kvr::test::room
