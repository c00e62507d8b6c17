// The polar index: loading, the entry of a kit mode (listed, skipped, AI-skipped boom modes), the private
// rules, and malformed members skipped as absent.
#include <gtest/gtest.h>

#include "polar/polar_index.h"
#include "polar/polar_index_internal.h"
#include "support/temp_dir.h"

namespace kvr::polar_pattern {
namespace {

using nlohmann::ordered_json;
using Order = std::vector<std::optional<std::string>>;
using Params = std::vector<std::pair<std::string, std::string>>;

TEST(PolarIndex, LoadIndexGivesAbsentForEveryBadFile) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "folder.json");
    const std::vector<std::pair<std::string, std::string>> bad{
        {"empty_array.json", "[]"},
        {"invalid.json", "{\"schema\": 1,"},
        {"schema2.json", "{\"schema\": 2}"},
        {"noschema.json", "{}"},
        {"latin1.json", "{\"schema\": 1, \"x\": \"caf\xE9\"}"},
        {"schema_text.json", "{\"schema\": \"1\"}"},
    };
    for (const auto& [name, text] : bad) EXPECT_FALSE(load_index(dir.write(name, text)).has_value()) << name;
    EXPECT_FALSE(load_index(dir / "absent.json").has_value());
    EXPECT_FALSE(load_index(dir / "folder.json").has_value());
    const auto ok = load_index(dir.write("ok.json", R"({"schema": 1, "kits": []})"));
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ((*ok)["kits"], ordered_json::array());
    EXPECT_TRUE(load_index(dir.write("float.json", R"({"schema": 1.0})")).has_value());
}

TEST(PolarIndex, AiReasons) {
    for (const char* yes : {"AI on", "  ai cannot be off", "Aim of the test", "a\xC4\xB1 dotless"})
        EXPECT_TRUE(ai_skipped_reason(std::string(yes))) << yes;
    for (const char* no : {"", "A", "No AI", " Adaptive"}) EXPECT_FALSE(ai_skipped_reason(std::string(no))) << no;
    EXPECT_FALSE(ai_skipped_reason(std::nullopt));
}

TEST(PolarIndex, SkipKindsOfTheReasons) {
    const struct {
        std::optional<std::string> reason;
        SkipKind kind;
    } cases[] = {
        {std::string(AI_DENOISER_REASON), SkipKind::AiCannotBeTurnedOff},
        {"ai on", SkipKind::AiCannotBeTurnedOff},  // any reason ai_skipped_reason takes
        {std::string(WEARER_NULL_REASON), SkipKind::AdaptiveWearerNull},
        {" Control signal, not audio\n", SkipKind::ControlSignal},  // stripped
        {std::string(STEERING_REASON), SkipKind::SteersTowardTalker},
        {std::string(NO_TURNTABLE_REASON), SkipKind::NoTurntable},
        {"control signal, not audio", SkipKind::Unnamed},  // the words exactly
        {"Control signal", SkipKind::Unnamed},
        {"", SkipKind::Unnamed},
        {std::nullopt, SkipKind::Unnamed},
    };
    for (const auto& c : cases) EXPECT_EQ(skip_kind(c.reason), c.kind) << c.reason.value_or("none");
}

TEST(PolarIndex, PrivateRules) {
    const auto s = ordered_json::parse(R"({"vantrel": "P", "prefix": true, "mode": "M"})");
    EXPECT_TRUE(_skip_matches(s, "Pxyz", "M"));
    EXPECT_FALSE(_skip_matches(s, "Pxyz", "N"));
    EXPECT_FALSE(_skip_matches(s, "xP", "M"));
    for (const char* falsy : {"false", "null", "0", "\"\"", "[]"}) {
        auto t = s;
        t["prefix"] = ordered_json::parse(falsy);
        EXPECT_FALSE(_skip_matches(t, "Pxyz", "M")) << falsy;
        EXPECT_TRUE(_skip_matches(t, "P", "M")) << falsy;
    }
    const auto l = ordered_json::parse(R"({"modes": [{"mode": "L · B"}, {"mode": "L · O"}]})");
    const auto sh = ordered_json::parse(R"({"modes": [{"mode": "S · B"}, {"mode": "S · O"}]})");
    const auto bare = ordered_json::parse(R"({"modes": []})");
    EXPECT_EQ(_kit_entry_for_unlisted_mode({&l, &sh}, "S · W"), &sh);
    EXPECT_EQ(_kit_entry_for_unlisted_mode({&bare, &l}, "L · Q"), &l);
    EXPECT_EQ(_kit_entry_for_unlisted_mode({&l}, "anything"), &l);
    EXPECT_EQ(_kit_entry_for_unlisted_mode({&l, &sh}, "Other"), nullptr);
    EXPECT_EQ(_kit_entry_for_unlisted_mode({}, "S · W"), nullptr);
}

// What entry_for must answer: absent, or the fields of the entry.
struct Expect {
    std::optional<std::int64_t> id;
    Order order;
    Params reference;
    std::optional<std::string> reason;
};

struct Case {
    std::string what;
    std::string index;  // JSON
    std::string vantrel, mode;
    std::optional<Expect> expected;
};

TEST(PolarIndex, EntryForEveryCase) {
    const std::string kit12 = R"({"vantrel": "K", "measurement_id": 12, "binary_input_order": ["W", null],
                                  "modes": [{"mode": "B", "params": {"AGC": "Off"}}]})";
    const std::string booms = R"({"schema": 1, "kits": [
        {"vantrel": "K", "measurement_id": 1, "modes": [{"mode": "L · B"}, {"mode": "L · O"}]},
        {"vantrel": "K", "measurement_id": 2, "modes": [{"mode": "S · B"}, {"mode": "S · O"}]}],
        "skipped": [{"vantrel": "K", "reason": "AI only"}]})";
    const std::vector<Case> cases{
        {"listed mode", R"({"schema": 1, "kits": [)" + kit12 + "]}", "K", "B",
         Expect{12, {"W", std::nullopt}, {{"AGC", "Off"}}, {}}},
        {"empty group", R"({"schema": 1, "kits": [)" + kit12 + "]}", "", "B", {}},
        {"empty mode", R"({"schema": 1, "kits": [)" + kit12 + "]}", "K", "", {}},
        {"agreeing params", R"({"schema": 1, "kits": [{"vantrel": "K", "measurement_id": 3, "modes": [
            {"mode": "B", "params": {"AGC": "Off", "AI": "Small"}}, {"mode": "B", "params": {"AGC": "On", "AI": "Small"}}]}]})",
         "K", "B", Expect{3, {}, {{"AI", "Small"}}, {}}},
        {"first kit entry only", R"({"schema": 1, "kits": [
            {"vantrel": "K", "measurement_id": 4, "modes": [{"mode": "B", "params": {"AI": "Off"}}]},
            {"vantrel": "K", "measurement_id": 5, "modes": [{"mode": "B", "params": {"AI": "Large"}}]}]})",
         "K", "B", Expect{4, {}, {{"AI", "Off"}}, {}}},
        {"params absent or null", R"({"schema": 1, "kits": [{"vantrel": "K", "measurement_id": 6,
            "modes": [{"mode": "B", "params": null}]}]})",
         "K", "B", Expect{6, {}, {}, {}}},
        {"unlisted, no skip", R"({"schema": 1, "kits": [)" + kit12 + "]}", "K", "C", {}},
        {"skipped, whole kit",
         R"({"schema": 1, "kits": [)" + kit12 + R"(], "skipped": [{"vantrel": "K", "reason": "Not measured"}]})", "K",
         "C", Expect{{}, {}, {}, "Not measured"}},
        {"prefix and mode",
         R"({"schema": 1, "skipped": [{"vantrel": "Mod", "prefix": true, "mode": "M", "reason": "r"}]})", "Modules X",
         "M", Expect{{}, {}, {}, "r"}},
        {"prefix, other mode",
         R"({"schema": 1, "skipped": [{"vantrel": "Mod", "prefix": true, "mode": "M"}]})",
         "Modules X",
         "N",
         {}},
        {"AI reason, one kit entry",
         R"({"schema": 1, "kits": [)" + kit12 + R"(], "skipped": [{"vantrel": "K", "reason": " ai only"}]})", "K", "Z",
         Expect{12, {"W", std::nullopt}, {}, " ai only"}},
        {"AI reason, boom prefix", booms, "K", "S · W", Expect{2, {}, {}, "AI only"}},
        {"AI reason, no boom matches", booms, "K", "Whole", Expect{{}, {}, {}, "AI only"}},
        {"AI reason, no kit entry", R"({"schema": 1, "skipped": [{"vantrel": "K", "reason": "AI"}]})", "K", "B",
         Expect{{}, {}, {}, "AI"}},
        {"reason absent", R"({"schema": 1, "skipped": [{"vantrel": "K"}]})", "K", "B", Expect{{}, {}, {}, ""}},
        {"fractional id truncates",
         R"({"schema": 1, "kits": [{"vantrel": "K", "measurement_id": 7.9, "modes": [{"mode": "B"}]}]})", "K", "B",
         Expect{7, {}, {}, {}}},
        // Malformed members: skipped as absent, never an exception.
        {"kit entry not an object", R"({"schema": 1, "kits": [3, "x", )" + kit12 + "]}", "K", "B",
         Expect{12, {"W", std::nullopt}, {{"AGC", "Off"}}, {}}},
        {"kits not an array", R"({"schema": 1, "kits": {"vantrel": "K"}})", "K", "B", {}},
        {"chosen kit without id",
         R"({"schema": 1, "kits": [{"vantrel": "K", "modes": [{"mode": "B"}]}]})",
         "K",
         "B",
         {}},
        {"id not a number",
         R"({"schema": 1, "kits": [{"vantrel": "K", "measurement_id": "12", "modes": [{"mode": "B"}]}]})",
         "K",
         "B",
         {}},
        {"odd members", R"({"schema": 1, "kits": [{"vantrel": "K", "measurement_id": 8, "binary_input_order": "W",
            "modes": [7, {"mode": 5}, {"mode": "B", "params": {"AI": 2, "AGC": "Off"}}]}]})",
         "K", "B", Expect{8, {}, {{"AGC", "Off"}}, {}}},
        {"order with numbers",
         R"({"schema": 1, "kits": [{"vantrel": "K", "measurement_id": 9, "binary_input_order": ["W", 3],
            "modes": [{"mode": "B"}]}]})",
         "K", "B", Expect{9, {"W", std::nullopt}, {}, {}}},
        {"skipped without vantrel", R"({"schema": 1, "skipped": [{"reason": "x"}, 4, {"vantrel": "K", "reason": 5}]})",
         "K", "B", Expect{{}, {}, {}, ""}},
    };
    const std::filesystem::path folder = "/data/polar";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = entry_for(ordered_json::parse(c.index), c.vantrel, c.mode, folder);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got) continue;
        EXPECT_EQ(got->vantrel, c.vantrel);
        EXPECT_EQ(got->measurement_id, c.expected->id);
        EXPECT_EQ(got->runs(), c.expected->id.has_value());
        if (c.expected->id)
            EXPECT_EQ(got->file, folder / (std::to_string(*c.expected->id) + ".npz"));
        else
            EXPECT_FALSE(got->file.has_value());
        EXPECT_EQ(got->binary_input_order, c.expected->order);
        EXPECT_EQ(got->reference_params, c.expected->reference);
        EXPECT_EQ(got->skipped_reason, c.expected->reason);
    }
    EXPECT_FALSE(entry_for(std::nullopt, "K", "B").has_value());
    EXPECT_FALSE(entry_for(ordered_json::object(), "K", "B").has_value());
    EXPECT_FALSE(entry_for(ordered_json::parse(R"({"schema": 1})"), std::nullopt, "B").has_value());
}

TEST(PolarIndex, DefaultFolderIsThePolarDataFolder) {
    const auto idx = ordered_json::parse(
        R"({"schema": 1, "kits": [{"vantrel": "K", "measurement_id": 12, "modes": [{"mode": "B"}]}]})");
    EXPECT_EQ(entry_for(idx, "K", "B")->file, polar_dir() / "12.npz");
    EXPECT_EQ(polar_dir().filename(), "polar");
}

}  // namespace
}  // namespace kvr::polar_pattern
