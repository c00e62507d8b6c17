// The board identity: the board id of a serial number, the name normalization, the resolution of capture rows
// by the single-board rule, the name tier, the positional tier and the cross-check, and the snapshot.
#include <gtest/gtest.h>

#include <stdexcept>

#include "devices/torvu.h"
#include "devices/usb_identity.h"
#include "devices/usb_identity_internal.h"
#include "device_fakes/fake_serial.h"

namespace kvr::usb_identity {
namespace {

const std::string A = "aaaaaaaa-0000000a";
const std::string B = "bbbbbbbb-0000000b";
const std::string C = "cccccccc-0000000c";

TEST(BoardId, StableUidAndShortId) {
    const struct {
        std::optional<std::string> iserial;
        std::optional<std::string> uid;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {" 1A2B3C4D-5E6F7A8B-0007-01 ", "1a2b3c4d-5e6f7a8b"},
        {"\t1a2b3c4d-5e6f7a8b\n", "1a2b3c4d-5e6f7a8b"},
        {"1A2B3C4D-5E6F7A8B", "1a2b3c4d-5e6f7a8b"},
        {"1A2B3C4D-5E6F7A8B9", std::nullopt},
        {"1A2B3C4-5E6F7A8B-0007-01", std::nullopt},
        {"1A2B3C4D_5E6F7A8B-0007-01", std::nullopt},
        {"1A2B3C4G-5E6F7A8B-0007-01", std::nullopt},
        {"1A2B3C4D-5E6F7A8", std::nullopt},
        {"x1A2B3C4D-5E6F7A8B", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto label = c.iserial.value_or("<none>");
        EXPECT_EQ(stable_uid(c.iserial), c.uid) << label;
        EXPECT_EQ(short_board_id(c.iserial), c.uid ? std::optional(c.uid->substr(13)) : std::nullopt) << label;
    }
    EXPECT_EQ(short_board_id("1a2b3c4d-5e6f7a8b"), "7a8b");
    EXPECT_EQ(short_board_id(" 1A2B3C4D-5E6F7A8B-0007-01 "), "7a8b");
}

TEST(BoardId, NameNormalization) {
    EXPECT_EQ(detail::normalize_name("  Straße Mic\u3000"), "strasse mic");
    EXPECT_EQ(detail::normalize_name("STRASSE MIC"), "strasse mic");
    const struct {
        const char* name;
        const char* without_prefix;
        const char* without_suffix;
    } cases[] = {
        {"2- kelvarinth raw", "kelvarinth raw", "2- kelvarinth raw"},
        {"12-x (pin 1)", "x (pin 1)", "12-x"},
        {"\u0663-\u3000x", "x", "\u0663-\u3000x"},  // Arabic-Indic three, ideographic space
        {"2 - x", "2 - x", "2 - x"},
        {"-x", "-x", "-x"},
        {"mic (a (b))", "mic (a (b))", "mic (a (b))"},  // nested parentheses stay
        {"mic(pin)", "mic(pin)", "mic(pin)"},           // no white space before the group
        {"mic (x) (y)", "mic (x) (y)", "mic (x)"},      // only the last group goes
        {"mic \u00a0 (pin)", "mic \u00a0 (pin)", "mic"},
        {"mic (pin)\n", "mic (pin)\n", "mic\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detail::strip_num_prefix(c.name), c.without_prefix) << c.name;
        EXPECT_EQ(detail::strip_pin_suffix(c.name), c.without_suffix) << c.name;
    }
}

TEST(BoardId, SingleConsoleBoardLabelsEveryRow) {
    const BoardSnapshot snap({A}, NameMap{{"other", B}}, std::vector{B});
    EXPECT_EQ(snap.board_id_for("Kelvarinth Raw"), A);
    EXPECT_EQ(snap.board_id_for("matches nothing", "Windows WASAPI"), A);
    EXPECT_EQ(snap.board_id_for("other", "", 0, 1), A);
}

TEST(BoardId, NameTierMatchesVariantsOfTheRowName) {
    const BoardSnapshot snap(
        {A, B, C}, NameMap{{"kelvarinth raw a", A}, {"kelvarinth raw b", B}, {"strasse mic", C}, {"torvu (x (y))", A}});
    const struct {
        const char* row;
        std::optional<std::string> expected;
    } cases[] = {
        {"Kelvarinth Raw A", A},
        {"2- Kelvarinth Raw B", B},
        {"Kelvarinth Raw B (pin 3)", B},
        {"3- Kelvarinth Raw A (Kelvarinth Raw)", A},
        {"Straße Mic", C},
        {"Torvu (x (y))", A},
        {"Torvu", std::nullopt},
        {"Kelvarinth Raw (a (b))", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(snap.board_id_for(c.row), c.expected) << c.row;
}

TEST(BoardId, NumberPrefixedKeysFormTheSecondMap) {
    EXPECT_EQ(detail::win_lookup({{"2- torvu", A}}, "Torvu"), A);
    EXPECT_EQ(detail::win_lookup({{"2- torvu", A}, {"3- torvu", A}}, "Torvu (pin)"), A);
    // Two boards behind one stripped name: unusable, and a later key for either board does not restore it.
    EXPECT_EQ(detail::win_lookup({{"2- torvu", A}, {"3- torvu", B}, {"4- torvu", A}}, "Torvu"), std::nullopt);
    EXPECT_EQ(detail::win_lookup({{"2- torvu", A}, {"3- torvu", B}}, "2- Torvu"), A) << "the exact key wins";
    EXPECT_EQ(detail::win_lookup({}, "Torvu"), std::nullopt);
}

TEST(BoardId, PositionalTierNeedsEveryBoardOnceOnBothSides) {
    const BoardSnapshot identical({A, B}, std::nullopt, std::vector{B, A});
    EXPECT_EQ(identical.board_id_for("Kelvarinth Raw", "Windows WDM-KS", 0, 2), B);
    EXPECT_EQ(identical.board_id_for("Kelvarinth Raw", "Windows WDM-KS", 1, 2), A);
    const struct {
        const char* name;
        std::vector<std::string> ks_order;
        std::optional<long long> ordinal;
        std::optional<long long> total;
    } refused[] = {
        {"one row visible", {B, A}, 0, 1},           {"set mismatch", {A, C}, 0, 2},
        {"ordinal equal to total", {B, A}, 2, 2},    {"negative ordinal", {B, A}, -1, 2},
        {"absent ordinal", {B, A}, std::nullopt, 2}, {"absent total", {B, A}, 0, std::nullopt},
    };
    for (const auto& c : refused) {
        const BoardSnapshot snap({A, B}, std::nullopt, c.ks_order);
        EXPECT_EQ(snap.board_id_for("Kelvarinth Raw", "", c.ordinal, c.total), std::nullopt) << c.name;
    }
}

TEST(BoardId, CrossCheckAgainstTheConsoleSide) {
    EXPECT_EQ(BoardSnapshot({}, NameMap{{"torvu", C}}).board_id_for("Torvu"), C) << "no console seen: it stands";
    EXPECT_EQ(BoardSnapshot({A, B}, NameMap{{"torvu", C}}).board_id_for("Torvu"), std::nullopt);
    EXPECT_EQ(BoardSnapshot({A, B}, std::nullopt, std::vector{C, A}).board_id_for("x", "", 0, 2), std::nullopt);
    const auto throwing = []() -> std::optional<std::string> { throw std::runtime_error("tier failed"); };
    const auto none = []() -> std::optional<std::string> { return std::nullopt; };
    EXPECT_EQ(detail::resolve_board_id({A, B}, throwing, none), std::nullopt);
    EXPECT_EQ(detail::resolve_board_id({A, B}, none, throwing), std::nullopt);
    EXPECT_EQ(detail::resolve_board_id({A}, throwing, throwing), A);
}

TEST(BoardSnapshotEnumeration, ConsoleSideAndAudioSideDegradeToEmpty) {
    test::ScriptedPortLister lister{{
        test::usb_port("COM4", torvu::TORVU_VID, torvu::TORVU_PID, "BBBBBBBB-0000000B-0001-02"),
        test::usb_port("COM3", torvu::TORVU_VID, torvu::TORVU_PID, "AAAAAAAA-0000000A-0001-01"),
        test::usb_port("COM5", torvu::TORVU_VID, torvu::TORVU_PID, "aaaaaaaa-0000000a-0002-01"),
        test::usb_port("COM6", torvu::TORVU_VID, torvu::TORVU_PID, "old-firmware"),
        test::usb_port("COM7", torvu::TORVU_VID, torvu::TORVU_PID),
        test::usb_port("COM8", 0x303A, 0x1001, "CCCCCCCC-0000000C"),
    }};
    const auto maps = [] { return detail::AudioMaps{{{"torvu", A}}, {B, A}}; };
    const auto snap = detail::snapshot(lister.lister(), maps);
    EXPECT_EQ(snap.uids(), (std::vector{A, B}));
    EXPECT_EQ(snap.name_map(), (NameMap{{"torvu", A}}));
    EXPECT_EQ(snap.ks_order(), (std::vector{B, A}));

    lister.fail = true;
    const auto failing =
        detail::snapshot(lister.lister(), []() -> detail::AudioMaps { throw std::runtime_error("x"); });
    EXPECT_TRUE(failing.uids().empty());
    EXPECT_TRUE(failing.name_map().empty());
    EXPECT_TRUE(failing.ks_order().empty());
}

TEST(BoardSnapshotEnumeration, RealSnapshotHereIsEmpty) {
    EXPECT_THROW(detail::windows_audio_maps(), std::runtime_error);
    const auto snap = snapshot();
    EXPECT_TRUE(snap.uids().empty());
    EXPECT_TRUE(snap.name_map().empty());
    EXPECT_TRUE(snap.ks_order().empty());
    EXPECT_EQ(snap.board_id_for("Kelvarinth Raw", "ALSA"), std::nullopt);
}

}  // namespace
}  // namespace kvr::usb_identity
