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
// Then rooms as users' rooms give them (rooms_of_users below): a steady narrow band of noise or a projector's whine
// beside the talker, the sides in long reverberation, Autosteered Cardioids beside the band and babble, a talker
// walking 90 degrees in 8 s; a few of those rows are held out of any tuning and marked so; then scenes made apart
// from the tuning (held_out_seats: tones of 1.7 and 2.4 kHz, the sides at RT60 0.72 - 0.75 s, autosteer beside the
// tones); then talkers standing still and walking with the capsules' own noise 20 dB under them, as a user's seat
// records them (at_self_noise; the rows above have it about 40 dB under); then talkers beside a fan at their own
// height, 5 and 10 dB under them (beside_a_fan); then a walker who stands, walks eased in and out and stands again
// (eased_walkers).
// Plain main printing tables; `--quick` runs two rooms and every other direction; `--users` only the users' rooms
// (KVR_BENCH_PARTS, e.g. "13", only those of their eight parts); KVR_BENCH_THREADS (default 4) renders the files on
// that many threads; KVR_BENCH_VERBOSE prints each narrow-band file's errors and those at the capsules' own noise.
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
#include "scene.h"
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

// The capsules' signals with the first `cut` samples left out.
std::vector<std::vector<float>> started_at(const std::vector<std::vector<float>>& mics, std::size_t cut) {
    std::vector<std::vector<float>> out;
    for (const auto& m : mics)
        out.emplace_back(m.begin() + static_cast<std::ptrdiff_t>(std::min(cut, m.size())), m.end());
    return out;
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

// A projector's whine: a pure tone at hz with its octave 4 dB under it, each of its own phase (from `phase`, cycles).
std::vector<float> whine(double seconds, double hz, double phase) {
    std::vector<float> x(static_cast<std::size_t>(seconds * kFs));
    const double octave = std::pow(10.0, -4.0 / 20.0), turn = 2.0 * 3.14159265358979;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double ph = turn * hz * static_cast<double>(i) / kFs;
        x[i] = static_cast<float>(
            0.05 * (std::sin(ph + 0.37 * turn * phase) + octave * std::sin(2.0 * ph + 0.61 * turn * phase)));
    }
    return x;
}

// The narrow-band table: per board and band the median and p90 of the errors over a group of files; a row holds
// when the tracker's median is at most the reference's + 2 degrees.
void band_header() {
    std::printf("%-8s %-21s | %7s %7s | %7s %7s | %-8s | %s\n", "board", "band", "trk med", "trk p90", "ref med",
                "ref p90", "", "holds");
}
bool band_row(Board b, const char* band, const std::vector<FileErrors>& files, bool held_out) {
    std::vector<double> trk, ref;
    for (const FileErrors& e : files) {
        trk.push_back(e.tracker);
        ref.push_back(e.reference);
    }
    const Summary t = summarise(trk), f = summarise(ref);
    const bool ok = t.median <= f.median + 2.0;
    std::printf("%-8s %-21s | %7.1f %7.1f | %7.1f %7.1f | %-8s | %s\n", name_of(b), band, t.median, t.p90, f.median,
                f.p90, held_out ? "held out" : "", mark(ok));
    return ok;
}

// The walking talker's table: a row holds when the tracker is within the reference's error + 3 degrees and at most
// 0.4 s behind.
void walk_header() {
    std::printf("%-8s %-10s %5s | %8s %8s | %6s | %s\n", "board", "room", "RT60", "walk trk", "walk ref", "lag",
                "holds");
}
bool walk_row(Board b, const RoomCase& rc, const Walk& w) {
    const bool ok = w.errors.tracker <= w.errors.reference + 3.0 && w.lag_s <= 0.4 + 1e-9;
    std::printf("%-8s %-10s %5.2f | %8.1f %8.1f | %6.2f | %s\n", name_of(b), rc.name.c_str(), rc.box.rt60_s,
                w.errors.tracker, w.errors.reference, w.lag_s, mark(ok));
    return ok;
}

// The sides of one room: files of a talker at -90 or +90, each read by the tracker and the reference. They hold
// when the tracker reads no side on the wrong side of centre and is within the reference's error + 5 degrees on
// every file; the row shows each side's worst file (the tracker's azimuth and error) and the reference's worst.
struct Sides {
    double worst_az[2] = {0, 0}, worst_err[2] = {-1, -1}, ref_err[2] = {0, 0};
    int wrong = 0;
    bool within = true;
    void add(bool plus, const FileErrors& e, const Azimuths& az) {
        const std::size_t side = plus ? 1 : 0;
        wrong += az.tracker * (plus ? 1.0 : -1.0) < 0.0;
        within = within && e.tracker <= e.reference + 5.0;
        if (e.tracker > worst_err[side]) {
            worst_err[side] = e.tracker;
            worst_az[side] = az.tracker;
        }
        ref_err[side] = std::max(ref_err[side], e.reference);
    }
    bool holds() const { return wrong == 0 && within; }
};
// The sides table: with the median and p90 over the room's directions across the front when `front` has them.
void sides_header() {
    std::printf("%-8s %-13s %5s %-8s | %7s %7s | %7s %7s | %-17s %-17s | %-13s | %s\n", "board", "room", "RT60", "",
                "trk med", "trk p90", "ref med", "ref p90", "-90 trk az (err)", "+90 trk az (err)", "side ref",
                "holds");
}
// With `front_bar` the row also holds the front to the family's bar (median at most the reference's, p90 at most
// its + 2).
bool sides_row(Board b, const RoomCase& rc, bool held_out, const std::vector<FileErrors>& front, const Sides& s,
               bool front_bar = false) {
    bool front_ok = true;
    char med[64] = "      -       - |       -       -";
    if (!front.empty()) {
        std::vector<double> trk, ref;
        for (const FileErrors& e : front) {
            trk.push_back(e.tracker);
            ref.push_back(e.reference);
        }
        const Summary t = summarise(trk), f = summarise(ref);
        std::snprintf(med, sizeof med, "%7.1f %7.1f | %7.1f %7.1f", t.median, t.p90, f.median, f.p90);
        front_ok = !front_bar || (t.median <= f.median && t.p90 <= f.p90 + 2.0);
    }
    char s0[32], s1[32], sr[32];
    std::snprintf(s0, sizeof s0, "%+6.1f (%5.1f)", s.worst_az[0], s.worst_err[0]);
    std::snprintf(s1, sizeof s1, "%+6.1f (%5.1f)", s.worst_az[1], s.worst_err[1]);
    std::snprintf(sr, sizeof sr, "%.1f / %.1f", s.ref_err[0], s.ref_err[1]);
    std::printf("%-8s %-13s %5.2f %-8s | %s | %-17s %-17s | %-13s | %s%s\n", name_of(b), rc.name.c_str(), rc.box.rt60_s,
                held_out ? "held out" : "", med, s0, s1, sr, mark(s.holds() && front_ok),
                s.wrong     ? " (wrong side)"
                : !front_ok ? " (front)"
                            : "");
    return s.holds() && front_ok;
}

// Autosteered Cardioids on a talker and a noise rendered apart (autosteer_capsules): the SNR gain over the omni of
// the mode, of its beam held on the talker (u) and, for a point noise, on the noise (un). A row holds when the
// autosteered gain is within 1 dB of the beam held on the talker.
struct Gains {
    double autosteer = 0, on_talker = 0, on_noise = 0;
    bool point_noise = false;
};
Gains steer_gains(Board b, const Parts& p, const Vec3& u, const Vec3* un) {
    Gains g;
    g.autosteer = autosteer_gain_db(b, p.talker, p.noise, 1.0);
    g.on_talker = fixed_beam_gain_db(b, p.talker, p.noise, 1.0, u);
    g.point_noise = un != nullptr;
    if (un) g.on_noise = fixed_beam_gain_db(b, p.talker, p.noise, 1.0, *un);
    return g;
}
void steer_header() {
    std::printf("%-8s %-13s %6s %-8s | %9s %9s %9s | %s\n", "board", "noise", "talker", "", "autosteer", "on talker",
                "on noise", "holds");
}
bool steer_row(Board b, const char* noise, double talker_az, bool held_out, const Gains& g) {
    const bool ok = g.autosteer >= g.on_talker - 1.0;
    char on_noise[16] = "-";
    if (g.point_noise) std::snprintf(on_noise, sizeof on_noise, "%+.1f", g.on_noise);
    std::printf("%-8s %-13s %+6.0f %-8s | %+9.1f %+9.1f %9s | %s\n", name_of(b), noise, talker_az,
                held_out ? "held out" : "", g.autosteer, g.on_talker, on_noise, mark(ok));
    return ok;
}

// Scenes made apart from the tuning, as a user's seat gives them (rooms, voices, tones and places none of the rows
// above use; all held out): a talker beside a steady 1.7 or 2.4 kHz tone (200 Hz wide) as loud as the talker or
// 10 dB under; a talker at -90 or +90 in a room of RT60 0.72 and 0.75 s; Autosteered Cardioids beside the tones.
// Each kind against the bar of its rows above. 4 s of speech. Returns the rows that do not hold.
int held_out_seats() {
    const double seconds = 4.0, from_s = 0.75;
    const RoomCase meeting = own_room("meeting wall", {5.5, 2.9, 7.0}, 0.55, true, 4401);
    const RoomCase office = own_room("office middle", {4.5, 2.6, 5.5}, 0.45, false, 4402);
    const RoomCase side_room = own_room("side wall", {4.2, 2.6, 5.0}, 0.75, true, 4403);
    const RoomCase hall = own_room("hall middle", {7.0, 3.2, 5.5}, 0.72, false, 4404);
    const std::vector<std::string> english = {
        "Could you move the projector a little to the left please.",
        "The quarterly numbers are on the second slide.",
        "I think we should call the supplier again tomorrow.",
        "Let me share my screen so everyone can follow along.",
    };
    const std::vector<std::string> french = {
        "Bonjour a tous, nous allons commencer la reunion.",
        "Pouvez-vous baisser un peu la lumiere au fond de la salle.",
        "Le rapport sera envoye avant la fin de la semaine.",
    };
    const std::vector<std::vector<float>> voices = {read_aloud("en-us+f4", 160, english, 0, 0.2, seconds),
                                                    read_aloud("fr", 165, french, 0, 0.2, seconds),
                                                    read_aloud("en-gb+m5", 175, english, 0, 0.2, seconds),
                                                    german_speech(4, seconds),
                                                    german_speech(3, seconds),
                                                    family_speech(21, seconds),
                                                    family_speech(22, seconds)};
    enum Kind { Tone, Side, Steer };  // Tone: the direction and Autosteered Cardioids; Steer: only the latter
    struct Seat {
        Kind kind;
        const char* name;
        const RoomCase* rc;
        double az, distance_m;
        std::size_t voice;
        double lo, hi, snr_db, noise_az, noise_m;  // the tone and where it is (the sides have none)
    };
    const Seat seats[] = {
        {Tone, "2.4 kHz 0 dB", &meeting, 35, 2.2, 0, 2300, 2500, 0, -25, 1.2},
        {Tone, "1.7 kHz 0 dB", &office, -50, 1.8, 3, 1600, 1800, 0, 20, 2.0},
        {Tone, "2.4 kHz 10 dB", &meeting, 35, 2.2, 0, 2300, 2500, 10, -25, 1.2},
        {Tone, "1.7 kHz 10 dB", &office, -50, 1.8, 3, 1600, 1800, 10, 20, 2.0},
        {Side, "-90", &side_room, -90, 1.2, 1, 0, 0, 0, 0, 0},
        {Side, "+90", &side_room, 90, 1.2, 2, 0, 0, 0, 0, 0},
        {Side, "-90", &hall, -90, 2.0, 5, 0, 0, 0, 0, 0},
        {Side, "+90", &hall, 90, 2.0, 4, 0, 0, 0, 0, 0},
        {Steer, "2.4 kHz 0 dB", &meeting, 40, 2.0, 2, 2300, 2500, 0, -35, 1.3},
        {Steer, "1.7 kHz 0 dB", &office, -10, 1.6, 6, 1600, 1800, 0, 65, 1.4},
    };
    const Board boards[] = {Board::Halvek, Board::Drasken};
    struct SeatJob {
        Board b;
        std::size_t seat;
        FileErrors e;
        Azimuths az;
        Gains g;
    };
    std::vector<SeatJob> jobs;
    for (Board b : boards)
        for (std::size_t k = 0; k < std::size(seats); ++k) jobs.push_back({b, k, {}, {}, {}});
    parallel_for(jobs.size(), [&](std::size_t i) {
        SeatJob& j = jobs[i];
        const Seat& st = seats[j.seat];
        const Vec3 u = room::array_direction(st.az, 0);
        if (st.kind == Side) {
            const auto mics = speech_in_room(j.b, *st.rc, voices[st.voice], {u, st.distance_m}, Noise::Quiet);
            j.e = file_errors(j.b, mics, u, from_s);
            j.az = file_azimuths(j.b, mics, from_s);
            return;
        }
        // The board capsules come first in the autosteer set: the tracker reads those of the same files.
        const Vec3 un = room::array_direction(st.noise_az, 0);
        const Parts p =
            talker_beside(autosteer_capsules(j.b), *st.rc, voices[st.voice], {u, st.distance_m},
                          narrow_band(seconds, st.lo, st.hi, 7001, 0.05), {un, st.noise_m}, st.snr_db, 4501);
        if (st.kind == Tone) {
            std::vector<std::vector<float>> mics = p.sum();
            mics.resize(board_capsules(j.b).size());
            j.e = file_errors(j.b, mics, u, from_s);
        }
        j.g = steer_gains(j.b, p, u, &un);
    });

    int failures = 0;
    std::printf(
        "\nHeld out, beside a steady tone: talker +35 at 2.2 m (room %s, RT60 %.2f; American voice) with 2.4 kHz at "
        "-25 and 1.2 m, or -50 at 1.8 m (room %s, RT60 %.2f; German) with 1.7 kHz at +20 and 2.0 m: the file's error "
        "(degrees)\n",
        meeting.name.c_str(), meeting.box.rt60_s, office.name.c_str(), office.box.rt60_s);
    band_header();
    for (const SeatJob& j : jobs)
        if (seats[j.seat].kind == Tone) failures += !band_row(j.b, seats[j.seat].name, {j.e}, true);
    std::printf(
        "\nHeld out, the sides in long reverberation: %s at 1.2 m (French, British), %s at 2.0 m (a family voice, "
        "German)\n",
        side_room.name.c_str(), hall.name.c_str());
    sides_header();
    for (Board b : boards)
        for (const RoomCase* rc : {&side_room, &hall}) {
            Sides sides;
            for (const SeatJob& j : jobs)
                if (j.b == b && seats[j.seat].kind == Side && seats[j.seat].rc == rc)
                    sides.add(seats[j.seat].az > 0, j.e, j.az);
            failures += !sides_row(b, *rc, true, {}, sides);
        }
    std::printf(
        "\nHeld out, Autosteered Cardioids beside the tones (as above, and talker +40 at 2.0 m with 2.4 kHz at -35 "
        "and 1.3 m, -10 at 1.6 m with 1.7 kHz at +65 and 1.4 m): SNR gain over the omni (dB)\n");
    steer_header();
    for (const SeatJob& j : jobs)
        if (seats[j.seat].kind != Side) failures += !steer_row(j.b, seats[j.seat].name, seats[j.seat].az, true, j.g);
    std::printf("%d of the held-out seats' rows do not hold\n", failures);
    std::fflush(stdout);
    return failures;
}

// Talkers as a user's seat records them, the capsules' own noise 20 dB under the talker's level (speech_in_room's
// files have it about 40 dB under, where a talker's onsets stand clear of it in every band): per board and room,
// talkers standing still across the front (median and p90 against the reference's, as the family's rows) and at
// the sides (as the long reverberation's rows), and a talker walking 90 degrees in 8 s (as the walking rows).
// Returns the rows that do not hold.
int at_self_noise();

int at_self_noise() {
    const double seconds = 3.0, from_s = 0.75, under_db = 20.0;
    const RoomCase rooms[] = {own_room("S wall", {5.0, 2.8, 6.0}, 0.55, true, 4431),
                              own_room("S middle", {6.0, 3.0, 5.0}, 0.80, false, 4432)};
    const std::vector<Direction> front = {{-60, 0}, {-30, 0}, {0, 0}, {20, 0}, {45, 0}, {70, 0}, {-40, 15}};
    const std::vector<std::string> francais = {"Il faut rappeler le fournisseur avant midi.",
                                               "La salle du fond est libre tout l'apres-midi."};
    const std::vector<std::vector<float>> side_talk = {family_speech(13, seconds), german_speech(5, seconds),
                                                       read_aloud("fr", 160, francais, 0, 0.3, seconds),
                                                       family_speech(14, seconds)};
    std::vector<std::vector<float>> front_talk;
    for (std::size_t d = 0; d < front.size(); ++d)
        front_talk.push_back(d % 2 ? german_speech(d, seconds) : family_speech(15 + d, seconds));
    const Board boards[] = {Board::Halvek, Board::Drasken};
    struct Job {
        Board b;
        std::size_t room, dir;  // dir past the front: the sides, two voices each
        FileErrors e;
        Azimuths az;
    };
    std::vector<Job> jobs;
    for (Board b : boards)
        for (std::size_t r = 0; r < std::size(rooms); ++r)
            for (std::size_t d = 0; d < front.size() + 4; ++d) jobs.push_back({b, r, d, {}, {}});
    parallel_for(jobs.size(), [&](std::size_t i) {
        Job& j = jobs[i];
        const bool side = j.dir >= front.size();
        const std::size_t k = j.dir - front.size();
        const Direction d = side ? Direction{k < 2 ? -90.0 : 90.0, 0.0} : front[j.dir];
        const Vec3 u = room::array_direction(d.az, d.el);
        auto mics = speech_in_room(j.b, rooms[j.room], side ? side_talk[k] : front_talk[j.dir],
                                   {u, side ? 1.6 : 1.5 + 0.1 * double(j.dir)}, Noise::Quiet);
        add_sensor_noise(mics, seconds, 4440 + static_cast<std::uint32_t>(i), under_db);
        j.e = file_errors(j.b, mics, u, from_s);
        if (side) j.az = file_azimuths(j.b, mics, from_s);
    });
    int failures = 0;
    std::printf(
        "\nThe capsules' own noise 20 dB under the talker: talkers standing still across the front, 1.5 - 2.1 m "
        "(median and p90 over %zu directions; hold at most the reference's and its + 2), and at the sides, 1.6 m, "
        "two voices each (as the long reverberation's rows)\n",
        front.size());
    sides_header();
    for (Board b : boards)
        for (std::size_t r = 0; r < std::size(rooms); ++r) {
            std::vector<FileErrors> still;
            Sides sides;
            for (const Job& j : jobs) {
                if (j.b != b || j.room != r) continue;
                if (j.dir < front.size())
                    still.push_back(j.e);
                else
                    sides.add(j.dir >= front.size() + 2, j.e, j.az);
            }
            failures += !sides_row(b, rooms[r], false, still, sides, true);
        }
    if (std::getenv("KVR_BENCH_VERBOSE"))
        for (const Job& j : jobs) {
            const bool side = j.dir >= front.size();
            const double az = side ? (j.dir - front.size() < 2 ? -90.0 : 90.0) : front[j.dir].az;
            std::printf("  %-8s %-10s %+4.0f: tracker %5.1f, reference %5.1f\n", name_of(j.b),
                        rooms[j.room].name.c_str(), az, j.e.tracker, j.e.reference);
        }

    struct WalkJob {
        Board b;
        std::size_t room;
        Walk w;
    };
    std::vector<WalkJob> walks;
    for (Board b : boards)
        for (std::size_t r = 0; r < std::size(rooms); ++r) walks.push_back({b, r, {}});
    const double walk_s = 8.0;
    const std::vector<float> walk = family_speech(6, walk_s);
    parallel_for(walks.size(), [&](std::size_t i) {
        WalkJob& j = walks[i];
        auto mics = moving_in_room(j.b, rooms[j.room], walk, 45.0, -45.0, 1.9);
        add_sensor_noise(mics, walk_s, 4460 + static_cast<std::uint32_t>(i), under_db);
        j.w = walk_errors(j.b, mics, 45.0, -45.0, 1.0);
    });
    std::printf(
        "\nThe capsules' own noise 20 dB under the talker: a talker walking from +45 to -45 degrees in 8 s, 1.9 m "
        "away: median error (degrees) and the tracker's lag (s)\n");
    walk_header();
    for (const WalkJob& j : walks) failures += !walk_row(j.b, rooms[j.room], j.w);
    std::printf("%d of the rows at the capsules' own noise do not hold\n", failures);
    std::fflush(stdout);
    return failures;
}

// Talkers beside a fan at their own height, 2 m away, 70 degrees from the talker toward the centre, 10 and 5 dB
// under the talker at the first capsule, in two rooms: a fan's whoosh and blade-pass hum, and a whoosh alone. The
// fan is steady and the talker's syllables rise over it, so a row holds when the tracker's median is within 10
// degrees of the talkers and at most the reference's + 2: the reference, a textbook SRP-PHAT, reads the fan here
// as often as the talker. The tracker reads each file four times, started 0, 32, 64 and 200 samples in (a user's
// recording starts wherever record was pressed, and the tracker observes some hops and not others): the median
// must be within 10 at every start. Returns the rows that do not hold.
int beside_a_fan() {
    const double seconds = 3.0, from_s = 0.75;
    const RoomCase rooms[] = {own_room("F wall", {5.2, 2.8, 4.6}, 0.47, true, 4471),
                              own_room("F middle", {5.8, 2.9, 5.2}, 0.60, false, 4472)};
    const double snrs_db[] = {10.0, 5.0};
    const char* const kinds[] = {"fan", "whoosh"};
    const std::vector<Direction> talkers = {{-75, 0}, {-45, 0}, {-15, 0}, {15, 0}, {45, 0}, {75, 0}, {30, 15}};
    std::vector<std::vector<float>> talk;
    for (std::size_t d = 0; d < talkers.size(); ++d)
        talk.push_back(d % 2 ? german_speech(d + 7, seconds) : family_speech(20 + d, seconds));
    const Board boards[] = {Board::Halvek, Board::Drasken};
    struct Job {
        Board b;
        std::size_t room, kind, snr, dir;
        FileErrors e;
        std::vector<double> later;  // the tracker's error with the file started at each of `starts`
    };
    const std::size_t starts[] = {0, 32, 64, 200};  // samples cut from the file's start
    std::vector<Job> jobs;
    for (Board b : boards)
        for (std::size_t r = 0; r < std::size(rooms); ++r)
            for (std::size_t k = 0; k < std::size(kinds); ++k)
                for (std::size_t n = 0; n < std::size(snrs_db); ++n)
                    for (std::size_t d = 0; d < talkers.size(); ++d) jobs.push_back({b, r, k, n, d, {}, {}});
    parallel_for(jobs.size(), [&](std::size_t i) {
        Job& j = jobs[i];
        const Direction& d = talkers[j.dir];
        const Vec3 u = room::array_direction(d.az, d.el), un = room::array_direction(d.az + (d.az >= 0 ? -70 : 70), 0);
        const auto seed = 4480 + static_cast<std::uint32_t>(i);
        const std::size_t len = talk[j.dir].size();
        const Parts p =
            talker_beside(board_capsules(j.b), rooms[j.room], talk[j.dir], {u, 1.7},
                          j.kind == 0 ? blade_fan(len, seed) : whoosh(len, seed), {un, 2.0}, snrs_db[j.snr], seed);
        const std::vector<std::vector<float>> mics = p.sum();
        j.e = file_errors(j.b, mics, u, from_s);
        // The same file started a little later, as a recording starts wherever record was pressed: the tracker
        // observes some hops and not others, so its reading must not hang on where the file starts.
        j.later.push_back(j.e.tracker);
        for (std::size_t k = 1; k < std::size(starts); ++k)
            j.later.push_back(tracker_error_deg(j.b, started_at(mics, starts[k]), u, from_s));
        if (std::getenv("KVR_BENCH_VERBOSE"))
            std::fprintf(stderr, "%s %s %s %.0f dB %+.0f/%+.0f: trk %.1f (later %.1f %.1f %.1f) ref %.1f\n",
                         name_of(j.b), rooms[j.room].name.c_str(), kinds[j.kind], snrs_db[j.snr], d.az, d.el,
                         j.later[0], j.later[1], j.later[2], j.later[3], j.e.reference);
    });
    std::printf(
        "\nBeside a fan at the talker's height, 2 m away and 70 degrees toward the centre: median and p90 of the "
        "errors over %zu talkers 1.7 m away (degrees; hold: median within 10 and at most the reference's + 2)\n",
        talkers.size());
    std::printf(
        "(later: the tracker on the same files started 32, 64 and 200 samples later; its median over all four "
        "starts, and the lowest and highest of the four starts' medians; a row holds when every start's median is "
        "within 10)\n");
    std::printf("%-8s %-10s %5s %-12s | %7s %7s | %7s %7s | %-19s | %s\n", "board", "room", "RT60", "fan", "trk med",
                "trk p90", "ref med", "ref p90", "later: all  lo - hi", "holds");
    int failures = 0;
    for (Board b : boards)
        for (std::size_t r = 0; r < std::size(rooms); ++r)
            for (std::size_t k = 0; k < std::size(kinds); ++k)
                for (std::size_t n = 0; n < std::size(snrs_db); ++n) {
                    std::vector<double> trk, ref, pooled;
                    std::vector<std::vector<double>> at_start(std::size(starts));
                    for (const Job& j : jobs)
                        if (j.b == b && j.room == r && j.kind == k && j.snr == n) {
                            trk.push_back(j.e.tracker);
                            ref.push_back(j.e.reference);
                            for (std::size_t s = 0; s < std::size(starts); ++s) at_start[s].push_back(j.later[s]);
                            pooled.insert(pooled.end(), j.later.begin(), j.later.end());
                        }
                    const Summary t = summarise(trk), f = summarise(ref), all = summarise(pooled);
                    double lo = 1e9, hi = 0.0;
                    for (const auto& e : at_start) {
                        lo = std::min(lo, summarise(e).median);
                        hi = std::max(hi, summarise(e).median);
                    }
                    const bool ok = hi <= 10.0 && t.median <= f.median + 2.0;
                    failures += !ok;
                    char fan[24];
                    std::snprintf(fan, sizeof fan, "%s %.0f dB", kinds[k], snrs_db[n]);
                    std::printf("%-8s %-10s %5.2f %-12s | %7.1f %7.1f | %7.1f %7.1f | %5.1f  %5.1f - %5.1f | %s\n",
                                name_of(b), rooms[r].name.c_str(), rooms[r].box.rt60_s, fan, t.median, t.p90, f.median,
                                f.p90, all.median, lo, hi, mark(ok));
                }
    std::printf("%d of the rows beside a fan do not hold\n", failures);
    std::fflush(stdout);
    return failures;
}

// A walker who stands, walks and stops, as a user walks across the front: he stands for about half a second,
// walks 60 - 90 degrees in 6 - 8 s with a speed that eases in and out (fastest in the middle, pi / 2 times the
// mean), then stands for about a second; a few degrees off the array's height, 1.3 - 2.6 m away, the capsules' own
// noise 30 - 40 dB under him; to the right and to the left, English and a second language. Against the walking rows'
// bar: within the reference's error + 3 degrees and at most 0.4 s behind (the best-fit delay of the path, standing
// before and after its walk). The row marked "held out" (its own room and voice) was never looked at while the
// tracker's constants were chosen. Returns the rows that do not hold.
int eased_walkers() {
    const double from_s = 0.75;
    const RoomCase lounge = own_room("lounge wall", {4.6, 2.8, 5.2}, 0.45, true, 4471);
    const RoomCase study = own_room("study middle", {5.4, 3.0, 5.6}, 0.35, false, 4472);
    const RoomCase loft = own_room("loft wall", {5.6, 3.3, 4.4}, 0.58, true, 4473);
    const RoomCase parlour = own_room("parlour middle", {5.2, 2.9, 5.4}, 0.50, false, 4474);
    const std::vector<std::string>& english = office_english();
    const std::vector<std::string>& espanol = office_spanish();
    struct Walker {
        const RoomCase* rc;
        EasedWalk walk;
        double tail_s, el_deg, distance_m, under_db;
        int voice;  // 0: English, 1: German, 2: Spanish
        bool held_out;
    };
    const Walker walkers[] = {
        {&lounge, {-40, 35, 0.5, 7.0}, 1.0, 3.0, 1.9, 36, 0, false},
        {&study, {45, -35, 0.45, 6.5}, 1.1, -2.0, 2.4, 33, 1, false},
        {&loft, {30, -50, 0.55, 7.8}, 1.0, 4.0, 1.4, 38, 2, false},
        {&parlour, {-30, 50, 0.5, 7.4}, 1.0, -3.0, 2.6, 35, 1, true},
    };
    const Board boards[] = {Board::Halvek, Board::Drasken};
    std::vector<std::vector<float>> speech;
    for (const Walker& w : walkers) {
        const double seconds = w.walk.stand_s + w.walk.walk_s + w.tail_s;
        const std::size_t k = speech.size();
        speech.push_back(w.voice == 0   ? read_aloud("en-us+m3", 165, english, k, 0.25, seconds)
                         : w.voice == 1 ? german_speech(k + 1, seconds)
                                        : read_aloud("es", 160, espanol, k, 0.25, seconds));
    }
    struct Job {
        Board b;
        std::size_t w;
        Walk walk;
    };
    std::vector<Job> jobs;
    for (Board b : boards)
        for (std::size_t w = 0; w < std::size(walkers); ++w) jobs.push_back({b, w, {}});
    parallel_for(jobs.size(), [&](std::size_t i) {
        Job& j = jobs[i];
        const Walker& w = walkers[j.w];
        auto mics = eased_in_room(j.b, *w.rc, speech[j.w], w.walk, w.el_deg, w.distance_m);
        add_sensor_noise(mics, static_cast<double>(mics[0].size()) / kFs, 4480 + static_cast<std::uint32_t>(i),
                         w.under_db);
        j.walk = eased_walk_errors(j.b, mics, w.walk, w.el_deg, from_s);
    });
    std::printf(
        "\nA walker who stands, walks 70 - 80 degrees eased in and out in 6.5 - 7.8 s and stands again, 1.4 - 2.6 m "
        "away, the capsules' own noise 33 - 38 dB under him: median error (degrees) and the tracker's lag (s)\n");
    std::printf("%-8s %-15s %5s %-14s %-8s | %8s %8s | %6s | %s\n", "board", "room", "RT60", "walk", "", "walk trk",
                "walk ref", "lag", "holds");
    int failures = 0;
    for (const Job& j : jobs) {
        const Walker& w = walkers[j.w];
        const bool ok = j.walk.errors.tracker <= j.walk.errors.reference + 3.0 && j.walk.lag_s <= 0.4 + 1e-9;
        char path[32];
        std::snprintf(path, sizeof path, "%+.0f to %+.0f", w.walk.from_az, w.walk.to_az);
        std::printf("%-8s %-15s %5.2f %-14s %-8s | %8.1f %8.1f | %6.2f | %s\n", name_of(j.b), w.rc->name.c_str(),
                    w.rc->box.rt60_s, path, w.held_out ? "held out" : "", j.walk.errors.tracker,
                    j.walk.errors.reference, j.walk.lag_s, mark(ok));
        failures += !ok;
    }
    return failures;
}

// Rooms as users' rooms give them, set up by hand (none of them is of the family above): a steady narrow band of
// noise (a fan's or a projector's tone, 200 Hz wide) from a point 1.5 m away, as loud as the talker or 10 dB
// under; the sides (+-90) in long reverberation, each read by three voices; Autosteered Cardioids beside the band
// and babble against the beam held on the talker; a talker walking 90 degrees in 8 s. The rows marked "held out"
// (a room of their own, German speech) were never looked at while the tracker's constants were chosen. Returns
// the rows that do not hold.
int rooms_of_users(bool quick) {
    int failures = 0;
    // KVR_BENCH_PARTS (e.g. "13") runs only those of the eight parts below (the fifth: held_out_seats; the sixth:
    // at_self_noise; the seventh: beside_a_fan; the eighth: eased_walkers).
    const char* parts = std::getenv("KVR_BENCH_PARTS");
    const auto part = [&](char k) { return !parts || std::strchr(parts, k) != nullptr; };
    const Board boards[] = {Board::Halvek, Board::Drasken};
    const double seconds = 3.0, from_s = 0.75;
    const RoomCase tone_room = own_room("N wall", {4.0, 3.0, 6.0}, 0.62, true, 901);
    const RoomCase held_room = own_room("H middle", {6.5, 2.8, 5.0}, 0.5, false, 907);

    // 1. Beside a narrow band of noise: talkers across the front at 1.5 m, the band at -45 (talkers at or right of
    // the centre) or +45; bands from 0.5 to 6 kHz, below, at the corner of and inside the tracker's high band; on
    // the Drasken also bands inside the tie band in a room of its own, where the tone fills the tie band too; then a
    // projector's whine (a pure tone of 1.6 - 2 kHz and its octave) from the same place.
    const RoomCase den = own_room("den wall", {4.0, 2.7, 4.8}, 0.50, true, 4421);
    struct Band {
        const char* name;
        double lo, hi, snr_db;
        bool held_out;
        const RoomCase* room = nullptr;  // the tone room's unless set, and then on the Drasken only
        bool whine = false;              // a projector's whine: a pure tone at lo with its octave, not a band
    };
    const Band bands[] = {{"1 kHz 0 dB", 900, 1100, 0, false},
                          {"1 kHz 10 dB", 900, 1100, 10, false},
                          {"2 kHz 0 dB", 1900, 2100, 0, false},
                          {"2 kHz 10 dB", 1900, 2100, 10, false},
                          {"0.5 kHz 0 dB", 400, 600, 0, false},
                          {"4 kHz 0 dB", 3900, 4100, 0, false},
                          {"4 kHz 10 dB", 3900, 4100, 10, false},
                          {"5 kHz 0 dB", 4900, 5100, 0, false},
                          {"6 kHz 0 dB", 5900, 6100, 0, false},
                          {"1.5 kHz 0 dB", 1400, 1600, 0, true},
                          {"3 kHz 0 dB", 2900, 3100, 0, true},
                          {"1.5 kHz 0 dB, den", 1400, 1600, 0, false, &den},
                          {"1.7 kHz 0 dB, den", 1600, 1800, 0, false, &den},
                          {"1.7 kHz 10 dB, den", 1600, 1800, 10, false, &den},
                          {"whine 1.74 kHz 0 dB", 1742, 0, 0, false, nullptr, true},
                          {"whine 1.74 kHz 5 dB", 1742, 0, 5, false, nullptr, true},
                          {"whine 1.74 kHz 10 dB", 1742, 0, 10, false, nullptr, true},
                          {"whine 2 kHz 5 dB", 2010, 0, 5, false, nullptr, true},
                          {"whine 1.6 kHz 5 dB", 1590, 0, 5, true, nullptr, true}};
    const std::vector<Direction> talkers = {{-75, 0}, {-45, 0}, {-15, 0}, {15, 0}, {45, 0}, {75, 0}, {30, 20}};
    struct BandJob {
        Board b;
        std::size_t band, dir;
        FileErrors e;
    };
    std::vector<BandJob> band_jobs;
    if (part('1'))
        for (Board b : boards)
            for (std::size_t n = 0; n < std::size(bands); ++n)
                if (!bands[n].room || b == Board::Drasken)
                    for (std::size_t d = 0; d < talkers.size(); ++d) band_jobs.push_back({b, n, d, {}});
    std::vector<std::vector<float>> speech, held_speech;
    for (std::size_t d = 0; d < talkers.size(); ++d) {
        speech.push_back(family_speech(d + 2, seconds));
        held_speech.push_back(german_speech(d, seconds));
    }
    parallel_for(band_jobs.size(), [&](std::size_t i) {
        BandJob& j = band_jobs[i];
        const Band& bd = bands[j.band];
        const Direction& d = talkers[j.dir];
        const Vec3 u = room::array_direction(d.az, d.el), un = room::array_direction(d.az >= 0 ? -45 : 45, 0);
        const std::vector<float> tone =
            bd.whine ? whine(seconds, bd.lo, static_cast<double>(j.dir))
                     : narrow_band(seconds, bd.lo, bd.hi, 300 + static_cast<std::uint32_t>(j.dir), 0.05);
        const Parts p = talker_beside(board_capsules(j.b),
                                      bd.room       ? *bd.room
                                      : bd.held_out ? held_room
                                                    : tone_room,
                                      bd.held_out ? held_speech[j.dir] : speech[j.dir], {u, 1.5}, tone, {un, 1.5},
                                      bd.snr_db, 41 + static_cast<std::uint32_t>(j.dir));
        j.e = file_errors(j.b, p.sum(), u, from_s);
        if (std::getenv("KVR_BENCH_VERBOSE"))
            std::fprintf(stderr, "%s %s %+.0f/%+.0f: trk %.1f ref %.1f\n", name_of(j.b), bd.name, d.az, d.el,
                         j.e.tracker, j.e.reference);
    });
    if (!band_jobs.empty()) {
        std::printf(
            "\nBeside a narrow band of noise or a whine (a tone and its octave) from 1.5 m (room %s, RT60 %.2f; held "
            "out: %s, RT60 %.2f, German): "
            "median and p90 of the errors over %zu talkers (degrees)\n",
            tone_room.name.c_str(), tone_room.box.rt60_s, held_room.name.c_str(), held_room.box.rt60_s, talkers.size());
        band_header();
        for (Board b : boards)
            for (std::size_t n = 0; n < std::size(bands); ++n) {
                if (bands[n].room && b != Board::Drasken) continue;
                std::vector<FileErrors> files;
                for (const BandJob& j : band_jobs)
                    if (j.b == b && j.band == n) files.push_back(j.e);
                failures += !band_row(b, bands[n].name, files, bands[n].held_out);
            }
    }
    std::fflush(stdout);

    // 2. The sides in long reverberation: 15 directions quiet (as the family's), then each side read by three
    // voices; a small room near its wall and a larger one in its middle at RT60 0.9 and 0.7 s; held out: the wall
    // place at RT60 0.8 s with German speech. Then rooms whose sides are read at 1.6 m by other voices and
    // languages (British English, German and French or Spanish, texts of their own).
    const std::vector<Direction> dirs = directions(quick);
    struct Long {
        RoomCase rc;
        bool german;
        bool others = false;  // the sides read by other_talk
        double side_m = 1.5;
    };
    const Long longs[] = {{own_room("L wall", {5.0, 2.7, 4.0}, 0.8, true, 911), false},
                          {own_room("L middle", {5.0, 2.7, 4.0}, 0.8, false, 912), false},
                          {own_room("L wall", {5.0, 2.7, 4.0}, 0.5, true, 913), false},
                          {own_room("L wall", {5.0, 2.7, 4.0}, 0.8, true, 914), true},
                          {own_room("S wall", {3.6, 2.5, 4.2}, 0.9, true, 915), false},
                          {own_room("W middle", {6.0, 3.0, 4.5}, 0.7, false, 916), false},
                          {own_room("A wall", {4.5, 2.6, 3.6}, 0.8, true, 1201), false, true, 1.6},
                          {own_room("D middle", {5.5, 3.0, 4.2}, 0.9, false, 1208), false, true, 1.6}};
    constexpr std::size_t kVoices = 3;
    struct SideJob {
        Board b;
        std::size_t room, dir, voice;  // dir: an index in dirs, or dirs.size() + side (0: -90, 1: +90)
        FileErrors e;
        Azimuths az;
    };
    std::vector<SideJob> side_jobs;
    if (part('2'))
        for (Board b : boards)
            for (std::size_t r = 0; r < std::size(longs); ++r) {
                for (std::size_t d = 0; d < dirs.size(); ++d) side_jobs.push_back({b, r, d, 0, {}, {}});
                for (std::size_t side = 0; side < 2; ++side)
                    for (std::size_t v = 0; v < kVoices; ++v)
                        side_jobs.push_back({b, r, dirs.size() + side, v, {}, {}});
            }
    std::vector<std::vector<float>> family_talk, side_talk, german_talk;
    for (std::size_t d = 0; d < dirs.size(); ++d) {
        family_talk.push_back(family_speech(d, seconds));
        german_talk.push_back(german_speech(d, seconds));
    }
    for (std::size_t v = 0; v < 2 * kVoices; ++v) side_talk.push_back(family_speech(7 + v, seconds));
    const std::vector<std::string> british = {"The kettle in the kitchen has been boiling for a while now.",
                                              "Please bring the blue folder to the meeting room."};
    const std::vector<std::string> deutsch = {"Heute Abend gibt es frische Suppe mit Brot und Butter.",
                                              "Der Bus hält direkt vor der großen Bibliothek am Markt.",
                                              "Meine Schwester wohnt seit drei Jahren in einer kleinen Stadt.",
                                              "Vergiss bitte nicht, die Blumen auf dem Balkon zu gießen."};
    const std::vector<std::string> francais = {"Le train pour Lyon partira avec un peu de retard ce matin.",
                                               "Nous avons mangé une tarte aux pommes chez ma grand-mère.",
                                               "Pouvez-vous fermer la porte du bureau, s'il vous plaît?"};
    const std::vector<std::string> espanol = {"Mañana vamos a visitar el museo del centro de la ciudad.",
                                              "El perro de mi vecino ladra cada noche a las once."};
    // -90: British, German, French; +90: British, German, Spanish
    const std::vector<float> british_talk = read_aloud("en-gb+f3", 160, british, 0, 0.3, seconds),
                             deutsch_talk = read_aloud("de", 150, deutsch, 0, 0.3, seconds);
    const std::vector<std::vector<float>> other_talk = {
        british_talk, deutsch_talk, read_aloud("fr", 160, francais, 0, 0.3, seconds),
        british_talk, deutsch_talk, read_aloud("es", 160, espanol, 0, 0.3, seconds)};
    parallel_for(side_jobs.size(), [&](std::size_t i) {
        SideJob& j = side_jobs[i];
        const Long& l = longs[j.room];
        const bool side = j.dir >= dirs.size();
        const Direction d = side ? Direction{j.dir == dirs.size() ? -90.0 : 90.0, 0.0} : dirs[j.dir];
        const Vec3 u = room::array_direction(d.az, d.el);
        const std::size_t k = side ? (j.dir - dirs.size()) * kVoices + j.voice : j.dir;
        const std::vector<float>& talk = l.german ? german_talk[k % german_talk.size()]
                                         : side   ? (l.others ? other_talk[k] : side_talk[k])
                                                  : family_talk[k];
        const auto mics = speech_in_room(j.b, l.rc, talk, {u, side ? l.side_m : 1.5}, Noise::Quiet);
        j.e = file_errors(j.b, mics, u, from_s);
        if (side) j.az = file_azimuths(j.b, mics, from_s);
    });
    if (!side_jobs.empty()) {
        std::printf(
            "\nThe sides in long reverberation, talkers 1.5 m away (the sides of A wall and D middle 1.6 m, other "
            "voices): median and p90 over %zu directions; each side by three voices, the tracker's azimuth (worst "
            "error, wrong side of centre counted; degrees)\n",
            dirs.size());
        sides_header();
        for (Board b : boards)
            for (std::size_t r = 0; r < std::size(longs); ++r) {
                std::vector<FileErrors> front;
                Sides sides;
                for (const SideJob& j : side_jobs) {
                    if (j.b != b || j.room != r) continue;
                    if (j.dir < dirs.size())
                        front.push_back(j.e);
                    else
                        sides.add(j.dir > dirs.size(), j.e, j.az);
                }
                failures += !sides_row(b, longs[r].rc, longs[r].german, front, sides);
            }
    }
    std::fflush(stdout);

    // 3. Autosteered Cardioids beside the band and babble: the gain over the omni against the beam held on the
    // talker and on the noise (dB).
    struct Steer {
        const char* name;
        double lo, hi, snr_db;  // lo 0: the room's babble
        bool held_out;
    };
    const Steer steers[] = {{"1 kHz 0 dB", 900, 1100, 0, false},   {"2 kHz 0 dB", 1900, 2100, 0, false},
                            {"1 kHz 10 dB", 900, 1100, 10, false}, {"2 kHz 10 dB", 1900, 2100, 10, false},
                            {"babble 0 dB", 0, 0, 0, false},       {"1.5 kHz 0 dB", 1400, 1600, 0, true},
                            {"babble 0 dB", 0, 0, 0, true}};
    const double steer_az[] = {-60, -20, 20, 60};
    struct SteerJob {
        Board b;
        std::size_t kind, dir;
        Gains g;
    };
    std::vector<SteerJob> steer_jobs;
    if (part('3'))
        for (Board b : boards)
            for (std::size_t k = 0; k < std::size(steers); ++k)
                for (std::size_t d = 0; d < std::size(steer_az); ++d) steer_jobs.push_back({b, k, d, {}});
    const double steer_s = 4.0;
    std::vector<std::vector<float>> steer_talk, steer_held;
    for (std::size_t d = 0; d < std::size(steer_az); ++d) {
        steer_talk.push_back(family_speech(d + 4, steer_s));
        steer_held.push_back(german_speech(d + 2, steer_s));
    }
    parallel_for(steer_jobs.size(), [&](std::size_t i) {
        SteerJob& j = steer_jobs[i];
        const Steer& st = steers[j.kind];
        const RoomCase& rc = st.held_out ? held_room : tone_room;
        const double az = steer_az[j.dir];
        const Vec3 u = room::array_direction(az, 0), un = room::array_direction(az >= 0 ? az - 90 : az + 90, 0);
        const std::vector<float>& talk = st.held_out ? steer_held[j.dir] : steer_talk[j.dir];
        const auto caps = autosteer_capsules(j.b);
        const std::uint32_t seed = 61 + static_cast<std::uint32_t>(j.dir);
        const Parts p = st.lo > 0
                            ? talker_beside(caps, rc, talk, {u, 1.5}, narrow_band(steer_s, st.lo, st.hi, seed, 0.05),
                                            {un, 1.5}, st.snr_db, seed)
                            : talker_in_babble(caps, rc, talk, {u, 1.5}, st.snr_db, seed);
        j.g = steer_gains(j.b, p, u, st.lo > 0 ? &un : nullptr);
    });
    if (!steer_jobs.empty()) {
        std::printf(
            "\nAutosteered Cardioids beside a narrow band 1.5 m away (90 degrees from the talker) or babble, "
            "talker 1.5 m: SNR gain over the omni (dB)\n");
        steer_header();
        for (const SteerJob& j : steer_jobs)
            failures += !steer_row(j.b, steers[j.kind].name, steer_az[j.dir], steers[j.kind].held_out, j.g);
    }
    std::fflush(stdout);

    // The Halvek's Autosteered Cardioids beside tones from 2 to 3 kHz (200 Hz wide) in other rooms, at other
    // places of the talker and the tone, and with other voices: where its beam reads the high band a tone near or
    // inside it holds the map and the level the mode's speech gate reads.
    if (part('3')) {
        const RoomCase k_wall = own_room("K wall", {4.5, 2.7, 5.5}, 0.6, true, 5101);
        const RoomCase t_middle = own_room("T middle", {5.0, 3.0, 6.0}, 0.5, false, 5102);
        const RoomCase b_wall = own_room("B wall", {3.8, 2.6, 4.5}, 0.42, true, 5103);
        const std::vector<std::string> english = {
            "We need the final figures before the board meets on Friday.",
            "Can everybody see the chart on the wall over there.",
            "The new office opens in the spring if the builders finish.",
        };
        const std::vector<std::string> italian = {
            "Buongiorno a tutti, cominciamo la riunione di oggi.",
            "Il progetto sara pronto entro la fine del mese.",
            "Potete sentire bene dal fondo della sala.",
        };
        const std::vector<std::vector<float>> voices = {family_speech(7, steer_s),
                                                        read_aloud("it", 160, italian, 0, 0.2, steer_s),
                                                        read_aloud("en-us+m7", 170, english, 1, 0.25, steer_s)};
        struct ToneSeat {
            const char* name;
            const RoomCase* rc;
            double centre_hz, snr_db, az, distance_m;
            std::size_t voice;
            double noise_az, noise_m;
            std::uint32_t seed;
        };
        const ToneSeat seats[] = {
            {"2.2 kHz 0 dB", &tone_room, 2200, 0, 50, 2.2, 2, -40, 1.0, 4},
            {"2 kHz 0 dB", &k_wall, 2000, 0, -75, 1.7, 0, -5, 1.0, 12},
            {"2.6 kHz 0 dB", &k_wall, 2600, 0, 50, 1.45, 2, -40, 1.0, 16},
            {"2.2 kHz 0 dB", &t_middle, 2200, 0, -75, 2.2, 0, -5, 1.0, 24},
            {"2.6 kHz 10 dB", &t_middle, 2600, 10, 25, 1.7, 1, -45, 1.6, 27},
            {"3 kHz 10 dB", &b_wall, 3000, 10, 25, 2.2, 1, -45, 1.6, 39},
        };
        std::vector<Gains> gains(std::size(seats));
        parallel_for(std::size(seats), [&](std::size_t i) {
            const ToneSeat& st = seats[i];
            const Vec3 u = room::array_direction(st.az, 0), un = room::array_direction(st.noise_az, 0);
            const Parts p =
                talker_beside(autosteer_capsules(Board::Halvek), *st.rc, voices[st.voice], {u, st.distance_m},
                              narrow_band(steer_s, st.centre_hz - 100, st.centre_hz + 100, 300 + st.seed, 0.05),
                              {un, st.noise_m}, st.snr_db, 700 + st.seed);
            gains[i] = steer_gains(Board::Halvek, p, u, &un);
        });
        std::printf(
            "\nAutosteered Cardioids on the Halvek beside a tone of 2 - 3 kHz (rooms %s, %s, %s and %s; family, "
            "Italian and American voices; talker 1.45 - 2.2 m, the tone 1.0 - 1.6 m away at -45 to -5): SNR gain "
            "over the omni (dB)\n",
            tone_room.name.c_str(), k_wall.name.c_str(), t_middle.name.c_str(), b_wall.name.c_str());
        steer_header();
        for (std::size_t i = 0; i < std::size(seats); ++i)
            failures += !steer_row(Board::Halvek, seats[i].name, seats[i].az, false, gains[i]);
    }
    std::fflush(stdout);

    // 4. A talker walking 90 degrees (-45 to +45) in 8 s, 2 m away, in the family's rooms and the band's room.
    std::vector<RoomCase> walk_rooms = room_family(quick ? 1 : 4, kSeed);
    walk_rooms.push_back(tone_room);
    struct WalkJob {
        Board b;
        std::size_t room;
        Walk w;
    };
    std::vector<WalkJob> walk_jobs;
    if (part('4'))
        for (Board b : boards)
            for (std::size_t r = 0; r < walk_rooms.size(); ++r) walk_jobs.push_back({b, r, {}});
    const std::vector<float> walk = family_speech(3, 8.0);
    parallel_for(walk_jobs.size(), [&](std::size_t i) {
        WalkJob& j = walk_jobs[i];
        j.w = walk_errors(j.b, moving_in_room(j.b, walk_rooms[j.room], walk, -45.0, 45.0, 2.0), -45.0, 45.0, 1.0);
    });
    if (!walk_jobs.empty()) {
        std::printf(
            "\nA talker walking 90 degrees in 8 s, 2 m away: median error (degrees) and the tracker's lag (s)\n");
        walk_header();
        for (const WalkJob& j : walk_jobs) failures += !walk_row(j.b, walk_rooms[j.room], j.w);
    }
    std::fflush(stdout);
    if (part('5')) failures += held_out_seats();
    if (part('6')) failures += at_self_noise();
    if (part('7')) failures += beside_a_fan();
    if (part('8')) failures += eased_walkers();
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    if (argc > 1 && std::strcmp(argv[1], "--users") == 0) {
        const int f = rooms_of_users(false);
        std::printf("\n%d rows do not hold\n", f);
        return 0;
    }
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
    failures += rooms_of_users(quick);
    std::printf("\n%d rows do not hold\n", failures);
    return 0;
}
