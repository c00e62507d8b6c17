// Kit gating in an offscreen main window, recordings opened as a user drops them: the card's picker greys the
// kits that cannot take the recording (the file cards' test kits, and the demo recordings over the shipped
// kits), a mono file forces "External", and a track's Mode list, rates and Settings button follow the kit.
#include <QPushButton>
#include <QStandardItemModel>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/wav_metadata.h"
#include "card_kits.h"
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_internal.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/parts/tracks/tracks_internal.h"
#include "mainwindow/widgets/card_sync.h"
#include "mainwindow/widgets/file_widget.h"
#include "registry/kit_registry.h"
#include "shipped_window_fixture.h"
#include "support/pump_events.h"
#include "support/wav_files.h"
#include "views/panes/track_pane.h"
#include "views/selector/cascading_combo.h"
#include "window_test_support.h"

namespace kvr::gui {
namespace {

namespace fs = std::filesystem;

class KitGatingWindow : public ShippedWindowTest {
protected:
    static void SetUpTestSuite() {
        ShippedWindowTest::SetUpTestSuite();
        card_kits_ = gui_test::make_card_kits_registry().release();
    }
    static void TearDownTestSuite() {
        delete card_kits_;
        ShippedWindowTest::TearDownTestSuite();
    }
    void open_window(kit_registry::Registry* registry) {
        MainWindowContext c = base_context();
        c.registry = registry;
        window_ = std::make_unique<MainWindow>(std::move(c));
    }
    // A card-kits window with one new WAV of `channels` at `rate` opened in it.
    FileWidget* open_test_file(const std::string& name, int channels, int rate) {
        open_window(card_kits_);
        const std::string path = dir_.file(name);
        test::write_wav(path, channels, rate, rate / 10);
        return open(path);
    }
    // label -> whether the picker lets it be chosen.
    static std::map<std::string, bool> picker_flags(FileWidget& card) {
        auto* model = qobject_cast<QStandardItemModel*>(card.hardware_combo->model());
        std::map<std::string, bool> out;
        for (int row = 0; row < model->rowCount(); ++row)
            out[card.hardware_combo->itemText(row).toStdString()] = model->item(row)->isEnabled();
        return out;
    }
    static std::set<std::string> enabled_of(FileWidget& card) {
        std::set<std::string> out;
        for (const auto& [label, enabled] : picker_flags(card))
            if (enabled) out.insert(label);
        return out;
    }
    static std::vector<std::string> modes_of(views::TrackPane& pane) {
        std::vector<std::string> out;
        for (int i = 0; i < pane.option_combo->count(); ++i)
            out.push_back(pane.option_combo->itemText(i).toStdString());
        return out;
    }

    static kit_registry::Registry* card_kits_;
};
kit_registry::Registry* KitGatingWindow::card_kits_ = nullptr;

TEST_F(KitGatingWindow, AMonoFileForcesAndDisablesExternal) {
    FileWidget* card = open_test_file("mono.wav", 1, 48000);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(enabled_of(*card), std::set<std::string>{"External"});
    EXPECT_EQ(card->selected_hardware(), "External");
    EXPECT_FALSE(card->hardware_combo->isEnabled());
}

TEST_F(KitGatingWindow, AFourChannelFileEnablesTheFourChannelKitsAndListsItsChannels) {
    FileWidget* card = open_test_file("four.wav", 4, 48000);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(picker_flags(*card), (std::map<std::string, bool>{{"External", true},
                                                                {"Pellavine", true},
                                                                {"Tembrel QM400", false},
                                                                {"Tembrel QM410", false},
                                                                {"Drasken", true}}));
    EXPECT_TRUE(card->hardware_combo->isEnabled());
    ASSERT_EQ(card->processor_panes().size(), 1);
    views::TrackPane& pane = *card->processor_panes()[0];
    EXPECT_EQ(modes_of(pane), (std::vector<std::string>{"Channel 0", "Channel 1", "Channel 2", "Channel 3"}));
    EXPECT_EQ(pane.sr_combo->count(), 1);
    EXPECT_EQ(pane.selected_sample_rate(), 48000);
    EXPECT_TRUE(pane.config_btn->isVisibleTo(card));
    EXPECT_TRUE(pane.config_btn->isEnabled());
    EXPECT_TRUE(window_->tracks().pane_has_mode(pane.proc_id));
    EXPECT_TRUE(window_->tracks().lookup_factory(pane.proc_id, "Channel 2"));
    EXPECT_EQ(window_->tracks().find_proc(pane.proc_id).second, card);
    EXPECT_EQ(window_->tracks().get_leader_proc_id(), pane.proc_id);

    // On the Pellavine kit the track lists its modes at the kit's rates; a chosen 32 kHz survives a rebuild.
    card->set_selected_hardware("Pellavine");
    Tracks& tracks = window_->tracks();
    tracks.rebuild_source_list_for_proc(pane.proc_id);
    EXPECT_EQ(pane.sr_combo->count(), 3);
    EXPECT_EQ(tracks.pane_hw_id(&pane, card), "Pellavine");
    pane.sr_combo->setCurrentIndex(pane.sr_combo->findData(32000));
    tracks.sync_hw_for_file(card->file_path.toStdString());
    EXPECT_EQ(pane.selected_sample_rate(), 32000);
    EXPECT_EQ(tracks.pane_output_sr(std::string("Pellavine"), 48000, &pane), 32000);
    EXPECT_NE(modes_of(pane).front(), "(None)");
    EXPECT_TRUE(tracks.fw_has_mode(card));

    // The display factor follows the window's Automatic Normalization.
    MainWindowInternals::set_auto_normalize(*window_, true);
    EXPECT_EQ(TracksInternals::pane_display_scale(tracks, 0, 0.5), 2.0);
    MainWindowInternals::set_auto_normalize(*window_, false);
    EXPECT_EQ(TracksInternals::pane_display_scale(tracks, 0, 0.5), 1.0);
}

TEST_F(KitGatingWindow, ChannelNamesOfTheFileReplaceTheLabels) {
    open_window(card_kits_);
    const std::string named = dir_.file("named.wav");
    test::write_wav(named, 4, 48000, 4800);
    wav_metadata::write_channel_names(named, {"W", "X", "", "Z"});
    FileWidget* card = open(named);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(modes_of(*card->processor_panes()[0]), (std::vector<std::string>{"W", "X", "Channel 2", "Z"}));
}

TEST_F(KitGatingWindow, AKitRunningOnlyAboveTheFileRateOffersNone) {
    FileWidget* card = open_test_file("low.wav", 4, 16000);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(picker_flags(*card).at("Drasken"));
    // Pinned regardless of the flags (as a swap or a restored track may leave it), the track offers nothing.
    card->set_hardware_options({"External", "Drasken"});
    card->set_selected_hardware("Drasken");
    views::TrackPane& pane = *card->processor_panes()[0];
    window_->tracks().rebuild_source_list_for_proc(pane.proc_id);
    EXPECT_EQ(modes_of(pane), std::vector<std::string>{"(None)"});
    EXPECT_EQ(pane.sr_combo->count(), 1);
    EXPECT_EQ(pane.selected_sample_rate(), 16000);
    EXPECT_TRUE(pane.config_btn->isVisibleTo(card));
    EXPECT_FALSE(pane.config_btn->isEnabled());
    EXPECT_FALSE(window_->tracks().fw_has_mode(card));
}

TEST_F(KitGatingWindow, ARecordingSlotsPickerStaysDisabledThroughEverySync) {
    FileCardKits kits;
    kits.registry = card_kits_;
    FileWidget slot("<live>/1", "Live", {"External", "Pellavine"}, std::nullopt, true, std::nullopt, kits);
    const KitGating gating(*card_kits_, false);
    const FileFacts before_take{12, 48000, 0};
    for (int sync = 0; sync < 2; ++sync) {
        apply_hw_sync_plan(slot, gating.plan_hw_sync(&before_take, true, DeviceFacts{}, true));
        EXPECT_FALSE(slot.hardware_combo->isEnabled());
        EXPECT_FALSE(picker_flags(slot).at("External"));  // the Torvu at start
    }
    apply_hw_sync_plan(slot, gating.plan_hw_sync(&before_take, true, DeviceFacts{}, false));
    EXPECT_TRUE(slot.hardware_combo->isEnabled());
}

TEST_F(KitGatingWindow, DemoRecordingsGreyExactlyTheKitsThatCannotTakeThem) {
    open_window(shipped_);
    ASSERT_FALSE(window_->dev_channel());
    const fs::path demo = fs::path(KVR_TEST_SOURCE_DIR) / "assets" / "demo";
    const std::map<std::string, std::set<std::string>> expected{
        {"pellavine_xyz_omni.flac", {"External", "Pellavine"}},
        {"corvane_boom_headset.flac", {"External", "Corvane", "Lisktor"}},
        {"tembrel_module.flac", {"External", "Tembrel QM400", "Tembrel QM410", "Tembrel QR900-W"}},
        {"lisktor_shotgun.flac", {"External", "Corvane", "Lisktor"}},
        {"orv_tabletop.flac", {"External", "Orv"}},
        {"nimbrel_glasses.flac", {"External", "Nimbrel"}},
        {"halvek_camera_board.flac", {"External", "Nimbrel", "Ostrel"}},
        {"drasken_camera_board.flac", {"External", "Pellavine", "Drasken"}},
        {"pellavine_xyz_omni_48k.flac", {"External", "Pellavine", "Drasken"}},
    };
    for (const auto& [name, kits] : expected) {
        SCOPED_TRACE(name);
        FileWidget* card = open((demo / name).string());
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(enabled_of(*card), kits);
        EXPECT_TRUE(card->hardware_combo->isEnabled());
        EXPECT_EQ(picker_flags(*card).size(), window_->tracks().hw_labels_for().size());  // greyed, never removed
    }
}

}  // namespace
}  // namespace kvr::gui
