// Direction accuracy of the camera boards' tracker with real speech (espeak-ng voices) over a family of shoebox
// rooms drawn with a fixed seed (RT60 0.3 - 0.8 s, the array near a wall and in the middle, talkers 1 - 3 m away),
// quiet and with babble or a fan 10 dB below the talker, against a textbook SRP-PHAT (200 Hz - 6 kHz) on the same
// files: per board, room and condition the median and 90th percentile of the per-direction errors over 15
// directions across the front (azimuths -90 to 90 in 15 degree steps at elevation 0, two more at +-20), and
// the sides (+-90, 0). Then a talker walking 60 degrees in 10 s, two talkers taking turns at +-45 degrees, and
// plane waves of speech (elevations 0 and +-40). Each row says whether it holds the tracker to the reference:
// median at most the reference's, 90th percentile at most the reference's + 2 degrees, the sides' mean error at
// most the reference's; the moving talker within 3 degrees of the reference's error; the active talker in at least
// 90 % of the turn-taking rows; plane waves within 8 degrees.
// Plain main printing tables; `--quick` runs two rooms and every other direction; KVR_BENCH_THREADS (default 4)
// renders the files on that many threads.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "room_doa.h"
#include "speech_rooms.h"

using namespace kvr::kit_room;
namespace room = kvr::test::room;

namespace {

constexpr std::uint32_t kSeed = 20261229;

struct Direction {
    double az, el;
};

std::vector<Direction> directions(bool quick) {
    std::vector<Direction> d;
    for (int az = -90; az <= 90; az += quick ? 30 : 15) d.push_back({double(az), 0.0});
    d.push_back({-60.0, 20.0});
    d.push_back({45.0, -20.0});
    return d;
}

void parallel_for(std::size_t n, const std::function<void(std::size_t)>& body) {
    const char* env = std::getenv("KVR_BENCH_THREADS");
    const int threads = std::max(1, env ? std::atoi(env) : 4);
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (std::size_t i = next++; i < n; i = next++) body(i);
        });
    for (auto& t : pool) t.join();
}

const char* mark(bool ok) { return ok ? "ok" : "FAIL"; }

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const std::vector<RoomCase> rooms = room_family(quick ? 1 : 4, kSeed);
    const std::vector<Direction> dirs = directions(quick);
    const Board boards[] = {Board::Halvek, Board::Drasken};
    const Noise noises[] = {Noise::Quiet, Noise::Babble, Noise::Fan};
    const double seconds = 3.0, from_s = 0.75;
    int failures = 0;

    // Every file of the static family: board x room x condition x direction.
    struct Job {
        Board b;
        std::size_t room, noise, dir;
        FileErrors e;
    };
    std::vector<Job> jobs;
    for (Board b : boards)
        for (std::size_t r = 0; r < rooms.size(); ++r)
            for (std::size_t n = 0; n < 3; ++n)
                for (std::size_t d = 0; d < dirs.size(); ++d) jobs.push_back({b, r, n, d, {}});
    // Speech first, on one thread (espeak-ng runs as a child process).
    std::vector<std::vector<float>> speech;
    for (std::size_t d = 0; d < dirs.size(); ++d) speech.push_back(family_speech(d, seconds));
    for (const RoomCase& rc : rooms)
        for (Board b : boards) (void)speech_in_room(b, rc, speech[0], {}, Noise::Babble);  // the babble, cached
    parallel_for(jobs.size(), [&](std::size_t i) {
        Job& j = jobs[i];
        const RoomCase& rc = rooms[j.room];
        const Vec3 u = room::array_direction(dirs[j.dir].az, dirs[j.dir].el);
        const double dist = 1.0 + 2.0 * std::fmod(0.618034 * static_cast<double>(j.dir + 3 * j.room + 1), 1.0);
        const auto mics = speech_in_room(j.b, rc, speech[(j.dir + j.room) % speech.size()], {u, dist}, noises[j.noise]);
        j.e = file_errors(j.b, mics, u, from_s);
    });

    std::printf(
        "Speech (espeak-ng voices) in %zu rooms x 2 places, %zu directions each: tracker against SRP-PHAT "
        "200 Hz - 6 kHz (degrees)\n",
        rooms.size() / 2, dirs.size());
    std::printf("%-8s %-10s %5s %-13s | %7s %7s | %7s %7s | %-13s %-13s | %s\n", "board", "room", "RT60", "condition",
                "trk med", "trk p90", "ref med", "ref p90", "sides trk", "sides ref", "holds");
    for (Board b : boards)
        for (std::size_t r = 0; r < rooms.size(); ++r)
            for (std::size_t n = 0; n < 3; ++n) {
                std::vector<double> trk, ref;
                double st[2] = {0, 0}, sr[2] = {0, 0};
                for (const Job& j : jobs) {
                    if (j.b != b || j.room != r || j.noise != n) continue;
                    trk.push_back(j.e.tracker);
                    ref.push_back(j.e.reference);
                    const Direction& d = dirs[j.dir];
                    if (d.el == 0.0 && std::fabs(d.az) == 90.0) {
                        st[d.az > 0] = j.e.tracker;
                        sr[d.az > 0] = j.e.reference;
                    }
                }
                const Summary t = summarise(trk), f = summarise(ref);
                const bool ok = t.median <= f.median && t.p90 <= f.p90 + 2.0 && st[0] + st[1] <= sr[0] + sr[1];
                failures += !ok;
                char sides_t[32], sides_r[32];
                std::snprintf(sides_t, sizeof sides_t, "%.1f / %.1f", st[0], st[1]);
                std::snprintf(sides_r, sizeof sides_r, "%.1f / %.1f", sr[0], sr[1]);
                std::printf("%-8s %-10s %5.2f %-13s | %7.1f %7.1f | %7.1f %7.1f | %-13s %-13s | %s\n", name_of(b),
                            rooms[r].name.c_str(), rooms[r].box.rt60_s, name_of(noises[n]), t.median, t.p90, f.median,
                            f.p90, sides_t, sides_r, mark(ok));
            }
    std::fflush(stdout);

    // A talker walking from -30 to +30 degrees in 10 s, and two talkers taking turns of 2 s at -45 and +45.
    struct Motion {
        Board b;
        std::size_t room;
        FileErrors moving;
        TurnShares turns;
    };
    std::vector<Motion> motions;
    for (Board b : boards)
        for (std::size_t r = 0; r < rooms.size(); ++r) motions.push_back({b, r, {}, {}});
    const std::vector<float> walk = family_speech(1, 10.0);
    const std::vector<float> first = only_in_turns(family_speech(1, 10.0), 2.0, true),
                             second = only_in_turns(family_speech(2, 10.0), 2.0, false);
    parallel_for(motions.size(), [&](std::size_t i) {
        Motion& m = motions[i];
        const RoomCase& rc = rooms[m.room];
        m.moving = moving_errors(m.b, moving_in_room(m.b, rc, walk, -30.0, 30.0, 2.0), -30.0, 30.0, 1.0);
        const Vec3 a = room::array_direction(-45, 0), c = room::array_direction(45, 0);
        m.turns = turn_shares(m.b, two_in_room(m.b, rc, first, {a, 1.8}, second, {c, 1.8}), a, c, 2.0, 0.3);
    });
    std::printf(
        "\nA talker walking 60 degrees in 10 s (median error, degrees) and two talkers taking turns of 2 s at "
        "+-45 degrees (rows on the active talker)\n");
    std::printf("%-8s %-10s | %8s %8s | %8s %8s | %s\n", "board", "room", "walk trk", "walk ref", "turn trk",
                "turn ref", "holds");
    for (const Motion& m : motions) {
        const bool ok = m.moving.tracker <= m.moving.reference + 3.0 && m.turns.tracker >= 0.9;
        failures += !ok;
        std::printf("%-8s %-10s | %8.1f %8.1f | %7.1f%% %7.1f%% | %s\n", name_of(m.b), rooms[m.room].name.c_str(),
                    m.moving.tracker, m.moving.reference, 100.0 * m.turns.tracker, 100.0 * m.turns.reference, mark(ok));
    }
    std::fflush(stdout);

    // Plane waves of speech: azimuths -60 .. 60 at elevations 0 and +-40.
    std::printf("\nPlane waves of speech: tracker error (degrees), median and worst per elevation\n");
    for (Board b : boards)
        for (double el : {0.0, 40.0, -40.0}) {
            std::vector<double> e;
            std::uint32_t seed = 11;
            for (double az = -60; az <= 60; az += 30) {
                const Vec3 u = room::array_direction(az, el);
                const auto mics = fixture(board_capsules(b), Field::PlaneWave, family_speech(seed, 2.0), u, seed);
                ++seed;
                e.push_back(tracker_error_deg(b, mics, u, 0.75));
            }
            const double worst = *std::max_element(e.begin(), e.end());
            failures += worst > 8.0;
            std::printf("%-8s elevation %+4.0f: median %5.1f, worst %5.1f | %s\n", name_of(b), el, room::median(e),
                        worst, mark(worst <= 8.0));
        }
    std::printf("\n%d rows do not hold\n", failures);
    return 0;
}
