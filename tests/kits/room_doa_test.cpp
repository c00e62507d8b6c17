// Directions in a reverberant room: the room simulator itself (reverberation, direct-to-reverberant ratio, the
// reference locator), the camera boards' tracker against the SRP-PHAT reference on the same fixtures (median,
// 90th percentile, the sides, plane waves kept; real speech from espeak-ng voices; the Drasken's aliases told
// apart; a talker kept beside a steady narrow band, below and inside the high band, and beside a fan), Autosteered
// Cardioids choosing a talker over a steady hiss and beside a steady narrow band, and the Pellavine pass's azimuth
// without offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "room_doa.h"
#include "scene.h"
#include "speech_rooms.h"
#include "support/espeak_speech.h"

namespace {

using namespace kvr::kit_room;
namespace room = kvr::test::room;

// The bench's D middle room (5.5 x 3 x 4.2 m, RT60 0.9 s), and the German and French texts its side files are read in.
RoomCase d_middle() { return own_room("D middle", {5.5, 3.0, 4.2}, 0.9, false, 1208); }
const std::vector<std::string>& german_text() {
    static const std::vector<std::string> text = {"Heute Abend gibt es frische Suppe mit Brot und Butter.",
                                                  "Der Bus hält direkt vor der großen Bibliothek am Markt.",
                                                  "Meine Schwester wohnt seit drei Jahren in einer kleinen Stadt.",
                                                  "Vergiss bitte nicht, die Blumen auf dem Balkon zu gießen."};
    return text;
}
const std::vector<std::string>& french_text() {
    static const std::vector<std::string> text = {"Le train pour Lyon partira avec un peu de retard ce matin.",
                                                  "Nous avons mangé une tarte aux pommes chez ma grand-mère.",
                                                  "Pouvez-vous fermer la porte du bureau, s'il vous plaît?"};
    return text;
}

// The bench's narrow-band file for the talker's place `dir` in its list: his speech and the seeds follow from it,
// the band comes from 1.5 m at 45 degrees on his other side.
Parts bench_band_file(Board b, const RoomCase& rc, double az, double el, double lo_hz, double hi_hz, double snr_db,
                      std::uint32_t dir) {
    const Vec3 u = room::array_direction(az, el), band_at = room::array_direction(az >= 0 ? -45 : 45, 0);
    return talker_beside(board_capsules(b), rc, family_speech(dir + 2, 3.0), {u, 1.5},
                         narrow_band(3.0, lo_hz, hi_hz, 300 + dir, 0.05), {band_at, 1.5}, snr_db, 41 + dir);
}

// The Drasken tracker's azimuth (on its four capsules) of a talker at (`az`, 0) beside a band 200 Hz wide around
// `centre_hz` at (`band_az`, 0), `under_db` under him.
double drasken_azimuth_beside_band(const RoomCase& rc, const std::vector<float>& talk, double az, double dist,
                                   double centre_hz, double band_az, double band_dist, double under_db,
                                   std::uint32_t band_seed, std::uint32_t mix_seed) {
    const double seconds = static_cast<double>(talk.size()) / kFs;
    const Parts p = talker_beside(autosteer_capsules(Board::Drasken), rc, talk, {room::array_direction(az, 0), dist},
                                  narrow_band(seconds, centre_hz - 100, centre_hz + 100, band_seed, 0.05),
                                  {room::array_direction(band_az, 0), band_dist}, under_db, mix_seed);
    const std::vector<std::vector<float>> all = p.sum(), mics(all.begin(), all.begin() + 4);
    return file_azimuths(Board::Drasken, mics, 0.75).tracker;
}

// The Drasken tracker's error (degrees, on all its capsules) for a talker at (`az`, 0) beside a band 200 Hz wide
// around `centre_hz` at (`band_az`, 0), `under_db` under him.
double drasken_error_beside_band(const RoomCase& rc, const std::vector<float>& talk, double az, double dist,
                                 double centre_hz, double band_az, double band_dist, double under_db,
                                 std::uint32_t band_seed, std::uint32_t mix_seed) {
    const double seconds = static_cast<double>(talk.size()) / kFs;
    const Vec3 u = room::array_direction(az, 0);
    const Parts p = talker_beside(board_capsules(Board::Drasken), rc, talk, {u, dist},
                                  narrow_band(seconds, centre_hz - 100, centre_hz + 100, band_seed, 0.05),
                                  {room::array_direction(band_az, 0), band_dist}, under_db, mix_seed);
    return tracker_error_deg(Board::Drasken, p.sum(), u, 0.75);
}

// A walker from `from_az` to `to_az`, read from his first second on, followed as the walking rows want: at most 0.4 s
// behind him and within 3 degrees of the reference's error.
void expect_walker_followed(Board b, const std::vector<std::vector<float>>& mics, double from_az, double to_az) {
    const Walk w = walk_errors(b, mics, from_az, to_az, 1.0);
    EXPECT_LE(w.lag_s, 0.4 + 1e-9);
    EXPECT_LE(w.errors.tracker, w.errors.reference + 3.0);
}

TEST(RoomSimulator, TheRoomHasItsReverberationAndTheReferenceFindsAPlaneWave) {
    const room::Shoebox box = fixture_room();
    // Sabine: 0.161 V / (S alpha) = RT60
    const double beta = room::reflection_coefficient(box);
    const double alpha = 1.0 - beta * beta;
    EXPECT_NEAR(0.161 * 81.0 / (117.0 * alpha), 0.3, 1e-9);

    const std::vector<room::Capsule> omni = {{{0, 0, 0}, {0, 0, 1}, room::Pattern::Omni}};
    const room::Placement where = fixture_placement();
    const room::Responses r = room::impulse_responses(
        box, where, omni, room::source_at(where, room::array_direction(30, 0), kSourceDistance));
    const double drr = room::direct_to_reverberant_db(r.h[0], r.lead, box.fs);
    EXPECT_GT(drr, -7.0);
    EXPECT_LT(drr, -2.0);
    // The energy decays by about 60 dB per RT60: from 50 to 150 ms after the direct sound, some 20 dB.
    const auto energy = [&](double a_s, double b_s) {
        double e = 0.0;
        for (auto i = static_cast<std::size_t>(r.lead + a_s * box.fs);
             i < static_cast<std::size_t>(r.lead + b_s * box.fs); ++i)
            e += static_cast<double>(r.h[0][i]) * r.h[0][i];
        return e;
    };
    const double decay_db = 10.0 * std::log10(energy(0.05, 0.07) / energy(0.15, 0.17));
    EXPECT_NEAR(decay_db, 20.0, 5.0);

    // A plane wave on the Drasken board: the reference reads it to its grid step.
    const Vec3 u = room::array_direction(-40, 10);
    const auto mics =
        fixture(board_capsules(Board::Drasken), Field::PlaneWave, source_signal(Signal::Speech, 1.0, 3), u, 4);
    EXPECT_LE(room::angle_deg(room::srp_phat(mics, board_capsules(Board::Drasken), 0, mics[0].size()), u), 2.5);
}

// A room of the user's sizes places its babblers inside its walls, 1.5 m or more from the array where the room has
// that much room, and as far as it can in a room too small for it (2.7 m sides hold no point 1.5 m from the middle).
TEST(RoomFixtures, EveryRoomOfTheUsersSizesPlacesItsBabblers) {
    struct Case {
        Vec3 size_m;
        bool near_wall;
        double at_least_m;
    };
    const Case cases[] = {
        {{2.7, 2.7, 2.7}, false, 0.9}, {{2.7, 3.0, 3.1}, false, 0.9}, {{3.0, 2.7, 2.7}, true, 1.5},
        {{5.6, 3.5, 5.6}, false, 1.5}, {{4.5, 2.6, 3.6}, true, 1.5},
    };
    for (const Case& c : cases) {
        for (std::uint32_t seed : {7001u, 7002u, 7003u}) {
            const RoomCase rc = own_room("small", c.size_m, 0.4, c.near_wall, seed);
            ASSERT_EQ(rc.babble_m.size(), 4u);
            for (const Vec3& p : rc.babble_m) {
                for (int a = 0; a < 3; ++a) {
                    EXPECT_GT(p[a], 0.0) << c.size_m[0] << " x " << c.size_m[2] << " seed " << seed;
                    EXPECT_LT(p[a], c.size_m[a]) << c.size_m[0] << " x " << c.size_m[2] << " seed " << seed;
                }
                const double dx = p[0] - rc.where.centre_m[0], dz = p[2] - rc.where.centre_m[2];
                EXPECT_GE(std::sqrt(dx * dx + dz * dz), c.at_least_m) << c.size_m[0] << " x " << c.size_m[2];
            }
        }
    }
}

// Speech in the room from azimuths across the front (elevation 0, and two up and down): the tracker's median is
// no worse than the reference's by more than half its grid's spacing (the default 1000-point grid: about 4.5
// degrees between points, where the reference steps by 2), its 90th percentile at most 30 degrees, and the
// sides read within 15 degrees.
TEST(RoomTracker, CameraBoardsHoldUpInTheRoomAsWellAsTheReference) {
    const std::vector<float> speech = source_signal(Signal::Speech, 2.0, 51);
    const double dirs[][2] = {{-90, 0}, {-60, 0}, {-30, 0}, {0, 0}, {30, 0}, {60, 0}, {90, 0}, {-45, 25}, {45, -25}};
    for (Board b : {Board::Halvek, Board::Drasken}) {
        SCOPED_TRACE(name_of(b));
        std::vector<double> trk, ref;
        std::uint32_t seed = 1;
        for (const auto& d : dirs) {
            const Vec3 u = room::array_direction(d[0], d[1]);
            const auto mics = fixture(board_capsules(b), Field::Room, speech, u, seed++);
            trk.push_back(tracker_error_deg(b, mics, u, 0.75));
            ref.push_back(reference_error_deg(b, mics, u, 0.75));
            if (std::fabs(d[0]) == 90.0) {
                EXPECT_LE(trk.back(), 15.0) << "side " << d[0];
            }
        }
        const Summary st = summarise(trk), sr = summarise(ref);
        EXPECT_LE(st.median, sr.median + 2.25);
        EXPECT_LE(st.p90, 30.0);
    }
}

// Real speech (espeak-ng voices, a female one and a fast one among them) in the first room of the speech family
// (RT60 about 0.36 s, the array near a wall, talkers 1 - 3 m away): across the front and at both sides, the
// tracker's median error is at most the SRP-PHAT reference's on the same files, and so is its error at the sides.
// The whole family, with babble, a fan, a moving talker and turn-taking, is in doa_speech_rooms_bench.
TEST(RoomTrackerSpeech, RealSpeechInARoomReadsAtLeastAsWellAsTheReferenceSidesIncluded) {
    const RoomCase rc = room_family(4, 20261229).front();
    const double azimuths[] = {-90, -45, -15, 30, 60, 90};
    for (Board b : {Board::Halvek, Board::Drasken}) {
        SCOPED_TRACE(name_of(b));
        std::vector<double> trk, ref;
        double sides_trk = 0.0, sides_ref = 0.0;
        for (std::size_t k = 0; k < std::size(azimuths); ++k) {
            const Vec3 u = room::array_direction(azimuths[k], 0.0);
            const auto mics =
                speech_in_room(b, rc, family_speech(k, 3.0), {u, 1.0 + 0.4 * static_cast<double>(k)}, Noise::Quiet);
            const FileErrors e = file_errors(b, mics, u, 0.75);
            SCOPED_TRACE(azimuths[k]);
            trk.push_back(e.tracker);
            ref.push_back(e.reference);
            if (std::fabs(azimuths[k]) == 90.0) {
                sides_trk += e.tracker;
                sides_ref += e.reference;
            }
        }
        EXPECT_LE(summarise(trk).median, summarise(ref).median);
        EXPECT_LE(sides_trk, sides_ref);
    }
}

// The Drasken board's long baselines let its high band's correlation repeat inside the lag range, so a talker's
// aliases stand nearly as high in its map as the talker: files of the speech family (the bench's talkers,
// distances and rooms) where the high band alone settles on an alias 30 to 55 degrees away. The band below it
// tells them apart; in the most reverberant room only where that band's own syllables start (the talker above the
// array, read at an alias when the band is smoothed at the high band's onsets). In the middle of the third room
// the band below leans toward the front itself and the reflections from every side rise with the talker: a talker
// up on the left read 84 to 87 degrees off with babble and a fan while a small lead in that band overrode the high
// band and its correlations moved at rises of three times the recent level.
TEST(RoomTrackerSpeech, TheDraskenTellsATalkerFromItsAliases) {
    const std::vector<RoomCase> rooms = room_family(4, 20261229);
    struct Case {
        std::size_t room;  // in the family: R1 wall, R1 middle, R2 wall, ...
        Noise noise;
        double az, el;
        std::size_t dir;  // the direction's place in the bench's list (speech and distance follow from it)
    };
    const Case cases[] = {
        {6, Noise::Quiet, -30.0, 0.0, 4},     // R4 wall
        {5, Noise::Quiet, 45.0, -20.0, 14},   // R3 middle
        {0, Noise::Babble, -60.0, 20.0, 13},  // R1 wall
        {6, Noise::Quiet, -60.0, 20.0, 13},   // R4 wall
        {5, Noise::Babble, -60.0, 20.0, 13},  // R3 middle
        {5, Noise::Fan, -60.0, 20.0, 13},     // R3 middle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rooms[c.room].name + ", " + name_of(c.noise) + ", azimuth " + std::to_string(c.az));
        const Vec3 u = room::array_direction(c.az, c.el);
        const double dist = 1.0 + 2.0 * std::fmod(0.618034 * static_cast<double>(c.dir + 3 * c.room + 1), 1.0);
        const auto mics = speech_in_room(Board::Drasken, rooms[c.room], family_speech((c.dir + c.room) % 15, 3.0),
                                         {u, dist}, c.noise);
        EXPECT_LE(tracker_error_deg(Board::Drasken, mics, u, 0.75), 10.0);
    }
}

// A talker at the Drasken's side in the middle of a room of the speech family, quiet, with babble and with a fan.
// In the second room (RT60 about 0.43 s) the high band read from 2.5 kHz up repeats its correlation about every 16
// lags on the 110 mm baseline and settles on the alias in front, some 76 degrees off; from its higher corner the side
// reads within the 15 degrees the fixture room's sides do. In the fourth (RT60 about 0.79 s, the array halfway
// between the walls ahead and behind) both walls send the talker back from about 23 degrees in front at the same
// lags some 10 ms later: read 71 degrees off while every onset of a run moved the correlations as much as its first.
TEST(RoomTrackerSpeech, TheDraskenReadsATalkerAtItsSideInTheMiddleOfARoom) {
    const std::vector<RoomCase> rooms = room_family(4, 20261229);
    struct Case {
        std::size_t room;  // in the family: R1 wall, R1 middle, R2 wall, ...
        double az;
        std::size_t dir;  // the direction's place in the bench's list (speech and distance follow from it)
    };
    const Case cases[] = {
        {3, 90.0, 12},  // R2 middle
        {7, -90.0, 0},  // R4 middle
    };
    for (const Case& c : cases) {
        const Vec3 u = room::array_direction(c.az, 0.0);
        const double dist = 1.0 + 2.0 * std::fmod(0.618034 * static_cast<double>(c.dir + 3 * c.room + 1), 1.0);
        for (Noise n : {Noise::Quiet, Noise::Babble, Noise::Fan}) {
            SCOPED_TRACE(rooms[c.room].name + ", " + name_of(n) + ", azimuth " + std::to_string(c.az));
            const auto mics =
                speech_in_room(Board::Drasken, rooms[c.room], family_speech((c.dir + c.room) % 15, 3.0), {u, dist}, n);
            EXPECT_LE(tracker_error_deg(Board::Drasken, mics, u, 0.75), 15.0);
        }
    }
}

// A talker reading aloud in a room: where he stands, his voice, his text and the sentence he reads first.
struct ReadingTalker {
    RoomCase rc;
    double az, distance_m;
    const char* voice;
    int words_per_minute;
    const std::vector<std::string>* text;
    std::size_t first;
};

// The Drasken's capsules for 3 s of his reading (0.3 s between sentences), his distance fitted to the room.
std::vector<std::vector<float>> drasken_hears(const ReadingTalker& t) {
    const Vec3 u = room::array_direction(t.az, 0.0);
    const std::vector<float> talk = read_aloud(t.voice, t.words_per_minute, *t.text, t.first, 0.3, 3.0);
    return speech_in_room(Board::Drasken, t.rc, talk, {u, fitted_distance(t.rc, u, t.distance_m)}, Noise::Quiet);
}

// A talker at the Drasken's side near a wall in long reverberation (RT60 0.8 s), 1.6 m away, a British voice. The
// peak on the other side lies one or two periods of the high band away on the long baselines and one period of the
// tie band away on its diagonal (which aliases above 1.5 kHz at the ends), so both bands read it nearly as high as
// the talker, and the high band's first onsets read it higher: with the choice left to the peaks' standing alone
// these sides read some 50 degrees on the other side of centre. Each on its own side and at least 30 degrees off
// centre.
TEST(RoomTrackerSpeech, TheDraskenReadsATalkerAtItsSideOnItsOwnSideInLongReverberation) {
    const std::vector<std::string> british = {"The kettle in the kitchen has been boiling for a while now.",
                                              "Please bring the blue folder to the meeting room."};
    const RoomCase a_wall = own_room("A wall", {4.5, 2.6, 3.6}, 0.8, true, 1201);
    const ReadingTalker cases[] = {
        {a_wall, -90.0, 1.6, "en-gb+f3", 160, &british, 0},
        {a_wall, 90.0, 1.6, "en-gb+f3", 160, &british, 0},
    };
    for (const ReadingTalker& c : cases) {
        SCOPED_TRACE(c.rc.name + ", azimuth " + std::to_string(c.az) + ", " + c.voice);
        EXPECT_GT(file_azimuths(Board::Drasken, drasken_hears(c), 0.75).tracker * (c.az > 0.0 ? 1.0 : -1.0), 30.0);
    }
}

// A talker at the Drasken's left, 1.6 m away, a French voice, near a wall (RT60 0.8 s) and in the middle of a room
// (0.9 s). Between the refreshes that read him at the side, the peak in front of him (his alias one period of the
// high band away on the long baselines) stands higher in the tie band than his own, which the room's tail pulls
// toward the front, for a few refreshes at a time: read 7 and 55 degrees off centre while the map's ends leaned to
// his side throughout. Each within 30 degrees of him (the reference reads these rooms' sides 26 - 32 off).
TEST(RoomTrackerSpeech, TheDraskenHoldsATalkerAtItsSideBetweenRefreshesThatReadHisAliasInFront) {
    const std::vector<float> talk = read_aloud("fr", 160, french_text(), 0, 0.3, 3.0);
    const RoomCase rooms[] = {own_room("A wall", {4.5, 2.6, 3.6}, 0.8, true, 1201), d_middle()};
    const Vec3 u = room::array_direction(-90.0, 0.0);
    for (const RoomCase& rc : rooms) {
        SCOPED_TRACE(rc.name);
        const auto mics = speech_in_room(Board::Drasken, rc, talk, {u, 1.6}, Noise::Quiet);
        EXPECT_LE(file_azimuths(Board::Drasken, mics, 0.75).tracker, -60.0);
    }
}

// A talker at the Drasken's right, 1.6 m away, a German voice, in the middle of a room (RT60 0.9 s). For a second
// at a time the choice lies on the other side, at the alias 60 degrees off, while the map's ends lean his way by only
// 0.01 - 0.03 and the map peaks at his own end: read 12 degrees off centre. Within 30 degrees of him.
TEST(RoomTrackerSpeech, TheDraskenTurnsToAPeakAtTheEndItsMapLeansToInLongReverberation) {
    const Vec3 u = room::array_direction(90.0, 0.0);
    const auto mics = speech_in_room(Board::Drasken, d_middle(), read_aloud("de", 150, german_text(), 0, 0.3, 3.0),
                                     {u, 1.6}, Noise::Quiet);
    EXPECT_GE(file_azimuths(Board::Drasken, mics, 0.75).tracker, 60.0);
}

// Talkers in front of the Drasken at -15 and +30 degrees in long reverberation (RT60 0.6 - 0.9 s), an Italian, a
// German and a French voice. Once the room's tail fills in, three peaks stand nearly equal, the talker's own near
// the front and his aliases some 60 and 70 degrees off on either side, and the map's ends lean toward an alias as
// often as toward him; his first refreshes read him in front. Holding a short run of side choices at that alias
// read the two at -15 some 60 degrees off and the one at +30 on the other side. The two at -15 within 25 degrees of
// him (the reference reads them 5 and 11 off), the one at +30 within 60, never at his alias across the centre.
TEST(RoomTrackerSpeech, TheDraskenKeepsATalkerInFrontWhoseSideAliasesStandAsHigh) {
    const std::vector<std::string> italiano = {"Domani mattina andiamo al mercato a comprare la frutta.",
                                               "Il treno per Milano parte dal binario quattro.",
                                               "Mia nonna prepara sempre la pasta fatta in casa."};
    const std::vector<std::string> deutsch = {"Im Sommer fahren wir oft mit dem Rad an den See.",
                                              "Das Fenster in der Küche klemmt schon seit Wochen.",
                                              "Kannst du mir bitte das Salz und den Pfeffer geben?"};
    const std::vector<std::string> francais = {"Il fait trop chaud pour travailler dans le jardin aujourd'hui.",
                                               "Les enfants jouent au ballon dans la cour de l'école.",
                                               "J'ai oublié mes clés sur la table de la cuisine."};
    struct Case {
        ReadingTalker t;
        double limit;  // the tracker's median error at most
    };
    const Case cases[] = {
        {{own_room("middle", {4.8075, 2.7669, 4.4618}, 0.9130, false, 3204381344u), -15.0, 1.6370, "it", 160, &italiano,
          0},
         25.0},
        {{own_room("small middle", {3.7237, 2.5705, 3.9098}, 0.6137, false, 1766637064u), -15.0, 1.9977, "de+f2", 150,
          &deutsch, 0},
         25.0},
        {{own_room("wall", {4.4539, 2.6533, 6.2934}, 0.7577, true, 1293718154u), 30.0, 1.3627, "fr+m2", 160, &francais,
          1},
         60.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t.rc.name + ", azimuth " + std::to_string(c.t.az) + ", " + c.t.voice);
        const Vec3 u = room::array_direction(c.t.az, 0.0);
        EXPECT_LE(file_errors(Board::Drasken, drasken_hears(c.t), u, 0.75).tracker, c.limit);
    }
}

// A still talker a little to the left of the Drasken's front and 14 degrees above it, 1.5 m away in the middle of a
// reverberant room (4.7 x 2.9 x 3.9 m, RT60 0.82 s, the capsules' own noise 39 dB under him). A run of his onsets
// mostly starts on a sibilant, whose sound near 7 kHz sets the high band's first onsets; at that wavelength the
// rectangle's lobes repeat about 1.1 apart in the sine of the elevation (the 42 mm side) and 0.45 in the azimuth's
// (the 110 mm side), so one lies under him near the bottom edge, at -60 to -70 degrees, which every pair reads as high
// as him and the first onsets' map often higher. While the tie band's choice read those onsets there at their full
// weight, 12 - 20 % of the hops (with four draws of the capsules' noise) read him under -55 degrees; at most 8 %.
TEST(RoomTrackerSpeech, TheDraskenKeepsATalkerAboveTheHorizonOffTheBottomEdge) {
    const OwnRoom middle{"middle", {4.7333, 2.9218, 3.8965}, 0.8167, false, 14223};
    const Vec3 u = room::array_direction(-4.1671, 13.6249);
    const double seconds = 5.0;
    auto mics = speech_in_room(Board::Drasken, own_room(middle), family_speech(13, seconds), {u, 1.4808}, Noise::Quiet);
    add_sensor_noise(mics, seconds, 16223, 39.1164);
    const std::vector<HopTrack> hops = tracker_hops(Board::Drasken, mics);
    int under = 0, counted = 0;
    for (std::size_t k = 0; k < hops.size(); ++k) {
        if (static_cast<double>(k * kTrackerHop) < 0.75 * kFs) continue;
        ++counted;
        if (hops[k].energy > 0.0 && hops[k].u[1] < -0.82) ++under;  // under -55 degrees
    }
    EXPECT_LE(static_cast<double>(under) / counted, 0.08);
}

// A talker at the Halvek's side, 1.5 m away in `rc`, three voices a side: each read within `within` degrees.
void expect_halvek_sides_within(const RoomCase& rc, double within) {
    for (std::size_t side = 0; side < 2; ++side) {
        const double az = side ? 90.0 : -90.0;
        const Vec3 u = room::array_direction(az, 0.0);
        for (std::size_t v = 0; v < 3; ++v) {
            SCOPED_TRACE("azimuth " + std::to_string(az) + ", voice " + std::to_string(v));
            const auto mics =
                speech_in_room(Board::Halvek, rc, family_speech(7 + 3 * side + v, 3.0), {u, 1.5}, Noise::Quiet);
            EXPECT_LE(tracker_error_deg(Board::Halvek, mics, u, 0.75), within);
        }
    }
}

// A talker at the Halvek's side, 1.5 m away, in the middle of a long room (5 x 2.7 x 4 m, RT60 0.8 s), three voices a
// side. The walls ahead and behind send the talker back from in front some 10 ms after the direct sound, and on the
// 48 mm square the high band reads either side alike: read with every onset of a run counted as its first and the
// top peak from the smoothed map alone, a side read 70 - 75 degrees off, near the front. Each side within the
// reference's worst there (50 degrees) and 5 more, and so on its own side of centre.
TEST(RoomTrackerSpeech, TheHalvekReadsATalkerAtItsSideInTheMiddleOfALongRoom) {
    const RoomCase rc = own_room("L middle", {5.0, 2.7, 4.0}, 0.8, false, 912);
    expect_halvek_sides_within(rc, 55.0);
}

// A talker at the Halvek's side, 1.5 m away, near the wall of a small room (3.6 x 2.5 x 4.2 m, RT60 0.9 s), three
// voices a side. The high band's alias one 4 kHz period away on the other side reads nearly as high as the talker, and
// the tie band's first onsets chose it for a second at a time: one voice read at -90 degrees sat at +50, on the wrong
// side of centre. The map's ends, over a second, and the tie band's ends now lean the talker's way. Each side within
// the reference's worst there (54 degrees) and 5 more, and so on its own side of centre.
TEST(RoomTrackerSpeech, TheHalvekReadsATalkerAtItsSideNearTheWallOfASmallReverberantRoom) {
    const RoomCase rc = own_room("S wall", {3.6, 2.5, 4.2}, 0.9, true, 915);
    expect_halvek_sides_within(rc, 59.0);
}

// A talker at the Halvek's left, 1.6 m away, in the middle of a long room (5.5 x 3 x 4.2 m, RT60 0.9 s), British,
// German and French voices. The alias one 4 kHz period away on the other side reads nearly as high as the talker, the
// smoothed map's ends lean his way by less than 0.01 for a second at a time, and the tie band's first onsets, which
// lean his way by far more then, weigh nothing while its level reads steady: the French voice read at +47 degrees,
// on the wrong side of centre. Each read on his own side, at least 20 degrees off the centre.
TEST(RoomTrackerSpeech, TheHalvekReadsATalkerAtItsSideOnHisOwnSideInTheMiddleOfALongRoom) {
    struct Voice {
        const char* name;
        int words_per_minute;
        std::vector<std::string> text;
    };
    const Voice voices[] = {
        {"en-gb+f3",
         160,
         {"The kettle in the kitchen has been boiling for a while now.",
          "Please bring the blue folder to the meeting room."}},
        {"de", 150, german_text()},
        {"fr", 160, french_text()},
    };
    const RoomCase rc = d_middle();
    const Vec3 u = room::array_direction(-90.0, 0.0);
    for (const Voice& v : voices) {
        SCOPED_TRACE(v.name);
        const auto mics = speech_in_room(Board::Halvek, rc, read_aloud(v.name, v.words_per_minute, v.text, 0, 0.3, 3.0),
                                         {u, 1.6}, Noise::Quiet);
        EXPECT_LE(file_azimuths(Board::Halvek, mics, 0.75).tracker, -20.0);
    }
}

// A German voice at the Halvek's left and at its right, 1.6 m away, in the middle of a long room (5.5 x 3 x 4.2 m,
// RT60 0.9 s). The room's tail pulls his peak toward the front for a second at a time while his own peak at the side
// stands lower: the left read -28 degrees, the right +29. Each reads at least 45 degrees off the centre on his side.
TEST(RoomTrackerSpeech, TheHalvekKeepsATalkerAtItsSideAwayFromTheFrontInTheMiddleOfALongRoom) {
    const RoomCase rc = d_middle();
    const std::vector<float> talk = read_aloud("de", 150, german_text(), 0, 0.3, 3.0);
    for (const double az : {-90.0, 90.0}) {
        SCOPED_TRACE(az);
        const auto mics = speech_in_room(Board::Halvek, rc, talk, {room::array_direction(az, 0.0), 1.6}, Noise::Quiet);
        EXPECT_GE(file_azimuths(Board::Halvek, mics, 0.75).tracker * (az > 0.0 ? 1.0 : -1.0), 45.0);
    }
}

// A talker at the Halvek's side in small rooms of long reverberation (RT60 0.7 - 0.85 s), near a wall and in the
// middle, 1.5 - 2 m away, English and German voices. There the tie band's syllables mostly rise within the last
// one's tail, and a first onset of a run only a little over the recent level reads the room's reverberation as
// often as the talker: counted as fully as a clear one, such onsets turned the band's reading to the other side,
// and the side read 130 - 140 degrees off (on the wrong side of centre) or 75 - 85 off, near the front. Each
// within 40 degrees.
TEST(RoomTrackerSpeech, TheHalvekReadsATalkerAtItsSideInSmallReverberantRooms) {
    struct Case {
        RoomCase rc;
        double az, distance_m;
        std::size_t voice;  // a family voice, or a German one from kGerman on
    };
    constexpr std::size_t kGerman = 100;
    const Case cases[] = {
        {own_room("Y middle", {5.5, 2.8, 4.5}, 0.75, false, 9002), 90.0, 2.0, 10},
        {own_room("Y middle", {5.5, 2.8, 4.5}, 0.75, false, 9002), 90.0, 2.0, 12},
        {own_room("T middle", {4.2, 2.6, 4.0}, 0.85, false, 9006), 90.0, 1.5, 10},
        {own_room("U wall", {4.5, 2.7, 3.8}, 0.7, true, 9005), -90.0, 2.0, kGerman + 2},
        {own_room("X wall", {4.0, 2.6, 5.0}, 0.85, true, 9001), 90.0, 2.0, kGerman + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rc.name + ", azimuth " + std::to_string(c.az) + ", voice " + std::to_string(c.voice));
        const Vec3 u = room::array_direction(c.az, 0.0);
        const std::vector<float> talk =
            c.voice >= kGerman ? german_speech(c.voice - kGerman, 3.0) : family_speech(c.voice, 3.0);
        const auto mics = speech_in_room(Board::Halvek, c.rc, talk, {u, c.distance_m}, Noise::Quiet);
        EXPECT_LE(tracker_error_deg(Board::Halvek, mics, u, 0.75), 40.0);
    }
}

// A talker at the Halvek's side, 1.7 m away, in rooms of RT60 0.85 s, near a wall and in the middle. The high
// band's pairs along the talker read the front about 20 degrees off centre, which the room's tail fills, nearly as
// high as the side, and the tie band's first onsets read the two alike: the side read 70 - 72 degrees off, near the
// front, while the peaks' standing left out how far the pairs' curve around each one's lag follows the talker's
// own curve (the pairs square to the talker, at lag 0). Each within 50 degrees.
TEST(RoomTrackerSpeech, TheHalvekTellsATalkerAtItsSideFromTheFrontTheRoomFills) {
    const RoomCase rooms[] = {
        own_room("P wall", {3.8, 2.6, 4.5}, 0.85, true, 2001),
        own_room("V middle", {4.8, 2.7, 5.2}, 0.85, false, 2006),
    };
    for (const RoomCase& rc : rooms) {
        SCOPED_TRACE(rc.name);
        const Vec3 u = room::array_direction(-90.0, 0.0);
        const auto mics = speech_in_room(Board::Halvek, rc, family_speech(14, 3.0), {u, 1.7}, Noise::Quiet);
        EXPECT_LE(tracker_error_deg(Board::Halvek, mics, u, 0.75), 50.0);
    }
}

// A talker 61 - 68 degrees off the Halvek's front, 2.3 - 2.4 m away in the middle of rooms of RT60 0.6 - 0.73 s (the
// array 1.3 m up), quiet or beside babble: the floor's and the ceiling's reflections, the walls' and the room's tail
// reach the pairs along the axis nearer the front than the direct sound, and the top of the talker's lobe moved
// toward the centre with them: read 9.2 - 11.6 degrees off while the top itself was the reading, 4.7 - 7.1 from the
// lobe's outer flank. Each within 8 degrees. A talker as a plane wave (no room) at 60 and 75 degrees has a lobe of his
// own alone, which reads him where its top is: within 3 degrees.
TEST(RoomTrackerSpeech, TheHalvekReadsATalkerAtItsSideFromTheDirectSoundNotTheRoomsLaterSound) {
    constexpr std::size_t kGerman = 100;
    const struct {
        RoomCase rc;  // unused for a plane wave
        bool plane;
        double az, el, distance_m;
        std::size_t voice;  // a family voice, or a German one from kGerman on
        Noise noise;
        double bound_deg;
    } cases[] = {
        {own_room("J middle", {5.5, 2.8, 4.8}, 0.64, false, 6229), false, 68, -4, 2.4, kGerman + 29, Noise::Quiet, 8},
        {own_room("K middle", {5.0, 3.1, 5.4}, 0.63, false, 6231), false, 61, 1, 2.4, 61, Noise::Quiet, 8},
        {own_room("M middle", {4.7, 3.1, 5.5}, 0.73, false, 6234), false, -64, 5, 2.3, 64, Noise::Quiet, 8},
        {own_room("Q middle", {5.5, 3.2, 5.1}, 0.6, false, 6202), false, -66, -4, 2.3, 32, Noise::Babble, 8},
        {d_middle(), true, 60, 0, 0.0, 5, Noise::Quiet, 3},
        {d_middle(), true, -75, 0, 0.0, 6, Noise::Quiet, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.plane ? std::string("plane wave") : c.rc.name) + ", azimuth " + std::to_string(c.az));
        const Vec3 u = room::array_direction(c.az, c.el);
        const std::vector<float> talk =
            c.voice >= kGerman ? german_speech(c.voice - kGerman, 3.0) : family_speech(c.voice, 3.0);
        const auto mics = c.plane ? fixture(board_capsules(Board::Halvek), Field::PlaneWave, talk, u, 11)
                                  : speech_in_room(Board::Halvek, c.rc, talk, {u, c.distance_m}, c.noise);
        EXPECT_LE(tracker_error_deg(Board::Halvek, mics, u, 0.75), c.bound_deg);
    }
}

// Two talkers taking turns of 2 s at -45 and +45 degrees on the Drasken board, the array near a wall of the two
// most reverberant rooms of the speech family and in the middle of the third (the bench's turn-taking files): the two
// are each other's aliases in the high band, which holds the last talker's peak at nearly the new one's height for a
// while after the change. Read by the tie band, whose lead must make up for that shortfall, the active talker is
// tracked in at least 80 % of the rows (71 and 76 % near the walls while a fixed lead counted and only rises of three
// times the recent level moved the high band; 74 % in the middle of the third room while the tie band's value alone
// counted, which reads an alias between the two talkers as high as either while one's reverberation and the other's
// direct sound overlap, and the other peaks' slots kept pace with the top's). Near the wall of the fourth room, where
// the next talker takes over right after the last one's syllable, in at least 90 %: 86.7 % while the smoothed
// readings alone chose, which hold the last talker for a few hundred milliseconds after the change, without the
// precedence of the first onsets of a run.
TEST(RoomTrackerSpeech, TheDraskenFollowsTwoTalkersTakingTurns) {
    const std::vector<RoomCase> rooms = room_family(4, 20261229);
    const std::vector<float> first = only_in_turns(family_speech(1, 10.0), 2.0, true),
                             second = only_in_turns(family_speech(2, 10.0), 2.0, false);
    const Vec3 a = room::array_direction(-45, 0), c = room::array_direction(45, 0);
    const struct {
        std::size_t room;  // in the family: R1 wall, R1 middle, R2 wall, ...
        double share;
    } cases[] = {
        {4, 0.8},  // R3 wall
        {5, 0.8},  // R3 middle
        {6, 0.9},  // R4 wall
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(rooms[k.room].name);
        const auto mics = two_in_room(Board::Drasken, rooms[k.room], first, {a, 1.8}, second, {c, 1.8});
        EXPECT_GE(turn_shares(Board::Drasken, mics, a, c, 2.0, 0.3).tracker, k.share);
    }
}

// A talker walking 90 degrees in 8 s, 2 m away, in the family's most reverberant rooms (the bench's walking
// files): the Drasken board follows him at most 0.4 s behind and within 3 degrees of the reference's error. While
// its top peak was read from the smoothed correlations alone, which keep the few clear onsets a second for several
// hundred milliseconds, 0.55 - 0.65 s behind and 3.3 - 4.5 degrees over the reference's error.
TEST(RoomTrackerSpeech, TheDraskenFollowsAWalkingTalker) {
    const std::vector<RoomCase> rooms = room_family(4, 20261229);
    const std::vector<float> walk = family_speech(3, 8.0);
    for (const std::size_t r : {std::size_t{4}, std::size_t{7}}) {  // R3 wall, R4 middle
        SCOPED_TRACE(rooms[r].name);
        expect_walker_followed(Board::Drasken, moving_in_room(Board::Drasken, rooms[r], walk, -45.0, 45.0, 2.0), -45.0,
                               45.0);
    }
}

// A talker walking past the Drasken board as a room simulator renders a walk (fixed places a quarter second apart,
// cross-faded), with the capsules' own noise 20 dB under him, as a user's seat records: followed at most 0.4 s behind
// and within 3 degrees of the reference's error. There few of his rises reach the onset ratio in the high band, his
// slot stays weak and the map runs on onsets a second old: 0.85 and 0.8 s behind, 3.3 and 6.8 degrees over the
// reference's error, while the output followed his slot alone. The cases are walks of the walk family in one
// direction that lagged over 0.45 s so (its first and third such Drasken walks; in the second the track drops out
// for seconds at a time whether it leads or not).
TEST(RoomDoa, TheDraskenFollowsAWalkingTalkerOverTheCapsulesOwnNoise) {
    const struct {
        OwnRoom room;
        double from_az, to_az, el_deg, distance_m, seconds;
        std::size_t voice;
    } cases[] = {
        {{"small wall", {5.452, 2.892, 4.038}, 0.40, true, 5001}, -50.8, 50.6, 5.2, 2.19, 8.5, 16},
        {{"reverberant middle", {4.451, 2.805, 4.094}, 0.65, false, 5019}, -36.9, 65.0, 4.0, 2.10, 8.5, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.room.name);
        // a breath's silence first, as a take starts
        std::vector<float> speech(static_cast<std::size_t>(0.4 * kFs), 0.0f);
        const std::vector<float> words = family_speech(k.voice, k.seconds - 0.4);
        speech.insert(speech.end(), words.begin(), words.end());
        speech.resize(static_cast<std::size_t>(k.seconds * kFs), 0.0f);
        auto mics = stepping_in_room(Board::Drasken, own_room(k.room), speech, k.from_az, k.to_az, k.el_deg,
                                     k.distance_m, 0.25);
        add_sensor_noise(mics, k.seconds, k.room.seed, 20.0);
        expect_walker_followed(Board::Drasken, mics, k.from_az, k.to_az);
    }
}

// A talker walking across the Drasken board's front at a steady pace, 60 - 80 degrees in 6.3 - 6.6 s, the capsules'
// own noise 33 - 34 dB under him, in rooms as a user's give them (the board 0.7 m before a wall, and in the middle of a
// small room): followed at most 0.4 s behind and within 3 degrees of the reference's error. Over that noise the map
// holds his last place for half a second at a time between his rises and then jumps on, so his slot stays behind
// him the whole walk: the strongest track read him 0.55 s behind before a wall, and 5.8 degrees off against the
// reference's 2.3 in the middle, while the follower's halves turned too little to lead it.
TEST(RoomDoa, TheDraskenKeepsUpWithAWalkerAtASteadyPaceOverTheCapsulesOwnNoise) {
    const std::vector<std::string>& spanish = office_spanish();
    const std::vector<std::string> french = {
        "Bonjour a tous, nous commencons par le budget.",
        "La livraison est encore arrivee en retard mardi.",
        "Merci de garder la porte fermee pendant l'enregistrement.",
    };
    const struct {
        OwnRoom room;
        Vec3 array_m;
        double from_az, to_az, seconds, distance_m, under_db;
        const char* voice;
        int words_per_minute;
        const std::vector<std::string>* text;
        std::size_t sentence;
        std::uint32_t noise_seed;
    } cases[] = {
        // 0.55 s behind
        {{"wall", {4.7925635, 3.24983457, 3.38558891}, 0.406886626, true, 8102},
         {2.83611276, 1.2154109, 0.683181077},
         -22.8416218,
         42.22441,
         6.54196163,
         2.40254984,
         33.1555234,
         "es",
         161,
         &spanish,
         5,
         9414},
        // 5.8 degrees off against the reference's 2.3
        {{"small middle", {2.78191477, 3.24200727, 4.35695572}, 0.362884922, false, 8120},
         {1.53222793, 1.41955337, 2.17847786},
         49.7677886,
         -27.3662964,
         6.33190559,
         1.9336686,
         33.6064432,
         "fr",
         168,
         &french,
         1,
         9540},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.room.name);
        RoomCase rc = own_room(k.room);
        rc.where.centre_m = k.array_m;
        const std::vector<float> speech = read_aloud(k.voice, k.words_per_minute, *k.text, k.sentence, 0.25, k.seconds);
        auto mics = moving_in_room(Board::Drasken, rc, speech, k.from_az, k.to_az, k.distance_m);
        add_sensor_noise(mics, k.seconds, k.noise_seed, k.under_db);
        const Walk w = walk_errors(Board::Drasken, mics, k.from_az, k.to_az, 0.75);
        EXPECT_LE(w.lag_s, 0.4 + 1e-9);
        EXPECT_LE(w.errors.tracker, w.errors.reference + 3.0);
    }
}

// A walker easing 75 degrees across the Drasken board's front in 7.1 s, 2.1 m away in the middle of a lounge
// (RT60 0.47, the board 1.2 m before a wall), a German voice reading at 174 words a minute with short pauses, the
// capsules' own noise 36 dB under him, taken as a user records it (16-bit): followed at most 0.4 s behind and within
// 3 degrees of the reference's error, and never stepping. Over that noise the map holds his last place for most of
// half a second between its jumps on, and the follower, whose half held still turned under its test, let the
// strongest track stand in steps: flat over 0.8 s while he walked on by 8 degrees and more, 0.55 s behind him.
TEST(RoomDoa, TheDraskenKeepsAWalkerGoingThroughTheMapsHoldsBetweenItsJumps) {
    const std::vector<std::string> german = {
        "Guten Morgen, wir beginnen heute mit dem Haushalt.",
        "Die Lieferung kam am Dienstag wieder zu spaet.",
        "Bitte lassen Sie die Tuer waehrend der Aufnahme zu.",
        "Ich schicke Ihnen das Protokoll heute Abend.",
    };
    const OwnRoom room{"lounge middle", {4.78784124, 2.74926568, 4.2998198}, 0.466271057, false, 9022};
    const EasedWalk walk{-28.7886128, 46.7007041, 0.75, 7.13836008};
    const double seconds = 8.63836008, el_deg = 3.1950705;
    RoomCase rc = own_room(room);
    rc.where.centre_m = {2.35680218, 1.02899053, 1.18085293};
    const std::vector<float> speech = read_aloud("de", 174, german, 1, 0.189551728, seconds);
    auto mics = eased_in_room(Board::Drasken, rc, speech, walk, el_deg, 2.1);
    add_sensor_noise(mics, seconds, 10154, 36.0924018);
    // as a 16-bit file holds it, full scale at the loudest sample
    float peak = 1e-9f;
    for (const auto& m : mics)
        for (float v : m) peak = std::max(peak, std::fabs(v));
    const float step = peak / 32767.0f;
    for (auto& m : mics)
        for (float& v : m) v = static_cast<float>(std::lround(v / step)) * step;

    const Walk w = eased_walk_errors(Board::Drasken, mics, walk, el_deg, 0.75);
    EXPECT_LE(w.lag_s, 0.4 + 1e-9);
    EXPECT_LE(w.errors.tracker, w.errors.reference + 3.0);
    // steps: spans of 0.8 s inside the walk (past its first and before its last half second) over which he moves
    // 8 degrees or more while the strongest track moves under 2.5
    const std::vector<HopTrack> hops = tracker_hops(Board::Drasken, mics);
    const std::size_t span = static_cast<std::size_t>(0.8 * kFs / kTrackerHop);
    const double t0 = walk.stand_s + 0.5, t1 = walk.stand_s + walk.walk_s - 0.5;
    const auto az = [](const HopTrack& h) { return std::atan2(h.u[0], h.u[2]) * 180.0 / 3.14159265358979; };
    int spans = 0, flat = 0;
    for (std::size_t h = 0; h + span < hops.size(); ++h) {
        const double a = static_cast<double>((h + 1) * kTrackerHop) / kFs;
        const double b = static_cast<double>((h + 1 + span) * kTrackerHop) / kFs;
        if (a < t0 || b > t1 || hops[h].energy <= 0.0 || hops[h + span].energy <= 0.0) continue;
        if (std::fabs(walk.azimuth(b) - walk.azimuth(a)) < 8.0) continue;
        ++spans;
        if (std::fabs(az(hops[h + span]) - az(hops[h])) < 2.5) ++flat;
    }
    ASSERT_GT(spans, 0);
    EXPECT_LT(flat, spans / 20) << "of " << spans << " spans";
}

// An eased walk across the Drasken board's front followed within 3 degrees of the reference's error and at most 0.4 s
// behind, and the strongest track 10 - 30 degrees behind him (the way he walks) on under one in behind_one_in of the
// hops inside the walk (past its first and before its last half second) that the tracker read.
void expect_drasken_walk_followed(const std::vector<std::vector<float>>& mics, const EasedWalk& walk, double el_deg,
                                  int behind_one_in) {
    const Walk w = eased_walk_errors(Board::Drasken, mics, walk, el_deg, 0.75);
    EXPECT_LE(w.errors.tracker, w.errors.reference + 3.0);
    EXPECT_LE(w.lag_s, 0.4 + 1e-9);
    const std::vector<HopTrack> hops = tracker_hops(Board::Drasken, mics);
    const double t0 = walk.stand_s + 0.5, t1 = walk.stand_s + walk.walk_s - 0.5;
    const double way = walk.to_az > walk.from_az ? 1.0 : -1.0;
    int read = 0, behind = 0;
    for (std::size_t h = 0; h < hops.size(); ++h) {
        const double t = static_cast<double>((h + 1) * kTrackerHop) / kFs;
        if (t < t0 || t > t1 || hops[h].energy <= 0.0) continue;
        ++read;
        const double back = way * (walk.azimuth(t) - std::atan2(hops[h].u[0], hops[h].u[2]) * 180.0 / 3.14159265358979);
        behind += back > 10.0 && back < 30.0;
    }
    ASSERT_GT(read, 0);
    EXPECT_LT(behind_one_in * behind, read) << behind << " of " << read << " hops";
}

// A walker easing 75 degrees across the Drasken board's front in 7 s, 1.9 m away before a lounge wall (RT60 0.45),
// an American voice reading at 165 words a minute, the capsules' own noise 36 dB under him: within 3 degrees of the
// reference's error, and the strongest track seldom well behind him. Over that noise the map held his last place
// (9 degrees) for over half a second at 20 - 26 degrees, through a pause of his, while the last run of onsets read
// him a step past the catch-up's reach: his track stood still and then jumped, more than 10 degrees behind him on
// 29 % of the walk's hops, 7.3 degrees off against the reference's 3.2.
TEST(RoomDoa, TheDraskenCatchesUpWithAWalkerPastTheMapsHoldThroughHisPause) {
    const std::vector<std::string>& english = office_english();
    const RoomCase lounge = own_room("lounge wall", {4.6, 2.8, 5.2}, 0.45, true, 4471);
    const EasedWalk walk{-40.0, 35.0, 0.5, 7.0};
    const double seconds = walk.stand_s + walk.walk_s + 1.0, el_deg = 3.0;
    auto mics = eased_in_room(Board::Drasken, lounge, read_aloud("en-us+m3", 165, english, 0, 0.25, seconds), walk,
                              el_deg, 1.9);
    add_sensor_noise(mics, static_cast<double>(mics[0].size()) / kFs, 4484, 36.0);

    expect_drasken_walk_followed(mics, walk, el_deg, 4);
}

// A walker easing 68 degrees across the Drasken board's front in 7.4 s, 1.9 m away before a reverberant wall (RT60
// 0.65), a British voice reading slowly, the capsules' own noise 35 dB under him: within 3 degrees of the reference's
// error, at most 0.4 s behind, and the strongest track seldom well behind him. In the middle of his walk the map's top
// went back 7 degrees to a place he had left and stood there for 0.7 s; taken for a turn of his, that step took his
// held pace down and the follower led the output back: the strongest track stood 15 degrees behind him, and 10 - 30
// degrees behind him on 16 % of the walk's hops.
TEST(RoomDoa, TheDraskenKeepsAWalkersPaceWhileTheMapStandsBackOnAPlaceHeLeft) {
    const RoomCase rc = own_room("reverberant wall", {6.11838331, 3.07711246, 5.88361545}, 0.650221866, true, 7119);
    const EasedWalk walk{23.0606073, -44.7610347, 0.40616506, 7.42980361};
    const double seconds = walk.stand_s + walk.walk_s + 1.39021444, el_deg = 3.49068729;
    auto mics = eased_in_room(Board::Drasken, rc, read_aloud("en-gb+f3", 150, office_english(), 0, 0.25, seconds), walk,
                              el_deg, 1.85225929);
    add_sensor_noise(mics, static_cast<double>(mics[0].size()) / kFs, 9119, 34.5320498);

    expect_drasken_walk_followed(mics, walk, el_deg, 10);
}

// A talker walking across the Drasken board's front with the capsules' own noise 20 dB under him, in rooms, voices
// and paths of their own, rendered as a moving talker and as a room simulator's steps (one after a breath's
// silence): followed at most 0.4 s behind and within 3 degrees of the reference's error. Over that noise only some
// two runs of onsets start in 9 s and the map runs on the observations between them; while those counted by their
// small weight alone, rising or falling, 0.90, 0.65 and 0.50 s behind, the first two also 5.9 and 7.8 degrees off
// against the reference's 2.8 and 3.9.
TEST(RoomDoa, TheDraskenFollowsAWalkerOverTheCapsulesOwnNoiseOnTheRisesBetweenHisOnsets) {
    const struct {
        OwnRoom room;
        double from_az, to_az, el_deg, distance_m, seconds;
        std::size_t voice;
        bool german, stepping, breath;
    } cases[] = {
        {{"middle", {5.8, 2.9, 4.2}, 0.55, false, 7104}, 35.0, -25.0, 0.0, 2.4, 9.5, 9, false, false, false},
        {{"reverberant wall", {6.2, 3.0, 5.0}, 0.70, true, 7113}, 55.0, -35.0, 2.0, 1.7, 8.0, 1, true, true, false},
        {{"long middle", {5.9, 2.9, 6.1}, 0.65, false, 7116}, -50.0, 40.0, 0.0, 1.6, 8.0, 16, false, true, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.room.name);
        const double lead_s = k.breath ? 0.4 : 0.0;
        std::vector<float> speech(static_cast<std::size_t>(lead_s * kFs), 0.0f);
        const std::vector<float> words =
            k.german ? german_speech(k.voice, k.seconds - lead_s) : family_speech(k.voice, k.seconds - lead_s);
        speech.insert(speech.end(), words.begin(), words.end());
        speech.resize(static_cast<std::size_t>(k.seconds * kFs), 0.0f);
        auto mics = k.stepping
                        ? stepping_in_room(Board::Drasken, own_room(k.room), speech, k.from_az, k.to_az, k.el_deg,
                                           k.distance_m, 0.25)
                        : moving_in_room(Board::Drasken, own_room(k.room), speech, k.from_az, k.to_az, k.distance_m);
        add_sensor_noise(mics, k.seconds, k.room.seed, 20.0);
        expect_walker_followed(Board::Drasken, mics, k.from_az, k.to_az);
    }
}

// A talker walking past the Halvek board with the capsules' own noise 20 dB under him, as the speech rooms bench
// renders a walk: followed at most 0.4 s behind and within 3 degrees of the reference's error. A short square's
// high band counts weaker onsets than a long array's, yet in a reverberant room at that level they come as sparsely
// and his slot stays behind him: while the output followed the slot alone, 1.00 and 0.50 s. The cases are walks of
// a family of such walks (rooms, German and English voices and paths of their own) that the output so followed
// more than 0.4 s behind: its first two Halvek walks.
TEST(RoomDoa, TheHalvekFollowsAWalkingTalkerOverTheCapsulesOwnNoise) {
    const struct {
        OwnRoom room;
        double from_az, to_az, distance_m;
        std::size_t sentence;
        std::uint32_t noise_seed;
    } cases[] = {
        {{"reverberant middle", {4.025, 3.057, 5.820}, 0.769, false, 8802}, -32.3, 57.5, 1.97, 2, 9902},
        {{"reverberant wall", {5.634, 2.657, 6.782}, 0.802, true, 8808}, -43.2, 34.2, 1.77, 8, 9908},
    };
    const double seconds = 8.0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.room.name);
        auto mics = moving_in_room(Board::Halvek, own_room(k.room), german_speech(k.sentence, seconds), k.from_az,
                                   k.to_az, k.distance_m);
        add_sensor_noise(mics, seconds, k.noise_seed, 20.0);
        expect_walker_followed(Board::Halvek, mics, k.from_az, k.to_az);
    }
}

// A walker who stands for half a second, walks 60 - 90 degrees with a speed that eases in and out (fastest in the
// middle) and stands again, the capsules' own noise 30 - 40 dB under him, as a user walks across a room: followed
// at most 0.4 s behind and within 3 degrees of the reference's error. There onsets come too often for the follower's
// sparse test, yet the map still runs on correlations that the observations between them move slowly: while the
// output followed a strong slot alone, the Halvek stayed 0.50 s behind him and the Drasken 0.35 s, 8.3 degrees off
// against the reference's 4.2. The cases are walks of two families of such walks (rooms, places of the array,
// voices and paths of their own) that the output so followed outside the walking rows' bar.
TEST(RoomDoa, TheTrackerFollowsAWalkerWhoStandsWalksAndStops) {
    const std::vector<std::string> english = {
        "Good morning everyone, let us start with the budget.", "The delivery came late again on Tuesday afternoon.",
        "Please keep the door closed while we record this.",    "I will send the minutes to all of you tonight.",
        "Does anyone have questions about the new schedule?",
    };
    const std::vector<std::string> italian = {
        "Buongiorno, oggi parliamo del nuovo progetto.",
        "La consegna e prevista per la fine del mese.",
        "Chi vuole fare una domanda puo alzare la mano.",
    };
    const struct {
        Board board;
        OwnRoom room;
        Vec3 array_m;
        EasedWalk walk;
        double seconds, el_deg, distance_m, under_db;
        const char* voice;
        int words_per_minute;
        const std::vector<std::string>* text;
        std::size_t sentence;
        std::uint32_t noise_seed;
    } cases[] = {
        // 0.50 s behind
        {Board::Halvek,
         {"low wall", {3.11231062, 2.72932522, 4.78669815}, 0.391190187, true, 9110},
         {1.87355399, 0.686901642, 0.756096874},
         {51.6045515, -36.0166072, 0.597607877, 7.40976929},
         9.20684288,
         -1.21314458,
         2.82854092,
         39.4891478,
         "en-us+f2",
         165,
         &english,
         10,
         5120},
        // 0.35 s behind and 8.3 degrees off against the reference's 4.2
        {Board::Drasken,
         {"small wall", {2.830375, 3.16915822, 3.27250394}, 0.35, true, 9116},
         {1.45634839, 1.07047074, 0.661799208},
         {-33.3428491, 41.8451634, 0.524672445, 6.43292463},
         8.12974605,
         -4.20197835,
         1.86371991,
         35.9558513,
         "it",
         160,
         &italian,
         16,
         5133},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(name_of(k.board)) + " " + k.room.name);
        RoomCase rc = own_room(k.room);
        rc.where.centre_m = k.array_m;
        const std::vector<float> speech = read_aloud(k.voice, k.words_per_minute, *k.text, k.sentence, 0.25, k.seconds);
        auto mics = eased_in_room(k.board, rc, speech, k.walk, k.el_deg, k.distance_m);
        add_sensor_noise(mics, k.seconds, k.noise_seed, k.under_db);
        const Walk w = eased_walk_errors(k.board, mics, k.walk, k.el_deg, 0.75);
        EXPECT_LE(w.lag_s, 0.4 + 1e-9);
        EXPECT_LE(w.errors.tracker, w.errors.reference + 3.0);
    }
}

// A walker far off in a small room's middle, the capsules' own noise 31 dB under him, who eases in and out over
// 80 degrees and stops talking for 0.8 s on his way: the Drasken follows him at most 0.4 s behind and within 3
// degrees of the reference's error. Over that noise his slot mostly stays under the tracked energy, and while the
// top peak was read on the last run of onsets on tracked sweeps alone his output trailed him by 0.45 s. A walk of
// a family of such walks (rooms, places of the array, voices and paths of its own), read in Spanish.
TEST(RoomDoa, TheDraskenFollowsAWalkerWhoseSlotIsNotYetTracked) {
    const std::vector<std::string>& spanish = office_spanish();
    const struct {
        OwnRoom room;
        Vec3 array_m;
        EasedWalk walk;
        double seconds, el_deg, distance_m, under_db, pause_from_s, pause_s;
        const char* voice;
        int words_per_minute;
        std::size_t sentence;
        std::uint32_t noise_seed;
    } cases[] = {
        {{"small middle, a pause", {3.38981448, 2.89099324, 3.29801549}, 0.345681714, false, 24031},
         {1.87587447, 1.35008921, 1.64900775},
         {-48.8998374, 30.1237319, 0.41580226, 7.1925793},
         8.66704952,
         4.52212755,
         2.77263288,
         31.5546315,
         4.62504953,
         0.785020549,
         "es",
         171,
         0,
         25117},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.room.name);
        RoomCase rc = own_room(k.room);
        rc.where.centre_m = k.array_m;
        std::vector<float> speech = read_aloud(k.voice, k.words_per_minute, spanish, k.sentence, 0.25, k.seconds);
        const auto from = std::min(speech.size(), static_cast<std::size_t>(k.pause_from_s * kFs));
        const auto to = std::min(speech.size(), static_cast<std::size_t>((k.pause_from_s + k.pause_s) * kFs));
        std::fill(speech.begin() + static_cast<std::ptrdiff_t>(from), speech.begin() + static_cast<std::ptrdiff_t>(to),
                  0.0f);
        auto mics = eased_in_room(Board::Drasken, rc, speech, k.walk, k.el_deg, k.distance_m);
        add_sensor_noise(mics, k.seconds, k.noise_seed, k.under_db);
        const Walk w = eased_walk_errors(Board::Drasken, mics, k.walk, k.el_deg, 0.75);
        EXPECT_LE(w.lag_s, 0.4 + 1e-9);
        EXPECT_LE(w.errors.tracker, w.errors.reference + 3.0);
    }
}

// A walker in front of the Drasken board where it stands a little before the wall behind it (0.4 - 0.7 m), the
// ceiling 1 - 1.8 m over it, the capsules' own noise 31 - 36 dB under him: the strongest track never climbs to the
// ceiling's reflection of him, over 50 degrees up while he walks within 6 of the horizon. There, over his pauses,
// the reflection's peak led the map for a few refreshes and its slot outgrew his: 480, 144 and 78 hops at 55 - 72
// degrees up, where the azimuth it reads means nothing. The cases are the speech rooms bench's lounge and the walks
// of a family of such walks that the strongest track so left most often (one with the board on a table).
TEST(RoomDoa, TheDraskenKeepsAWalkerBeforeAWallBehindItOffTheCeilingsReflection) {
    const std::vector<std::string>& english = office_english();
    const struct {
        OwnRoom room;
        Vec3 array_m;  // x < 0: the room's own place (0.4 m from the wall behind)
        EasedWalk walk;
        double seconds, el_deg, distance_m, under_db;
        int speech;  // 0: the English text read by en-us+m3, 1: the family's voices, 2: German
        std::size_t sentence;
        std::uint32_t noise_seed;
    } cases[] = {
        {{"lounge wall", {4.6, 2.8, 5.2}, 0.45, true, 4471},
         {-1.0, 0.0, 0.0},
         {-40, 35, 0.5, 7.0},
         8.5,
         3.0,
         1.9,
         36.0,
         0,
         0,
         4484},
        {{"small wall", {2.822, 3.039, 4.773}, 0.730, true, 6109},
         {1.628, 1.266, 0.691},
         {-53.02, 13.74, 0.5, 4.5},
         6.0,
         6.04,
         3.157,
         31.15,
         1,
         39,
         9109},
        {{"table under a low ceiling", {3.090, 2.731, 4.163}, 0.568, true, 6111},
         {1.929, 1.710, 0.578},
         {40.80, -11.00, 0.5, 4.5},
         6.0,
         1.89,
         2.109,
         34.77,
         2,
         11,
         9111},
    };
    const double high = std::sin(50.0 / 180.0 * 3.14159265358979);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.room.name);
        RoomCase rc = own_room(k.room);
        if (k.array_m[0] >= 0.0) rc.where.centre_m = k.array_m;
        const std::vector<float> speech = k.speech == 0
                                              ? read_aloud("en-us+m3", 165, english, k.sentence, 0.25, k.seconds)
                                          : k.speech == 1 ? family_speech(k.sentence, k.seconds)
                                                          : german_speech(k.sentence, k.seconds);
        auto mics = eased_in_room(Board::Drasken, rc, speech, k.walk, k.el_deg, k.distance_m);
        add_sensor_noise(mics, k.seconds, k.noise_seed, k.under_db);
        const std::vector<HopTrack> hops = tracker_hops(Board::Drasken, mics);
        int tracked = 0, up = 0;
        for (std::size_t h = 0; h < hops.size(); ++h) {
            if (static_cast<double>((h + 1) * kTrackerHop) / kFs < 0.75 || hops[h].energy <= 0.0) continue;
            ++tracked;
            if (hops[h].u[1] > high) ++up;
        }
        EXPECT_GT(tracked, static_cast<int>(hops.size()) / 2);
        EXPECT_EQ(up, 0) << "of " << tracked << " hops with a track";
    }
}

// The longest time (seconds) the Drasken's strongest track stands within 2 degrees of where it stood from 0.75 s
// on while the walker moves on more than 10 degrees; fails the test where it has a track on under half the hops.
double longest_stand_while_walking(const std::vector<HopTrack>& hops, const EasedWalk& walk) {
    std::vector<double> t, az;
    for (std::size_t h = 0; h < hops.size(); ++h) {
        const double at = static_cast<double>((h + 1) * kTrackerHop) / kFs;
        if (at < 0.75 || hops[h].energy <= 0.0) continue;
        t.push_back(at);
        az.push_back(std::atan2(hops[h].u[0], hops[h].u[2]) * 180.0 / 3.14159265358979);
    }
    EXPECT_GT(t.size(), hops.size() / 2);
    double still = 0.0;
    for (std::size_t a = 0; a < t.size(); ++a) {
        std::size_t b = a;
        while (b + 1 < t.size() && std::fabs(az[b + 1] - az[a]) <= 2.0) ++b;
        if (std::fabs(walk.azimuth(t[b]) - walk.azimuth(t[a])) > 10.0) still = std::max(still, t[b] - t[a]);
    }
    return still;
}

// A walker in the middle of a reverberant room (0.66 s), the capsules' own noise 31 dB under him, who eases in and
// out over 71 degrees: the Drasken's strongest track never stands still for over half a second while he walks on
// more than 10 degrees (within 2 degrees of where it stood). Before his slot was first tracked the map's other
// peaks (his aliases and the room's reflections, nearly as high as the top) fed slots of their own at up to 0.7 of
// the top's confidence, and in the middle of his walk the strongest track went over to one of them and stood there
// for 0.96 s. A walk of a family of such walks, read in German.
TEST(RoomDoa, TheDraskensStrongestTrackKeepsUpWithAWalkerNotWithSlotsHisAliasesTookBeforeHisWasTracked) {
    const struct {
        OwnRoom room;
        Vec3 array_m;
        EasedWalk walk;
        double seconds, el_deg, distance_m, under_db, still_s;
        std::size_t sentence;
        std::uint32_t noise_seed;
    } cases[] = {
        {{"middle", {4.8857912, 2.85303279, 4.1958945}, 0.656751617, false, 8807},
         {2.9274405, 1.03773046, 2.09794725},
         {41.7712111, -28.9870688, 0.5, 7.0613963},
         9.0613963,
         -8.13016628,
         2.44868259,
         31.0428564,
         0.5,
         7,
         9907},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.room.name);
        RoomCase rc = own_room(k.room);
        rc.where.centre_m = k.array_m;
        auto mics =
            eased_in_room(Board::Drasken, rc, german_speech(k.sentence, k.seconds), k.walk, k.el_deg, k.distance_m);
        add_sensor_noise(mics, k.seconds, k.noise_seed, k.under_db);
        EXPECT_LE(longest_stand_while_walking(tracker_hops(Board::Drasken, mics), k.walk), k.still_s);
    }
}

// Walkers near a wall who ease in and out over about 75 and 80 degrees, the capsules' own noise 37 and 33 dB under
// them, read in Spanish and in English: the long arrays' map follows them in steps, holding his last place over his
// pauses and for half a second at a time between its jumps on. The Drasken's strongest track goes on at his held
// pace through those holds and never stands still for over half a second while he walks on more than 10 degrees
// (within 2 degrees of where it stood). Led by a fixed step ahead of his slot alone, it stood with the map for
// 1.02 s and 0.77 s in the middle of the walks. Two walks of a family of such walks.
TEST(RoomDoa, TheDraskensStrongestTrackGoesOnAtAWalkersPaceWhileTheMapHoldsHisLastPlace) {
    const struct {
        OwnRoom room;
        Vec3 array_m;
        EasedWalk walk;
        double seconds, el_deg, distance_m, under_db, still_s;
        const char* voice;
        int words_per_minute;
        bool spanish;
        std::size_t sentence;
        std::uint32_t noise_seed;
    } cases[] = {
        {{"wall, Spanish", {4.60843931, 3.17027939, 4.95660057}, 0.465796376, true, 8802},
         {2.12514652, 1.03480764, 0.520510386},
         {37.720227, -35.4332578, 0.5, 7.01790575},
         9.01790575,
         8.21136643,
         2.15321269,
         37.2378382,
         0.5,
         "es",
         170,
         true,
         2,
         9902},
        {{"wall, English", {5.55120593, 3.07487011, 3.17784587}, 0.624739564, true, 8806},
         {3.01380131, 0.763481808, 0.617168881},
         {40.6667118, -39.5231629, 0.5, 7.22347404},
         9.22347404,
         -5.94321667,
         2.09268396,
         33.4442847,
         0.5,
         "en-us+m5",
         165,
         false,
         0,
         9906},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.room.name);
        RoomCase rc = own_room(k.room);
        rc.where.centre_m = k.array_m;
        const std::vector<float> speech = read_aloud(
            k.voice, k.words_per_minute, k.spanish ? office_spanish() : office_english(), k.sentence, 0.25, k.seconds);
        auto mics = eased_in_room(Board::Drasken, rc, speech, k.walk, k.el_deg, k.distance_m);
        add_sensor_noise(mics, k.seconds, k.noise_seed, k.under_db);
        EXPECT_LE(longest_stand_while_walking(tracker_hops(Board::Drasken, mics), k.walk), k.still_s);
    }
}

// Talkers who stand still with the capsules' own noise 20 dB under them: what leads a walker's slot there must not
// move them. The still family's first Drasken talkers near a wall and in a room's middle, in rooms of their own:
// within 2 degrees of what the output read while it followed the slot alone (1.7 and 1.9 degrees off).
TEST(RoomDoa, TheDraskenKeepsAStillTalkerOverTheCapsulesOwnNoise) {
    const struct {
        OwnRoom room;
        double az, el, distance_m, within_deg;
        std::size_t voice;
    } cases[] = {
        {{"wall", {5.6, 2.9, 5.1}, 0.61, true, 9101}, 45.0, 5.9, 1.47, 3.7, 3},
        {{"middle", {5.3, 2.8, 6.2}, 0.50, false, 9103}, -45.0, 5.5, 1.47, 3.9, 9},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.room.name);
        const Vec3 u = room::array_direction(k.az, k.el);
        auto mics = speech_in_room(Board::Drasken, own_room(k.room), family_speech(k.voice, 6.0), {u, k.distance_m},
                                   Noise::Quiet);
        add_sensor_noise(mics, 6.0, k.room.seed, 20.0);
        EXPECT_LE(tracker_error_deg(Board::Drasken, mics, u, 1.0), k.within_deg);
    }
}

// Talkers standing still in the middle of reverberant rooms with the capsules' own noise 20 or 30 dB under them:
// there the noise holds most of the Drasken's high band, whose map stands nearly flat with the talker and his
// aliases level in it, while the tie band still reads him clearly. The Drasken reads the talker, not an alias (the
// third within 15 degrees: its alias lies 35 off; the first three, from a family of such files and the speech rooms
// bench, read 35.5, 33.5 and 33.1 degrees off while the tie band chose among the map's three highest peaks at their
// heights alone), and a talker at the side, whom the tie band reads nearer the front in such a room, stays at his side
// (82.9 degrees off while the tie band's choice there also counted the peaks in front of him at less than their
// height; 21.6 before, the reference 30).
TEST(RoomDoa, TheDraskenTellsAStillTalkerFromHisAliasesOverTheCapsulesOwnNoise) {
    const struct {
        OwnRoom room;
        double az, distance_m, under_db;
        bool german;
        std::size_t voice;
        std::uint32_t noise_seed;
        double within_deg;
    } cases[] = {
        {{"B middle", {6.5, 3.0, 4.5}, 0.72, false, 5104}, 35.0, 1.63, 20.0, false, 30, 6065, 10.0},
        {{"A middle", {5.5, 2.8, 5.5}, 0.62, false, 5102}, -25.0, 1.96, 30.0, true, 6, 6032, 10.0},
        {{"S middle", {6.0, 3.0, 5.0}, 0.80, false, 4432}, 45.0, 1.9, 20.0, false, 19, 4477, 15.0},
        {{"S middle", {6.0, 3.0, 5.0}, 0.80, false, 4432}, -90.0, 1.6, 20.0, true, 5, 4481, 30.0},
    };
    const double seconds = 3.0;
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.room.name) + " at " + std::to_string(k.az));
        const Vec3 u = room::array_direction(k.az, 0.0);
        auto mics = speech_in_room(Board::Drasken, own_room(k.room),
                                   k.german ? german_speech(k.voice, seconds) : family_speech(k.voice, seconds),
                                   {u, k.distance_m}, Noise::Quiet);
        add_sensor_noise(mics, seconds, k.noise_seed, k.under_db);
        EXPECT_LE(tracker_error_deg(Board::Drasken, mics, u, 0.75), k.within_deg);
    }
}

// A steady narrow band of noise (a projector's tone, 200 Hz wide) from 1.5 m, 90 or 60 degrees from a talker 1.5 m
// away, in a 4 x 3 x 6 m room with the array near a wall (the bench's narrow-band files): the Drasken board keeps
// the talker, neither the band nor a direction between the two, with the band at 1 kHz as loud as the talker or
// 10 dB under him, and at 2 kHz 10 dB under him. While the tie band read the tone as it came (its steady part not
// taken out), 108, 109 and 58 degrees off: the tone chose among the high band's aliases.
TEST(RoomTrackerSpeech, TheDraskenKeepsATalkerBesideASteadyNarrowBand) {
    const RoomCase rc = own_room("N wall", {4.0, 3.0, 6.0}, 0.62, true, 901);
    const struct {
        double lo_hz, hi_hz, snr_db, az;
        std::uint32_t dir;  // the talker's place in the bench's list (speech and seeds follow from it)
    } cases[] = {
        {900, 1100, 0, -45, 1},
        {900, 1100, 10, -45, 1},
        {1900, 2100, 10, 15, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo_hz) + " Hz, " + std::to_string(c.snr_db) + " dB, azimuth " +
                     std::to_string(c.az));
        const Parts p = bench_band_file(Board::Drasken, rc, c.az, 0, c.lo_hz, c.hi_hz, c.snr_db, c.dir);
        EXPECT_LE(tracker_error_deg(Board::Drasken, p.sum(), room::array_direction(c.az, 0), 0.75), 8.0);
    }
}

// The same room with the band inside the high band the camera boards' correlations read (4 and 5 kHz), where their
// sign bits are the band's alone: both boards keep the talker once the band is learnt and notched. While the band
// was read as it came the tracker sat on it or between it and the talker, 42 to 94 degrees off.
TEST(RoomTrackerSpeech, TheCameraBoardsKeepATalkerBesideASteadyBandInTheirHighBand) {
    const RoomCase rc = own_room("N wall", {4.0, 3.0, 6.0}, 0.62, true, 901);
    const struct {
        Board b;
        double lo_hz, hi_hz, snr_db, az, el;
        std::uint32_t dir;  // the talker's place in the bench's list (speech and seeds follow from it)
    } cases[] = {
        {Board::Halvek, 3900, 4100, 0, 45, 0, 4},
        {Board::Halvek, 4900, 5100, 0, -45, 0, 1},
        {Board::Drasken, 4900, 5100, 0, 15, 0, 3},
        {Board::Drasken, 3900, 4100, 10, 30, 20, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(name_of(c.b)) + ", " + std::to_string(int(c.lo_hz)) + " Hz, " +
                     std::to_string(int(c.snr_db)) + " dB, azimuth " + std::to_string(int(c.az)));
        const Parts p = bench_band_file(c.b, rc, c.az, c.el, c.lo_hz, c.hi_hz, c.snr_db, c.dir);
        EXPECT_LE(tracker_error_deg(c.b, p.sum(), room::array_direction(c.az, c.el), 0.75), 8.0);
    }
}

// The same room and bands in the high band: the notch's zero pair takes the band down by less the farther its centre
// is from the band's, so the centre it comes on at is within some 10 Hz of the band's on average over the bench's
// seven places of the talker. Read from the first microphone's bits alone it strayed by 14 to 18 Hz on average
// (up to 35 Hz at one place).
TEST(RoomTrackerSpeech, TheNotchComesOnAtTheBandsCentre) {
    const RoomCase rc = own_room("N wall", {4.0, 3.0, 6.0}, 0.62, true, 901);
    const struct {
        Board b;
        double lo_hz, hi_hz, snr_db;
    } cases[] = {
        {Board::Drasken, 5900, 6100, 0},
        {Board::Halvek, 5900, 6100, 0},
        {Board::Drasken, 3900, 4100, 0},
    };
    const struct { double az, el; } places[] = {{-75, 0}, {-45, 0}, {-15, 0}, {15, 0}, {45, 0}, {75, 0}, {30, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(name_of(c.b)) + ", " + std::to_string(int(c.lo_hz)) + " Hz, " +
                     std::to_string(int(c.snr_db)) + " dB");
        double sum = 0.0;
        int on = 0;
        for (std::uint32_t dir = 0; dir < std::size(places); ++dir) {
            const Parts p = bench_band_file(c.b, rc, places[dir].az, places[dir].el, c.lo_hz, c.hi_hz, c.snr_db, dir);
            for (const HopTrack& t : tracker_hops(c.b, p.sum()))
                if (t.notch_hz > 0.0) {
                    sum += std::abs(t.notch_hz - 0.5 * (c.lo_hz + c.hi_hz));
                    ++on;
                    break;
                }
        }
        ASSERT_EQ(on, int(std::size(places)));
        EXPECT_LE(sum / on, 12.0);
    }
}

// The same room with the band under the high band's corner (2 - 3 kHz): as loud as the talker, or 10 dB under him
// at 3 kHz, it still holds most of the high band's sign bits, and both boards keep the talker once it is learnt and
// notched in the second-order stage. While such a band was learnt only above 2.5 kHz, and its centre read from the
// sign bits' first lags (which the talker's part above the corner pulls up by a kilohertz or more), the tracker sat
// on the band or between it and the talker, 14 to 89 degrees off.
TEST(RoomTrackerSpeech, TheCameraBoardsKeepATalkerBesideASteadyBandUnderTheirHighBand) {
    const RoomCase rc = own_room("N wall", {4.0, 3.0, 6.0}, 0.62, true, 901);
    const struct {
        Board b;
        double lo_hz, hi_hz, snr_db, az;
        std::uint32_t dir;  // the talker's place in the bench's list (speech and seeds follow from it)
    } cases[] = {
        {Board::Halvek, 1900, 2100, 0, -15, 2},
        {Board::Halvek, 2900, 3100, 10, -45, 1},
        {Board::Drasken, 2400, 2600, 0, -15, 2},
        {Board::Drasken, 2400, 2600, 0, 15, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(name_of(c.b)) + ", " + std::to_string(int(c.lo_hz)) + " Hz, " +
                     std::to_string(int(c.snr_db)) + " dB, azimuth " + std::to_string(int(c.az)));
        const Parts p = bench_band_file(c.b, rc, c.az, 0, c.lo_hz, c.hi_hz, c.snr_db, c.dir);
        EXPECT_LE(tracker_error_deg(c.b, p.sum(), room::array_direction(c.az, 0), 0.75), 8.0);
    }
}

// A talker beside a steady band 200 Hz wide just above the tie band's low-pass (2.25 - 2.6 kHz), as loud as he is or
// 5 dB under him, the band 60 - 90 degrees away on his other side: the Halvek reads him within 8 degrees. There the
// notch waited for the band's envelope to read as tonal as above the corner, which the talker's speech kept it from
// for seconds, and the unnotched band held the high band's map: 18 to 67 degrees off, on the band's side. In the
// fourth room the notch came on while the tie band still held the band's onsets, and its side was read for a while.
TEST(RoomTrackerSpeech, TheHalvekKeepsATalkerBesideALoudBandJustAboveItsTieBand) {
    const std::vector<std::string> pt = {"Bom dia, vamos comecar pelo primeiro ponto.",
                                         "O relatorio estara pronto antes do fim do mes.",
                                         "Alguem tem perguntas sobre o orcamento."};
    const struct {
        OwnRoom room;
        int voice;  // family_speech's voice, or -1: Portuguese
        double az, dist, centre_hz, band_az, band_dist, under_db;
        std::uint32_t band_seed, mix_seed;
    } cases[] = {
        {{"lounge wall", {4.4, 2.6, 5.4}, 0.34, true, 9401}, 11, -30, 1.5, 2600, 35, 1.7, 0, 9509, 9709},
        {{"office middle", {5.6, 2.9, 6.4}, 0.41, false, 9402}, -1, -30, 2.4, 2250, 40, 2.2, 5, 9547, 9747},
        {{"hall wall", {6.4, 3.1, 5.6}, 0.52, true, 9403}, 11, 30, 1.6, 2450, -50, 2.1, 0, 9589, 9789},
        {{"den middle", {5.5, 2.9, 4.6}, 0.70, false, 7304}, 18, 10, 1.5, 2400, -40, 1.5, 5, 8262, 8362},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.room.name) + ", " + std::to_string(int(c.centre_hz)) + " Hz, talker at " +
                     std::to_string(int(c.az)));
        const RoomCase rc = own_room(c.room);
        const std::vector<float> talk =
            c.voice >= 0 ? family_speech(std::size_t(c.voice), 4.0) : read_aloud("pt-br", 160, pt, 0, 0.25, 4.0);
        const Vec3 u = room::array_direction(c.az, 0);
        const Parts p = talker_beside(board_capsules(Board::Halvek), rc, talk, {u, c.dist},
                                      narrow_band(4.0, c.centre_hz - 100, c.centre_hz + 100, c.band_seed, 0.05),
                                      {room::array_direction(c.band_az, 0), c.band_dist}, c.under_db, c.mix_seed);
        EXPECT_LE(tracker_error_deg(Board::Halvek, p.sum(), u, 0.75), 8.0);
    }
}

// Speech alone, close to the array or farther, quiet or with babble or a fan 10 dB under it, in rooms of RT60 0.34 -
// 0.77 s: the Halvek's notch stays off. A voice's upper formant near 3.4 kHz, held over a long vowel by a talker 1.2 m
// in front, read as a band just under the high band's corner and, with some draws of the sensor noise, turned
// the notch on for the rest of his speech while a band anywhere above the tie band's low-pass needed only the
// envelope test of the long arrays (the room's seed draws the sensor noise).
TEST(RoomTrackerSpeech, TheHalvekLeavesItsNotchOffForSpeechAlone) {
    const struct {
        OwnRoom room;
        std::size_t voice;
        double az, dist;
        Noise noise;
    } cases[] = {
        {{"library middle", {5.0, 2.8, 6.0}, 0.45, false, 8155}, 10, 0, 1.2, Noise::Quiet},
        {{"library middle", {5.0, 2.8, 6.0}, 0.45, false, 8167}, 10, 0, 1.2, Noise::Quiet},
        {{"library middle", {5.0, 2.8, 6.0}, 0.45, false, 7302}, 10, 0, 1.2, Noise::Babble},
        {{"lounge wall", {4.4, 2.6, 5.4}, 0.34, true, 9401}, 7, -40, 1.0, Noise::Fan},
        {{"gallery wall", {7.2, 3.3, 6.8}, 0.77, true, 9405}, 12, 25, 2.2, Noise::Quiet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.room.name) + " " + std::to_string(c.room.seed) + ", voice " +
                     std::to_string(c.voice) + ", " + name_of(c.noise));
        const RoomCase rc = own_room(c.room);
        const Vec3 u = room::array_direction(c.az, 0);
        const auto mics = speech_in_room(Board::Halvek, rc, family_speech(c.voice, 4.0), {u, c.dist}, c.noise);
        int on = 0;
        double hz = 0.0;
        for (const HopTrack& t : tracker_hops(Board::Halvek, mics))
            if (t.notch_hz > 0.0) {
                ++on;
                hz = t.notch_hz;
            }
        EXPECT_EQ(on, 0) << "last centre " << hz << " Hz";
    }
}

// A talker at the side (60 - 80 degrees) beside a pure tone 5 dB under him inside the tie band (1.45 - 1.75 kHz),
// from the other side: the Halvek reads him within 10 degrees. Under the high band's corner the tone leaves too
// little there for the high band's envelope test while he speaks, so the notch stayed off; yet the tone held the
// high band's map, and the tie band's first onsets chose its side among the peaks: 11 to 116 degrees off, at the
// tone or between, where the same talker alone reads within 8.
TEST(RoomTrackerSpeech, TheHalvekKeepsAWideTalkerBesideAToneInItsTieBand) {
    const std::vector<std::string> tr = {"Gunaydin, ilk maddeyle baslayalim.", "Rapor ay sonundan once hazir olacak.",
                                         "Butce hakkinda sorusu olan var mi."};
    const struct {
        OwnRoom room;
        int voice;  // 0: Turkish, 1: family_speech 3, 2: German
        double az, dist, tone_hz, tone_az, tone_dist;
        std::uint32_t mix_seed;
    } cases[] = {
        {{"seminar wall", {4.6, 2.7, 5.8}, 0.31, true, 15101}, 0, -60, 1.7, 1450, 50, 1.8, 15701},
        {{"office middle", {5.1, 2.8, 4.9}, 0.58, false, 15104}, 1, 65, 2.0, 1450, -80, 1.3, 15755},
        {{"hall wall", {7.5, 3.4, 7.0}, 0.68, true, 15105}, 2, -80, 2.4, 1750, 40, 1.5, 15773},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.room.name) + ", " + std::to_string(int(c.tone_hz)) + " Hz, talker at " +
                     std::to_string(int(c.az)));
        const RoomCase rc = own_room(c.room);
        const double seconds = 5.0;
        const std::vector<float> talk = c.voice == 0   ? read_aloud("tr", 155, tr, 2, 0.25, seconds)
                                        : c.voice == 1 ? family_speech(3, seconds)
                                                       : german_speech(1, seconds);
        const Vec3 u = room::array_direction(c.az, 0);
        const Parts p = talker_beside(board_capsules(Board::Halvek), rc, talk, {u, c.dist},
                                      kvr::kit_scene::sine(kFs, seconds, c.tone_hz, 0.05 * std::sqrt(2.0)),
                                      {room::array_direction(c.tone_az, 0), c.tone_dist}, 5.0, c.mix_seed);
        EXPECT_LE(tracker_error_deg(Board::Halvek, p.sum(), u, 1.0), 10.0);
    }
}

// Plane waves, speech and noise bursts: the tracker stays within a few degrees.
TEST(RoomTracker, PlaneWavesStayAccurate) {
    for (Signal s : {Signal::Speech, Signal::NoiseBursts}) {
        const std::vector<float> src = source_signal(s, 1.5, 52);
        for (Board b : {Board::Halvek, Board::Drasken}) {
            SCOPED_TRACE(std::string(name_of(b)) + ", " + name_of(s));
            std::vector<double> trk;
            for (double az : {-90.0, -45.0, 0.0, 20.0, 70.0}) {
                const Vec3 u = room::array_direction(az, 0);
                trk.push_back(tracker_error_deg(b, fixture(board_capsules(b), Field::PlaneWave, src, u, 7), u, 0.75));
            }
            EXPECT_LE(summarise(trk).median, 4.0);
            EXPECT_LE(summarise(trk).p90, 8.0);
        }
    }
}

// A talker and a steady 4-8 kHz hiss 4.6 dB below it, both in the room: the autosteered beam gains at least 2 dB
// of signal-to-noise ratio over the omni, with the hiss on the other side and with the talker off to the side and
// the hiss nearer the axis.
TEST(RoomAutosteer, TheBeamChoosesTheTalkerOverASteadyHiss) {
    const std::vector<float> talk = kvr::kit_scene::speech_like(kFs, 3.0, 71, 0.05);
    const std::vector<float> hiss = band_noise(3.0, 4000.0, 8000.0, 72, 0.05 * std::pow(10.0, -4.6 / 20.0));
    const struct { double talker_az, hiss_az; } placements[] = {{-30, 40}, {45, -20}};
    for (Board b : {Board::Halvek, Board::Drasken})
        for (const auto& p : placements) {
            SCOPED_TRACE(std::string(name_of(b)) + ", talker at " + std::to_string(int(p.talker_az)));
            const Vec3 ut = room::array_direction(p.talker_az, 0), un = room::array_direction(p.hiss_az, 0);
            const auto t = fixture(autosteer_capsules(b), Field::Room, talk, ut, 5);
            const auto n = fixture(autosteer_capsules(b), Field::Room, hiss, un, 6, fixture_placement(), 0.0);
            EXPECT_GE(autosteer_gain_db(b, t, n, 1.0), 2.0);
        }
}

// A steady narrow band of noise (a fan's or a projector's tone, 200 Hz wide) as loud as the talker, 90 degrees from
// him, both 1.5 m away in the bench's narrow-band room: the autosteered beam gains within 1 dB of the beam held on
// the talker, on both boards. While the tracker read the band as it came, the gate stayed shut (the band held
// the floor as high as the talker's syllables) and the beam stayed ahead or turned toward the band, 1.9 and 2.3 dB
// short on the Drasken; while the Halvek's beam weighed each held direction alone, a talker at 60 degrees read at
// 62 and 82 by turns lost to his alias at -70 and the beam swung across, 1.3 dB short.
TEST(RoomAutosteer, TheBeamFollowsTheTalkerBesideASteadyNarrowBand) {
    const RoomCase rc = own_room("N wall", {4.0, 3.0, 6.0}, 0.62, true, 901);
    const struct {
        Board b;
        double lo_hz, hi_hz, az;
        std::uint32_t dir;  // the talker's place in the bench's list (speech and seeds follow from it)
    } cases[] = {
        {Board::Drasken, 900, 1100, -20, 1},
        {Board::Drasken, 1900, 2100, 20, 2},
        {Board::Halvek, 1900, 2100, 60, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(name_of(c.b)) + ", " + std::to_string(int(c.lo_hz)) + " Hz, talker at " +
                     std::to_string(int(c.az)));
        const Vec3 u = room::array_direction(c.az, 0), un = room::array_direction(c.az >= 0 ? c.az - 90 : c.az + 90, 0);
        const std::uint32_t seed = 61 + c.dir;
        const Parts p = talker_beside(autosteer_capsules(c.b), rc, family_speech(c.dir + 4, 4.0), {u, 1.5},
                                      narrow_band(4.0, c.lo_hz, c.hi_hz, seed, 0.05), {un, 1.5}, 0.0, seed);
        EXPECT_GE(autosteer_gain_db(c.b, p.talker, p.noise, 1.0),
                  fixed_beam_gain_db(c.b, p.talker, p.noise, 1.0, u) - 1.0);
    }
}

// A talker at the Drasken's side beside a steady narrow band under 1.5 kHz as loud as he is, 90 degrees from him:
// the room draws the voice band's map toward the front, and the beam gains within 1 dB of the beam held on him by
// turning to the direction whose beam swings with his syllables. While the beams were not read on that array the
// beam stayed near the front, 1.5 to 2.6 dB short.
TEST(RoomAutosteer, TheDraskenTellsATalkersSwingFromANarrowBandsOwn) {
    const struct {
        RoomCase rc;
        double lo_hz, hi_hz, az;
        std::size_t voice;
        std::uint32_t seed;
    } cases[] = {
        {own_room("N wall", {4.0, 3.0, 6.0}, 0.62, true, 901), 700, 900, 60, 5, 31},
        {own_room("N wall", {4.0, 3.0, 6.0}, 0.62, true, 901), 1100, 1300, -60, 6, 32},
        {own_room("N wall", {4.0, 3.0, 6.0}, 0.62, true, 901), 900, 1100, 60, 7, 33},
        {own_room("K wall", {4.5, 2.7, 5.5}, 0.6, true, 5101), 1400, 1600, 60, 8, 34},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rc.name + ", " + std::to_string(int(c.lo_hz)) + " Hz, talker at " + std::to_string(int(c.az)));
        const Vec3 u = room::array_direction(c.az, 0), un = room::array_direction(c.az >= 0 ? c.az - 90 : c.az + 90, 0);
        const Parts p =
            talker_beside(autosteer_capsules(Board::Drasken), c.rc, family_speech(c.voice, 4.0), {u, 1.5},
                          narrow_band(4.0, c.lo_hz, c.hi_hz, 400 + c.seed, 0.05), {un, 1.5}, 0.0, 800 + c.seed);
        EXPECT_GE(autosteer_gain_db(Board::Drasken, p.talker, p.noise, 1.0),
                  fixed_beam_gain_db(Board::Drasken, p.talker, p.noise, 1.0, u) - 1.0);
    }
}

// A talker at 60 degrees beside a steady 1 kHz band 90 degrees from him, as loud as he is or 10 dB under him: the
// held directions the room draws toward the front swing with his syllables nearly as much as the probe beside him,
// and the Drasken's beam gains within 1 dB of the beam held on him by letting that probe take over at a smaller
// margin. While the probe needed 1 dB over the held direction the beam stayed at the front or swung to the far
// side, 1.1 and 1.2 dB short.
TEST(RoomAutosteer, TheDraskenSteersToTheTalkerBesideA1kHzBand) {
    const RoomCase rc = own_room("N wall", {4.0, 3.0, 6.0}, 0.62, true, 901);
    const struct {
        double az, snr_db;
        std::uint32_t dir;  // the talker's place in the bench's list (speech and seeds follow from it)
    } cases[] = {{-60, 0, 0}, {60, 10, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE("talker at " + std::to_string(int(c.az)) + ", band " + std::to_string(int(c.snr_db)) +
                     " dB under");
        const Vec3 u = room::array_direction(c.az, 0), un = room::array_direction(c.az >= 0 ? c.az - 90 : c.az + 90, 0);
        const std::uint32_t seed = 61 + c.dir;
        const Parts p = talker_beside(autosteer_capsules(Board::Drasken), rc, family_speech(c.dir + 4, 4.0), {u, 1.5},
                                      narrow_band(4.0, 900, 1100, seed, 0.05), {un, 1.5}, c.snr_db, seed);
        EXPECT_GE(autosteer_gain_db(Board::Drasken, p.talker, p.noise, 1.0),
                  fixed_beam_gain_db(Board::Drasken, p.talker, p.noise, 1.0, u) - 1.0);
    }
}

// A talker farther from the Halvek than a steady tone of 2.6 - 3 kHz, as loud as he is at the board: in the high
// band its map reads the tone, and while the notch is still off no slot of it comes near him. The beam gains
// within 1 dB of the beam held on him all the same, turning to fixed directions whose beams swing with his
// syllables as a held one's would. While it chose among the held directions only, it stayed on the tone's side,
// 1.1 and 3.2 dB short.
TEST(RoomAutosteer, TheHalvekFindsAFarTalkerTheMapDoesNotHoldBesideATone) {
    const struct {
        RoomCase rc;
        double centre_hz, snr_db, az, distance_m, tone_az, tone_m;
        std::size_t voice;
        std::uint32_t seed;
    } cases[] = {
        {own_room("N wall", {4.0, 3.0, 6.0}, 0.62, true, 901), 2600, 0, -75, 1.45, -5, 1.4, 7, 6},
        {own_room("K wall", {4.5, 2.7, 5.5}, 0.6, true, 5101), 3000, 0, -75, 1.95, -5, 1.4, 7, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rc.name + ", " + std::to_string(int(c.centre_hz)) + " Hz, talker at " +
                     std::to_string(int(c.az)));
        const Vec3 u = room::array_direction(c.az, 0), un = room::array_direction(c.tone_az, 0);
        const Parts p =
            talker_beside(autosteer_capsules(Board::Halvek), c.rc, family_speech(c.voice, 4.0), {u, c.distance_m},
                          narrow_band(4.0, c.centre_hz - 100, c.centre_hz + 100, 300 + c.seed, 0.05), {un, c.tone_m},
                          c.snr_db, 700 + c.seed);
        EXPECT_GE(autosteer_gain_db(Board::Halvek, p.talker, p.noise, 1.0),
                  fixed_beam_gain_db(Board::Halvek, p.talker, p.noise, 1.0, u) - 1.0);
    }
}

// A tone's beam fades over a few hops: read on the observations' hops alone its floor falls into the fades and it
// swings as much as the talker's, and the Halvek's beam stays near the tone; while the band is seen the beams are
// read across the refresh. Talkers at +50 in two rooms, an American voice, the tone 1 m away at -40 and as loud as
// the talker.
TEST(RoomAutosteer, TheHalvekTellsATalkerFromAFadingToneBesideHim) {
    const std::vector<std::string> english = {
        "We need the final figures before the board meets on Friday.",
        "Can everybody see the chart on the wall over there.",
        "The new office opens in the spring if the builders finish.",
    };
    const std::vector<float> voice = read_aloud("en-us+m7", 170, english, 1, 0.25, 4.0);
    const struct {
        RoomCase rc;
        double centre_hz, distance_m;
        std::uint32_t seed;
    } cases[] = {
        {own_room("N wall", {4.0, 3.0, 6.0}, 0.62, true, 901), 2200, 2.2, 4},
        {own_room("K wall", {4.5, 2.7, 5.5}, 0.6, true, 5101), 2600, 1.45, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rc.name + ", " + std::to_string(int(c.centre_hz)) + " Hz");
        const Vec3 u = room::array_direction(50, 0), un = room::array_direction(-40, 0);
        const Parts p = talker_beside(autosteer_capsules(Board::Halvek), c.rc, voice, {u, c.distance_m},
                                      narrow_band(4.0, c.centre_hz - 100, c.centre_hz + 100, 300 + c.seed, 0.05),
                                      {un, 1.0}, 0.0, 700 + c.seed);
        EXPECT_GE(autosteer_gain_db(Board::Halvek, p.talker, p.noise, 1.0),
                  fixed_beam_gain_db(Board::Halvek, p.talker, p.noise, 1.0, u) - 1.0);
    }
}

// While a steady band is seen the beams are read both across the refresh and on the observations' hops, each with a
// swing of its own: with one mean and floor for both, those learnt across the refresh carried over to the hops once
// the talker rose over the band, and a talker at a wide angle lost the beam to a direction on the band's side; nor
// does the band's side win on the reads across the refresh alone. Bands of 1.4 - 1.9 kHz 1 - 1.5 m away, as loud as
// the talker, who stands at +-55 to +-70 in four rooms of their own (RT60 0.45 - 0.8 s).
TEST(RoomAutosteer, TheHalvekKeepsToAWideTalkerBesideALowerBand) {
    const std::vector<float> voice = family_speech(6, 4.0);
    const struct {
        RoomCase rc;
        double az, distance_m, centre_hz, noise_az, noise_m;
        std::uint32_t seed;
    } cases[] = {
        {own_room("P wall", {5.0, 2.8, 6.0}, 0.7, true, 1201), -65, 1.8, 1600, 20, 1.2, 41},
        {own_room("P middle", {6.0, 3.0, 6.5}, 0.55, false, 1202), 60, 2.0, 1800, -30, 1.0, 42},
        {own_room("S wall", {4.4, 2.6, 5.4}, 0.8, true, 1203), -55, 1.6, 1400, 40, 1.5, 43},
        {own_room("S middle", {5.6, 2.9, 7.0}, 0.45, false, 1204), 70, 2.2, 1700, -10, 1.3, 44},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rc.name + ", " + std::to_string(int(c.centre_hz)) + " Hz");
        const Vec3 u = room::array_direction(c.az, 0), un = room::array_direction(c.noise_az, 0);
        const Parts p = talker_beside(autosteer_capsules(Board::Halvek), c.rc, voice, {u, c.distance_m},
                                      narrow_band(4.0, c.centre_hz - 100, c.centre_hz + 100, 300 + c.seed, 0.05),
                                      {un, c.noise_m}, 0.0, 700 + c.seed);
        EXPECT_GE(autosteer_gain_db(Board::Halvek, p.talker, p.noise, 1.0),
                  fixed_beam_gain_db(Board::Halvek, p.talker, p.noise, 1.0, u) - 1.0);
    }
}

// A fan's hum, one pure tone at 1.85 kHz as loud as the talker, 1.9 m away at -10; a Scottish voice at +70, 1.1 m
// away, in a long room (RT60 0.87 s). The reads across the refresh smooth the talker's syllables as well as the
// tone's fades: his beam swung 1.5 - 1.9 there, and with the gate at the hops' 2.0 the beam stayed ahead for his
// first 2.7 s.
TEST(RoomAutosteer, TheHalvekTurnsToAWideTalkerBesideAFansHum) {
    const std::vector<std::string> sentences = {"The quarterly figures are on the shared drive now.",
                                                "Could someone open the window at the back please."};
    const std::vector<float> voice = read_aloud("en-gb-scotland", 160, sentences, 1, 0.25, 4.0);
    const double w = 2.0 * 3.14159265358979 * 1850.0 / kFs, phase = 5203.4;
    std::vector<float> hum(voice.size());
    for (std::size_t i = 0; i < hum.size(); ++i)
        hum[i] = static_cast<float>(0.07 * std::sin(phase + w * static_cast<double>(i + 1)));
    const RoomCase rc = own_room("K5 wall", {7.2, 3.1, 7.8}, 0.87, true, 4815);
    const Vec3 u = room::array_direction(70, 0), un = room::array_direction(-10, 0);
    const Parts p = talker_beside(autosteer_capsules(Board::Halvek), rc, voice, {u, 1.1}, hum, {un, 1.9}, 0.0, 52934);
    EXPECT_GE(autosteer_gain_db(Board::Halvek, p.talker, p.noise, 1.0),
              fixed_beam_gain_db(Board::Halvek, p.talker, p.noise, 1.0, u) - 1.0);
}

// A tone switched on during the take, after the talker has spoken alone for 3.5 - 4 s: every beam's power jumps with
// it, the tone's own the most, and over floors learnt in the quiet before it (rising 1.5 dB a second) each beam
// swung as a talker's does, the tone's the most, and the beam turned toward the tone. Both boards, the tone 5 or 0 dB
// under the talker while on, 60 and 25 degrees from him; the beams gained 7.3 and 6.5 dB less than the one held on
// him.
TEST(RoomAutosteer, TheBeamKeepsToTheTalkerWhenAToneSwitchesOn) {
    const std::vector<std::string> french = {"Les chiffres du trimestre sont sur le disque partage.",
                                             "La reunion a ete reportee a la semaine prochaine."};
    const struct {
        Board board;
        RoomCase rc;
        std::vector<float> voice;
        double hz, on_s, snr_db, az, distance_m, tone_az, tone_m, phase;  // phase: the tone's at the start, cycles
        std::uint32_t seed;
    } cases[] = {
        {Board::Halvek, own_room("G1 wall", {5.1, 2.7, 6.3}, 0.30, true, 7711),
         read_aloud("fr", 165, french, 1, 0.25, 8.0), 2100, 4.0, 5, -20, 1.1, 40, 1.4, 0.4591, 61954},
        {Board::Drasken, own_room("G6 middle", {5.6, 2.8, 7.4}, 0.90, false, 7716), family_speech(3, 8.0), 2000, 3.5, 0,
         -70, 1.2, -45, 1.9, 0.5663, 61985},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(name_of(c.board)) + ", " + std::to_string(int(c.hz)) + " Hz on at " +
                     std::to_string(int(1000 * c.on_s)) + " ms");
        const double pi = 3.14159265358979, w = 2.0 * pi * c.hz / kFs;
        std::vector<float> tone(c.voice.size(), 0.0f);
        for (std::size_t i = 0; i < tone.size(); ++i) {
            const double t = static_cast<double>(i) / kFs, ramp = std::min(1.0, (t - c.on_s) / 0.01);
            if (ramp > 0.0)
                tone[i] = static_cast<float>(0.05 * std::sqrt(2.0) * ramp *
                                             std::cos(2.0 * pi * c.phase + w * (static_cast<double>(i) + 1.0)));
        }
        // the tone's level while on: its RMS over the take is sqrt(on share) of that
        const double snr_db = c.snr_db - 10.0 * std::log10((8.0 - c.on_s) / 8.0);
        const Vec3 u = room::array_direction(c.az, 0), un = room::array_direction(c.tone_az, 0);
        const Parts p = talker_beside(autosteer_capsules(c.board), c.rc, c.voice, {u, c.distance_m}, tone,
                                      {un, c.tone_m}, snr_db, c.seed);
        EXPECT_GE(autosteer_gain_db(c.board, p.talker, p.noise, 1.0),
                  fixed_beam_gain_db(c.board, p.talker, p.noise, 1.0, u) - 1.0);
    }
}

// The notch takes only a steady band: a talker alone in the room (quiet speech, his pauses near the floor) never
// switches it on; beside a steady narrow band as loud as he is it is on from the second second on, and stays on
// while he speaks over the band (his speech in the hops near the floor fills the spectrum around it). Both boards,
// bands at 1 and 2 kHz, streams at 48 and 16 kHz.
TEST(RoomAutosteer, TheNotchTakesOnlyASteadyBand) {
    const RoomCase rc = own_room("N wall", {4.0, 3.0, 6.0}, 0.62, true, 901);
    const struct {
        double lo_hz, hi_hz, az;
        std::uint32_t dir;
        int rate;
    } cases[] = {{900, 1100, -20, 1, 48000}, {1900, 2100, 20, 2, 48000}, {900, 1100, -20, 1, 16000},
                 {1900, 2100, 20, 2, 16000}, {900, 1100, 20, 2, 48000},  {900, 1100, 20, 2, 16000}};
    for (Board b : {Board::Halvek, Board::Drasken})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name_of(b)) + ", " + std::to_string(int(c.lo_hz)) + " Hz, talker at " +
                         std::to_string(int(c.az)) + ", " + std::to_string(c.rate) + " Hz stream");
            const Vec3 u = room::array_direction(c.az, 0),
                       un = room::array_direction(c.az >= 0 ? c.az - 90 : c.az + 90, 0);
            const std::uint32_t seed = 61 + c.dir;
            const Parts p = talker_beside(autosteer_capsules(b), rc, family_speech(c.dir + 4, 4.0), {u, 1.5},
                                          narrow_band(4.0, c.lo_hz, c.hi_hz, seed, 0.05), {un, 1.5}, 0.0, seed);
            const NotchRefreshes quiet = autosteer_notch_refreshes(b, p.talker, 0.0, c.rate);
            EXPECT_GT(quiet.refreshes, 40 * c.rate / 48000);  // one per 32 hops
            EXPECT_EQ(quiet.on, 0);
            const NotchRefreshes band = autosteer_notch_refreshes(b, p.sum(), 1.0, c.rate);
            EXPECT_GE(band.on, band.refreshes * 9 / 10) << band.on << " of " << band.refreshes;
        }
}

// With the band 10 dB under the talker the hops near the floor hold his voice as well (his echoes, his quieter
// syllables): through the refreshes from the second second on the notch is off or on the band itself, within
// 100 Hz of its centre, and on the talker's voice for no more than a tenth of them. While the notch was designed on
// the band's mean over the hops near the floor the Drasken's sat on his voice (625 - 830 Hz beside a 2 kHz band,
// 1.9 - 2 kHz beside a 1 kHz band) for 60 to 83 percent of the refreshes in all four scenes.
TEST(RoomAutosteer, TheNotchSitsOnTheSteadyBandNotOnTheTalkersVoice) {
    const RoomCase rc = own_room("N wall", {4.0, 3.0, 6.0}, 0.62, true, 901);
    const struct {
        double lo_hz, hi_hz, az;
        std::uint32_t dir;
    } cases[] = {{1900, 2100, 20, 2}, {1900, 2100, -60, 1}, {900, 1100, 20, 2}, {900, 1100, -60, 1}};
    for (Board b : {Board::Halvek, Board::Drasken})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name_of(b)) + ", " + std::to_string(int(c.lo_hz)) + " Hz, talker at " +
                         std::to_string(int(c.az)));
            const Vec3 u = room::array_direction(c.az, 0),
                       un = room::array_direction(c.az >= 0 ? c.az - 90 : c.az + 90, 0);
            const std::uint32_t seed = 61 + c.dir;
            const Parts p = talker_beside(autosteer_capsules(b), rc, family_speech(c.dir + 4, 4.0), {u, 1.5},
                                          narrow_band(4.0, c.lo_hz, c.hi_hz, seed, 0.05), {un, 1.5}, 10.0, seed);
            const NotchRefreshes n = autosteer_notch_refreshes(b, p.sum(), 1.0);
            const double centre = 0.5 * (c.lo_hz + c.hi_hz);
            int elsewhere = 0;
            std::string seen;
            for (float hz : n.hz) {
                elsewhere += hz > 0.0f && std::abs(hz - centre) > 100.0;
                seen += " " + std::to_string(static_cast<int>(hz));
            }
            EXPECT_LE(elsewhere, n.refreshes / 10)
                << elsewhere << " of " << n.refreshes << " refreshes, centres" << seen;
        }
}

// A talker beside a steady narrow band under the high band's corner, as loud as he is or 10 dB under him, in rooms
// of RT60 0.5 - 0.6 s: the Drasken reads him within 6 degrees. While the notch's zero pair sat in the second-order
// stage there, the talker's band under the corner came into the sign bits beside it and the studio's files read 37
// and 61 degrees off, between talker and band. The band 10 dB under a German talker checks that his syllables do not
// keep the notch off.
TEST(RoomDoa, TheDraskenReadsATalkerBesideASteadyBandUnderTheCorner) {
    const struct {
        const char* room;
        Vec3 size;
        double rt60;
        std::uint32_t room_seed;
        bool german;
        std::size_t voice;
        double az, dist, centre_hz, band_az, band_dist, under_db, within;
    } cases[] = {
        {"studio middle", {5.0, 2.8, 6.0}, 0.60, 4412, false, 5, -20, 2.0, 1400, 45, 1.6, 0, 6},
        {"studio middle", {5.0, 2.8, 6.0}, 0.60, 4412, false, 5, -20, 2.0, 2000, 45, 1.6, 0, 6},
        {"atelier middle", {5.2, 2.8, 4.6}, 0.50, 4431, true, 1, -50, 1.8, 2700, 20, 2.0, 10, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.room) + ", " + std::to_string(int(c.centre_hz)) + " Hz, " +
                     std::to_string(int(c.under_db)) + " dB under");
        const RoomCase rc = own_room(c.room, c.size, c.rt60, false, c.room_seed);
        const std::vector<float> talk = c.german ? german_speech(c.voice, 4.0) : family_speech(c.voice, 4.0);
        EXPECT_NEAR(drasken_azimuth_beside_band(rc, talk, c.az, c.dist, c.centre_hz, c.band_az, c.band_dist, c.under_db,
                                                7001, 4501),
                    c.az, c.within);
    }
}

// A pure tone under the high band's corner (steady, or wobbling slowly in pitch or in level) 0 - 10 dB under a talker,
// with the microphones' own white noise 22 - 26 dB under him (speech stops near 11 kHz, so above it that noise is
// all the high band holds). The notch's zero pair after the tilt raised the top of the band some 20 dB over its
// bottom: that noise set most of the sign bits, the map went flat, no slot was fed for the rest of the take and the
// tone's side, which its residue had fed before the notch, was all the tracker read, or nothing at all. Per hop from
// the first second on the strongest track's error (90 without one): median within 10 degrees.
TEST(RoomDoa, TheDraskenKeepsToTheTalkerBesideANotchedToneOverItsMicrophonesOwnNoise) {
    const std::vector<std::string> fi = {"Huomenna menemme mökille koko perheen kanssa.",
                                         "Kahvi on valmista ja pulla on uunissa."};
    const std::vector<std::string> fr = {"Nous irons au marché demain matin avec les enfants.",
                                         "Le train pour Lyon part dans vingt minutes."};
    const double seconds = 6.0;
    const std::vector<float> finnish = read_aloud("fi", 155, fi, 1, 0.25, seconds);
    const std::vector<float> french = read_aloud("fr", 165, fr, 0, 0.25, seconds);
    enum Wobble { Steady, Pitch, Level };
    const struct {
        const std::vector<float>* voice;
        Wobble wobble;
        double hz, rate_hz, depth;  // the wobble: +-depth Hz, or +-depth of the level, at rate_hz
        double az, el, dist, tone_az, tone_el, tone_dist, under_db, floor_db;
        std::uint32_t seed;
    } cases[] = {
        {&finnish, Steady, 2713.7, 0.97, 0.0, -2.0, 1.9, 2.30, 71.1, 2.5, 1.27, 5, 25.4, 15558},
        {&french, Pitch, 2247.8, 0.46, 16.19, -11.6, 2.8, 1.22, -46.0, 0.3, 1.03, 0, 22.6, 15564},
        {&french, Level, 2081.4, 1.31, 0.295, 48.5, 3.4, 1.57, 60.0, 3.9, 1.45, 10, 22.4, 15579},
    };
    const RoomCase rc = own_room("classroom wall", {7.2, 3.1, 6.8}, 0.58, true, 15103);
    for (const auto& c : cases) {
        SCOPED_TRACE("talker at " + std::to_string(c.az) + ", tone " + std::to_string(int(c.hz)) + " Hz at " +
                     std::to_string(c.tone_az));
        std::vector<float> tone(c.voice->size());
        for (std::size_t i = 0; i < tone.size(); ++i) {
            const double t = static_cast<double>(i) / kFs, wob = std::sin(2.0 * 3.14159265358979 * c.rate_hz * t);
            const double ph = 2.0 * 3.14159265358979 * c.hz * t + (c.wobble == Pitch ? c.depth / c.rate_hz * wob : 0.0);
            tone[i] = static_cast<float>(0.05 * (c.wobble == Level ? 1.0 + c.depth * wob : 1.0) * std::sin(ph));
        }
        const Vec3 u = room::array_direction(c.az, c.el), ut = room::array_direction(c.tone_az, c.tone_el);
        const Parts p = talker_beside(board_capsules(Board::Drasken), rc, *c.voice, {u, c.dist}, tone,
                                      {ut, c.tone_dist}, c.under_db, c.seed);
        std::vector<std::vector<float>> mics = p.sum();
        add_sensor_noise(mics, seconds, c.seed, c.floor_db);
        const std::vector<HopTrack> hops = tracker_hops(Board::Drasken, mics);
        std::vector<double> errors;
        for (std::size_t k = static_cast<std::size_t>(kFs / kTrackerHop); k < hops.size(); ++k)
            errors.push_back(hops[k].energy > 0.0 ? room::angle_deg(hops[k].u, u) : 90.0);
        EXPECT_LE(room::median(errors), 10.0);
    }
}

// The same with that noise 30 - 38 dB under the talker and a band 200 Hz wide under the corner (2.1 - 3.4 kHz) as
// loud as he is, 1.8 m away, in small rooms (RT60 0.3 - 0.5 s). There the map fades far more slowly once the notch
// comes on: its top still read some 0.05 - 0.15 half a second on, over the flat test's bar, so the pole pair never
// went in, the map leaned to the band's side or the talker's aliases and the tracker read 25 - 68 degrees off. The
// two microphones a shortest baseline apart tell it: their own noise is independent, and their notched bits agreed
// at best 0.07 - 0.13 over the pair's lags. Per file from 0.75 s on, the strongest track's median error: within 10
// degrees.
TEST(RoomDoa, TheDraskenKeepsToTheTalkerOnceItsMicrophonesOwnNoiseFillsTheNotchedBand) {
    const struct {
        Vec3 size, centre;
        double rt60;
        struct {
            double az, el, dist;
        } talker;
        struct {
            double hz, az, floor_db;  // the band's centre and azimuth; the capsules' own noise under the talker
        } band;
        std::uint32_t seed;
    } cases[] = {
        {{4.2703, 2.8858, 4.1770},
         {2.1352, 1.0490, 1.4885},
         0.3172,
         {-5.4301, -3.9552, 2.8066},
         {3448.3259, -73.1718, 30.2269},
         2},
        {{4.3411, 3.2207, 3.7921},
         {2.1706, 1.4824, 1.2960},
         0.4756,
         {-19.1036, 3.9731, 1.4155},
         {3414.3930, 55.3306, 38.3554},
         14},
        {{2.9134, 3.4548, 4.8311},
         {1.1220, 1.1617, 0.7184},
         0.5144,
         {15.3673, -9.9735, 1.3863},
         {2076.9388, -21.6544, 32.0118},
         22},
    };
    const double seconds = 4.0;
    for (const auto& c : cases) {
        SCOPED_TRACE("talker at " + std::to_string(c.talker.az) + ", band " + std::to_string(int(c.band.hz)) +
                     " Hz at " + std::to_string(c.band.az) + ", noise " + std::to_string(c.band.floor_db) +
                     " dB under");
        RoomCase rc = own_room("small room", c.size, c.rt60, false, 5000 + c.seed);
        rc.where.centre_m = c.centre;
        const Vec3 u = room::array_direction(c.talker.az, c.talker.el);
        const Parts p =
            talker_beside(board_capsules(Board::Drasken), rc, family_speech(20 + c.seed, seconds), {u, c.talker.dist},
                          narrow_band(seconds, c.band.hz - 100, c.band.hz + 100, 700 + c.seed, 0.05),
                          {room::array_direction(c.band.az, 0.0), 1.8}, 0.0, 90 + c.seed);
        std::vector<std::vector<float>> mics = p.sum();
        add_sensor_noise(mics, seconds, 8000 + c.seed, c.band.floor_db);
        EXPECT_LE(file_errors(Board::Drasken, mics, u, 0.75).tracker, 10.0);
    }
}

// A projector's whine beside a talker: a tone under the Drasken's high band corner (2.4 - 3.0 kHz) with its second
// harmonic 6 dB under it and pink noise some 17 dB under the tone, 10 dB under the talker, 1.6 - 1.8 m away, steady
// or switching on mid-take, the capsules' own noise 30 - 32 dB under him. The tie band reads the tone and the notch
// came on there, but the high-pass leaves the harmonic over the tone in the high band, whose map kept to the
// harmonic's side and aliases: the tracker read 30 - 63 degrees off. Per file from 0.75 s on, the strongest track's
// median error: within 10 degrees.
TEST(RoomDoa, TheDraskenKeepsToTheTalkerBesideAToneAndItsSecondHarmonic) {
    const double seconds = 4.0;
    const std::vector<float> german = read_aloud(
        "de", 160, {"Wir treffen uns morgen um zehn Uhr im Buero.", "Bitte schick mir die Unterlagen bis heute Abend."},
        0, 0.3, seconds);
    const struct {
        Vec3 size, centre;
        double rt60;
        struct {
            double az, el, dist;
        } talker;
        struct {
            double hz, az, dist, phase, harmonic_phase, on_s;  // on_s: when it switches on (0: from the start)
        } tone;
        double floor_db;  // the capsules' own noise under the talker
        std::uint32_t seed;
        bool german;  // the German voice reading aloud, else family_speech
    } cases[] = {
        {{5.3223, 2.8624, 3.9043},
         {4.7108, 1.4597, 1.3188},
         0.5693,
         {7.7274, -3.2584, 1.5929},
         {2993.0862, -36.8593, 1.7679, 5.4531, 2.5173, 0.0},
         30.3577,
         1,
         false},
        {{3.5619, 3.4870, 5.5211},
         {1.7809, 0.8492, 2.1605},
         0.5088,
         {-16.9102, -9.8923, 2.2210},
         {2407.3475, 35.2290, 1.6157, 0.0318, 2.7907, 1.5103},
         31.8459,
         3002,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("talker at " + std::to_string(c.talker.az) + ", whine " + std::to_string(int(c.tone.hz)) +
                     " Hz at " + std::to_string(c.tone.az) + (c.tone.on_s > 0.0 ? ", switching on" : ""));
        RoomCase rc = own_room("whine room", c.size, c.rt60, false, 6000 + c.seed);
        rc.where.centre_m = c.centre;
        const std::vector<float> pink = kvr::kit_scene::pink_noise(kFs, seconds + 0.01, 900 + c.seed, 0.005);
        std::vector<float> whine(static_cast<std::size_t>(seconds * kFs));
        for (std::size_t i = 0; i < whine.size(); ++i) {
            const double t = static_cast<double>(i) / kFs, w = 2.0 * 3.14159265358979 * c.tone.hz * t;
            // switching on: a 20 ms rise to the switch, the pink noise with it
            const double on = t < c.tone.on_s ? std::max(0.0, (t - c.tone.on_s + 0.02) / 0.02) : 1.0;
            whine[i] = static_cast<float>(
                on * 0.05 * (std::sin(w + c.tone.phase) + 0.5 * std::sin(2.0 * w + c.tone.harmonic_phase)) +
                (t < c.tone.on_s ? 0.0 : pink[i]));
        }
        const Vec3 u = room::array_direction(c.talker.az, c.talker.el);
        const Parts p = talker_beside(board_capsules(Board::Drasken), rc,
                                      c.german ? german : family_speech(40 + c.seed, seconds), {u, c.talker.dist},
                                      whine, {room::array_direction(c.tone.az, 0.0), c.tone.dist}, 10.0, 90 + c.seed);
        std::vector<std::vector<float>> mics = p.sum();
        add_sensor_noise(mics, seconds, 8000 + c.seed, c.floor_db);
        EXPECT_LE(file_errors(Board::Drasken, mics, u, 0.75).tracker, 10.0);
    }
}

// A projector's whine: a pure tone of 2.15 kHz whose speed wanders a little, with its octave 4 dB under it, 3 - 6 dB
// under the talker, 1.6 - 1.8 m away, in two rooms of their own. The Halvek's notch takes the octave, which its high
// band holds most of; the tone, under the corner, still reached the high band's sign bits, and its steady part in
// every pair's correlation, a sinusoid over the lags, held the map: the Halvek read 53 - 54 degrees off. Per file from
// 0.75 s on, the strongest track's median error: within 10 degrees.
TEST(RoomDoa, TheHalvekKeepsToTheTalkerBesideAToneWhoseOctaveItNotches) {
    const OwnRoom wall{"whine wall", {4.6, 2.9, 5.6}, 0.55, true, 3306},
        middle{"whine middle", {5.8, 3.0, 4.9}, 0.6, false, 3307};
    const double seconds = 4.0;
    const struct {
        const OwnRoom* room;
        std::size_t voice;
        double az, el, dist;                     // the talker
        double hz, tone_az, tone_el, tone_dist;  // the whine
        double under_db;
        std::uint32_t seed;
    } cases[] = {
        {&wall, 30, -30, 5, 1.6, 2150, 60, 5, 1.7, 3, 7295},
        {&wall, 31, 45, 0, 1.5, 2150, -35, 10, 1.8, 3, 7297},
        {&middle, 37, -55, 0, 1.4, 2150, 20, 5, 1.6, 6, 7334},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.room->name) + ", talker at " + std::to_string(c.az) + ", whine " +
                     std::to_string(int(c.hz)) + " Hz at " + std::to_string(c.tone_az));
        std::vector<float> whine(static_cast<std::size_t>(seconds * kFs));
        const double wobble_hz = 0.3 + 0.05 * (c.seed % 5), turn = 2.0 * 3.14159265358979;
        for (std::size_t i = 0; i < whine.size(); ++i) {
            const double t = static_cast<double>(i) / kFs;
            const double ph = turn * c.hz * t + 0.002 * c.hz / wobble_hz * std::sin(turn * wobble_hz * t);
            whine[i] = static_cast<float>(
                0.05 * (std::sin(ph + 0.7 * c.seed) + std::pow(10.0, -4.0 / 20.0) * std::sin(2.0 * ph + 1.3 * c.seed)));
        }
        const Vec3 u = room::array_direction(c.az, c.el);
        const Parts p = talker_beside(board_capsules(Board::Halvek), own_room(*c.room), family_speech(c.voice, seconds),
                                      {u, c.dist}, whine, {room::array_direction(c.tone_az, c.tone_el), c.tone_dist},
                                      c.under_db, 500 + c.seed);
        std::vector<std::vector<float>> mics = p.sum();
        add_sensor_noise(mics, seconds, 900 + c.seed, 40.0);
        EXPECT_LE(file_errors(Board::Halvek, mics, u, 0.75).tracker, 10.0);
    }
}

// A talker beside a steady band under the high band's corner, as loud as he is: the band owns the Drasken's high band
// only between his syllables, and the centre read from those sign bits wandered by kilohertz with his part above the
// corner, so the notch never came on and the tracker read 35 to 60 degrees off, between talker and band (or on the
// band's side). The tie band, which the band fills, reads its centre there steadily, within some 5 %. With the band
// inside the tie band itself (1.3 and 1.5 kHz), its steady correlation's sinusoid stayed weak beside the talker and
// the high band's level rose at each of his syllables, so the notch waited and the tracker read 25 to 75 degrees
// off, on the band's side, even with the band 10 dB under him: a centre the tie band holds over its last reads stands
// for the level test there.
TEST(RoomDoa, TheDraskenNotchesABandUnderTheCornerAtTheCentreTheTieBandReads) {
    const struct {
        const char* room;
        Vec3 size;
        double rt60;
        bool wall;
        std::uint32_t room_seed;
        std::size_t voice;
        double az, dist, centre_hz, band_az, band_dist, under_db;
    } cases[] = {
        {"loft middle", {6.5, 3.1, 5.0}, 0.65, false, 4422, 2, -35, 2.1, 1400, 30, 1.5, 0},
        {"den wall", {4.0, 2.7, 4.8}, 0.50, true, 4421, 3, 25, 1.7, 1700, -40, 1.3, 0},
        {"studio middle", {5.0, 2.8, 6.0}, 0.60, false, 4412, 5, -20, 2.0, 1300, 45, 1.5, 0},
        {"studio middle", {5.0, 2.8, 6.0}, 0.60, false, 4412, 5, -20, 2.0, 1300, 45, 1.5, 10},
        {"gym middle", {8.0, 3.6, 6.5}, 0.90, false, 4432, 7, 40, 1.8, 1500, -20, 1.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.room) + ", " + std::to_string(int(c.centre_hz)) + " Hz, " +
                     std::to_string(int(c.under_db)) + " dB under");
        const RoomCase rc = own_room(c.room, c.size, c.rt60, c.wall, c.room_seed);
        EXPECT_NEAR(drasken_azimuth_beside_band(rc, family_speech(c.voice, 4.0), c.az, c.dist, c.centre_hz, c.band_az,
                                                c.band_dist, c.under_db, 7001, 4501),
                    c.az, 6.0);
    }
}

// A talker 45 degrees to a side beside a band inside the tie band as loud as he is, from 1.5 m on the other side:
// now and then one of the tie band's last centres, read just as a syllable started, fell 100 - 200 Hz off the
// others, so the centre they held was not taken and the notch came on late or never, and the tracker read 25 to 45
// degrees off, toward the band. The median of those reads, where nearly all of them lie near it, is taken.
TEST(RoomDoa, TheDraskenNotchesABandInsideTheTieBandPastAStrayRead) {
    const struct {
        const char* room;
        Vec3 size;
        double rt60;
        bool wall;
        std::uint32_t room_seed;
        std::size_t voice;
        double az, centre_hz;
        std::uint32_t band_seed, mix_seed;
    } cases[] = {
        {"den wall", {4.0, 2.7, 4.8}, 0.50, true, 4421, 0, -45, 1700, 675, 63},
        {"studio middle", {5.0, 2.8, 6.0}, 0.60, false, 4412, 1, 45, 1400, 4365, 556},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.room) + ", " + std::to_string(int(c.centre_hz)) + " Hz");
        const RoomCase rc = own_room(c.room, c.size, c.rt60, c.wall, c.room_seed);
        EXPECT_NEAR(drasken_azimuth_beside_band(rc, family_speech(c.voice, 3.0), c.az, 1.5, c.centre_hz,
                                                c.az > 0 ? -45 : 45, 1.5, 0.0, c.band_seed, c.mix_seed),
                    c.az, 6.0);
    }
}

// A talker beside a band inside the tie band as loud as he is, in a small room near a wall, the first six files of
// a family in which the notch came on early at the tie band's centre and the tracker still read over 10 degrees
// off. What the notch leaves of the band there (its edges) still correlates as the band did, and while the tie band
// took that out only by the band's steady gain and share, it pulled the choice among the high band's near-equal
// peaks to the ones on the band's side: all six read 35 to 105 degrees off. Taken out whole, most keep to him.
TEST(RoomDoa, TheDraskenKeepsToTheTalkerWhileNotchingABandInsideTheTieBand) {
    const std::vector<std::string> sentences = {"Could we look at the budget before lunch today.",
                                                "The printer on the third floor is out of paper again.",
                                                "She said the train would be late by ten minutes."};
    const struct {
        int family_voice;  // family_speech(k), or -1: read aloud by `espeak`
        const char* espeak;
        int words_per_minute;
        std::size_t first_sentence;
        double az, dist, centre_hz, band_az, band_dist;
        std::uint32_t band_seed, mix_seed;
    } cases[] = {
        {11, "", 0, 0, -40, 1.7, 1300, 25, 1.9, 800, 900},           {14, "", 0, 0, -20, 2.0, 1550, 50, 1.4, 812, 912},
        {-1, "en-gb+f3", 165, 0, 30, 1.5, 1550, -45, 1.5, 813, 913}, {13, "", 0, 0, -40, 1.7, 1700, 25, 1.9, 820, 920},
        {-1, "en-us+m3", 170, 1, -65, 1.4, 1700, 10, 2.2, 824, 924}, {14, "", 0, 0, -40, 1.7, 1850, 25, 1.9, 830, 930},
    };
    const RoomCase rc = own_room("study wall", {4.2, 2.6, 5.0}, 0.40, true, 5201);
    int far = 0;
    std::string errors;
    for (const auto& c : cases) {
        const std::vector<float> talk =
            c.family_voice >= 0 ? family_speech(static_cast<std::size_t>(c.family_voice), 4.0)
                                : read_aloud(c.espeak, c.words_per_minute, sentences, c.first_sentence, 0.25, 4.0);
        const double e = drasken_error_beside_band(rc, talk, c.az, c.dist, c.centre_hz, c.band_az, c.band_dist, 0.0,
                                                   c.band_seed, c.mix_seed);
        far += e > 10.0;
        errors += " " + std::to_string(int(c.centre_hz)) + " Hz " + std::to_string(int(c.az)) + ": " +
                  std::to_string(int(std::lround(e)));
    }
    EXPECT_LE(far, 5) << "degrees off:" << errors;
}

// Beside a band 5-12 dB under the talker the high band's centre reads land a turn or two off the band, so the notch
// came on late or never; the talker's syllables above the corner meanwhile pulled the choice to the band's side.
TEST(RoomDoa, TheDraskenNotchesABandUnderALouderTalkerWhileTheHighBandReadsItTurnsOff) {
    const std::vector<std::string> en = {"Could you bring the blue folder to the meeting room.",
                                         "We will need three more chairs before the guests arrive.",
                                         "The weather turned cold just after the market closed."};
    const std::vector<std::string> fr = {"Nous allons prendre le train de huit heures demain matin.",
                                         "La boulangerie du coin ferme toujours le lundi."};
    const std::vector<std::string> it = {"Domani sera andiamo a cena con i nostri amici.",
                                         "Il treno per Milano parte dal binario quattro."};
    const struct {
        const char* espeak;
        int words_per_minute;
        const std::vector<std::string>* sentences;
        std::size_t first_sentence;
        double az, dist, centre_hz, band_az, band_dist, snr_db;
        std::uint32_t band_seed, mix_seed;
    } cases[] = {
        {"en-gb+m2", 160, &en, 0, -60, 1.3, 1350, 15, 1.8, 8, 1805, 1905},
        {"en-gb+m2", 160, &en, 0, -60, 1.3, 1500, 15, 1.8, 5, 1810, 1910},
        {"en-gb+m2", 160, &en, 0, 50, 1.8, 1500, -20, 1.5, 8, 1812, 1912},
        {"fr", 165, &fr, 0, -35, 1.6, 1650, 30, 2.0, 12, 1826, 1926},
        {"fr", 165, &fr, 0, -35, 1.6, 1800, 30, 2.0, 8, 1831, 1931},
        {"it", 160, &it, 1, 50, 1.8, 1800, -20, 1.5, 8, 1832, 1932},
    };
    const RoomCase rc = own_room("study wall", {4.4, 2.6, 5.2}, 0.42, true, 6301);
    int far = 0;
    std::string errors;
    for (const auto& c : cases) {
        const std::vector<float> talk =
            read_aloud(c.espeak, c.words_per_minute, *c.sentences, c.first_sentence, 0.25, 4.0);
        const double e = drasken_error_beside_band(rc, talk, c.az, c.dist, c.centre_hz, c.band_az, c.band_dist,
                                                   c.snr_db, c.band_seed, c.mix_seed);
        far += e > 10.0;
        errors += " " + std::to_string(int(c.centre_hz)) + " Hz " + std::to_string(int(c.az)) + ": " +
                  std::to_string(int(std::lround(e)));
    }
    EXPECT_LE(far, 2) << "degrees off:" << errors;
}

// A talker beside a band 200 Hz wide or a sine, switched on at on_s over a 0.1 s raised-cosine ramp, on the Drasken
// over microphones of their own noise floor_db under him: the tracker's hops.
struct SwitchedOnTake {
    const OwnRoom* room;
    const std::vector<float>* voice;
    bool band;        // a band 200 Hz wide, else a sine
    double hz, on_s;  // its centre, and when it is switched on
    double az, el, dist, band_az, band_dist, under_db, floor_db;
    std::uint32_t seed;
};

std::vector<HopTrack> drasken_hops_beside_switched_on(const SwitchedOnTake& c) {
    const std::size_t n = c.voice->size(), on = static_cast<std::size_t>(c.on_s * kFs);
    const double seconds = static_cast<double>(n) / kFs;
    std::vector<float> noise =
        c.band ? narrow_band(seconds, c.hz - 100, c.hz + 100, c.seed, 0.05) : std::vector<float>(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kFs;
        if (!c.band) noise[i] = static_cast<float>(0.05 * std::sqrt(2.0) * std::sin(2.0 * 3.14159265358979 * c.hz * t));
        const double ramp = t < c.on_s ? 0.0 : std::min(1.0, (t - c.on_s) / 0.1);
        noise[i] = static_cast<float>(noise[i] * (0.5 - 0.5 * std::cos(3.14159265358979 * ramp)));
    }
    // its level while on: talker_beside scales by the whole take's power
    const double under_db = c.under_db + 10.0 * std::log10(static_cast<double>(n) / static_cast<double>(n - on));
    const Parts p = talker_beside(board_capsules(Board::Drasken), own_room(*c.room), *c.voice,
                                  {room::array_direction(c.az, c.el), c.dist}, noise,
                                  {room::array_direction(c.band_az, 0), c.band_dist}, under_db, c.seed);
    std::vector<std::vector<float>> mics = p.sum();
    add_sensor_noise(mics, seconds, c.seed, c.floor_db);
    return tracker_hops(Board::Drasken, mics);
}

// The takes below: a family's rooms, talkers and seeds.
const OwnRoom kStudy = {"s16 study wall", {4.6, 2.7, 5.2}, 0.42, true, 16101},
              kOffice = {"s16 office wall", {5.4, 2.8, 6.8}, 0.61, true, 16103},
              kHall = {"s16 hall middle", {7.4, 3.4, 7.8}, 0.70, false, 16104},
              kGallery = {"s16 gallery wall", {8.2, 3.6, 8.4}, 0.80, true, 16105};
constexpr double kSwitchedOnSeconds = 9.0;

const std::vector<float>& switched_on_voice(int k) {
    static const std::vector<std::string> pt = {"Amanhã de manhã vamos ao mercado comprar fruta fresca.",
                                                "O comboio para o Porto sai da estação às nove horas."};
    static const std::vector<std::string> tr = {"Yarın sabah erkenden deniz kenarına gideceğiz.",
                                                "Kütüphane hafta sonu öğleden sonra kapalıdır."};
    static const std::vector<std::string> sv = {"Bussen till stationen går om tjugo minuter.",
                                                "Min syster bakar bröd varje söndag morgon."};
    static const std::vector<std::string> en = {"The new projector in the meeting room needs a longer cable.",
                                                "We moved the plants closer to the window last week."};
    const double s = kSwitchedOnSeconds;
    static const std::vector<std::vector<float>> voices = {
        german_speech(6, s), read_aloud("pt-br", 160, pt, 0, 0.25, s), read_aloud("tr+f2", 155, tr, 1, 0.25, s),
        read_aloud("sv+m3", 165, sv, 1, 0.25, s), read_aloud("en-gb+m5", 170, en, 0, 0.25, s)};
    return voices[static_cast<std::size_t>(k)];
}
enum { kGerman, kPortuguese, kTurkish, kSwedish, kEnglish };

// A band or a sine under the corner switched on beside a talker, as loud as he is or 5 dB under him, over
// microphones whose own noise lies 20-26 dB under him: until the notch comes on, a second later, the band and its
// aliases hold the Drasken's high band and take the slots while his fades; the notch then starts the map afresh, and
// under the corner it stays flat for half a second until the pole pair goes in. Through that half second the slots
// faded to nothing (no track), and the fresh map's first peaks took them over. The cases: of a family of such takes,
// those whose two half-second windows from the notch's first hop on were both more than 30 degrees off on main, the
// first of each kind (sine or band, from the far side or near the talker); main reads 4 of their 8 windows off.
TEST(RoomDoa, TheDraskenKeepsTheTalkerThroughTheSecondAfterItsNotchComesOnBesideASwitchedOnBand) {
    const SwitchedOnTake cases[] = {
        {&kHall, &switched_on_voice(kTurkish), false, 2337.0, 3.45, -49.1, 1.9, 1.70, 33.6, 1.68, 0, 20.7, 16308},
        {&kGallery, &switched_on_voice(kEnglish), false, 1787.7, 4.87, 11.4, 2.0, 1.96, -16.2, 1.59, 5, 21.7, 16348},
        {&kOffice, &switched_on_voice(kSwedish), true, 1350.4, 2.10, -21.4, 1.7, 1.92, -40.6, 2.18, 0, 25.9, 16385},
        {&kGallery, &switched_on_voice(kGerman), true, 1338.6, 2.21, 50.2, 3.9, 1.65, -41.3, 1.90, 5, 21.2, 16404},
    };
    int far = 0;
    std::string windows;
    for (const auto& c : cases) {
        const std::vector<HopTrack> hops = drasken_hops_beside_switched_on(c);
        const Vec3 u = room::array_direction(c.az, c.el);
        // the two half-second windows from the notch's first hop after the switch-on (none: both count)
        std::size_t k0 = static_cast<std::size_t>(c.on_s * kFs) / static_cast<std::size_t>(kTrackerHop);
        while (k0 < hops.size() && !(hops[k0].notch_hz > 0.0)) ++k0;
        const std::size_t per = static_cast<std::size_t>(0.5 * kFs / kTrackerHop);
        int here = 0;
        for (std::size_t w = 0; w < 2; ++w) {
            std::vector<double> e;
            for (std::size_t k = k0 + w * per; k < k0 + (w + 1) * per && k < hops.size(); ++k)
                e.push_back(hops[k].energy > 0.0 ? room::angle_deg(hops[k].u, u) : 90.0);
            here += e.empty() || room::median(e) > 30.0;
        }
        far += here;
        windows += " " + std::to_string(here);
    }
    EXPECT_LE(far, 2) << "windows off per take:" << windows;
}

// A fan's steady broadband noise from `seed`: Gaussian, `slope_db` per octave over 60 Hz - 8 kHz, with its blades'
// hum at `hum_hz` and two harmonics when that is above 0, its level swelling by 1 dB over a few seconds when
// `swell`; RMS about 0.05.
std::vector<float> fan_noise(double seconds, double slope_db, double hum_hz, bool swell, std::uint32_t seed) {
    const double two_pi = 2.0 * std::acos(-1.0);
    const auto n = static_cast<std::size_t>(seconds * kFs);
    std::size_t size = 1;
    while (size < n) size <<= 1;
    std::mt19937 rng(seed);
    std::normal_distribution<double> g(0.0, 1.0);
    std::vector<std::complex<double>> x(size);
    for (std::size_t k = 1; k < size / 2; ++k) {
        const double f = static_cast<double>(k) * kFs / static_cast<double>(size);
        if (f < 60.0 || f > 8000.0) continue;
        const double amp = std::pow(10.0, slope_db * std::log2(f / 1000.0) / 20.0);
        const double re = g(rng), im = g(rng);
        x[k] = amp * std::complex<double>(re, im);
        x[size - k] = std::conj(x[k]);
    }
    room::fft(x, true);
    double power = 0.0;
    for (std::size_t i = 0; i < n; ++i) power += x[i].real() * x[i].real();
    const double rms = std::sqrt(power / static_cast<double>(n));
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; ++i) y[i] = x[i].real() / rms;
    if (hum_hz > 0.0) {
        std::uniform_real_distribution<double> phase(0.0, two_pi);
        const double a[3] = {0.55, 0.3, 0.18}, p0 = phase(rng), p1 = phase(rng), p2 = phase(rng);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kFs;
            y[i] += a[0] * std::sin(two_pi * hum_hz * t + p0) + a[1] * std::sin(2.0 * two_pi * hum_hz * t + p1) +
                    a[2] * std::sin(3.0 * two_pi * hum_hz * t + p2);
        }
    }
    const double period = 3.0 + static_cast<double>(seed % 3), start = static_cast<double>(seed % 7);
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kFs;
        const double gain_db = swell ? 0.5 * std::sin(two_pi * t / period + start) : 0.0;
        out[i] = static_cast<float>(0.05 * y[i] * std::pow(10.0, gain_db / 20.0));
    }
    return out;
}

// A fan 2 m away at the talker's height, 10 dB under him, its steady broadband noise falling 3 or 2 dB per octave
// (the second with its blades' hum at 150 Hz) and swelling by 1 dB over a few seconds, in a room of RT60 0.35 s near
// a wall and one of 0.45 s in the middle. Above 2 kHz the fan holds more of the Halvek's high band than his speech
// does, which falls faster; while the map read the band's correlations whole it read the fan or between the two (45
// and 33 degrees off). The high band takes its steady part out and reads him within 10 degrees; the same talkers
// alone stay within 5. The cases: of a family of such takes, the first two main read more than 20 degrees off.
TEST(RoomDoa, TheHalvekKeepsTheTalkerBesideAFan) {
    const std::vector<std::string> nl = {"We moeten de planning voor volgende week nog bespreken.",
                                         "De vergadering is verplaatst naar donderdagmiddag.",
                                         "Kun je de cijfers van het kwartaal even sturen?"};
    const std::vector<std::string> es = {"Necesitamos revisar el presupuesto antes del viernes.",
                                         "La reunion empieza a las tres en la sala grande.",
                                         "Por favor, envia el informe a todo el equipo."};
    const struct {
        OwnRoom room;
        const char* voice;
        int words_per_minute;
        const std::vector<std::string>* text;
        int first;
        double az, dist, fan_az, slope_db, hum_hz;
        std::uint32_t seed;
    } cases[] = {
        {{"G1 wall", {5.5, 2.8, 6.0}, 0.35, true, 7101},
         "nl",
         155,
         &nl,
         0,
         61.758586,
         1.535476,
         16.278311,
         -3.0,
         0.0,
         9117},
        {{"G2 middle", {6.0, 3.0, 5.0}, 0.45, false, 7102},
         "es",
         160,
         &es,
         1,
         -63.982195,
         1.328681,
         -31.453118,
         -2.0,
         150.0,
         9138},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room.name);
        const std::vector<float> talk = read_aloud(c.voice, c.words_per_minute, *c.text, c.first, 0.25, 4.0);
        const Vec3 u = room::array_direction(c.az, 0.0);
        const Parts p = talker_beside(board_capsules(Board::Halvek), own_room(c.room), talk, {u, c.dist},
                                      fan_noise(4.0, c.slope_db, c.hum_hz, true, c.seed),
                                      {room::array_direction(c.fan_az, 0.0), 2.0}, 10.0, c.seed);
        EXPECT_LT(tracker_error_deg(Board::Halvek, p.sum(), u, 1.0), 10.0);
        std::vector<std::vector<float>> alone = p.talker;
        add_sensor_noise(alone, 4.0, c.seed, 40.0);
        EXPECT_LT(tracker_error_deg(Board::Halvek, alone, u, 1.0), 5.0);
    }
}

// The same family's fans in two of its long rooms (RT60 0.62 and 0.80, in the middle), falling 2 dB per octave,
// steady, or with a hum at 150 Hz and swelling. The fan holds the Halvek's tie band as well as its high band, and the
// tie band, whose readings are already less their steady part, counted for nothing by its steady share: beside the
// fan's remnant in the high band (and its diffuse sound at the ends of the pairs' lags) the map read the fan, the
// end or between (64 degrees off at 5 dB under, 25 at 10 dB). While the high band takes its steady part out the tie
// band counts again: off the fan (within 20 degrees) at 5 dB, within 10 at 10 dB.
TEST(RoomDoa, TheHalvekLetsTheTieBandCarryTheTalkerBesideAFanInALongRoom) {
    const std::vector<std::string> es = {"Necesitamos revisar el presupuesto antes del viernes.",
                                         "La reunion empieza a las tres en la sala grande.",
                                         "Por favor, envia el informe a todo el equipo."};
    const OwnRoom g4 = {"G4 middle", {5.0, 2.7, 6.5}, 0.62, false, 7104};
    const OwnRoom g6 = {"G6 middle", {6.2, 2.9, 5.8}, 0.80, false, 7106};
    const struct {
        const OwnRoom* room;
        int first;
        double az, dist, fan_az, hum_hz;
        bool swell;
        double snr_db, bound_deg;
        std::uint32_t seed;
    } cases[] = {
        {&g4, 0, 41.218255, 2.197706, -30.150263, 0.0, false, 5.0, 20.0, 9162},
        {&g6, 1, 65.223287, 1.764197, -20.066152, 150.0, true, 10.0, 10.0, 9210},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.room->name) + " " + std::to_string(c.snr_db));
        const std::vector<float> talk = read_aloud("es", 160, es, c.first, 0.25, 4.0);
        const Vec3 u = room::array_direction(c.az, 0.0);
        const Parts p = talker_beside(board_capsules(Board::Halvek), own_room(*c.room), talk, {u, c.dist},
                                      fan_noise(4.0, -2.0, c.hum_hz, c.swell, c.seed),
                                      {room::array_direction(c.fan_az, 0.0), 2.0}, c.snr_db, c.seed);
        EXPECT_LT(tracker_error_deg(Board::Halvek, p.sum(), u, 1.0), c.bound_deg);
    }
}

// A fan's steady whoosh: pink noise from 60 Hz to 8 kHz (a second-order high-pass, a fourth-order low-pass), on from
// the first sample, `seconds` long from `seed`; RMS 0.05.
std::vector<float> pink_fan(double seconds, std::uint32_t seed) {
    std::vector<float> x = kvr::kit_scene::pink_noise(kFs, seconds + 0.01, seed, 0.05);
    x.resize(static_cast<std::size_t>(seconds * kFs));
    second_order_section(x, true, 60.0);
    second_order_section(x, false, 8000.0, 0.5412);
    second_order_section(x, false, 8000.0, 1.3066);
    double power = 0.0;
    for (const float v : x) power += static_cast<double>(v) * v;
    const double gain = 0.05 / std::sqrt(power / static_cast<double>(x.size()) + 1e-30);
    for (float& v : x) v = static_cast<float>(v * gain);
    return x;
}

// A talker 2 m from the Drasken beside a fan's whoosh 1.7 m away, 78 degrees from him, 10 dB under him, in a room of
// RT60 0.40 s near a wall. The fan holds most of the long array's high band (his speech falls faster than its
// noise) and the track from its first refresh, so a steady part that peaks where the track has been was never taken
// out, and the map read the fan (77 degrees off). Where few of the gate's reads stand well over its floor the
// steady part goes out wherever the track has been, and the track reads him within 10 degrees; alone, within 5. The
// case: of a family of such takes, the first one main read more than 20 degrees off (the second, a fan 60 degrees
// from a talker 2.4 m away, it still reads as main does).
TEST(RoomDoa, TheDraskenTakesOutAFanThatHeldTheTrackFromTheStart) {
    const Vec3 u = room::array_direction(14.241077, 0.0);
    const std::uint32_t seed = 21000;
    const Parts p = talker_beside(
        board_capsules(Board::Drasken), own_room("H1 wall", {5.0, 2.8, 5.6}, 0.40, true, 9201), family_speech(40, 4.0),
        {u, 2.033215}, pink_fan(4.0, seed), {room::array_direction(-63.742295, 0.0), 1.657796}, 10.0, seed);
    std::vector<std::vector<float>> mics = p.sum();
    add_sensor_noise(mics, 4.0, seed + 7, 40.0);
    EXPECT_LT(tracker_error_deg(Board::Drasken, mics, u, 1.0), 10.0);
    std::vector<std::vector<float>> alone = p.talker;
    add_sensor_noise(alone, 4.0, seed + 7, 40.0);
    EXPECT_LT(tracker_error_deg(Board::Drasken, alone, u, 1.0), 5.0);
}

// Talkers 1.6 - 2.2 m from the Drasken beside a fan's whoosh 5 dB under them, 55 - 65 degrees away, in a room of RT60
// 0.42 s near a wall, one of 0.58 s in the middle and one of 0.68 s near a wall (Portuguese and Swedish voices). The
// whoosh owns the long array's high band (the talker's speech, far stronger below 2 kHz, lies some 5 - 10 dB under it
// there) and held the track from its first refreshes, so its steady part was never taken out and the map read the
// fan or its alias (47 - 63 degrees off the talkers). The talker still rises over the whoosh in the tie band: while
// the whoosh owns the high band where the track has been, the map carries the tie band's readings and the track reads
// the talker within 20 degrees. The cases: of a family of eight such takes, the four main read more than 40 degrees
// off that it now reads within 15 (of the other four, two it still reads some 60 off, one 17 off where main read 66,
// one within 6 where main read within 1).
TEST(RoomDoa, TheDraskenLetsTheTieBandCarryTheTalkerBesideAFansWhoosh) {
    const std::vector<std::string> pt = {"Vamos rever o orcamento antes de sexta-feira.",
                                         "A reuniao comeca as tres na sala grande.",
                                         "Por favor envie o relatorio para toda a equipa."};
    const std::vector<std::string> sv = {"Vi maste ga igenom budgeten innan fredag.",
                                         "Motet borjar klockan tre i det stora rummet.",
                                         "Skicka rapporten till hela gruppen."};
    const OwnRoom w1 = {"W1 wall", {5.0, 2.8, 5.6}, 0.42, true, 9301};
    const OwnRoom w2 = {"W2 middle", {6.2, 3.0, 5.4}, 0.58, false, 9302};
    const OwnRoom w3 = {"W3 wall", {5.6, 2.9, 6.2}, 0.68, true, 9303};
    const struct {
        const OwnRoom* room;
        bool swedish;
        double az, dist, fan_az, fan_dist;
        std::uint32_t seed;
    } cases[] = {
        {&w2, false, -12.0, 2.1, 45.0, 2.4, 22003},
        {&w3, false, -50.0, 2.2, 15.0, 2.0, 22005},
        {&w3, true, 25.0, 1.6, -40.0, 2.1, 22006},
        {&w1, true, -20.0, 1.9, 45.0, 1.8, 22008},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.room->name) + " " + std::to_string(c.az));
        const std::vector<float> talk =
            c.swedish ? read_aloud("sv", 160, sv, 0, 0.25, 4.0) : read_aloud("pt", 160, pt, 1, 0.25, 4.0);
        const Vec3 u = room::array_direction(c.az, 0.0);
        const Parts p =
            talker_beside(board_capsules(Board::Drasken), own_room(*c.room), talk, {u, c.dist}, pink_fan(4.0, c.seed),
                          {room::array_direction(c.fan_az, 0.0), c.fan_dist}, 5.0, c.seed);
        EXPECT_LT(tracker_error_deg(Board::Drasken, p.sum(), u, 1.0), 20.0);
    }
}

// Talkers of the same family: alone the Drasken reads each within 30 degrees, while his map holds aliases nearly as
// high as him. From the band's switch-on, and on after its notch comes on, half-second windows read one of those
// aliases: a track more than 30 degrees off him and more than 15 from the band. The cases: of the family, the takes
// whose windows from the switch-on to the end (9 s) read at an alias at least 3 times on main where the talker alone
// read within 30 degrees, the first of each kind; main reads 17 such windows of theirs.
TEST(RoomDoa, TheDraskenKeepsTheTalkerNotHisAliasOnceTheNotchIsOnBesideASwitchedOnBand) {
    const SwitchedOnTake cases[] = {
        {&kHall, &switched_on_voice(kTurkish), false, 2337.0, 3.45, -49.1, 1.9, 1.70, 33.6, 1.68, 0, 20.7, 16308},
        {&kGallery, &switched_on_voice(kPortuguese), false, 1661.1, 3.22, -47.8, 3.8, 1.80, -64.0, 1.98, 0, 22.8,
         16325},
        {&kStudy, &switched_on_voice(kGerman), true, 2018.4, 3.72, -42.0, 0.8, 2.09, 43.9, 1.69, 0, 24.1, 16364},
        {&kStudy, &switched_on_voice(kPortuguese), true, 2353.2, 2.46, -46.3, 0.4, 2.22, -16.4, 1.56, 5, 20.1, 16416},
    };
    int alias = 0;
    std::string windows;
    for (const auto& c : cases) {
        const std::vector<HopTrack> hops = drasken_hops_beside_switched_on(c);
        const Vec3 u = room::array_direction(c.az, c.el);
        const std::size_t per = static_cast<std::size_t>(0.5 * kFs / kTrackerHop);
        int here = 0;
        for (std::size_t k0 = static_cast<std::size_t>(c.on_s * kFs) / static_cast<std::size_t>(kTrackerHop);
             k0 + per <= hops.size(); k0 += per) {
            std::vector<double> e, az;
            for (std::size_t k = k0; k < k0 + per; ++k) {
                e.push_back(hops[k].energy > 0.0 ? room::angle_deg(hops[k].u, u) : 90.0);
                if (hops[k].energy > 0.0)
                    az.push_back(std::atan2(hops[k].u[0], hops[k].u[2]) * 180.0 / 3.14159265358979);
            }
            here += room::median(e) > 30.0 && !az.empty() && std::fabs(room::median(az) - c.band_az) >= 15.0;
        }
        alias += here;
        windows += " " + std::to_string(here);
    }
    EXPECT_LE(alias, 15) << "windows at an alias per take:" << windows;
}

// The Pellavine pass reads the azimuth without offset, at every direction.
TEST(RoomPellavine, ThePassReadsTheAzimuthWithoutOffset) {
    const std::vector<float> speech = source_signal(Signal::Speech, 1.5, 81);
    for (int az = 0; az < 360; az += 45) {
        SCOPED_TRACE(az);
        const Vec3 u = kvr::kit_scene::pellavine_direction(az, 0.0);
        const auto wxyz = fixture(pellavine_capsules(), Field::PlaneWave, speech, u, 9, pellavine_placement(), 0.0);
        double e = pellavine_azimuth_deg(wxyz) - az;
        e -= 360.0 * std::round(e / 360.0);
        EXPECT_NEAR(e, 0.0, 0.1);
    }
}

// A full-band fan: pink whoosh from 60 Hz to 8 kHz (fourth-order low-pass) with its blade-pass hum at `f0_hz` and
// three harmonics, `hum_db` against the whoosh, steady; `n` samples.
std::vector<float> full_band_fan(std::size_t n, std::uint32_t seed, double f0_hz, double hum_db) {
    std::vector<float> x = kvr::kit_scene::pink_noise(kFs, static_cast<double>(n) / kFs + 0.01, seed, 0.05);
    x.resize(n);
    second_order_section(x, true, 60.0);
    second_order_section(x, false, 8000.0, 0.5412);
    second_order_section(x, false, 8000.0, 1.3066);
    double p = 0.0;
    for (float v : x) p += static_cast<double>(v) * v;
    const double a = std::sqrt(p / static_cast<double>(n)) * std::pow(10.0, hum_db / 20.0) * std::sqrt(2.0) / 1.2;
    const double pi = 3.141592653589793;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kFs;
        double h = 0.0;
        for (int k = 1; k <= 4; ++k) h += a / k * std::sin(2.0 * pi * f0_hz * k * t + 0.9 * k + seed % 7);
        x[i] += static_cast<float>(h);
    }
    return x;
}

// The mean square of x over its 10 ms frames that stand within 15.9 dB of that mean (iterated): a talker's level
// while he speaks.
double active_level(const std::vector<float>& x) {
    std::vector<double> frames;
    for (std::size_t i = 0; i + 480 <= x.size(); i += 480) {
        double e = 0.0;
        for (std::size_t k = 0; k < 480; ++k) e += static_cast<double>(x[i + k]) * x[i + k];
        frames.push_back(e / 480.0);
    }
    double a = 0.0;
    for (double e : frames) a += e;
    a /= static_cast<double>(std::max<std::size_t>(frames.size(), 1));
    for (int it = 0; it < 20; ++it) {
        double sum = 0.0;
        int n = 0;
        for (double e : frames)
            if (e > a / 38.9) sum += e, ++n;
        if (n > 0) a = sum / n;
    }
    return a;
}

// Talkers in the middle of a room beside a full-band fan 2 m away, 5 dB under their level while they speak, where
// the fan owns the Drasken's high band and its tie band's lobe on the 110 mm diagonal is some 30 degrees wide:
// the strongest track reads each talker within 10 degrees over the hops from 0.75 s on. Among them a talker at
// +70 beside the fan near the front, which the tie band's lobe alone leaves on the fan's side, and talkers near
// the front and at the side whose lag lies away from the fan's and its fine-band alias.
TEST(RoomTrackerSpeech, TheDraskenReadsATalkerBesideAFullBandFanFiveDecibelsUnderHim) {
    struct Case {
        int room;  // 0: 5.4 x 3.0 x 5.0 m, RT60 0.5 s; 1: 5.6 x 3.3 x 4.4 m, 0.8 s; 2: 4.2 x 2.8 x 4.8 m, 0.7 s
        double az, el, dist, fan_az, f0_hz, hum_db;
        int id, voice;  // the speech's draw and voice (0, 2: English, 1: German)
    };
    const RoomCase rooms[] = {own_room("B middle", {5.4, 3.0, 5.0}, 0.50, false, 9302),
                              own_room("D middle", {5.6, 3.3, 4.4}, 0.80, false, 9304),
                              own_room("G middle", {4.2, 2.8, 4.8}, 0.70, false, 9306)};
    const Case cases[] = {
        {0, 5.5948, 0.6846, 2.6416, -54.2859, 130.3333, -0.1862, 1, 1},
        {2, 41.2023, -1.1608, 1.4008, 80.1494, 105.9768, -0.5536, 17, 2},
        {2, -59.2582, -8.5157, 1.2975, -8.0033, 103.6405, -1.3497, 29, 2},
        {1, 69.9496, 3.6902, 1.2105, 5.5361, 102.7036, -5.4763, 39, 0},
        {2, -20.7880, -2.7676, 2.4908, 42.5229, 122.8822, -4.3958, 47, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "talker " << c.az << "/" << c.el << " fan " << c.fan_az);
        const double seconds = 4.0;
        const std::vector<float> talk = c.voice == 0   ? family_speech(c.id + 60, seconds)
                                        : c.voice == 1 ? german_speech(c.id + 11, seconds)
                                                       : family_speech(c.id * 7 + 3, seconds);
        const auto seed = 8100 + static_cast<std::uint32_t>(c.id);
        const Vec3 u = room::array_direction(c.az, c.el);
        Parts p = talker_beside(board_capsules(Board::Drasken), rooms[c.room], talk, {u, c.dist},
                                full_band_fan(talk.size(), seed, c.f0_hz, c.hum_db),
                                {room::array_direction(c.fan_az, 0), 2.0}, 5.0, seed);
        // the fan 5 dB under the talker's level while he speaks, not under his mean over the pauses too
        double mean = 0.0;
        for (float v : p.talker[0]) mean += static_cast<double>(v) * v;
        mean /= static_cast<double>(p.talker[0].size());
        const float g = static_cast<float>(std::sqrt(active_level(p.talker[0]) / mean));
        for (auto& ch : p.noise)
            for (float& x : ch) x *= g;
        EXPECT_LE(tracker_error_deg(Board::Drasken, p.sum(), u, 0.75), 10.0);
    }
}

// Talkers 1.7 m from the Drasken in the middle of a room, a fan (its whoosh and blade-pass hum) 2 m away near the
// front, 5 dB under them: the fan owns the high band, and the tie band, which carries the talker, reads him and the
// fan as one broad lobe between the two, whose top lies some 30 degrees short of him. Talkers at +-70..75 beside
// the fan at +-5 are read within 20 degrees by the strongest track over the hops from 0.75 s on, not at the point
// between; talkers nearer the front beside it, whose lobe and the fan's are one, stay within 10.
TEST(RoomTrackerSpeech, TheDraskenReadsATalkerAtTheSideNotBetweenHimAndAFanNearTheFront) {
    struct Case {
        double az, fan_az, bound;
        bool german;
        int text;  // the speech's draw
        std::uint32_t seed;
    };
    const RoomCase rc = own_room("F middle", {5.8, 2.9, 5.2}, 0.60, false, 4472);
    const Case cases[] = {
        {75.0, 5.0, 20.0, true, 12, 4576},  {-70.0, -5.0, 20.0, true, 10, 4574}, {-70.0, -5.0, 20.0, true, 12, 4576},
        {70.0, 5.0, 20.0, false, 22, 4573}, {-20.0, 5.0, 10.0, false, 24, 4575}, {25.0, 5.0, 10.0, true, 8, 4572},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "talker " << c.az << " fan " << c.fan_az);
        const double seconds = 3.0;
        const std::vector<float> talk = c.german ? german_speech(c.text, seconds) : family_speech(c.text, seconds);
        const std::vector<float> fan = blade_fan(talk.size(), c.seed);
        const Vec3 u = room::array_direction(c.az, 0.0);
        const Parts p = talker_beside(board_capsules(Board::Drasken), rc, talk, {u, 1.7}, fan,
                                      {room::array_direction(c.fan_az, 0.0), 2.0}, 5.0, c.seed);
        EXPECT_LE(tracker_error_deg(Board::Drasken, p.sum(), u, 0.75), c.bound);
    }
}

// Talkers 1.7 m from the Halvek beside a whoosh 2 m away at their height, 70 degrees from them toward the front and
// 5 dB under them, near a wall and in the middle of a room: the whoosh holds most of the high band, where the
// talker stands under it nearly all the time, and the strongest track reads each talker, not the whoosh or a point
// between the two, within 15 degrees over the hops from 0.75 s on. Among them talkers at -45 beside the whoosh at
// +25, and one near the front beside it at +55, whom the high band's map reads alone.
TEST(RoomTrackerSpeech, TheHalvekReadsATalkerBesideAWhooshFiveDecibelsUnderHim) {
    struct Case {
        int room;  // 0: 5.2 x 2.8 x 4.6 m near a wall, RT60 0.47 s; 1: 5.8 x 2.9 x 5.2 m in the middle, 0.6 s
        double az;
        int voice;         // 0: English, 1: German
        std::uint32_t id;  // the whoosh's draw
    };
    const RoomCase rooms[] = {own_room("F wall", {5.2, 2.8, 4.6}, 0.47, true, 4471),
                              own_room("F middle", {5.8, 2.9, 5.2}, 0.60, false, 4472)};
    const Case cases[] = {{0, -45.0, 1, 22}, {1, -45.0, 1, 50}, {1, -15.0, 0, 51}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << c.room << " talker " << c.az);
        const double seconds = 3.0;
        const std::vector<float> talk = c.voice ? german_speech(8, seconds) : family_speech(22, seconds);
        const Vec3 u = room::array_direction(c.az, 0.0), un = room::array_direction(c.az + (c.az >= 0 ? -70 : 70), 0.0);
        const auto seed = 4480 + c.id;
        const Parts p = talker_beside(board_capsules(Board::Halvek), rooms[c.room], talk, {u, 1.7},
                                      whoosh(talk.size(), seed), {un, 2.0}, 5.0, seed);
        EXPECT_LE(tracker_error_deg(Board::Halvek, p.sum(), u, 0.75), 15.0);
    }
}

// A talker near the front of the Halvek with a fan off to one side, 40 - 70 degrees from the front and 10 - 12 dB under
// his level over the take (less while he speaks), the fan running alone a second or so before he starts and through his
// pauses between sentences. The fan's whoosh holds about half of the high band's mean level there and his speech the
// rest, so its steady part must come out of the band although it holds less than most of it: left in, it led the map
// between his syllables and the strongest track went over to the fan (or its mirror across the pairs) for as many hops
// as it held him, 50 - 70 degrees off over the file. Three whooshes, and a fan with its blade-pass hum that the map
// read right already; the talker within 10 degrees, from half a second after he starts.
TEST(RoomTrackerSpeech, TheHalvekHoldsATalkerNearTheFrontBesideAFanOffToOneSide) {
    struct Case {
        int room;  // 0: 5.3 x 3.0 x 4.8 m in the middle, RT60 0.55 s; 1: 5.6 x 3.2 x 5.1 m in the middle, 0.47 s
        double az, distance_m, fan_az, fan_m, snr_db;
        bool hum;           // a fan's whoosh and blade-pass hum, else a whoosh alone
        double lead_s;      // the fan alone before he starts
        std::size_t voice;  // the family's voice (mod the voices), reading from sentence `first` on
        std::size_t first;
        double pause_s;  // between his sentences
        std::uint32_t seed;
    };
    const RoomCase rooms[] = {own_room("N2 middle", {5.3, 3.0, 4.8}, 0.55, false, 9412),
                              own_room("N4 middle", {5.6, 3.2, 5.1}, 0.47, false, 9414)};
    const Case cases[] = {{0, -3.0, 2.3, 67.0, 2.4, 11.0, false, 1.4, 34, 22, 0.7, 9611},
                          {0, 7.0, 2.3, -64.0, 2.2, 10.0, false, 1.1, 64, 31, 0.5, 9621},
                          {1, 13.0, 1.9, 69.0, 1.7, 10.0, false, 1.3, 70, 21, 0.5, 9623},
                          {1, 5.0, 1.6, 42.0, 1.8, 12.0, true, 1.4, 25, 3, 0.7, 9608}};
    const auto& voices = kvr::test::speech_voices();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << rooms[c.room].name << ", talker " << c.az << ", fan " << c.fan_az);
        const double seconds = 7.0;
        const kvr::test::SpeechVoice& v = voices[c.voice % voices.size()];
        const std::vector<float> talk = read_aloud(v.name, v.words_per_minute, kvr::test::speech_sentences(), c.first,
                                                   c.pause_s, seconds - c.lead_s);
        std::vector<float> speech(static_cast<std::size_t>(c.lead_s * kFs), 0.0f);
        speech.insert(speech.end(), talk.begin(), talk.end());
        const std::vector<float> fan = c.hum ? blade_fan(speech.size(), c.seed) : whoosh(speech.size(), c.seed);
        const Vec3 u = room::array_direction(c.az, 0.0), un = room::array_direction(c.fan_az, 0.0);
        const Parts p = talker_beside(board_capsules(Board::Halvek), rooms[c.room], speech, {u, c.distance_m}, fan,
                                      {un, c.fan_m}, c.snr_db, c.seed);
        EXPECT_LE(tracker_error_deg(Board::Halvek, p.sum(), u, c.lead_s + 0.5), 10.0);
    }
}

// The Halvek's takes beside a fan whose level wanders: a talker 1.4 m off at (az, 2 degrees), from the family's voice
// `voice` reading from sentence `first` on, after lead_s of a fan's whoosh alone 2 m away at fan_az, snr_db under him
// over the take, its level wandering by +-wander_db over period_s.
struct WanderingFanTake {
    int room;  // into the test's rooms
    double az, fan_az, snr_db;
    double wander_db, period_s;
    std::size_t voice;
    std::size_t first;
    std::uint32_t seed;
};

constexpr double kWanderingFanSeconds = 6.0, kWanderingFanLead = 0.5;

// A fan's whoosh of n samples whose level wanders by wander_db either way, a sine over period_s from phase (rad).
std::vector<float> wandering_whoosh(std::size_t n, std::uint32_t seed, double wander_db, double period_s,
                                    double phase) {
    std::vector<float> fan = whoosh(n, seed);
    for (std::size_t i = 0; i < fan.size(); ++i) {
        const double t = static_cast<double>(i) / kFs;
        fan[i] *= static_cast<float>(std::pow(10.0, wander_db / 20.0 * std::sin(2.0 * M_PI * t / period_s + phase)));
    }
    return fan;
}

Parts halvek_beside_a_wandering_fan(const RoomCase& rc, const WanderingFanTake& c) {
    const auto& voices = kvr::test::speech_voices();
    const kvr::test::SpeechVoice& v = voices[c.voice % voices.size()];
    const std::vector<float> talk = read_aloud(v.name, v.words_per_minute, kvr::test::speech_sentences(), c.first, 0.5,
                                               kWanderingFanSeconds - kWanderingFanLead);
    std::vector<float> speech(static_cast<std::size_t>(kWanderingFanLead * kFs), 0.0f);
    speech.insert(speech.end(), talk.begin(), talk.end());
    const std::vector<float> fan = wandering_whoosh(speech.size(), c.seed, c.wander_db, c.period_s, 0.0);
    return talker_beside(board_capsules(Board::Halvek), rc, speech, {room::array_direction(c.az, 2.0), 1.4}, fan,
                         {room::array_direction(c.fan_az, 0.0), 2.0}, c.snr_db, c.seed);
}

// Each take's talker within 10 degrees from half a second after he starts.
template <std::size_t R, std::size_t N>
void expect_halvek_on_talkers_beside_wandering_fans(const RoomCase (&rooms)[R], const WanderingFanTake (&cases)[N]) {
    for (const WanderingFanTake& c : cases) {
        SCOPED_TRACE(testing::Message() << rooms[c.room].name << ", talker " << c.az << ", fan " << c.fan_az);
        const Parts p = halvek_beside_a_wandering_fan(rooms[c.room], c);
        EXPECT_LE(tracker_error_deg(Board::Halvek, p.sum(), room::array_direction(c.az, 2.0), kWanderingFanLead + 0.5),
                  10.0);
    }
}

// A talker near the front of the Halvek 1.4 m off, a fan's whoosh 2 m away 50 - 57 degrees further out to his side,
// 7.5 - 10 dB under him over the take, its level wandering by 2 - 3 dB either way over a few seconds (as a fan's does
// as its air stirs the room), running alone half a second before he starts and through his pauses, in rooms of
// 3.7 - 4.5 m with the array near the middle. The whoosh holds the high band over nearly all of his syllables, and
// as its level wanders its steady part stays in there: the map's top sat on the whoosh, the talker's own peak stood
// some 20 - 40 % lower under it, and the strongest track read the whoosh for most of the take, 45 - 65 degrees off. The
// talker within 10 degrees from half a second after he starts; the last a whoosh the map read right already.
TEST(RoomTrackerSpeech, TheHalvekHoldsATalkerBesideAFanWhoseLevelWanders) {
    // rooms 0: 3.7 x 3.1 x 3.4 m, RT60 0.47 s; 1: 4.5 x 3.3 x 4.0 m, RT60 0.52 s; both near the middle
    const RoomCase rooms[] = {own_room("K middle", {3.7, 3.1, 3.4}, 0.47, false, 9731),
                              own_room("L middle", {4.5, 3.3, 4.0}, 0.52, false, 9733)};
    const WanderingFanTake cases[] = {{0, 3.0, 54.0, 7.5, 2.8, 3.2, 0, 21, 9750},
                                      {0, -3.0, -58.0, 7.5, 2.2, 2.9, 29, 21, 9752},
                                      {1, 10.0, 59.0, 7.5, 2.7, 3.1, 3, 29, 9755},
                                      {1, -6.0, -62.0, 10.0, 2.6, 2.6, 13, 21, 9759},
                                      {1, -7.0, -64.0, 10.0, 2.8, 3.2, 21, 23, 9763}};
    expect_halvek_on_talkers_beside_wandering_fans(rooms, cases);
}

// A talker near the front of the Halvek 1.4 m off and a fan's whoosh 2 m away 55 - 67 degrees off on either side,
// 7.5 - 10 dB under him, its level wandering by 2 - 3 dB over a few seconds, alone half a second before he starts
// and through his pauses. On the 48 mm square's diagonals the tie band's lobes span most of the lags: the whoosh's
// leftover in the band's first onsets and his own read as one broad lobe between the two, the whoosh's peak in
// the high band read as high there as his, and the strongest track went over to the whoosh for a syllable at a
// time, 4 - 9 % of the hops. The talker within 10 degrees from half a second after he starts, and the track on the
// whoosh for at most 5 % of those hops.
TEST(RoomTrackerSpeech, TheHalvekKeepsATalkerOffAFanWhoseLobeMergesWithHisInTheTieBand) {
    // rooms 0: 4.5 x 3.3 x 4.0 m, RT60 0.52 s; 1: 4.4 x 3.2 x 4.1 m, RT60 0.5 s; both near the middle
    const RoomCase rooms[] = {own_room("L middle", {4.5, 3.3, 4.0}, 0.52, false, 9733),
                              own_room("M middle", {4.4, 3.2, 4.1}, 0.50, false, 9737)};
    const WanderingFanTake cases[] = {{1, 0.8, -66.7, 7.5, 2.5, 3.1, 43, 18, 9802},
                                      {0, -0.4, -56.0, 7.5, 2.1, 3.0, 42, 5, 9810},
                                      {1, 2.2, -57.2, 10.0, 2.4, 2.9, 21, 10, 10814}};
    for (const WanderingFanTake& c : cases) {
        SCOPED_TRACE(testing::Message() << rooms[c.room].name << ", talker " << c.az << ", fan " << c.fan_az);
        const Vec3 u = room::array_direction(c.az, 2.0), un = room::array_direction(c.fan_az, 0.0);
        const std::vector<HopTrack> hops =
            tracker_hops(Board::Halvek, halvek_beside_a_wandering_fan(rooms[c.room], c).sum());
        std::vector<double> errors;
        int on_fan = 0;
        for (std::size_t h = 0; h < hops.size(); ++h)
            if (static_cast<double>(h * kTrackerHop) >= (kWanderingFanLead + 0.5) * kFs && hops[h].energy > 0.0) {
                errors.push_back(room::angle_deg(hops[h].u, u));
                on_fan += room::angle_deg(hops[h].u, un) <= 10.0;
            }
        ASSERT_FALSE(errors.empty());
        EXPECT_LE(room::median(errors), 10.0);
        EXPECT_LE(static_cast<double>(on_fan) / static_cast<double>(errors.size()), 0.05);
    }
}

// A talker near the front of the Halvek 1.4 m off and a fan's whoosh 2 m away 53 - 64 degrees off to one side, 7.5 -
// 10 dB under him, its level wandering by 2 - 3 dB over a few seconds, alone half a second before he starts and
// through his pauses. Its steady correlation in the high band stands too low to be taken out, yet its lobe leads the
// band's bits through his syllables: the map's peaks stood on the whoosh and either side of him, none at him, and
// the strongest track read the whoosh or a point between the two for most of the take (17 - 61 degrees off). The
// band's observations that rise over its steady level are his. The talker within 10 degrees from half a second
// after he starts.
TEST(RoomTrackerSpeech, TheHalvekFindsATalkerWhereAFanLeadsEveryPeakOfTheMapBesideHim) {
    // rooms 0: 3.7 x 3.1 x 3.4 m, RT60 0.47 s; 1: 4.5 x 3.3 x 4.0 m, RT60 0.52 s; both near the middle
    const RoomCase rooms[] = {own_room("K middle", {3.7, 3.1, 3.4}, 0.47, false, 9731),
                              own_room("L middle", {4.5, 3.3, 4.0}, 0.52, false, 9733)};
    const WanderingFanTake cases[] = {{0, 2.0, 63.8, 10.0, 2.5, 3.3, 4, 26, 9809},
                                      {1, -1.0, -58.0, 7.5, 2.5, 3.0, 25, 0, 9822},
                                      {0, -1.8, -53.5, 7.5, 2.3, 2.8, 10, 3, 10809},
                                      {0, -1.8, -53.5, 7.5, 2.5, 3.0, 10, 3, 10809}};
    expect_halvek_on_talkers_beside_wandering_fans(rooms, cases);
}

// A talker 1.6 m from the Drasken near the middle of a 4.5 x 3.3 x 4.0 m room (RT60 0.62 s) and a fan 2 m away some
// 50 degrees further out to his side, heard as six whooshes spread over 40 degrees (its blades, body and outlet),
// each wandering by about 3 dB over three seconds, together 7.5 dB under him, the capsules' own noise 35 dB under
// him. The fan holds the high band nearly throughout, yet its steady correlation, spread and wandering, stands low,
// as a long room's tail over the capsules' own noise does: the carry of the tie band stayed shut and the strongest
// track read the fan's side, some 50 degrees off. Unlike such a tail, the fan holds the tie band's floor too, within
// a few dB of him. The talker within 15 degrees from a second on.
TEST(RoomTrackerSpeech, TheDraskenReadsATalkerBesideAFanSpreadOverItsBladesAndOutlet) {
    const RoomCase rc = own_room("L middle", {4.5, 3.3, 4.0}, 0.62, false, 9733);
    const double az = -13.9, el = -3.5, fan_az = -66.2, snr_db = 7.5, wander_db = 2.95, period_s = 3.05;
    const std::uint32_t seed = 7716;
    const int parts = 6;
    const double spread = 40.0;
    const auto& voices = kvr::test::speech_voices();
    const kvr::test::SpeechVoice& v = voices[8 % voices.size()];
    const std::vector<float> talk = read_aloud(v.name, v.words_per_minute, kvr::test::speech_sentences(), 3, 0.5, 5.5);
    std::vector<float> speech(static_cast<std::size_t>(0.5 * kFs), 0.0f);
    speech.insert(speech.end(), talk.begin(), talk.end());
    const Vec3 u = room::array_direction(az, el);
    std::vector<std::vector<float>> mics;
    for (int k = 0; k < parts; ++k) {
        const std::vector<float> fan =
            wandering_whoosh(speech.size(), seed * 7 + static_cast<std::uint32_t>(k), wander_db, period_s, k);
        const double a = fan_az + spread * (2.0 * k / (parts - 1) - 1.0);
        const Parts p = talker_beside(board_capsules(Board::Drasken), rc, speech, {u, 1.6}, fan,
                                      {room::array_direction(a, 0.0), 2.0},
                                      snr_db + 10.0 * std::log10(static_cast<double>(parts)), seed);
        if (mics.empty()) mics = p.talker;
        for (std::size_t m = 0; m < mics.size(); ++m)
            for (std::size_t i = 0; i < mics[m].size(); ++i) mics[m][i] += p.noise[m][i];
    }
    add_sensor_noise(mics, static_cast<double>(mics[0].size()) / kFs, seed, 35.0);
    EXPECT_LE(tracker_error_deg(Board::Drasken, mics, u, 1.0), 15.0);
}

}  // namespace
