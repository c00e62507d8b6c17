// Kit gating over the file cards' test kits (tests/fixtures/card_kits.json on the shipped kit module) and a
// runtime plugin category of a two- and a four-channel interface: the release-channel gate, the DEV marker,
// the flags of loaded recordings and live slots, representative kits and the plan of one card's sync.
#include "mainwindow/rules/kit_gating.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "card_kits.h"
#include "config/vantrel_config.h"
#include "registry/fake_iface.h"

namespace kvr::gui {
namespace {

using Flags = std::map<std::string, bool>;

// Restores the process-wide release channel of the configuration.
struct ChannelGuard {
    explicit ChannelGuard(bool stable_only) : before_(!vantrel_config::dev_channel()) {
        vantrel_config::set_stable_only(stable_only);
    }
    ~ChannelGuard() { vantrel_config::set_stable_only(before_); }
    bool before_;
};

class KitGatingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registry_ = gui_test::make_card_kits_registry().release();
        const auto before = registry_->plugin_kit_labels();
        registry_->register_plugin_kit({kit_registry_test::make_iface("Acme", "Two", "7.0", 2),
                                        kit_registry_test::make_iface("Acme", "Four", "7.0", 4)});
        for (const auto& label : registry_->plugin_kit_labels())
            if (std::find(before.begin(), before.end(), label) == before.end()) category_ = label;
    }
    static void TearDownTestSuite() {
        registry_->unregister_plugin_kit("7.0");
        delete registry_;
        registry_ = nullptr;
    }

    KitGating stable() const { return KitGating(*registry_, false); }
    KitGating dev() const { return KitGating(*registry_, true); }
    // label -> flag over the stable channel's labels.
    static Flags flags_of(const std::vector<std::string>& labels, const std::vector<bool>& flags) {
        Flags out;
        for (std::size_t i = 0; i < labels.size(); ++i) out[labels[i]] = flags.at(i);
        return out;
    }
    Flags loaded(int channels, int rate) const {
        const FileFacts file{channels, rate, 1000};
        const HwSyncPlan plan = stable().plan_hw_sync(&file, false, DeviceFacts{}, false);
        return flags_of(plan.labels, plan.enabled);
    }
    Flags live(const DeviceFacts& device, const FileFacts* take = nullptr) const {
        const auto labels = dev().hw_labels_for();
        return flags_of(labels, dev().recorder_hw_enabled(labels, device, take));
    }

    static kit_registry::Registry* registry_;
    static std::string category_;
};
kit_registry::Registry* KitGatingTest::registry_ = nullptr;
std::string KitGatingTest::category_;

TEST_F(KitGatingTest, ReleaseChannelGate) {
    ASSERT_FALSE(category_.empty());
    const std::vector<std::string> listed = stable().hw_labels_for();
    EXPECT_EQ(listed, (std::vector<std::string>{"External", "Pellavine", "Tembrel QM400", "Tembrel QM410", "Drasken",
                                                category_}));
    struct Case {
        std::string label;
        bool stable, dev;
    };
    const Case cases[] = {
        {"External", true, true},     {"Ebrel", false, true},   // a kit without show_stable
        {"Tembrel", true, true},      {category_, true, true},  // a family by any variant; a plugin category
        {"Unknown kit", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(stable().kit_visible_in_ui(c.label), c.stable);
        EXPECT_EQ(dev().kit_visible_in_ui(c.label), c.dev);
    }
    EXPECT_EQ(dev().hw_labels_for(), registry_->hardware_families());
}

TEST_F(KitGatingTest, DevMarkerIsExactlyWhatStableHides) {
    const std::string plugin_kit = registry_->hardware_variants_of(category_).front().second;
    {
        ChannelGuard on_stable(true);
        for (const auto& label : registry_->hardware_families())
            EXPECT_FALSE(kit_is_dev_only(*registry_, label)) << label;
    }
    ChannelGuard on_dev(false);
    EXPECT_FALSE(kit_is_dev_only(*registry_, std::nullopt));
    EXPECT_FALSE(kit_is_dev_only(*registry_, std::string()));
    EXPECT_FALSE(kit_is_dev_only(*registry_, plugin_kit));
    for (const auto& label : registry_->hardware_families())
        EXPECT_EQ(kit_is_dev_only(*registry_, label), !stable().kit_visible_in_ui(label)) << label;
    EXPECT_TRUE(kit_is_dev_only(*registry_, std::string("Ebrel")));
}

TEST_F(KitGatingTest, LoadedRecordings) {
    const std::string& acme = category_;
    struct Case {
        const char* name;
        int channels, rate;
        Flags expected;
        bool forced_external;
    };
    const Case cases[] = {
        {"4 channels at 48 kHz",
         4,
         48000,
         {{"External", true},
          {"Pellavine", true},
          {"Tembrel QM400", false},
          {"Tembrel QM410", false},
          {"Drasken", true},
          {acme, true}},
         false},
        {"4 channels at 44.1 kHz",
         4,
         44100,
         {{"External", true},
          {"Pellavine", true},
          {"Tembrel QM400", false},
          {"Tembrel QM410", false},
          {"Drasken", false},
          {acme, true}},
         false},
        {"2 channels at 16 kHz",
         2,
         16000,
         {{"External", true},
          {"Pellavine", false},
          {"Tembrel QM400", true},
          {"Tembrel QM410", true},
          {"Drasken", false},
          {acme, true}},
         false},
        {"3 channels: no interface of the category fits",
         3,
         48000,
         {{"External", true},
          {"Pellavine", false},
          {"Tembrel QM400", false},
          {"Tembrel QM410", false},
          {"Drasken", false},
          {acme, false}},
         true},
        {"mono",
         1,
         48000,
         {{"External", true},
          {"Pellavine", false},
          {"Tembrel QM400", false},
          {"Tembrel QM410", false},
          {"Drasken", false},
          {acme, false}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loaded(c.channels, c.rate), c.expected);
        const FileFacts file{c.channels, c.rate, 10};
        const HwSyncPlan plan = stable().plan_hw_sync(&file, false, DeviceFacts{}, true);
        EXPECT_EQ(plan.locked, c.forced_external ? std::optional<std::string>("External") : std::nullopt);
        EXPECT_FALSE(plan.recording_lock);  // never touched for loaded recordings
        EXPECT_FALSE(plan.empty_mode_lists);
    }
}

TEST_F(KitGatingTest, EmptyRecordingsAndMissingRecords) {
    const FileFacts empty{1, 48000, 0};
    const HwSyncPlan plan = stable().plan_hw_sync(&empty, false, DeviceFacts{}, false);
    EXPECT_EQ(plan.enabled, std::vector<bool>(plan.labels.size(), true));
    EXPECT_FALSE(plan.locked);
    EXPECT_EQ(plan.recording_lock, false);

    const HwSyncPlan none = stable().plan_hw_sync(nullptr, false, DeviceFacts{}, false);
    EXPECT_EQ(none.enabled, std::vector<bool>(none.labels.size(), true));
    EXPECT_TRUE(none.empty_mode_lists);
    const HwSyncPlan live_none = dev().plan_hw_sync(nullptr, true, DeviceFacts{}, false);
    EXPECT_EQ(flags_of(live_none.labels, live_none.enabled), live(DeviceFacts{}));
}

TEST_F(KitGatingTest, LiveSlots) {
    const DeviceFacts no_device;  // the Torvu, 12 channels, 48 kHz
    const DeviceFacts mic{48000, 2, true};
    const DeviceFacts mic16{16000, 4, true};
    const DeviceFacts mic48{48000, 4, true};
    const FileFacts take16{4, 16000, 4800, false};
    const FileFacts torvu_take{12, 48000, 4800, true};
    struct Case {
        const char* name;
        DeviceFacts device;
        const FileFacts* take;
        Flags expected;
    };
    const std::string& acme = category_;
    const Case cases[] = {
        {"at start",
         no_device,
         nullptr,
         {{"External", false},
          {"Pellavine", true},
          {"Tembrel QM400", true},
          {"Tembrel QM410", true},
          {"Ebrel", true},
          {"Drasken", false},
          {acme, true}}},
        {"a generic two-channel microphone",
         mic,
         nullptr,
         {{"External", true},
          {"Pellavine", false},
          {"Tembrel QM400", true},
          {"Tembrel QM410", true},
          {"Ebrel", true},
          {"Drasken", false},
          {acme, true}}},
        {"a 16 kHz device",
         mic16,
         nullptr,
         {{"External", true},
          {"Pellavine", false},
          {"Tembrel QM400", true},
          {"Tembrel QM410", true},
          {"Ebrel", true},
          {"Drasken", false},
          {acme, true}}},
        {"a 16 kHz take while a 48 kHz device is selected",
         mic48,
         &take16,
         {{"External", true},
          {"Pellavine", false},
          {"Tembrel QM400", true},
          {"Tembrel QM410", true},
          {"Ebrel", true},
          {"Drasken", false},
          {acme, true}}},
        {"the 48 kHz device alone",
         mic48,
         nullptr,
         {{"External", true},
          {"Pellavine", false},
          {"Tembrel QM400", true},
          {"Tembrel QM410", true},
          {"Ebrel", true},
          {"Drasken", true},
          {acme, true}}},
        {"a Torvu take while a generic device is selected",
         mic,
         &torvu_take,
         {{"External", false},
          {"Pellavine", true},
          {"Tembrel QM400", true},
          {"Tembrel QM410", true},
          {"Ebrel", true},
          {"Drasken", false},
          {acme, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(live(c.device, c.take), c.expected);
    }
}

TEST_F(KitGatingTest, ARecordingSlotKeepsItsLockAndFollowsItsTake) {
    const FileFacts before_take{12, 48000, 0};
    const HwSyncPlan recording = stable().plan_hw_sync(&before_take, true, DeviceFacts{}, true);
    EXPECT_EQ(recording.recording_lock, true);
    EXPECT_FALSE(recording.locked);
    EXPECT_FALSE(recording.empty_mode_lists);
    const FileFacts take16{4, 16000, 4800, false};
    const HwSyncPlan after = stable().plan_hw_sync(&take16, true, DeviceFacts{48000, 4, true}, false);
    EXPECT_EQ(after.recording_lock, false);
    EXPECT_FALSE(flags_of(after.labels, after.enabled).at("Drasken"));
}

TEST_F(KitGatingTest, UnknownLabelsAndRepresentativeKits) {
    const KitGating g = stable();
    EXPECT_EQ(g.representative_hw_id(std::nullopt), std::nullopt);
    EXPECT_EQ(g.representative_hw_id(std::string("External")), std::nullopt);
    EXPECT_EQ(g.representative_hw_id(std::string("Pellavine")), "Pellavine");
    EXPECT_EQ(g.representative_hw_id(std::string("Tembrel")), "Tembrel QM400");
    EXPECT_EQ(g.representative_hw_id(std::string("Nope")), std::nullopt);
    EXPECT_EQ(g.representative_hw_id(std::string()), std::nullopt);

    EXPECT_FALSE(g.family_supports_input_sr(std::string("Nope"), 48000));
    EXPECT_TRUE(g.family_fits_input_channels(std::string("Nope"), 1));
    EXPECT_FALSE(g.loaded_file_fits_kit("Nope", 2, 48000));
    EXPECT_EQ(g.recorder_hw_enabled({"Nope"}, DeviceFacts{48000, 2, true}), std::vector<bool>{false});
    EXPECT_EQ(g.recorder_hw_enabled({"Nope"}, DeviceFacts{}), std::vector<bool>{false});
    for (const std::optional<std::string>& none :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("External")}) {
        EXPECT_TRUE(g.family_supports_input_sr(none, 8000));
        EXPECT_TRUE(g.family_fits_input_channels(none, 0));
    }
    EXPECT_TRUE(g.family_supports_input_sr(std::string("Tembrel"), 16000));
    EXPECT_FALSE(g.family_supports_input_sr(std::string("Drasken"), 44100));
    EXPECT_FALSE(g.family_fits_input_channels(std::string("Pellavine"), 3));
}

}  // namespace
}  // namespace kvr::gui
