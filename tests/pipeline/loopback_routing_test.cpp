// Loopback routing over an in-memory kit registry.
#include "pipeline/loopback_routing.h"

#include <gtest/gtest.h>

#include "support/fake_plugin.h"
#include "support/memory_registry.h"

namespace kvr::processors {
namespace {

using pipeline_test::FakePlugin;
using pipeline_test::fake_info;
using registry_test::KitSpec;
using registry_test::MemoryRegistry;

// An interface whose inputs read the given loopback channels (15 = microphone input).
PluginPtr iface(const std::string& v, std::vector<int> loopback, std::vector<int> wav = {}, std::vector<int> torvu = {},
                std::vector<int> audiodev = {}) {
    plugin::PluginInfo i = fake_info(v, static_cast<int>(loopback.size()));
    i.loopback_channels = loopback;
    int n = 0;
    for (int c : loopback)
        if (c != 15) n = std::max(n, c + 1);
    i.n_loopback = n;
    if (!wav.empty()) i.wav_channels = wav;
    i.torvu_channels = torvu;
    i.audiodev_channels = audiodev;
    return std::make_shared<FakePlugin>(i);
}

KitSpec builtin(const std::string& id, std::vector<std::pair<std::string, PluginPtr>> modes) {
    KitSpec e;
    e.label = id;
    e.algorithm = "x";
    e.abi_group_name = id + " group";
    e.bundled_ifaces = std::move(modes);
    e.required_channels = 2;
    return e;
}

TEST(LoopbackRouting, FamiliesAndKits) {
    MemoryRegistry reg;
    reg.add_kit(builtin("A", {{"Plain", iface("a", {15, 15})}}), "Fam", "QM400");
    reg.add_kit(builtin("B", {{"AEC", iface("b", {15, 15, 0}, {0, 1, 2}, {3, 1}, {0, 1})}}), "Fam", "QM410 AEC");
    EXPECT_FALSE(family_has_loopback(reg, std::nullopt));
    EXPECT_FALSE(family_has_loopback(reg, ""));
    EXPECT_FALSE(family_has_loopback(reg, "External"));
    EXPECT_TRUE(family_has_loopback(reg, "Fam"));
    EXPECT_FALSE(family_has_loopback(reg, "A"));
    EXPECT_TRUE(family_has_loopback(reg, "B"));
    EXPECT_FALSE(kit_has_loopback(reg, "nope"));
    EXPECT_EQ(loopback_wav_columns(reg, "Fam"), std::vector<int>{2});
    EXPECT_TRUE(loopback_wav_columns(reg, "A").empty());
    EXPECT_EQ(loopback_mic_columns(reg, "Fam", false), (std::vector<int>{1, 3}));
    EXPECT_EQ(loopback_mic_columns(reg, "Fam", true), (std::vector<int>{0, 1}));
}

TEST(LoopbackRouting, HiddenModesAreFilteredOnlyInMultiInterfaceKits) {
    MemoryRegistry reg;
    const PluginPtr aec = iface("h", {15, 0}, {0, 4}, {0});
    reg.add_kit(builtin("K", {{"Plain", iface("p", {15})}, {"AEC", aec}}), "K");
    reg.hidden.insert({"AEC", "K group"});
    EXPECT_FALSE(kit_has_loopback(reg, "K"));
    EXPECT_TRUE(loopback_wav_columns(reg, "K").empty());
    KitSpec single = builtin("S", {{"AEC", aec}});
    single.abi_group_name = "K group";
    single.bundled_iface = aec;
    reg.add_kit(single, "S");
    EXPECT_TRUE(kit_has_loopback(reg, "S"));
    EXPECT_EQ(loopback_wav_columns(reg, "S"), std::vector<int>{4});
}

TEST(LoopbackRouting, PluginKitColumnsComeFromTheEntry) {
    MemoryRegistry reg;
    KitSpec e;
    e.label = "P";
    e.algorithm = "plugin";
    e.plugin = iface("v", {15, 15, 15, 15, 0});
    e.record_channels = std::vector<int>{0, 1, 2, 3, 15};
    reg.add_kit(e, "P");
    EXPECT_EQ(loopback_mic_columns(reg, "P", false), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(loopback_mic_columns(reg, "P", true).empty());
}

TEST(LoopbackRouting, WavColumnsPerLoopbackChannel) {
    struct Row {
        std::vector<int> loopback, wav, want;
    };
    const Row rows[] = {
        {{15, 0, 0}, {3, 7, 8}, {7}},
        {{1, 15, 0}, {5, 6, 7}, {7, 5}},
        {{15, 2}, {0, 9}, {9}},
        {{15, 15}, {0, 1}, {}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(iface_loopback_wav_columns(*iface("w", r.loopback, r.wav)), r.want)
            << testing::PrintToString(r.loopback);
    }
}

TEST(LoopbackRouting, LiveColumnsRouteLoopbackInputs) {
    const PluginPtr p = iface("l", {15, 0, 15});
    EXPECT_EQ(live_cols_with_loopback(*p, {4, 5}, std::vector<int>{12}), (std::vector<int>{4, 12, 5}));
    EXPECT_EQ(live_cols_with_loopback(*p, {4, 5}, std::nullopt), (std::vector<int>{4, LOOPBACK_ZEROS, 5}));
    EXPECT_EQ(live_cols_with_loopback(*iface("m", {15, 1}), {2}, std::vector<int>{9}),
              (std::vector<int>{2, LOOPBACK_ZEROS}));
    // Without loopback: the microphone columns as given.
    EXPECT_EQ(live_cols_with_loopback(*iface("n", {15, 15}), {7, 8, 9}, std::vector<int>{1}),
              (std::vector<int>{7, 8, 9}));
    EXPECT_THROW(live_cols_with_loopback(*p, {4}, std::nullopt), InvalidValueError);
}

}  // namespace
}  // namespace kvr::processors
