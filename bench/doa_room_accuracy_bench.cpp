// Direction accuracy of the camera boards' tracker against a textbook SRP-PHAT on the same fixtures: plane
// waves and a 6 x 3 x 4.5 m shoebox room (RT60 0.3 s, sources 1.5 m away), speech-like syllables and noise
// bursts, 37 azimuths from -90 to 90 degrees at elevation 0 and 12 more at elevations of +-25 degrees; median
// and 90th percentile of the per-direction errors, and the sides. Then Autosteered Cardioids against a steady
// 4-8 kHz noise 4.6 dB below the talker, and the Pellavine pass's azimuth offset over 36 directions.
// Plain main printing tables; `--quick` runs every third direction.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "room_doa.h"
#include "scene.h"

using namespace kvr::kit_room;
namespace room = kvr::test::room;

namespace {

struct Direction {
    double az, el;
};

std::vector<Direction> directions(bool quick) {
    std::vector<Direction> d;
    for (int az = -90; az <= 90; az += quick ? 15 : 5) d.push_back({double(az), 0.0});
    for (int az = -75; az <= 75; az += quick ? 50 : 30) {
        d.push_back({double(az), 25.0});
        d.push_back({double(az), -25.0});
    }
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const double seconds = 2.0, from_s = 0.75;
    std::printf("%-8s %-11s %-13s | %8s %8s | %8s %8s | %s\n", "board", "field", "signal", "trk med", "trk p90",
                "ref med", "ref p90", "tracker at -90 / +90 (ref)");
    const bool room_speech_only = std::getenv("KVR_ROOM_SPEECH_ONLY") != nullptr;
    const bool steer_only = std::getenv("KVR_AUTOSTEER_ONLY") != nullptr;
    for (Board b : steer_only ? std::vector<Board>{} : std::vector<Board>{Board::Halvek, Board::Drasken})
        for (Field f : {Field::PlaneWave, Field::Room})
            for (Signal s : {Signal::Speech, Signal::NoiseBursts}) {
                if (room_speech_only && (f != Field::Room || s != Signal::Speech)) continue;
                const std::vector<float> src = source_signal(s, seconds, 51);
                std::vector<double> trk, ref;
                double side_t[2] = {0, 0}, side_r[2] = {0, 0};
                std::uint32_t seed = 1;
                for (const Direction& d : directions(quick)) {
                    const Vec3 u = room::array_direction(d.az, d.el);
                    const auto mics = fixture(board_capsules(b), f, src, u, seed++);
                    const double et = tracker_error_deg(b, mics, u, from_s);
                    const double er = reference_error_deg(b, mics, u, from_s);
                    trk.push_back(et);
                    ref.push_back(er);
                    if (d.el == 0.0 && std::fabs(d.az) == 90.0) {
                        side_t[d.az > 0] = et;
                        side_r[d.az > 0] = er;
                    }
                }
                const Summary st = summarise(trk), sr = summarise(ref);
                std::printf("%-8s %-11s %-13s | %8.1f %8.1f | %8.1f %8.1f | %.1f / %.1f (%.1f / %.1f)\n", name_of(b),
                            name_of(f), name_of(s), st.median, st.p90, sr.median, sr.p90, side_t[0], side_t[1],
                            side_r[0], side_r[1]);
                std::fflush(stdout);
            }

    std::printf(
        "\nAutosteered Cardioids, talker and a steady 4-8 kHz noise 4.6 dB lower, in the room: SNR gain over "
        "the omni (dB) and steering error (deg)\n");
    const struct { double talker_az, noise_az; } scenes[] = {{-30, 40}, {20, -50}, {0, 60}, {45, -20}};
    for (Board b : {Board::Halvek, Board::Drasken}) {
        for (const auto& sc : scenes) {
            const std::vector<float> talk = kvr::kit_scene::speech_like(kFs, 3.0, 71, 0.05);
            const double noise_rms = 0.05 * std::pow(10.0, -4.6 / 20.0);
            const std::vector<float> hiss = band_noise(3.0, 4000.0, 8000.0, 72, noise_rms);
            const Vec3 ut = room::array_direction(sc.talker_az, 0), un = room::array_direction(sc.noise_az, 0);
            const auto t = fixture(autosteer_capsules(b), Field::Room, talk, ut, 5);
            const auto n = fixture(autosteer_capsules(b), Field::Room, hiss, un, 6, fixture_placement(), 0.0);
            Vec3 steer;
            const double gain = autosteer_gain_db(b, t, n, 1.0, &steer);
            std::printf("%-8s talker %+4.0f noise %+4.0f: %+5.1f dB, steering %5.1f deg from the talker\n", name_of(b),
                        sc.talker_az, sc.noise_az, gain, room::angle_deg(steer, ut));
        }
    }

    std::printf(
        "\nPellavine pass (the Gorvith engine, 480-sample chunks), speech: azimuth reading minus truth (deg)\n");
    for (Field f : {Field::PlaneWave, Field::Room}) {
        std::vector<double> offsets;
        for (int az = 0; az < 360; az += quick ? 30 : 10) {
            const Vec3 u = kvr::kit_scene::pellavine_direction(az, 0.0);
            const auto wxyz = fixture(pellavine_capsules(), f, source_signal(Signal::Speech, 2.0, 81), u, 9,
                                      pellavine_placement(), 0.0);
            double e = pellavine_azimuth_deg(wxyz) - az;
            while (e > 180) e -= 360;
            while (e <= -180) e += 360;
            offsets.push_back(e);
        }
        double lo = 1e9, hi = -1e9, sum = 0;
        for (double e : offsets) {
            lo = std::min(lo, e);
            hi = std::max(hi, e);
            sum += e;
        }
        std::printf("%-11s: mean %+.3f, min %+.3f, max %+.3f over %zu directions\n", name_of(f),
                    sum / static_cast<double>(offsets.size()), lo, hi, offsets.size());
    }
    return 0;
}
