// The .npz calibration file: round trips, the naming rule, the bookkeeping keys of meta, refusals with their
// messages, and damaged files that must end in a record or the module's error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "calibrator/base/file_io_internal.h"
#include "calibrator/base/npy_internal.h"
#include "calibrator/record/calfile.h"
#include "plugins/plugin_archive_internal.h"
#include "plugins/ziz_calib.h"
#include "byte_mutations.h"

namespace kvr::calibrator {
namespace {

using Json = nlohmann::ordered_json;
using Cd = std::complex<double>;
namespace fs = std::filesystem;

const CreatedClock kClock = [] { return std::chrono::system_clock::from_time_t(1700000000); };

std::string sha256_of(const std::string& bytes) {
    return plugin_archive::sha256_hex({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// A demonstration calibration (a .ziz of the kit plugins) as the calibrator's record: its arrays, capsules and
// framing (an STFT of twice the block size, hopped by the block size).
CalFile demonstration(const std::string& file) {
    const ziz_calib::Calibration z = ziz_calib::read(fs::path(KVR_TEST_SOURCE_DIR) / "ziz_calibrations" / file);
    const Index F = z.nb_bins(), M = z.nb_channels();
    const auto complex_of = [&](const std::optional<ziz_calib::FloatArray>& a) -> std::optional<CalFile::ComplexArray> {
        if (!a) return std::nullopt;
        CalFile::ComplexArray out(Shape{F, M});
        for (Index i = 0; i < out.size(); ++i) out[i] = Cd(a->values[2 * i], a->values[2 * i + 1]);
        return out;
    };
    const auto real_of = [](const std::optional<ziz_calib::FloatArray>& a) -> std::optional<CalFile::RealArray> {
        if (!a) return std::nullopt;
        CalFile::RealArray out(Shape{static_cast<Index>(a->size())});
        for (Index i = 0; i < out.size(); ++i) out[i] = a->values[i];
        return out;
    };
    std::vector<long long> channels(z.channels.begin(), z.channels.end());
    CalFile cal(complex_of(z.w), real_of(z.nb), channels, z.ref_channel, 2 * z.block_size, z.block_size, z.sample_rate);
    cal.eq = real_of(z.eq);
    cal.d = complex_of(z.d);
    cal.kappa = real_of(z.kappa);
    cal.gate_thr = real_of(z.gate_thresholds);
    if (const auto gain = z.tuning.find("gain_db"); gain != z.tuning.end()) cal.gain_db = gain->second;
    cal.meta["name"] = z.name;
    return cal;
}

template <class A>
void expect_same_array(const std::optional<A>& a, const std::optional<A>& b, const char* name) {
    SCOPED_TRACE(name);
    ASSERT_EQ(a.has_value(), b.has_value());
    if (!a) return;
    EXPECT_EQ(a->shape(), b->shape());
    for (Index i = 0; i < a->size(); ++i) ASSERT_EQ((*a)[i], (*b)[i]) << i;
}

class NpzTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("kvr_npz_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    static CalFile record() {
        const Index F = 5, M = 2;
        CalFile::ComplexArray w(Shape{F, M});
        for (Index i = 0; i < w.size(); ++i)
            w[i] = Cd(1.0 / 3.0 + static_cast<double>(i), -0.1 * static_cast<double>(i));
        CalFile cal(w, CalFile::RealArray(Shape{F}, 0.3), {2, 5}, 1, 8, 4, 16000);
        cal.g_wpe = CalFile::ComplexArray(Shape{F, 20, M}, Cd(0.7, 0.1));
        cal.eq = CalFile::RealArray(Shape{F}, 1.0 / 7.0);
        cal.d = w;
        cal.kappa = CalFile::RealArray(Shape{F}, 2.0);
        cal.gate_thr = CalFile::RealArray(Shape{4}, -40.1);
        cal.phi_prior = CalFile::ComplexArray(Shape{F, M, M}, Cd(0.5));
        cal.meta["device"] = "Pr\u00fcfstand \U0001F399";
        return cal;
    }
    std::string message_of_load(const fs::path& path) const {
        try {
            CalFile::load(path);
        } catch (const InvalidValueError& e) {
            return e.what();
        }
        return "";
    }
    fs::path write_archive(const std::string& name,
                           const std::vector<std::pair<std::string, std::string>>& members) const {
        fs::create_directories(root_);
        const fs::path path = root_ / name;
        write_atomically(path, zip_bytes(members));
        return path;
    }
    static std::string meta_member(const std::string& json) {
        NpyArray text{"<U" + std::to_string(json.size()), Shape{}, std::string(json.size() * 4, '\0')};
        for (std::size_t i = 0; i < json.size(); ++i) text.data[4 * i] = json[i];
        return npy_bytes(text);
    }

    fs::path root_;
};

TEST_F(NpzTest, RoundTripKeepsArraysAtSinglePrecisionAndTheBookkeepingKeys) {
    CalFile cal = record();
    cal.gain_db = -2.5;
    const fs::path returned = cal.save(root_ / "deep" / "folder" / "cal", kClock);
    EXPECT_EQ(returned, root_ / "deep" / "folder" / "cal");
    EXPECT_TRUE(fs::exists(root_ / "deep" / "folder" / "cal.npz"));
    EXPECT_THROW(CalFile::load(returned), fs::filesystem_error);
    EXPECT_EQ(cal.meta.size(), 1u);  // saving adds nothing to the record's own map
    const CalFile back = CalFile::load(root_ / "deep" / "folder" / "cal.npz");
    for (Index i = 0; i < cal.w->size(); ++i) {
        EXPECT_EQ((*back.w)[i].real(), static_cast<float>((*cal.w)[i].real()));
        EXPECT_EQ((*back.w)[i].imag(), static_cast<float>((*cal.w)[i].imag()));
    }
    EXPECT_EQ((*back.eq)[2], static_cast<double>(static_cast<float>(1.0 / 7.0)));
    EXPECT_EQ(back.g_wpe->shape(), (Shape{5, 20, 2}));
    EXPECT_EQ(back.gate_thr->shape(), (Shape{4}));
    EXPECT_FALSE(back.phi_prior.has_value());
    EXPECT_EQ(back.gain_db, -2.5);
    EXPECT_EQ(back.channels, cal.channels);
    EXPECT_EQ(back.ref, 1);
    EXPECT_EQ(back.meta.at("device"), "Pr\u00fcfstand \U0001F399");
    std::vector<std::string> keys;
    for (const auto& [key, value] : back.meta.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"device", "gain_db", "ref_ch", "format", "channels", "ref", "nfft", "hop",
                                              "sr", "wpe_taps", "wpe_delay", "created"}));
    EXPECT_EQ(back.meta.at("ref_ch"), 5);
    EXPECT_EQ(back.meta.at("format"), "ubfcal-2");
    // The stored text is one-line JSON with \u escapes, members in order, meta first.
    const std::vector<std::pair<std::string, std::string>> members =
        read_zip(*read_file(root_ / "deep" / "folder" / "cal.npz"));
    std::vector<std::string> names;
    for (const auto& m : members) names.push_back(m.first);
    EXPECT_EQ(names, (std::vector<std::string>{"meta.npy", "w.npy", "nb.npy", "g_wpe.npy", "eq.npy", "d.npy",
                                               "kappa.npy", "gate_thr.npy"}));
    const NpyArray meta = parse_npy(members[0].second);
    EXPECT_TRUE(meta.shape.empty());
    std::string ascii;
    for (std::size_t i = 0; i < meta.data.size(); i += 4) ascii.push_back(meta.data[i]);
    EXPECT_TRUE(ascii.starts_with(R"({"device": "Pr\u00fcfstand \ud83c\udf99", "gain_db": -2.5, "ref_ch": 5, )"))
        << ascii;
    EXPECT_EQ(parse_npy(members[1].second).descr, "<c8");
    EXPECT_EQ(parse_npy(members[2].second).descr, "<f4");
    // A loaded record saved again gets a fresh "created"; an EQ-only record has no w member.
    CalFile eq = back.eq_only();
    eq.save(root_ / "eq.npz", [] { return std::chrono::system_clock::from_time_t(1800000000); });
    const CalFile eq_back = CalFile::load(root_ / "eq.npz");
    EXPECT_TRUE(eq_back.is_eq_only());
    EXPECT_EQ(eq_back.gain_db, -2.5);  // the copied meta still carries the stored gain
    record().save(root_ / "plain.npz", kClock);
    const CalFile plain = CalFile::load(root_ / "plain.npz");
    EXPECT_FALSE(plain.gain_db.has_value());
    EXPECT_FALSE(plain.meta.contains("gain_db"));
    EXPECT_NE(eq_back.meta.at("created"), back.meta.at("created"));
    EXPECT_EQ(eq_back.describe(), "EQ only, 2 mics [2, 5], 8/4 @ 16000 Hz, device=Pr\u00fcfstand \U0001F399");
}

// The files this writer has always made: the same record and clock give the same bytes (digests of files
// written before the NPY/ZIP code moved under the calibrator), the demonstration calibrations among them. Each
// reads back with the stored arrays unchanged and writes again to the same bytes.
TEST_F(NpzTest, WrittenBytesStayTheSameAndReadBackIdentical) {
    struct Case {
        std::string name;
        CalFile cal;
        std::string sha256;
        bool single_precision;  // every stored value already a float: the arrays read back exactly
    };
    CalFile with_gain = record();
    with_gain.gain_db = -2.5;
    const std::vector<Case> cases{
        {"record", record(), "b43bd4701a160733ec1a6dc02487cf8da830671fbf6837ca7e46c9ab5a10700c", false},
        {"record with gain", with_gain, "9d627b440e4c8af147cd972ba10d507eda6e76ce8dfc8b3d44bd9e1f88d2930b", false},
        {"EQ only", with_gain.eq_only(), "1d67565f79f40bf4e8f976f0a682f0684a4d6d1d29561590f6f048c6dad69417", false},
        {"demonstration pair", demonstration("demonstration_pair.ziz"),
         "b0517cadf23f1415bebb1eb85ea112cfd7241c3875e82bb09df960ad8db18ec9", true},
        {"demonstration quad", demonstration("demonstration_quad.ziz"),
         "d462f1a51b0c277b4373419a406f88056ee7c2a6f89d85f91aedcf50668ceec7", true},
    };
    // "created" is local time: the digests are of files written in UTC.
    const char* tz = std::getenv("TZ");
    const std::optional<std::string> saved_tz = tz ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "UTC0", 1);
    tzset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.cal.save(root_ / "first.npz", kClock);
        const std::string first = *read_file(root_ / "first.npz");
        EXPECT_EQ(sha256_of(first), c.sha256);
        const CalFile back = CalFile::load(root_ / "first.npz");
        if (c.single_precision) {
            expect_same_array(back.w, c.cal.w, "w");
            expect_same_array(back.nb, c.cal.nb, "nb");
            expect_same_array(back.eq, c.cal.eq, "eq");
            expect_same_array(back.d, c.cal.d, "d");
            expect_same_array(back.kappa, c.cal.kappa, "kappa");
            expect_same_array(back.gate_thr, c.cal.gate_thr, "gate_thr");
        }
        EXPECT_EQ(back.channels, c.cal.channels);
        EXPECT_EQ(std::tie(back.ref, back.nfft, back.hop, back.sr),
                  std::tie(c.cal.ref, c.cal.nfft, c.cal.hop, c.cal.sr));
        EXPECT_EQ(back.gain_db, c.cal.gain_db);
        back.save(root_ / "again.npz", kClock);
        EXPECT_TRUE(*read_file(root_ / "again.npz") == first);
    }
    if (saved_tz)
        setenv("TZ", saved_tz->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(NpzTest, RefusalsNameTheProblem) {
    const std::string w = npy_bytes(NpyArray{"<c8", Shape{1, 1}, std::string(8, '\0')});
    const std::string base =
        R"("channels": [0], "ref": 0, "nfft": 2, "hop": 1, "sr": 8000, "wpe_taps": 10, "wpe_delay": 3)";
    EXPECT_EQ(
        message_of_load(write_archive("cal.npz", {{"meta.npy", meta_member(R"({"format": "ziz-1", )" + base + "}")}})),
        (root_ / "cal.npz").string() + ": not a ubfcal-2 calibration");
    EXPECT_EQ(message_of_load(write_archive("none.npz", {{"meta.npy", meta_member("{" + base + "}")}})),
              (root_ / "none.npz").string() + ": not a ubfcal-2 calibration");
    EXPECT_EQ(message_of_load(write_archive(
                  "old.npz", {{"meta.npy", meta_member(R"({"format": "ubfcal-1", )" + base + "}")}, {"w.npy", w}})),
              "");
    EXPECT_EQ(message_of_load(
                  write_archive("key.npz", {{"meta.npy", meta_member(R"({"format": "ubfcal-2", "channels": [0]})")}})),
              "the calibration's meta has no 'ref'");
    EXPECT_EQ(message_of_load(write_archive("nometa.npz", {{"w.npy", w}})), "the calibration has no 'meta' entry");
    // An object array is refused from its header alone, whatever follows it.
    std::string object = npy_bytes(NpyArray{"<f4", Shape{1}, std::string(4, '\0')});
    object.replace(object.find("<f4"), 3, "|O ");
    EXPECT_EQ(
        message_of_load(write_archive(
            "obj.npz", {{"meta.npy", meta_member(R"({"format": "ubfcal-2", )" + base + "}")}, {"w.npy", object}})),
        "NPY arrays of Python objects are not read");
    EXPECT_EQ(message_of_load(write_archive(
                  "nan.npz", {{"meta.npy", meta_member(R"({"format": "ubfcal-2", "gain_db": NaN, )" + base + "}")}})),
              "");
}

TEST_F(NpzTest, FailedSaveLeavesTheExistingFileWhole) {
    CalFile cal = record();
    cal.save(root_ / "keep.npz", kClock);
    const auto size = fs::file_size(root_ / "keep.npz");
    cal.meta["bad"] = Json::binary({1, 2});
    EXPECT_THROW(cal.save(root_ / "keep.npz", kClock), InvalidValueError);
    EXPECT_EQ(fs::file_size(root_ / "keep.npz"), size);
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
}

// Random edits of the archive's bytes, and of the members' own bytes re-archived (so the NPY and JSON readers see
// them): every outcome is a record or an InvalidValueError.
TEST_F(NpzTest, MutatedFilesGiveARecordOrTheModulesError) {
    CalFile cal = record();
    cal.save(root_ / "good.npz", kClock);
    const std::string good = *read_file(root_ / "good.npz");
    const std::vector<std::pair<std::string, std::string>> members = read_zip(good);
    std::mt19937 rng(7);
    const auto mutate = [&](std::string bytes) {
        return test::mutate_bytes(std::move(bytes), rng, "0123456789-.,:[]{}\"'()<>fcUO ", 3);
    };
    int records = 0, refusals = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        if (round % 2 == 0) {
            bytes = mutate(good);
        } else {
            std::vector<std::pair<std::string, std::string>> edited = members;
            auto& member = edited[rng() % edited.size()].second;
            // Edits near the start hit the NPY header; for meta, anywhere hits the JSON text.
            const std::size_t keep = std::min<std::size_t>(member.size(), 160);
            member = mutate(member.substr(0, keep)) + member.substr(keep);
            bytes = zip_bytes(edited);
        }
        const fs::path path = root_ / "m.npz";
        write_atomically(path, bytes);
        try {
            CalFile::load(path);
            ++records;
        } catch (const InvalidValueError&) {
            ++refusals;
        }
    }
    EXPECT_GT(refusals, 1000);
    EXPECT_GT(records, 0);
}

}  // namespace
}  // namespace kvr::calibrator
