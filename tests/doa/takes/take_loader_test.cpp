// The take loader: round trips of the writer's files, every fall-back and its line, inferred takes, the
// frame/sample lookups, and a mutation test over a valid sidecar.
#include "doa/takes/doa_take.h"
#include "doa/takes/doa_take_internal.h"

#include "common/capped_read.h"
#include "doa/takes/take_fixtures.h"
#include "support/diagnostic_lines.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

namespace kvr::doa_take {
namespace {

using testing::ElementsAre;

const std::string FALLBACK = " \xe2\x80\x94 falling back to the bare pair";
const std::string NO_SIDECAR = "[doa-take] no sidecar for rec.wav \xe2\x80\x94 assuming a uniform ";

// rec.wav (1 s of silence at 48 kHz) with rec.avi (30 frames at 30 fps) in a fresh folder.
struct BarePair {
    test::TempDir dir;
    std::filesystem::path audio = dir / "rec.wav";
    BarePair() {
        test::write_silent_wav(audio, 1.0);
        test::write_video(dir / "rec.avi", 30, 30.0);
    }
    std::filesystem::path sidecar(const std::string& text) const { return dir.write("rec.doatake.json", text); }
};

std::string valid_sidecar(const std::string& video = "\"rec.avi\"") {
    return "{\"version\": 1, \"video\": " + video +
           ", \"wav\": \"rec.wav\", \"sample_rate\": 48000, \"audio_t0\": 10.0, "
           "\"frame_size\": [64, 48], \"frame_times\": [10.0, 10.05, 10.1], \"kit\": \"Ostrel\", \"doa_group\": \"Camera Vantrel\", "
           "\"doa_input_gain\": 2.5, \"frame_convention\": \"unflipped\", \"doa_engine\": {\"array\": \"generic\"}}";
}

TEST(DoaTakeLoader, WriterFilesRoundTrip) {
    test::TempDir dir;
    test::write_silent_wav(dir / "take.wav", 0.5);
    {
        DoaTakeWriter writer(dir / "take.avi", dir / "take.doatake.json", {64, 48}, 48000, 7.25,
                             {.kit = "Ostrel",
                              .doa_group = "Camera Vantrel",
                              .doa_input_gain = 3.0,
                              .frame_convention = "unflipped",
                              .engine = Json{{"array", "drasken4"}}});
        for (int i = 0; i < 10; ++i) writer.write(test::numbered_frame(64, 48, i), 7.25 + i / 30.0 + 1e-7);
        writer.close();
        ASSERT_FALSE(writer.error);
    }
    test::DiagnosticLines lines;
    const auto take = load_take(dir / "take.wav");
    ASSERT_TRUE(take);
    EXPECT_TRUE(lines.lines().empty());
    EXPECT_EQ(take->video_path, dir / "take.avi");
    EXPECT_EQ(take->audio_path, dir / "take.wav");
    EXPECT_EQ(take->sample_rate, 48000);
    EXPECT_EQ(take->audio_t0, 7.25);
    EXPECT_EQ(take->frame_size, (std::pair{64, 48}));
    ASSERT_EQ(take->n_frames(), 10U);
    EXPECT_EQ(take->frame_times[3], 7.35);
    EXPECT_EQ(take->kit, "Ostrel");
    EXPECT_EQ(take->doa_group, "Camera Vantrel");
    EXPECT_EQ(take->doa_input_gain, 3.0);
    EXPECT_EQ(take->frame_convention, "unflipped");
    EXPECT_EQ(take->engine, (Json{{"array", "drasken4"}}));
    EXPECT_FALSE(take->inferred);
    EXPECT_NEAR(take->duration_s(), 0.3, 1e-9);
    EXPECT_EQ(take->take_engine().kit, "Ostrel");
}

TEST(DoaTakeLoader, EveryFallBackWritesItsLine) {
    struct Case {
        const char* what;
        std::string sidecar;
        std::vector<std::string> lines;  // before the inferred take's own line
    };
    const std::vector<Case> cases = {
        {"not JSON", "{\"version\": 1,", {"[doa-take] sidecar unreadable (rec.doatake.json): JsonParseError: "}},
        {"not UTF-8",
         "{\"version\": 1, \"kit\": \"\xff\"}",
         {"[doa-take] sidecar unreadable (rec.doatake.json): InvalidValueError: 'utf-8' codec can't decode byte at position 23" +
          FALLBACK}},
        {"not an object", "[1, 2]", {}},
        {"version 2",
         "{\"version\": 2, \"frame_times\": [1.0]}",
         {"[doa-take] sidecar rec.doatake.json is version 2, this build reads 1" + FALLBACK}},
        {"version text",
         "{\"version\": \"1\", \"frame_times\": [1.0]}",
         {"[doa-take] sidecar rec.doatake.json is version '1', this build reads 1" + FALLBACK}},
        {"no version",
         "{\"frame_times\": [1.0]}",
         {"[doa-take] sidecar rec.doatake.json is version None, this build reads 1" + FALLBACK}},
        {"empty times", "{\"version\": 1, \"frame_times\": [], \"sample_rate\": 48000, \"frame_size\": [64, 48]}", {}},
        {"frame_size [0, 480]",
         "{\"version\": 1, \"frame_times\": [1.0], \"sample_rate\": 48000, \"frame_size\": [0, 480]}",
         {}},
        {"frame_size [640]",
         "{\"version\": 1, \"frame_times\": [1.0], \"sample_rate\": 48000, \"frame_size\": [640]}",
         {"[doa-take] sidecar rec.doatake.json has bad fields: list index out of range" + FALLBACK}},
        {"frame time abc",
         "{\"version\": 1, \"frame_times\": [1.0, \"abc\"], \"sample_rate\": 48000, \"frame_size\": [64, 48]}",
         {"[doa-take] sidecar rec.doatake.json has bad fields: could not convert string to float: 'abc'" + FALLBACK}},
        {"huge frame time",
         "{\"version\": 1, \"frame_times\": [1e300], \"sample_rate\": 48000, \"frame_size\": [64, 48]}",
         {"[doa-take] sidecar rec.doatake.json has bad fields: frame time 1e+300 lies outside the sample range" +
          FALLBACK}},
        {"infinite audio_t0",
         "{\"version\": 1, \"frame_times\": [1.0], \"audio_t0\": \" Infinity\", \"sample_rate\": 48000, \"frame_size\": [64, 48]}",
         {"[doa-take] sidecar rec.doatake.json has bad fields: audio_t0 inf is not finite" + FALLBACK}},
        {"nested too deep",
         "{\"version\": 1, \"frame_times\": [1.0], \"x\": " + std::string(300, '[') + std::string(300, ']') + "}",
         {"[doa-take] sidecar unreadable (rec.doatake.json): InvalidValueError: JSON nested deeper than 256 levels" +
          FALLBACK}},
        // A number beyond the double range reads as infinity (as Python's json reads it), then fails the fields.
        {"a number beyond float64",
         "{\"version\": 1, \"frame_times\": [1e999]}",
         {"[doa-take] sidecar rec.doatake.json has bad fields: frame time inf is not finite" + FALLBACK}},
    };
    for (const Case& c : cases) {
        BarePair pair;
        pair.sidecar(c.sidecar);
        test::DiagnosticLines lines;
        const auto take = load_take(pair.audio);
        ASSERT_TRUE(take) << c.what;
        EXPECT_TRUE(take->inferred) << c.what;
        const auto got = lines.lines();
        ASSERT_EQ(got.size(), c.lines.size() + 1) << c.what;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            if (std::string(c.what) == "not JSON") {
                EXPECT_TRUE(got[i].starts_with(c.lines[i]) && got[i].ends_with(FALLBACK)) << got[i];
            } else {
                EXPECT_EQ(got[i], c.lines[i]) << c.what;
            }
        }
        EXPECT_EQ(got.back(),
                  NO_SIDECAR + "30.00 fps grid over 30 frames (rate from the video header; timing is approximate)")
            << c.what;
    }
}

TEST(DoaTakeLoader, AcceptedValuesAndDefaults) {
    BarePair pair;
    pair.sidecar(
        "{\"version\": 1.0, \"frame_times\": [1.0, 2.0], \"sample_rate\": 44100.9, \"frame_size\": [64.7, \"48\"], "
        "\"doa_input_gain\": 0, \"doa_engine\": [1], \"kit\": 5}");
    test::DiagnosticLines lines;
    const auto take = load_take(pair.audio);
    ASSERT_TRUE(take);
    EXPECT_TRUE(lines.lines().empty());
    EXPECT_FALSE(take->inferred);
    EXPECT_EQ(take->sample_rate, 44100);
    EXPECT_EQ(take->frame_size, (std::pair{64, 48}));
    EXPECT_EQ(take->doa_input_gain, 1.0);
    EXPECT_EQ(take->audio_t0, 0.0);
    EXPECT_EQ(take->engine, Json::object());
    EXPECT_EQ(take->kit, "5");
    EXPECT_EQ(take->video_path, pair.dir / "rec.avi");
}

TEST(DoaTakeLoader, AMissingOrEmptyVideoGivesNoTake) {
    for (const bool empty : {false, true}) {
        BarePair pair;
        pair.sidecar(valid_sidecar());
        std::filesystem::remove(pair.dir / "rec.avi");
        if (empty) pair.dir.write("rec.avi", "");
        test::DiagnosticLines lines;
        EXPECT_FALSE(load_take(pair.audio));
        EXPECT_THAT(lines.lines(),
                    ElementsAre("[doa-take] sidecar rec.doatake.json names a missing video (rec.avi) -- ignoring"));
    }
    // The named video is missing, though <stem>.avi exists: no fall-back.
    BarePair pair;
    pair.sidecar(valid_sidecar("\"other.avi\""));
    test::DiagnosticLines lines;
    EXPECT_FALSE(load_take(pair.audio));
    EXPECT_THAT(lines.lines(),
                ElementsAre("[doa-take] sidecar rec.doatake.json names a missing video (other.avi) -- ignoring"));
}

TEST(DoaTakeLoader, AVideoNameOutsideTheFolderCountsAsMissing) {
    for (const std::string name : {"../x.avi", "sub/x.avi", "ABSOLUTE", "sub\\x.avi", ".", ".."}) {
        BarePair pair;
        std::filesystem::create_directories(pair.dir / "sub");
        test::write_video(pair.dir / "sub" / "x.avi", 3, 30.0);
        const std::filesystem::path beside_folder = pair.dir.path().parent_path() / "x.avi";
        test::write_video(beside_folder, 3, 30.0);
        const std::string value = name == "ABSOLUTE" ? (pair.dir / "sub" / "x.avi").string() : name;
        pair.sidecar(valid_sidecar(Json(value).dump()));
        test::DiagnosticLines lines;
        EXPECT_FALSE(load_take(pair.audio)) << name;
        EXPECT_THAT(lines.lines(), ElementsAre("[doa-take] sidecar rec.doatake.json names a missing video (" + value +
                                               ") -- ignoring"));
        std::filesystem::remove(beside_folder);
    }
}

TEST(DoaTakeLoader, InfersTheRateFromTheAudioWhenTheHeaderIsFarOff) {
    struct Case {
        double audio_s;
        std::string rate_text;
        std::string source;
    };
    for (const Case& c : {Case{18.25, "16.44", "frames / audio duration"}, Case{10.2, "30.00", "the video header"}}) {
        test::TempDir dir;
        test::write_silent_wav(dir / "rec.wav", c.audio_s, 8000);
        test::write_video(dir / "rec.avi", 300, 30.0, 32, 24);
        test::DiagnosticLines lines;
        const auto take = load_take(dir / "rec.wav");
        ASSERT_TRUE(take);
        EXPECT_THAT(lines.lines(), ElementsAre(NO_SIDECAR + c.rate_text + " fps grid over 300 frames (rate from " +
                                               c.source + "; timing is approximate)"));
        EXPECT_TRUE(take->inferred);
        EXPECT_EQ(take->sample_rate, 8000);
        EXPECT_EQ(take->doa_input_gain, 0.0);
        EXPECT_EQ(take->frame_size, (std::pair{32, 24}));
        ASSERT_EQ(take->n_frames(), 300U);
        const double fps = c.source == "the video header" ? 30.0 : 300 / 18.25;
        EXPECT_DOUBLE_EQ(take->frame_times[299], 299 / fps);
    }
    // No audio file: 48000 Hz and the header rate.
    test::TempDir dir;
    test::write_video(dir / "rec.avi", 5, 25.0);
    test::DiagnosticLines lines;
    const auto take = infer_take(dir / "rec.wav");
    ASSERT_TRUE(take);
    EXPECT_EQ(take->sample_rate, 48000);
    EXPECT_THAT(
        lines.lines(),
        ElementsAre(NO_SIDECAR + "25.00 fps grid over 5 frames (rate from the video header; timing is approximate)"));
    // Missing, empty and undecodable videos give none without a line.
    test::DiagnosticLines quiet;
    EXPECT_FALSE(infer_take(dir / "none.wav"));
    dir.write("empty.avi", "");
    EXPECT_FALSE(infer_take(dir / "empty.wav"));
    dir.write("junk.avi", "not a video at all");
    EXPECT_FALSE(infer_take(dir / "junk.wav"));
    EXPECT_TRUE(quiet.lines().empty());
}

TEST(DoaTake, FrameAndSampleLookupsTiesAndClamps) {
    DoaTake take;
    EXPECT_EQ(take.frame_at_sample(100), 0);
    EXPECT_EQ(take.sample_index_of_frame(3), 0);
    EXPECT_EQ(take.duration_s(), 0.0);
    take.frame_times = {2.0};
    EXPECT_EQ(take.duration_s(), 0.0);

    take.audio_t0 = 2.0;
    take.sample_rate = 1000;
    take.frame_times = {2.0, 2.5, 3.0};
    const std::vector<std::pair<long long, long long>> frames_of_samples = {
        {250, 0}, {251, 1}, {750, 1}, {751, 2}, {-500, 0}, {10000000, 2}, {0, 0}, {1000, 2}};
    for (const auto& [sample, frame] : frames_of_samples) EXPECT_EQ(take.frame_at_sample(sample), frame) << sample;
    EXPECT_EQ(take.sample_index_of_frame(-3), 0);
    EXPECT_EQ(take.sample_index_of_frame(99), 1000);
    EXPECT_EQ(take.sample_index_of_frame(1), 500);

    DoaTake halves;
    halves.sample_rate = 2;
    halves.audio_t0 = 10.0;
    halves.frame_times = {9.999, 11.25, 11.75};
    EXPECT_EQ(halves.sample_index_of_frame(0), 0);
    EXPECT_EQ(halves.sample_index_of_frame(1), 2);
    EXPECT_EQ(halves.sample_index_of_frame(2), 4);
}

TEST(DoaTakeLoader, MutatedSidecarsGiveATakeAnInferredTakeOrNone) {
    BarePair pair;
    std::filesystem::create_directories(pair.dir / "sub");
    const std::string base = valid_sidecar();
    std::vector<std::string> variants;
    for (std::size_t cut = 0; cut < base.size(); cut += 5) variants.push_back(base.substr(0, cut));
    const std::vector<std::pair<std::string, std::string>> swaps = {{"48000", "\"48000\""},
                                                                    {"48000", "[]"},
                                                                    {"48000", "1e400"},
                                                                    {"48000", "-1"},
                                                                    {"48000", "99999999999999999999"},
                                                                    {"[64, 48]", "{}"},
                                                                    {"[64, 48]", "\"6448\""},
                                                                    {"[64, 48]", "[1e30, 48]"},
                                                                    {"[64, 48]", "[true, 48]"},
                                                                    {"10.0,", "null,"},
                                                                    {"10.0,", "\"x\","},
                                                                    {"10.0,", "-1e308,"},
                                                                    {"[10.0, 10.05, 10.1]", "[[1]]"},
                                                                    {"[10.0, 10.05, 10.1]", "{\"a\": 1}"},
                                                                    {"\"rec.avi\"", "5"},
                                                                    {"\"rec.avi\"", "null"},
                                                                    {"\"rec.avi\"", "\"\\u0000\""},
                                                                    {"\"rec.avi\"", "\"sub\""},
                                                                    {"2.5", "\"2.5\""},
                                                                    {"2.5", "[]"},
                                                                    {"\"Ostrel\"", "{\"k\": [1]}"},
                                                                    {"\"Ostrel\"", "\"\xc3\""}};
    for (const auto& [from, to] : swaps) {
        std::string text = base;
        text.replace(text.find(from), from.size(), to);
        variants.push_back(text);
    }
    std::string deep = "{\"version\": 1, \"frame_times\": [1.0], \"x\": ";
    for (int i = 0; i < 100000; ++i) deep += "[";
    variants.push_back(deep);
    for (int i = 0; i < 100000; ++i) deep += "]";
    variants.push_back(deep + ", \"sample_rate\": 48000, \"frame_size\": [64, 48]}");
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        std::string text = base;
        const std::string alphabet = "{}[]\",:0123456789.eE-+ntrufalsx\\\xff";
        for (int e = 0; e < 1 + static_cast<int>(rng() % 4); ++e) {
            text[rng() % text.size()] = alphabet[rng() % alphabet.size()];
        }
        variants.push_back(text);
    }
    test::DiagnosticLines lines;
    for (const std::string& text : variants) {
        pair.sidecar(text);
        std::optional<DoaTake> take;
        EXPECT_NO_THROW(take = load_take(pair.audio)) << text.substr(0, 200);
        if (take) {
            EXPECT_GT(take->n_frames(), 0U);
            EXPECT_GT(take->sample_rate, 0);
            (void)take->frame_at_sample(123456);
            (void)take->sample_index_of_frame(1);
        }
    }
}

TEST(DoaTakeLoader, AnOversizedSidecarIsUnreadable) {
    BarePair pair;
    const std::filesystem::path sidecar = pair.sidecar("{}");
    std::filesystem::resize_file(sidecar, MAX_SIDECAR_BYTES + 1);
    test::DiagnosticLines lines;
    const auto take = load_take(pair.audio);
    ASSERT_TRUE(take);
    EXPECT_TRUE(take->inferred);
    EXPECT_EQ(lines.lines().at(0), "[doa-take] sidecar unreadable (rec.doatake.json): FileTooLargeError: '" +
                                       sidecar.string() + "' is larger than 64 MiB, the most a take sidecar may hold" +
                                       FALLBACK);
}

// What the loader gives as the refusal of a sidecar that is there: the window shows it. A good sidecar, none, or
// a newer version (read as the bare pair, as designed) give no refusal.
TEST(DoaTakeLoader, ARefusedSidecarSaysWhy) {
    std::string too_many = "{\"frame_times\": [";
    for (std::size_t i = 0; i < MAX_SIDECAR_VALUES; ++i) too_many += "0,";
    too_many += "0]}";
    const struct {
        std::string text;
        SidecarFault fault;
        std::string reason;
    } cases[] = {
        {valid_sidecar(), {}, ""},
        {"{\"version\": 2, \"frame_times\": [1.0]}", {}, ""},
        {"{\"version\": 1,", SidecarFault::NotJson, "invalid JSON: "},
        {"{\"version\": \"\xff\"}", SidecarFault::NotText, "'utf-8' codec can't decode byte at position 13"},
        {"[1, 2]", SidecarFault::NotATake, "not a take sidecar (no JSON object)"},
        {too_many, SidecarFault::NotJson, "invalid JSON: more than 1000000 values at byte "},
        {"{\"version\": 1, \"frame_times\": [1.0], \"sample_rate\": 48000, \"frame_size\": [640]}",
         SidecarFault::BadFields, "bad fields: list index out of range"},
        {valid_sidecar("\"gone.avi\""), SidecarFault::MissingVideo, "it names a missing video (gone.avi)"},
    };
    for (const auto& c : cases) {
        BarePair pair;
        pair.sidecar(c.text);
        TakeRefusal refusal{SidecarFault::Unreadable, ""};
        (void)load_take(pair.audio, &refusal);
        EXPECT_EQ(refusal.reason.substr(0, c.reason.size()), c.reason) << c.text.substr(0, 80);
        EXPECT_EQ(refusal.reason.empty(), c.reason.empty()) << c.text.substr(0, 80) << ": " << refusal.reason;
        if (!c.reason.empty()) {
            EXPECT_EQ(refusal.fault, c.fault) << c.text.substr(0, 80);
        }
    }
    // A sidecar larger than its bound: refused before a byte of it is parsed.
    {
        BarePair pair;
        pair.sidecar("{}");
        std::filesystem::resize_file(sidecar_path_for(pair.audio), capped_read::DOA_TAKE_SIDECAR.cap + 1);
        TakeRefusal refusal;
        (void)load_take(pair.audio, &refusal);
        EXPECT_EQ(refusal.fault, SidecarFault::TooLarge) << refusal.reason;
    }
    BarePair bare;
    TakeRefusal refusal{SidecarFault::BadFields, "untouched"};
    EXPECT_TRUE(load_take(bare.audio, &refusal));
    EXPECT_EQ(refusal.reason, "untouched");
}

}  // namespace
}  // namespace kvr::doa_take
