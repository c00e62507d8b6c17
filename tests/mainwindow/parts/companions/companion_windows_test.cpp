// The companion windows of a card: the button rules, the kit predicates, opening the Pellavine sphere window and
// a camera kit's window with every constructor argument checked on fakes, the stored view settings reaching
// them, and the registries' lifecycle (sync passes, Record, removal, quitting, destroyed notices, settings saves).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QStatusBar>
#include <QTranslator>

#include "companion_windows_support.h"
#include "mainwindow/parts/devices/device_selection_internal.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/rules/doa_kits.h"
#include "support/wav_files.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {
namespace {

using test::DiagnosticLines;
using test::pump_until;

const std::string OSTREL = "Ostrel";  // the shipped configuration's camera kit (Halvek camera board)

TEST_F(CompanionWindowTest, DoaButtonShowsOnLiveSlotsOfPellavineAndCameraKitsOnly) {
    make_window();
    FileWidget* slot = add_slot("Pellavine");
    ASSERT_TRUE(slot);
    const struct {
        const char* kit;
        bool shows;
    } kits[] = {{"Pellavine", true}, {"Ostrel", true}, {"Drasken", true}, {"External", false}, {"Corvane", false}};
    for (const auto& k : kits) {
        if (!slot->set_selected_hardware(QString::fromLatin1(k.kit))) continue;
        EXPECT_EQ(companions().doa_button_applies(slot), k.shows) << k.kit;
    }
    EXPECT_FALSE(kit_has_doa_camera("Pellavine", registry_.get()));
    EXPECT_TRUE(kit_has_doa_camera(OSTREL, registry_.get()));
    EXPECT_FALSE(companions().doa_button_applies(nullptr));
}

TEST_F(CompanionWindowTest, KitAllowsTheRingUnlessItsBlockListsTheSearchesWithoutIt) {
    const struct {
        Json grids;  // null: no search_grids entry
        bool allows;
    } cases[] = {{nullptr, true},
                 {"halfsphere", true},
                 {Json::array({"halfsphere"}), false},
                 {Json::array({"halfsphere", "ring"}), true},
                 {Json::array(), false}};
    for (const auto& c : cases) {
        edit_ostrel([&](Json& j) {
            if (c.grids.is_null())
                j.erase("search_grids");
            else
                j["search_grids"] = c.grids;
        });
        make_registry();
        EXPECT_EQ(kit_allows_ring(OSTREL, registry_.get()), c.allows) << c.grids.dump();
    }
    EXPECT_TRUE(kit_allows_ring("No Such Kit", registry_.get()));
    EXPECT_TRUE(kit_allows_ring("Pellavine", registry_.get()));
}

TEST_F(CompanionWindowTest, TranscriptionButtonFollowsTracksAndTheEngineOnly) {
    make_window();
    FileWidget* slot = add_slot("Pellavine");
    ASSERT_TRUE(slot);
    ASSERT_FALSE(slot->processor_panes().isEmpty());
    EXPECT_TRUE(companions().transcription_button_applies(slot));
    Internals::engine_available(companions()) = [] { return false; };
    EXPECT_FALSE(companions().transcription_button_applies(slot));
    Internals::engine_available(companions()) = [] { return true; };
    std::vector<int> ids;
    for (views::TrackPane* pane : slot->processor_panes()) ids.push_back(pane->proc_id);
    for (int id : ids) slot->remove_proc_pane(id);
    ASSERT_TRUE(slot->processor_panes().isEmpty());
    EXPECT_FALSE(companions().transcription_button_applies(slot));
}

TEST_F(CompanionWindowTest, PellavineSlotOpensOneSphereWindowFromTheShippedColumnsAndStoredSettings) {
    make_window();
    settings().setValue(QStringLiteral("doa_view_settings/Pellavine"), QStringLiteral(R"({"algorithm": "light"})"));
    FileWidget* slot = add_slot("Pellavine");
    ASSERT_TRUE(slot);
    companions().on_doa_clicked(key(slot));
    ASSERT_EQ(fakes_.spheres.size(), 1u);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is restored";
    const SphereWindowArgs& a = fakes_.spheres[0];
    const kit_registry::EntryPtr entry = registry_->hardware_config("Pellavine");
    const std::vector<int> cols = entry->bundled_ifaces->items().front().second->info().torvu_channels;
    ASSERT_EQ(cols.size(), 4u);
    EXPECT_EQ((std::vector<int>{a.ch_w, a.ch_x, a.ch_y, a.ch_z}), cols);
    EXPECT_EQ(a.parent, window_.get());
    EXPECT_EQ(a.input_broker, &window_->input_broker());
    EXPECT_EQ(a.view_settings, (Json{{"algorithm", "light"}, {"three_d", false}}));
    EXPECT_EQ(a.viz_config, entry->fields["doa_viz"]);
    EXPECT_EQ(a.device_provider(), (std::pair<std::optional<int>, std::string>(0, "Kelvarinth Raw (hw:1,0)")));
    a.on_view_change(Json{{"algorithm", "standard"}, {"three_d", true}});
    EXPECT_EQ(settings().value(QStringLiteral("doa_view_settings/Pellavine")).toString().toStdString(),
              R"({"algorithm": "standard", "three_d": true})");
    ASSERT_EQ(Internals::doa_windows(companions()).size(), 1u);
    QDialog* first = fakes_.made[0]->dialog;
    EXPECT_TRUE(first->isVisible());

    companions().on_doa_clicked(key(slot));
    EXPECT_EQ(fakes_.spheres.size(), 1u) << "a visible window is raised, not rebuilt";

    first->hide();
    companions().on_doa_clicked(key(slot));
    EXPECT_EQ(fakes_.spheres.size(), 2u);
    ASSERT_EQ(Internals::doa_windows(companions()).size(), 1u);
    EXPECT_EQ(Internals::doa_window_for(companions(), key(slot))->window(), fakes_.made[1]->dialog.data());
    EXPECT_EQ(first->parent(), window_.get()) << "the replaced window stays a hidden child";
}

TEST_F(CompanionWindowTest, APellavineInterfaceWithoutFourColumnsOpensNothing) {
    for (const int inputs : {3, 0}) {
        window_.reset();
        statuses_.clear();
        make_window({}, inputs);
        FileWidget* slot = add_slot("Pellavine");
        ASSERT_TRUE(slot);
        companions().on_doa_clicked(key(slot));
        EXPECT_TRUE(fakes_.spheres.empty());
        EXPECT_TRUE(Internals::doa_windows(companions()).empty());
        EXPECT_EQ(window_->status_bar_items().status->currentMessage().toStdString(),
                  "'Pellavine' has no 4-channel WXYZ mapping \u2014 can't open DoA window.")
            << inputs;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(CompanionWindowTest, CameraKitWindowArgumentsWithoutAHint) {
    edit_ostrel([](Json& j) { j["audio_channels"] = 4; });  // ignored without a hint
    make_window();
    Internals::ring_search_available(companions()) = [] { return true; };
    settings().setValue(QStringLiteral("doa_view_settings/Ostrel"),
                        QStringLiteral(R"({"three_d": false, "n_speakers": 2})"));
    FileWidget* slot = add_slot(OSTREL);
    ASSERT_TRUE(slot);
    companions().on_doa_clicked(key(slot));
    ASSERT_EQ(fakes_.cameras.size(), 1u);
    const CameraWindowArgs& a = fakes_.cameras[0];
    EXPECT_EQ(a.parent, window_.get());
    EXPECT_EQ(a.calibration_path, doa_dir() / "Camera Vantrel (Halvek)" / "doa_camera_calibration.json");
    EXPECT_EQ(a.camera_vid_pid, std::optional<std::string>("VID_16C0&PID_27D9"));
    EXPECT_EQ(a.kit, OSTREL);
    EXPECT_EQ(a.kit_label, registry_->hardware_display_label(OSTREL));
    EXPECT_EQ(a.input_channels, 12);
    EXPECT_EQ(a.input_broker, &window_->input_broker());
    EXPECT_TRUE(a.ring_allowed);
    EXPECT_EQ(a.engine_spec.search_grid(), "ring");
    EXPECT_EQ(a.view_settings["n_speakers"], 2);
    EXPECT_EQ(a.device_provider(), (std::pair<std::optional<int>, std::string>(0, "Kelvarinth Raw (hw:1,0)")));
    EXPECT_EQ(DeviceSelectionInternals::doa_audio_host_api(window_->device_selection()), "");
    a.on_view_change(Json{{"vad", false}});
    EXPECT_EQ(Internals::doa_view_cfg(companions(), OSTREL)["vad"], false);
    EXPECT_TRUE(fakes_.made[0]->trims.empty());
    ASSERT_TRUE(Internals::doa_window_for(companions(), key(slot)));
}

TEST_F(CompanionWindowTest, TheRealFactoryBuildsTheCameraWindowWithItsArguments) {
    make_window();
    CameraWindowArgs args;
    args.parent = window_.get();
    args.device_provider = [] { return std::pair<std::optional<int>, std::string>(std::nullopt, ""); };
    args.kit = OSTREL;
    args.input_channels = 8;
    args.input_broker = &window_->input_broker();
    std::unique_ptr<LiveDoaWindow> win = default_live_doa_window_factory().camera(std::move(args));
    ASSERT_TRUE(win && win->window());
    EXPECT_EQ(win->kit(), std::optional<std::string>(OSTREL));
    EXPECT_FALSE(win->is_sphere());
    EXPECT_TRUE(win->can_capture());
    EXPECT_EQ(win->window()->parent(), window_.get());
    EXPECT_TRUE(win->current_doa_settings().is_object());
    EXPECT_TRUE(win->tracker_spec().has_value());
    win->close_programmatically();
    EXPECT_FALSE(win->window()->isVisible());
}

TEST_F(CompanionWindowTest, CameraKitEngineSpecSearchesTheRingOnlyWhenItCanRun) {
    const struct {
        bool stored_three_d, module_ring;
        Json grids;
        const char* grid;
    } cases[] = {{false, true, Json::array({"halfsphere", "ring"}), "ring"},
                 {false, false, Json::array({"halfsphere", "ring"}), "halfsphere"},
                 {false, true, Json::array({"halfsphere"}), "halfsphere"},
                 {true, true, Json::array({"halfsphere", "ring"}), "halfsphere"}};
    for (const auto& c : cases) {
        edit_ostrel([&](Json& j) { j["search_grids"] = c.grids; });
        window_.reset();
        make_window();
        Internals::ring_search_available(companions()) = [&] { return c.module_ring; };
        Internals::store_doa_view_cfg(companions(), OSTREL, Json{{"three_d", c.stored_three_d}});
        EXPECT_EQ(Internals::engine_spec_for_slot(companions(), "", OSTREL).search_grid(), c.grid) << c.grids.dump();
    }
}

TEST_F(CompanionWindowTest, CameraKitWithADeviceHintOpensItsOwnDeviceAndPinsTheHostApi) {
    for (const Json& channels : {Json(2), Json(nullptr), Json(0)}) {
        edit_ostrel([&](Json& j) {
            j["audio_device_hint"] = "USB Mic";
            j["audio_host_api"] = "ALSA";
            if (channels.is_null())
                j.erase("audio_channels");
            else
                j["audio_channels"] = channels;
        });
        window_.reset();
        fakes_.cameras.clear();
        make_window();
        FileWidget* slot = add_slot(OSTREL);
        ASSERT_TRUE(slot);
        companions().on_doa_clicked(key(slot));
        ASSERT_EQ(fakes_.cameras.size(), 1u);
        const CameraWindowArgs& a = fakes_.cameras[0];
        const int expected = channels == Json(2) ? 2 : a.engine_spec.min_channels();
        EXPECT_EQ(a.input_channels, expected) << channels.dump();
        EXPECT_EQ(DeviceSelectionInternals::doa_audio_host_api(window_->device_selection()), "ALSA");
        if (expected == 2) {
            EXPECT_EQ(a.device_provider(), (std::pair<std::optional<int>, std::string>(1, "USB Mic (hw:2,0)")));
        }
    }
}

TEST_F(CompanionWindowTest, DotTrimFromTheKitFolder) {
    const struct {
        Json az, el;
        std::optional<std::pair<double, double>> trim;
        const char* line;
    } cases[] = {{0.0, 1.5, std::pair(0.0, 1.5), "[doa-cam] dot trim from vantrel_config: az=+0.0\u00b0 el=+1.5\u00b0"},
                 {"2.5", 0, std::pair(2.5, 0.0), "[doa-cam] dot trim from vantrel_config: az=+2.5\u00b0 el=+0.0\u00b0"},
                 {Json::array({1}), 2.0, std::nullopt, nullptr},
                 {0.0, 0.0, std::nullopt, nullptr}};
    for (const auto& c : cases) {
        edit_ostrel([&](Json& j) {
            j["doa_azimuth_trim_deg"] = c.az;
            j["doa_elevation_trim_deg"] = c.el;
        });
        window_.reset();
        fakes_.made.clear();
        make_window();
        DiagnosticLines log;
        FileWidget* slot = add_slot(OSTREL);
        ASSERT_TRUE(slot);
        companions().on_doa_clicked(key(slot));
        ASSERT_FALSE(fakes_.made.empty());
        const auto& trims = fakes_.made.back()->trims;
        if (c.trim) {
            EXPECT_EQ(trims, (std::vector<std::pair<double, double>>{*c.trim}));
            EXPECT_EQ(log.starting("[doa-cam] dot trim"), (std::vector<std::string>{c.line}));
        } else {
            EXPECT_TRUE(trims.empty()) << c.az.dump();
            EXPECT_TRUE(log.starting("[doa-cam] dot trim").empty());
            EXPECT_EQ(Internals::doa_trim_for_kit(OSTREL, registry_.get()), std::pair(0.0, 0.0));
        }
    }
}

TEST_F(CompanionWindowTest, SyncPassesCloseSphereWindowsAndCameraWindowsOfAnotherKit) {
    make_window();
    FileWidget* slot = add_slot("Pellavine");
    ASSERT_TRUE(slot);
    companions().on_doa_clicked(key(slot));
    ASSERT_EQ(Internals::doa_windows(companions()).size(), 1u);
    companions().sync_all_live_doa_windows();
    EXPECT_TRUE(Internals::doa_windows(companions()).empty());
    EXPECT_EQ(fakes_.made[0]->closes, 1);
    EXPECT_FALSE(fakes_.made[0]->dialog->isVisible());

    ASSERT_TRUE(slot->set_selected_hardware(QString::fromStdString(OSTREL)));
    companions().on_doa_clicked(key(slot));
    ASSERT_EQ(Internals::doa_windows(companions()).size(), 1u);
    fakes_.made.back()->dialog->hide();
    companions().sync_live_doa_window(slot);
    EXPECT_EQ(Internals::doa_windows(companions()).size(), 1u)
        << "the kit still selected keeps its window, hidden or not";
    ASSERT_TRUE(slot->set_selected_hardware(QStringLiteral("Drasken")));
    companions().sync_live_doa_window(slot);
    EXPECT_TRUE(Internals::doa_windows(companions()).empty());
    EXPECT_EQ(fakes_.made.back()->closes, 1);
}

// A part whose sync of the first card fails.
class FailingSync : public CompanionWindows {
public:
    using CompanionWindows::CompanionWindows;
    void sync_live_doa_window(FileWidget* card) override {
        if (!armed) return CompanionWindows::sync_live_doa_window(card);
        synced.push_back(card);
        if (synced.size() == 1) throw std::runtime_error("profile unreadable");
        CompanionWindows::sync_live_doa_window(card);
    }
    std::vector<FileWidget*> synced;
    bool armed = false;
};

TEST_F(CompanionWindowTest, AFailingSyncIsLoggedAndTheNextCardIsStillSynced) {
    MainWindowParts parts;
    parts.companion_windows = [](MainWindowContext& c) { return std::make_unique<FailingSync>(c); };
    make_window(std::move(parts));
    auto& spy = static_cast<FailingSync&>(companions());
    FileWidget* slot = add_slot("Pellavine");
    ASSERT_TRUE(slot);
    const std::string path = dir_.file("a.wav");
    test::write_wav(path, 4, 48000, 4800);
    window_->open_dropped({QString::fromStdString(path)});
    ASSERT_TRUE(pump_until([&] { return cards().size() == 2; }));
    spy.armed = true;
    DiagnosticLines log;
    companions().sync_all_live_doa_windows();
    EXPECT_EQ(spy.synced.size(), 2u);
    const std::string first = key(cards()[0]);
    EXPECT_EQ(log.starting("[doa-cam]"),
              (std::vector<std::string>{"[doa-cam] sync failed for " + first + ": runtime_error: profile unreadable"}));
}

TEST_F(CompanionWindowTest, RecordRestoresAMinimisedWindowAndRemovalClosesDoaThenTranscription) {
    make_window();
    FileWidget* slot = add_slot("Pellavine");
    ASSERT_TRUE(slot);
    companions().on_doa_clicked(key(slot));
    QDialog* dialog = fakes_.made[0]->dialog;
    dialog->showMinimized();
    ASSERT_TRUE(dialog->isMinimized());
    companions().raise_doa_window(key(slot));
    EXPECT_FALSE(dialog->isMinimized());
    companions().raise_doa_window("<live>/none");  // no window: nothing

    auto* tw = new QWidget;
    Internals::register_transcription_window(
        companions(), key(slot),
        std::make_unique<TranscriptionEntry>(
            tw, [this] { fakes_.sequence.push_back("close Transcription"); }, nullptr));
    fakes_.sequence.clear();
    LoadedFilesInternals::on_file_remove_requested(files(), key(slot));
    EXPECT_EQ(fakes_.sequence, (std::vector<std::string>{"close DoA", "close Transcription"}));
    EXPECT_TRUE(Internals::doa_windows(companions()).empty());
    EXPECT_TRUE(Internals::transcription_windows(companions()).empty());
    QPointer<QWidget> released(tw);
    ASSERT_TRUE(pump_until([&] { return released.isNull(); })) << "the released window is deleted later";
}

TEST_F(CompanionWindowTest, QuittingClosesEveryWindowBeforeTheAudioObjects) {
    make_window();
    FileWidget* slot = add_slot("Pellavine");
    ASSERT_TRUE(slot);
    companions().on_doa_clicked(key(slot));
    const audio::SubscriberCallback dummy = audio::make_subscriber([](const audio::CaptureBlock&, std::string_view) {});
    window_->input_broker().subscribe(dummy, 0, 12, 48000);
    std::vector<int> subscribers_at_close;
    auto* tw = new QWidget;
    Internals::register_transcription_window(
        companions(), "x",
        std::make_unique<TranscriptionEntry>(
            tw, [&] { subscribers_at_close.push_back(window_->input_broker().n_subscribers()); }, nullptr));
    fakes_.sequence.clear();
    window_->close();
    EXPECT_EQ(fakes_.sequence, (std::vector<std::string>{"close DoA"}));
    EXPECT_EQ(subscribers_at_close, std::vector<int>{1}) << "the broker was still open";
    EXPECT_EQ(window_->input_broker().n_subscribers(), 0);
    EXPECT_TRUE(Internals::doa_windows(companions()).empty());
    EXPECT_TRUE(Internals::transcription_windows(companions()).empty());
}

TEST_F(CompanionWindowTest, ALateDestroyedNoticeKeepsTheNewerTranscriptionEntry) {
    make_window();
    QPointer<QWidget> old_window(new QWidget);
    int resyncs = 0;
    Internals::register_transcription_window(companions(), "k",
                                             std::make_unique<TranscriptionEntry>(old_window, nullptr, nullptr));
    auto* newer = new QWidget;
    Internals::register_transcription_window(companions(), "k",
                                             std::make_unique<TranscriptionEntry>(newer, nullptr, [&] { ++resyncs; }));
    ASSERT_TRUE(pump_until([&] { return old_window.isNull(); }));
    ASSERT_EQ(Internals::transcription_windows(companions()).count("k"), 1u);
    EXPECT_EQ(Internals::transcription_windows(companions()).at("k")->window(), newer);
    companions().resync_transcription_window("k");
    EXPECT_EQ(resyncs, 1);
    delete newer;
    EXPECT_EQ(Internals::transcription_windows(companions()).count("k"), 0u) << "the dead window's own entry goes";
    companions().close_transcription_window("k");
}

TEST_F(CompanionWindowTest, ASettingsSavePushesANewSpecOnlyToAWindowOfThatKit) {
    make_window();
    FileWidget* slot = add_slot(OSTREL);
    ASSERT_TRUE(slot);
    companions().on_doa_clicked(key(slot));
    ASSERT_EQ(fakes_.made.size(), 1u);
    companions().sync_doa_engine_spec(slot, "Drasken");
    EXPECT_TRUE(fakes_.made[0]->specs.empty());
    companions().sync_doa_engine_spec(slot, OSTREL);
    ASSERT_EQ(fakes_.made[0]->specs.size(), 1u);
    EXPECT_EQ(fakes_.made[0]->specs[0], Internals::engine_spec_for_slot(companions(), key(slot), OSTREL));
}

TEST_F(CompanionWindowTest, CurrentSettingsComeFromTheFirstVisibleWindowOfTheAskedKind) {
    make_window();
    FileWidget* slot = add_slot("Pellavine");
    ASSERT_TRUE(slot);
    companions().on_doa_clicked(key(slot));
    fakes_.made[0]->settings = Json{{"algorithm", "light"}, {"three_d", false}};
    EXPECT_EQ(Internals::current_doa_settings(companions()), Json::object());
    EXPECT_EQ(Internals::current_doa_settings(companions(), true),
              (Json{{"algorithm", "light"}, {"three_d", false}, {"_source", "the open DoA window"}}));
    fakes_.made[0]->dialog->hide();
    EXPECT_EQ(Internals::current_doa_settings(companions(), true), Json::object());
    fakes_.made[0]->dialog->show();
    fakes_.made[0]->settings_fail = true;
    DiagnosticLines log;
    EXPECT_EQ(Internals::current_doa_settings(companions(), true), Json::object());
    EXPECT_EQ(log.starting("[doa-post]"),
              (std::vector<std::string>{"[doa-post] couldn't read DoA settings: runtime_error: settings gone"}));
}

TEST(CompanionCatalogues, EveryLanguageTranslatesTheMappingRefusal) {
    for (const char* lang : {"fr", "zh_CN", "zh_TW", "ja", "ko", "hi"}) {
        QTranslator catalogue;
        ASSERT_TRUE(catalogue.load(QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_%1.qm").arg(lang)));
        const QString out = catalogue.translate(
            "MainWindow", "{hardware!r} has no 4-channel WXYZ mapping \u2014 can't open DoA window.");
        EXPECT_TRUE(out.contains(QStringLiteral("{hardware!r}"))) << lang;
    }
}

}  // namespace
}  // namespace kvr::gui
