#include "plugins/eq_design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/errors.h"
#include "common/text_forms.h"
#include "plugins/eq_design_internal.h"
#include "plugins/param_config.h"

namespace kvr::eq_design {
// Readable failure messages for stages.
void PrintTo(const Stage& s, std::ostream* os) {
    *os << "Stage('" << s.kind << "', " << s.freq_hz << ", " << s.gain_db << ", " << s.q << ")";
}
}  // namespace kvr::eq_design

namespace {

using namespace kvr::eq_design;
namespace pp = kvr::plugin_params;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

Eq make_eq(std::vector<Stage> active, double master_db = 0.0) {
    Eq eq;
    eq.n_active = static_cast<int>(active.size());
    for (std::size_t i = 0; i < active.size(); ++i) eq.stages[i] = active[i];
    eq.master_db = master_db;
    return eq;
}

pp::ParamDesc desc(std::string name, std::string kind, std::optional<int> blob_type) {
    pp::ParamDesc d;
    d.name = std::move(name);
    d.kind = pp::kind_from_text(kind);
    d.blob_type = blob_type;
    return d;
}

// Decodes a BIQUADS blob by hand (little-endian float32, 5 per section).
Sections decode_blob(const BlobBytes& bytes) {
    Sections out(bytes.size() / 20);
    for (std::size_t i = 0; i < bytes.size() / 4; ++i) {
        std::uint32_t bits = 0;
        for (int b = 3; b >= 0; --b) bits = (bits << 8) | bytes[4 * i + static_cast<std::size_t>(b)];
        float v;
        std::memcpy(&v, &bits, 4);
        out[i / 5][i % 5] = v;
    }
    return out;
}

std::string message_of(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const kvr::InvalidValueError& e) {
        return e.what();
    }
    return "<no InvalidValueError>";
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    for (std::string line; std::getline(ss, line);) out.push_back(line);
    return out;
}

// ---- model and design ------------------------------------------------------------------------------------

TEST(EqModel, DefaultEqIsFlatAtEveryRate) {
    const Eq eq;
    EXPECT_TRUE(eq.active().empty());
    EXPECT_TRUE(eq.is_flat());
    EXPECT_TRUE(std::equal(eq.stages.begin(), eq.stages.end(), DEFAULT_STAGES.begin(), DEFAULT_STAGES.end()));
    for (double fs : {8000.0, 44100.0, 48000.0, 192000.0}) {
        EXPECT_TRUE(eq.sections(fs).empty()) << fs;
        EXPECT_TRUE(eq.to_bytes(fs).empty()) << fs;
    }
}

TEST(EqModel, KindKeysFollowKinds) {
    ASSERT_EQ(KIND_KEYS.size(), KINDS.size());
    for (std::size_t i = 0; i < KINDS.size(); ++i) EXPECT_EQ(KIND_KEYS[i], KINDS[i].key);
    for (const auto& s : DEFAULT_STAGES) {
        EXPECT_EQ(s.kind, "peaking");
        EXPECT_EQ(s.gain_db, 0.0);
        EXPECT_EQ(s.q, 1.41);
    }
    EXPECT_EQ(Stage{}.q, 0.707);
}

TEST(EqModel, MasterGainOnlyIsOneGainRowAtAnyRate) {
    Eq eq;
    eq.master_db = -6.0;
    const BlobBytes want = {0xce, 0x4d, 0x00, 0x3f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (double fs : {8000.0, 48000.0, 96000.0}) {
        EXPECT_EQ(eq.to_bytes(fs), want) << fs;
        const Sections rows = eq.sections(fs);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0], 0.501187205f);
    }
    EXPECT_FALSE(eq.is_flat());
}

TEST(EqModel, PeakingRowAt48k) {
    const Eq eq = make_eq({{"peaking", 1000.0, 3.0, 1.0}});
    const Sections rows = eq.sections(48000.0);
    ASSERT_EQ(rows.size(), 1u);
    const double want[5] = {1.021474, -1.879673, 0.8744186, -1.879673, 0.8958926};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(rows[0][i], want[i], 2e-6) << "coefficient " << i;
    // The blob is the same rows, little-endian.
    EXPECT_EQ(decode_blob(eq.to_bytes(48000.0)), rows);
}

TEST(EqModel, BlobIsSectionsLittleEndianRowAfterRow) {
    const Eq eq =
        make_eq({{"peaking", 1000.0, 3.0, 1.0}, {"lowshelf", 100.0, -4.0, 0.7}, {"highpass", 40.0, 0, 0.5}}, 2.5);
    const BlobBytes bytes = eq.to_bytes(44100.0);
    ASSERT_EQ(bytes.size(), 60u);
    EXPECT_EQ(decode_blob(bytes), eq.sections(44100.0));
}

TEST(EqModel, MasterGainScalesOnlyTheFirstNumerator) {
    const std::vector<Stage> stages = {
        {"peaking", 1000.0, 3.0, 1.0}, {"highshelf", 8000.0, -6.0, 0.7}, {"notch", 50.0, 0.0, 10.0}};
    const double fs = 48000.0;
    for (double m : {-12.0, -2.0, 6.0}) {
        const Sections plain = make_eq(stages).sections(fs);
        const Sections with = make_eq(stages, m).sections(fs);
        ASSERT_EQ(with.size(), 3u) << m;
        const auto first = design(stages[0], fs);
        const double g = std::pow(10.0, m / 20.0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(with[0][i], static_cast<float>(first[i] * g)) << m << " b" << i;
        EXPECT_EQ(with[0][3], plain[0][3]) << m;
        EXPECT_EQ(with[0][4], plain[0][4]) << m;
        EXPECT_EQ(with[1], plain[1]) << m;
        EXPECT_EQ(with[2], plain[2]) << m;
    }
}

TEST(EqModel, TinyMasterGainThatRoundsToUnityAddsNoRow) {
    Eq eq;
    eq.master_db = 1e-300;  // 10^(1e-300/20) is exactly 1.0
    EXPECT_FALSE(eq.is_flat());
    EXPECT_TRUE(eq.sections(48000.0).empty());
}

TEST(EqDesign, ClampsFrequencyAndQButNotGain) {
    struct Case {
        const char* what;
        Stage given;
        Stage same_as;
    };
    const Case cases[] = {
        {"freq above 0.49 fs", {"peaking", 30000.0, 3.0, 1.0}, {"peaking", 23520.0, 3.0, 1.0}},
        {"freq below 10 Hz", {"peaking", 5.0, 3.0, 1.0}, {"peaking", 10.0, 3.0, 1.0}},
        {"Q below 0.1", {"lowpass", 1000.0, 0.0, 0.05}, {"lowpass", 1000.0, 0.0, 0.1}},
        {"Q above 30", {"notch", 1000.0, 0.0, 100.0}, {"notch", 1000.0, 0.0, 30.0}},
        {"shelf freq above", {"highshelf", 1e6, 6.0, 0.7}, {"highshelf", 23520.0, 6.0, 0.7}},
    };
    for (const auto& c : cases) EXPECT_EQ(design(c.given, 48000.0), design(c.same_as, 48000.0)) << c.what;
    EXPECT_NE(design({"peaking", 1000.0, 40.0, 1.0}, 48000.0), design({"peaking", 1000.0, 24.0, 1.0}, 48000.0));
}

TEST(EqDesign, GainlessTypesIgnoreGain) {
    for (const char* kind : {"lowpass", "highpass", "notch", "bandpass"}) {
        const auto a = design({kind, 1200.0, 0.0, 0.9}, 48000.0);
        EXPECT_EQ(a, design({kind, 1200.0, 12.0, 0.9}, 48000.0)) << kind;
        EXPECT_EQ(a, design({kind, 1200.0, -24.0, 0.9}, 48000.0)) << kind;
    }
    const auto bp = design({"bandpass", 700.0, 5.0, 2.0}, 44100.0);
    EXPECT_EQ(bp[1], 0.0);
    EXPECT_EQ(bp[2], -bp[0]);
}

TEST(EqDesign, KnownGainsOfEachType) {
    // Magnitudes where the formulas give round answers: DC and Nyquist of the filters, centre of the peak.
    struct Case {
        Stage stage;
        double freq;
        double want_db;
    };
    const double fs = 48000.0;
    const Case cases[] = {
        {{"lowpass", 1000.0, 0.0, 0.707}, 0.0, 0.0},   {{"highpass", 1000.0, 0.0, 0.707}, 24000.0, 0.0},
        {{"lowshelf", 200.0, 6.0, 0.707}, 0.0, 6.0},   {{"highshelf", 2000.0, -9.0, 0.707}, 24000.0, -9.0},
        {{"bandpass", 3000.0, 0.0, 2.0}, 3000.0, 0.0}, {{"peaking", 5000.0, -7.5, 3.0}, 5000.0, -7.5},
    };
    for (const auto& c : cases) {
        const std::vector<double> f = {c.freq};
        const auto d = design(c.stage, fs);
        const std::vector<std::vector<double>> rows = {{d.begin(), d.end()}};
        EXPECT_NEAR(response_db(rows, f, fs)[0], c.want_db, 1e-6) << c.stage.kind;
    }
    // A notch removes its centre frequency.
    const auto n = design({"notch", 1000.0, 0.0, 5.0}, fs);
    const std::vector<double> f = {1000.0};
    EXPECT_LT(response_db(std::vector<std::vector<double>>{{n.begin(), n.end()}}, f, fs)[0], -100.0);
}

TEST(EqDesign, ZeroGainBellAndShelvesAreIdentityButStillSent) {
    for (const char* kind : {"peaking", "lowshelf", "highshelf"}) {
        const auto r = design({kind, 1000.0, 0.0, 1.2}, 48000.0);
        EXPECT_EQ(r[0], 1.0) << kind;
        EXPECT_EQ(r[1], r[3]) << kind;
        EXPECT_EQ(r[2], r[4]) << kind;
    }
    const Eq eq = make_eq({{"peaking", 1000.0, 0.0, 1.2}, {"lowshelf", 100.0, 0.0, 0.7}});
    EXPECT_FALSE(eq.is_flat());
    EXPECT_EQ(eq.sections(48000.0).size(), 2u);
    EXPECT_EQ(eq.to_bytes(48000.0).size(), 40u);
}

TEST(EqDesign, UnknownKindFailsWithNoResult) {
    const std::string want =
        "unknown EQ stage type 'Peaking'; known: peaking, lowshelf, highshelf, lowpass, highpass, notch, bandpass";
    EXPECT_EQ(message_of([] { design({"Peaking", 1000.0, 0.0, 1.0}, 48000.0); }), want);
    const Eq eq = make_eq({{"peaking", 100.0, 1.0, 1.0}, {"Peaking", 1000.0, 0.0, 1.0}});
    EXPECT_EQ(message_of([&] { eq.sections(48000.0); }), want);
    EXPECT_EQ(message_of([&] { eq.to_bytes(48000.0); }), want);
    // An inactive stage is never designed.
    Eq inactive = eq;
    inactive.n_active = 1;
    EXPECT_EQ(inactive.sections(48000.0).size(), 1u);
}

TEST(EqModel, ActiveAndFlatness) {
    Eq three = make_eq({{"peaking", 100.0, 0.0, 1.0}, {"peaking", 200.0, 0.0, 1.0}, {"peaking", 300.0, 0.0, 1.0}});
    EXPECT_FALSE(three.is_flat());
    ASSERT_EQ(three.active().size(), 3u);
    EXPECT_EQ(three.active()[2].freq_hz, 300.0);

    Eq many;
    many.n_active = 12;
    EXPECT_EQ(many.active().size(), 10u);
    EXPECT_EQ(many.sections(48000.0).size(), 10u);

    Eq negative;
    negative.n_active = -1;
    EXPECT_TRUE(negative.active().empty());
}

TEST(EqModel, WithStageChangesOneStageOfACopy) {
    const Eq eq = make_eq({{"peaking", 1000.0, 3.0, 1.0}}, -1.0);
    const Eq changed = with_stage(eq, 0, {.gain_db = -4.0});
    EXPECT_EQ(changed.stages[0], (Stage{"peaking", 1000.0, -4.0, 1.0}));
    EXPECT_EQ(eq.stages[0].gain_db, 3.0);  // the original is untouched
    EXPECT_EQ(changed.master_db, -1.0);
    EXPECT_EQ(changed.n_active, 1);

    const Eq inactive = with_stage(eq, 9, {.kind = "lowpass", .freq_hz = 5000.0, .q = 0.5});
    EXPECT_EQ(inactive.stages[9], (Stage{"lowpass", 5000.0, 0.0, 0.5}));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(inactive.stages[static_cast<std::size_t>(i)], eq.stages[static_cast<std::size_t>(i)]);

    EXPECT_THROW(with_stage(eq, 10, {.q = 1.0}), std::out_of_range);
    EXPECT_THROW(with_stage(eq, -1, {.q = 1.0}), std::out_of_range);
}

TEST(EqModel, EqualityAndHashFollowEveryField) {
    const Eq a = make_eq({{"peaking", 1000.0, 3.0, 1.0}}, -2.0);
    Eq b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Eq>{}(a), std::hash<Eq>{}(b));

    b.stages[5].q = 2.0;  // an inactive stage still counts
    EXPECT_NE(a, b);
    Eq c = a;
    c.n_active = 2;
    EXPECT_NE(a, c);

    Eq zero, minus_zero;
    minus_zero.master_db = -0.0;
    EXPECT_EQ(zero, minus_zero);
    EXPECT_EQ(std::hash<Eq>{}(zero), std::hash<Eq>{}(minus_zero));

    std::unordered_set<Eq> set = {a, b, c, a};
    EXPECT_EQ(set.size(), 3u);
    EXPECT_EQ((std::unordered_set<Stage>{Stage{}, Stage{}, Stage{"notch"}}).size(), 2u);
}

// ---- parameter values for a kit ----------------------------------------------------------------------------

TEST(ResolveConfig, NoneAndEmptyPassThrough) {
    const std::vector<pp::ParamDesc> params = {desc("eq", "blob", BLOB_TYPE_BIQUADS)};
    EXPECT_FALSE(resolve_config(params, std::nullopt, 48000.0).has_value());
    const auto empty = resolve_config(params, pp::ParamConfig{}, 48000.0);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

TEST(ResolveConfig, DesignsOnlyEqValuesOfBiquadsParameters) {
    const Eq eq = make_eq({{"peaking", 1000.0, 3.0, 1.0}}, -2.0);
    const pp::Bytes raw = {1, 2, 3};
    const std::vector<pp::ParamDesc> params = {
        desc("eq", "blob", BLOB_TYPE_BIQUADS),      desc("eq_bytes", "blob", BLOB_TYPE_BIQUADS),
        desc("eq_none", "blob", BLOB_TYPE_BIQUADS), desc("calib", "blob", 1),
        desc("eq_untyped", "blob", std::nullopt),   desc("eq_nokind", "", BLOB_TYPE_BIQUADS),
        desc("gain", "float", std::nullopt),        desc("eq_missing", "blob", BLOB_TYPE_BIQUADS),
    };
    const pp::ParamConfig config = {
        {"eq", eq},    {"eq_bytes", raw},  {"eq_none", std::monostate{}},
        {"calib", eq}, {"eq_untyped", eq}, {"eq_nokind", eq},
        {"gain", 0.5}, {"unlisted", eq},
    };
    const pp::ParamConfig before = config;
    const auto out = resolve_config(params, config, 48000.0);
    ASSERT_TRUE(out.has_value());

    EXPECT_EQ(std::get<pp::Bytes>(out->at("eq")), eq.to_bytes(48000.0));
    EXPECT_EQ(config.size(), before.size());
    EXPECT_EQ(std::get<Eq>(config.at("eq")), eq);  // the caller keeps its Eq

    for (const char* name : {"eq_bytes", "eq_none", "calib", "eq_untyped", "eq_nokind", "gain", "unlisted"})
        EXPECT_EQ(out->at(name), before.at(name)) << name;
    EXPECT_EQ(out->count("eq_missing"), 0u);
    EXPECT_EQ(out->size(), config.size());
}

TEST(ResolveConfig, BlobBytesConvertsOnlyAnEq) {
    const Eq eq = make_eq({}, -6.0);
    EXPECT_EQ(std::get<pp::Bytes>(blob_bytes(eq, 48000.0)), eq.to_bytes(48000.0));
    const pp::Bytes raw = {9, 8};
    EXPECT_EQ(blob_bytes(raw, 48000.0), pp::ParamValue(raw));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(blob_bytes(std::monostate{}, 48000.0)));
    EXPECT_TRUE(std::get<pp::Bytes>(blob_bytes(Eq{}, 48000.0)).empty());  // flat EQ: empty blob
}

// ---- response and stability --------------------------------------------------------------------------------

TEST(EqResponse, FlatIsExactlyZeroDbAndStable) {
    const Eq eq;
    const std::vector<double> f = {0.0, 1.0, 1000.0, 24000.0, 47000.0, 100000.0};
    for (double v : eq.response_db(f, 48000.0)) EXPECT_EQ(v, 0.0);
    EXPECT_TRUE(eq.stable(48000.0));
    EXPECT_EQ(response_db(Sections{}, f, 48000.0), std::vector<double>(f.size(), 0.0));
}

TEST(EqResponse, MasterGainOnlyIsTheFloat32GainEverywhere) {
    Eq eq;
    eq.master_db = 6.0;
    const double want = 20.0 * std::log10(static_cast<double>(static_cast<float>(std::pow(10.0, 6.0 / 20.0))));
    const std::vector<double> f = {0.0, 50.0, 1000.0, 23999.0, 24000.0, 60000.0};
    for (double v : eq.response_db(f, 48000.0)) EXPECT_EQ(v, want);
    EXPECT_NEAR(want, 6.0, 1e-6);
}

TEST(EqResponse, PeakingStageAndMasterGain) {
    const std::vector<double> at1k = {1000.0};
    const Eq peak = make_eq({{"peaking", 1000.0, 3.0, 1.0}});
    EXPECT_NEAR(peak.response_db(at1k, 48000.0)[0], 3.0, 0.005);

    const Eq with_master = make_eq({{"peaking", 1000.0, 3.0, 1.0}}, -2.0);
    std::vector<double> grid;
    for (double f = 20.0; f < 20000.0; f *= 1.01) grid.push_back(f);
    const auto stage = with_master.response_db(grid, 48000.0, 0);
    const auto whole = with_master.response_db(grid, 48000.0);
    EXPECT_NEAR(*std::max_element(stage.begin(), stage.end()), 3.0, 0.01);
    EXPECT_NEAR(*std::max_element(whole.begin(), whole.end()), 1.0, 0.01);
}

TEST(EqResponse, WholeEqIsTheSumOfItsStagesInDb) {
    const Eq eq = make_eq({{"lowshelf", 120.0, 4.0, 0.7}, {"peaking", 2500.0, -5.0, 2.0}, {"highpass", 30.0, 0, 0.7}});
    const std::vector<double> f = {20.0, 100.0, 1000.0, 2500.0, 10000.0};
    const auto whole = eq.response_db(f, 44100.0);
    for (std::size_t k = 0; k < f.size(); ++k) {
        double sum = 0.0;
        for (int s = 0; s < 3; ++s) sum += eq.response_db(f, 44100.0, s)[k];
        EXPECT_NEAR(whole[k], sum, 1e-9) << f[k];
    }
}

TEST(EqResponse, KnownRowsAndTheFloor) {
    struct Case {
        const char* what;
        std::vector<double> row;
        double freq;
        double want;
    };
    const double fs = 48000.0;
    const Case cases[] = {
        {"unit row", {1, 0, 0, 0, 0}, 1000.0, 0.0},
        {"pure delay", {0, 1, 0, 0, 0}, 7000.0, 0.0},
        {"two-tap sum at DC", {1, 1, 0, 0, 0}, 0.0, 20.0 * std::log10(2.0)},
        {"two-tap sum at Nyquist (below 1e-12)", {1, 1, 0, 0, 0}, 24000.0, -240.0},
        {"zero row", {0, 0, 0, 0, 0}, 1000.0, -240.0},
        {"tiny gain", {1e-13, 0, 0, 0, 0}, 1000.0, -240.0},
        {"one-pole DC gain", {1, 0, 0, -0.5, 0}, 0.0, 20.0 * std::log10(2.0)},
        {"repeats every fs", {1, 1, 0, 0, 0}, fs, 20.0 * std::log10(2.0)},
    };
    for (const auto& c : cases) {
        const std::vector<double> f = {c.freq};
        const double got = response_db(std::vector<std::vector<double>>{c.row}, f, fs)[0];
        if (c.want == -240.0)
            EXPECT_EQ(got, -240.0) << c.what;
        else
            EXPECT_NEAR(got, c.want, 1e-9) << c.what;
    }
    const std::vector<double> f = {1000.0};
    EXPECT_TRUE(std::isnan(response_db(std::vector<std::vector<double>>{{kNaN, 0, 0, 0, 0}}, f, fs)[0]));
}

TEST(EqResponse, RowsMustHoldFiveNumbers) {
    const std::vector<double> f = {1000.0};
    EXPECT_THROW(response_db(std::vector<std::vector<double>>{{1, 0, 0, 0}}, f, 48000.0), kvr::InvalidValueError);
    EXPECT_THROW(response_db(std::vector<std::vector<double>>{{1, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}}, f, 48000.0),
                 kvr::InvalidValueError);
}

TEST(EqResponse, StageIndexMustNameAnActiveStage) {
    Eq eq = make_eq({{"peaking", 1000.0, 3.0, 1.0}, {"notch", 60.0, 0.0, 8.0}}, -3.0);
    const std::vector<double> f = {60.0, 1000.0};
    const auto d = design(eq.stages[1], 48000.0);
    const Section row = {static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2]),
                         static_cast<float>(d[3]), static_cast<float>(d[4])};
    EXPECT_EQ(eq.response_db(f, 48000.0, 1), response_db(Sections{row}, f, 48000.0));  // no master gain
    EXPECT_THROW(eq.response_db(f, 48000.0, 2), std::out_of_range);  // stages 2..9 exist but are inactive
    EXPECT_THROW(eq.response_db(f, 48000.0, -1), std::out_of_range);
    EXPECT_THROW(Eq{}.response_db(f, 48000.0, 0), std::out_of_range);
}

TEST(EqStability, RowTable) {
    struct Case {
        const char* what;
        std::array<double, 5> row;
        bool want;
    };
    const Case cases[] = {
        {"unit", {1, 0, 0, 0, 0}, true},
        {"a2 = 1", {1, 0, 0, 0, 1.0}, false},
        {"a2 = -1", {1, 0, 0, 0, -1.0}, false},
        {"|a1| = 1 + a2", {1, 0, 0, 1.5, 0.5}, false},
        {"-a1 = 1 + a2", {1, 0, 0, -1.5, 0.5}, false},
        {"just inside", {1, 0, 0, 1.49, 0.5}, true},
        {"NaN b0", {kNaN, 0, 0, 0, 0}, false},
        {"NaN b2", {1, 0, kNaN, 0, 0}, false},
        {"NaN a1", {1, 0, 0, kNaN, 0}, false},
        {"inf b1", {1, kInf, 0, 0, 0}, false},
        {"resonator", {1, 0, 0, -1.9, 0.95}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(stable_(c.row), c.want) << c.what;
    EXPECT_FALSE(stable_(Section{1.0f, 0.0f, 0.0f, 0.0f, std::numeric_limits<float>::infinity()}));
}

TEST(EqStability, EqReportsItsRows) {
    EXPECT_TRUE(make_eq({{"peaking", 1000.0, 3.0, 1.0}, {"highpass", 20.0, 0, 30.0}}, -3.0).stable(48000.0));
    // A gain far outside the editors' range is designed as it is and overflows: reported, never repaired.
    const Eq wild = make_eq({{"peaking", 1000.0, 1e6, 1.0}});
    EXPECT_FALSE(wild.stable(48000.0));
}

// ---- parameter text --------------------------------------------------------------------------------------

TEST(ParseSpec, FlatTexts) {
    for (const char* text : {"", "flat", " OFF ", "none", ";;", "Flat; ;none"}) {
        const Eq eq = parse_spec(text);
        EXPECT_EQ(eq, Eq{}) << text;
        EXPECT_EQ(format_spec(eq), "flat") << text;
        EXPECT_EQ(eq.summary(), "Off") << text;
        EXPECT_EQ(to_string(eq), "Eq('flat')") << text;
    }
}

TEST(ParseSpec, FormatsBackToItsShortestText) {
    struct Case {
        const char* text;
        const char* formatted;
    };
    const Case cases[] = {
        {"gain:-2;highpass:80::0.707", "gain:-2;highpass:80::0.707"},
        {"gain:-2;peaking:1000:3:1.4;highpass:80::0.707", "gain:-2;peaking:1000:3:1.4;highpass:80::0.707"},
        {"peaking:1000", "peaking:1000::0.707"},
        {"lowpass:5000:6", "lowpass:5000::0.707"},
        {"Low-Pass:5000", "lowpass:5000::0.707"},
        {"low_pass:5000", "lowpass:5000::0.707"},
        {"LOWPASS : 5000", "lowpass:5000::0.707"},
        {"High Shelf:8000:-4.5:0.5", "highshelf:8000:-4.5:0.5"},
        {"band-pass:700::2", "bandpass:700::2"},
        {"gain:3;gain:-1", "gain:-1"},
        {"flat;peaking:1000", "peaking:1000::0.707"},
        {" peaking : 1e3 : +3 : .5 ; ", "peaking:1000:3:0.5"},
        {"peaking:1000000:0:30", "peaking:1e+06::30"},
        {"peaking:123.4567:1.23456789", "peaking:123.457:1.23457:0.707"},
        {"GAIN : 24;peaking:10:-24:0.1", "gain:24;peaking:10:-24:0.1"},
        {"gain:0;notch:60:-3:", "notch:60::0.707"},
        {"gain:-0;peaking:100:-0", "peaking:100::0.707"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_spec(parse_spec(c.text)), c.formatted) << c.text;
}

TEST(ParseSpec, BuildsActiveStagesOverTheDefaults) {
    const Eq eq = parse_spec("gain:-2;peaking:1000:3:1.4;lowpass:5000:6");
    EXPECT_EQ(eq.n_active, 2);
    EXPECT_EQ(eq.master_db, -2.0);
    ASSERT_EQ(eq.stages.size(), 10u);
    EXPECT_EQ(eq.stages[0], (Stage{"peaking", 1000.0, 3.0, 1.4}));
    EXPECT_EQ(eq.stages[1], (Stage{"lowpass", 5000.0, 6.0, 0.707}));  // the gain is kept, though unused
    for (std::size_t i = 2; i < 10; ++i) EXPECT_EQ(eq.stages[i], DEFAULT_STAGES[i]) << i;

    // Ten stages is the limit, and they all run.
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += "peaking:" + std::to_string(100 * (i + 1)) + ";";
    EXPECT_EQ(parse_spec(ten).n_active, 10);
}

TEST(ParseSpec, MalformedTextsFailWithTheirMessage) {
    std::string eleven;
    for (int i = 0; i < 11; ++i) eleven += "peaking:1000;";
    std::string eleven_bad = eleven + "peaking:5";
    eleven_bad.erase(eleven_bad.find("peaking:1000;"), 13);

    struct Case {
        std::string text;
        std::string message;
    };
    const std::string kinds = "; known: peaking, lowshelf, highshelf, lowpass, highpass, notch, bandpass";
    const Case cases[] = {
        {"peaking", "EQ stage 'peaking': expected <type>:<Hz>[:<gain dB>[:<Q>]]"},
        {"peaking:1000:3:1.4:2", "EQ stage 'peaking:1000:3:1.4:2': expected <type>:<Hz>[:<gain dB>[:<Q>]]"},
        {" peaking: :3 ", "EQ stage 'peaking: :3': expected <type>:<Hz>[:<gain dB>[:<Q>]]"},
        {"bell", "EQ stage 'bell': expected <type>:<Hz>[:<gain dB>[:<Q>]]"},  // shape before type
        {"bell:1000", "unknown EQ stage type 'bell'" + kinds},
        {"bell :5", "unknown EQ stage type 'bell '" + kinds},  // type before frequency, head as written
        {"it's:1000", "unknown EQ stage type \"it's\"" + kinds},
        {"peaking:5", "EQ frequency 5 is outside 10 to 1e+06"},
        {"peaking:1000001", "EQ frequency 1e+06 is outside 10 to 1e+06"},
        {"peaking:1000:30", "EQ gain 30 is outside -24 to 24"},
        {"peaking:1000::0.05", "EQ Q 0.05 is outside 0.1 to 30"},
        {"peaking:nan", "EQ frequency nan is outside 10 to 1e+06"},
        {"peaking:-NaN", "EQ frequency nan is outside 10 to 1e+06"},
        {"peaking:Infinity", "EQ frequency inf is outside 10 to 1e+06"},
        {"peaking:1e400", "EQ frequency inf is outside 10 to 1e+06"},
        {"peaking:1e-400", "EQ frequency 0 is outside 10 to 1e+06"},
        {"gain:-inf", "EQ master gain -inf is outside -24 to 24"},
        {"gain:24.5", "EQ master gain 24.5 is outside -24 to 24"},
        {"gain:loud", "EQ master gain 'loud' is not a number"},
        {"gain", "EQ master gain '' is not a number"},
        {"gain: ", "EQ master gain '' is not a number"},  // the item is stripped first
        {"gain:3:4", "EQ master gain '3:4' is not a number"},
        {"peaking: 1k", "EQ frequency ' 1k' is not a number"},
        {"peaking:0x10", "EQ frequency '0x10' is not a number"},
        {"peaking:1_000", "EQ frequency '1_000' is not a number"},
        {"peaking:1000:abc:zz", "EQ gain 'abc' is not a number"},  // gain before Q
        {"peaking:1000:3:q1", "EQ Q 'q1' is not a number"},
        {"peaking:\t1k\t", "EQ frequency '\\t1k' is not a number"},  // the item is stripped, the field is not
        {eleven, "EQ has 11 stages; at most 10"},
        {eleven_bad, "EQ frequency 5 is outside 10 to 1e+06"},  // every item parses before the count test
        {"gain:3;peaking:1000;bell:1", "unknown EQ stage type 'bell'" + kinds},
    };
    for (const auto& c : cases) EXPECT_EQ(message_of([&] { parse_spec(c.text); }), c.message) << c.text;
}

TEST(ParseSpec, NumberFields) {
    struct Ok {
        const char* text;
        double want;
    };
    const Ok good[] = {
        {"1", 1.0},       {" 1.5 ", 1.5},   {"+2", 2.0},    {"-.5", -0.5}, {"1.", 1.0},  {"1e3", 1000.0},
        {"1E+3", 1000.0}, {"2.5e-1", 0.25}, {"\t7\n", 7.0}, {"007", 7.0},  {"0.0", 0.0}, {"1e-320", 1e-320},
    };
    for (const auto& c : good) EXPECT_EQ(num_(c.text, "x", -1e9, 1e9), c.want) << c.text;
    EXPECT_TRUE(std::isinf(num_("-INFINITY", "x", -kInf, kInf)));
    EXPECT_TRUE(std::signbit(num_("-0", "x", -1, 1)));

    for (const char* bad : {"", " ", "1e", "e5", ".", "+", "-", "1.2.3", "0x10", "1_0", "nan1", "1 0", "infinit", "++1",
                            "1e+", ".e1", "1d", "0b1", "inf inity"}) {
        EXPECT_EQ(message_of([&] { num_(bad, "gain", -24, 24); }),
                  "EQ gain " + kvr::text_forms::quoted(bad) + " is not a number")
            << bad;
    }
    EXPECT_EQ(message_of([] { num_("24.000001", "gain", -24, 24); }), "EQ gain 24 is outside -24 to 24");
    EXPECT_EQ(num_("24", "gain", -24, 24), 24.0);  // bounds are inclusive
    EXPECT_EQ(num_("-24", "gain", -24, 24), -24.0);
}

TEST(ParseSpec, KindKeys) {
    struct Case {
        const char* text;
        const char* key;
    };
    const Case cases[] = {
        {"peaking", "peaking"},      {"Low-Pass", "lowpass"},
        {"low pass", "lowpass"},     {"LOW_PASS", "lowpass"},
        {"High Shelf", "highshelf"}, {" high-shelf ", "highshelf"},
        {"Band-pass", "bandpass"},   {"NOTCH", "notch"},
        {"low_shelf", "lowshelf"},   {"PEA\xe2\x84\xaaING", "peaking"},  // KELVIN SIGN lower-cases to 'k'
    };
    for (const auto& c : cases) EXPECT_EQ(kind_key_(c.text), c.key) << c.text;
    for (const char* bad : {"bell", "lowpass2", "low.pass", "hp", "low\tpass", ""})
        EXPECT_THROW(kind_key_(bad), kvr::InvalidValueError) << bad;
}

TEST(EqText, DescribeStage) {
    struct Case {
        Stage stage;
        const char* want;
    };
    const Case cases[] = {
        {{"peaking", 1000.0, 3.0, 1.4}, "Peaking 1000 Hz, +3 dB, Q 1.4"},
        {{"highpass", 80.0, 0.0, 0.707}, "High-pass 80 Hz, Q 0.707"},
        {{"peaking", 1000.0, 0.0, 1.41}, "Peaking 1000 Hz, +0 dB, Q 1.41"},
        {{"lowpass", 5000.0, 6.0, 0.707}, "Low-pass 5000 Hz, Q 0.707"},
        {{"lowshelf", 31.5, -2.5, 0.5}, "Low shelf 31.5 Hz, -2.5 dB, Q 0.5"},
        {{"highshelf", 1e6, 24.0, 30.0}, "High shelf 1e+06 Hz, +24 dB, Q 30"},
        {{"bandpass", 700.0, 0.0, 2.0}, "Band-pass 700 Hz, Q 2"},
        {{"notch", 60.0, -3.0, 8.0}, "Notch 60 Hz, Q 8"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe_stage(c.stage), c.want) << c.want;
}

TEST(EqText, SummaryAndPrintableForm) {
    struct Case {
        Eq eq;
        const char* summary;
        const char* printable;
    };
    const Case cases[] = {
        {Eq{}, "Off", "Eq('flat')"},
        {parse_spec("peaking:1000:3:1.4"), "1 stage", "Eq('peaking:1000:3:1.4')"},
        {parse_spec("peaking:100;notch:60;lowpass:9000"), "3 stages",
         "Eq('peaking:100::0.707;notch:60::0.707;lowpass:9000::0.707')"},
        {parse_spec("gain:-2;peaking:100;notch:60;lowpass:9000"), "3 stages, -2 dB",
         "Eq('gain:-2;peaking:100::0.707;notch:60::0.707;lowpass:9000::0.707')"},
        {parse_spec("gain:3"), "+3 dB", "Eq('gain:3')"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.eq.summary(), c.summary) << c.printable;
        EXPECT_EQ(to_string(c.eq), c.printable);
        std::ostringstream os;
        os << c.eq;
        EXPECT_EQ(os.str(), c.printable);
    }
}

// ---- C array -----------------------------------------------------------------------------------------------

TEST(CArray, FlatAndMasterOnly) {
    EXPECT_EQ(c_array(Eq{}, 48000.0),
              "/* 0 stage(s), master +0 dB, at 48000 Hz */\n"
              "const float eq_biquads[1][5] = {\n"
              "    { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f },  /* flat: use 0 sections */\n"
              "};");
    EXPECT_EQ(c_array(parse_spec("gain:6"), 48000.0),
              "/* 0 stage(s), master +6 dB, at 48000 Hz */\n"
              "const float eq_biquads[1][5] = {\n"
              "    { 1.99526227f, 0.0f, 0.0f, 0.0f, 0.0f },  /* master gain */\n"
              "};");
    EXPECT_EQ(c_array(parse_spec("gain:-6"), 44100.9, "out_eq"),
              "/* 0 stage(s), master -6 dB, at 44100 Hz */\n"
              "const float out_eq[1][5] = {\n"
              "    { 0.501187205f, 0.0f, 0.0f, 0.0f, 0.0f },  /* master gain */\n"
              "};");
}

TEST(CArray, OneStageWithMasterGain) {
    EXPECT_EQ(c_array(parse_spec("gain:-2;peaking:1000:3:1"), 48000.0),
              "/* 1 stage(s), master -2 dB, at 48000 Hz */\n"
              "const float eq_biquads[1][5] = {\n"
              "    { 0.811385691f, -1.4930774f, 0.694575369f, -1.879673f, 0.89589262f },"
              "  /* Peaking 1000 Hz, +3 dB, Q 1, with the -2 dB master gain */\n"
              "};");
}

TEST(CArray, RowsReadBackToTheSections) {
    const Eq eq = parse_spec("gain:1.5;lowshelf:80:4:0.7;peaking:2500:-6:3;highpass:25::0.5");
    const std::vector<std::string> lines = lines_of(c_array(eq, 96000.0, "eq"));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "/* 3 stage(s), master +1.5 dB, at 96000 Hz */");
    EXPECT_EQ(lines[1], "const float eq[3][5] = {");
    EXPECT_EQ(lines[5], "};");
    const Sections rows = eq.sections(96000.0);
    const std::vector<std::string> notes = {"Low shelf 80 Hz, +4 dB, Q 0.7, with the +1.5 dB master gain",
                                            "Peaking 2500 Hz, -6 dB, Q 3", "High-pass 25 Hz, Q 0.5"};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string& line = lines[2 + i];
        ASSERT_EQ(line.rfind("    { ", 0), 0u) << line;
        const std::string tail = " },  /* " + notes[i] + " */";
        ASSERT_GE(line.size(), tail.size());
        EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
        // Every value is a C float literal that reads back to the exact float32 coefficient.
        std::stringstream values(line.substr(6, line.size() - 6 - tail.size()));
        std::string item;
        for (int k = 0; k < 5; ++k) {
            ASSERT_TRUE(std::getline(values, item, ',')) << line;
            item = kvr::text_forms::strip(item);
            ASSERT_EQ(item.back(), 'f') << item;
            EXPECT_TRUE(item.find('.') != std::string::npos || item.find('e') != std::string::npos) << item;
            EXPECT_EQ(std::strtof(item.c_str(), nullptr), rows[i][static_cast<std::size_t>(k)]) << item;
        }
    }
}

}  // namespace
