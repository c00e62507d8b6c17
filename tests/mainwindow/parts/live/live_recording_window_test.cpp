// The live slot and its takes in an offscreen main window over the shipped kits and a fake capture device (12
// int32 channels at 48 kHz, pumped block by block as the broker's stream would deliver them), with the broker's
// clock and the take-name clock injected: the Live Recording button and its slot, Record and Stop, a full
// buffer, the failures a take can meet, late blocks of a stream another subscriber keeps open, closing mid-take,
// and a render job's input error.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTranslator>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/audio_broker.h"
#include "audio/audio_player.h"
#include "audio/fake_audio_backend.h"
#include "audio/monotonic_clock.h"
#include "audio/stream_reaper.h"
#include "live_window_support.h"
#include "mainwindow/base/gui_constants.h"
#include "mainwindow/base/gui_constants_internal.h"
#include "mainwindow/main_window.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/parts/live/live_recording_internal.h"
#include "mainwindow/parts/tracks/tracks_internal.h"
#include "mainwindow/records/live_take_internal.h"
#include "mainwindow/widgets/file_widget.h"
#include "registry/kit_registry.h"
#include "support/diagnostic_lines.h"
#include "support/pump_events.h"
#include "support/wav_files.h"
#include "views/panes/track_pane.h"
#include "views/plot/waveform_plot.h"
#include "views/selector/cascading_combo.h"

namespace kvr::gui {
namespace {

TEST_F(LiveWindow, TheSlotClosesOpenRecordingsAndStartsOnCorvane) {
    make_window();
    for (int i = 0; i < 3; ++i) open_recording("rec" + std::to_string(i) + ".wav", 2);
    ASSERT_EQ(cards().size(), 3u);
    EXPECT_EQ(window_->toolbar().add_recorder_btn->statusTip(),
              "Add a Live Recording. Choose its Vantrel, then click Record.");
    window_->toolbar().add_recorder_btn->click();
    ASSERT_EQ(cards().size(), 1u);
    FileWidget* slot = cards().front();
    EXPECT_EQ(slot->file_path, "<live>/Recording 1");
    EXPECT_EQ(records().count("<live>/Recording 1"), 1u);
    EXPECT_EQ(records().size(), 1u);
    const LoadedFile& lf = *records().at("<live>/Recording 1");
    EXPECT_EQ(lf.basename, "Recording 1");
    EXPECT_EQ(lf.frames(), 0);
    EXPECT_EQ(lf.n_channels, 12);
    EXPECT_EQ(lf.sample_rate, 48000);
    EXPECT_FALSE(lf.live.load());
    EXPECT_FALSE(lf.loading.load());
    EXPECT_EQ(slot->selected_hardware(), "Corvane");
    EXPECT_EQ(last_status(), "Recording 1: pick hardware then click \u25cf Record.");
    EXPECT_FALSE(window_->toolbar().add_recorder_btn->isEnabled());
    EXPECT_EQ(window_->toolbar().add_recorder_btn->statusTip(),
              "One Live Recording at a time \u2014 close the current one (its \u00d7) to add another.");

    // Asked again anyway: only the refusal.
    live().on_add_recorder_clicked();
    EXPECT_EQ(last_status(), "There is already a Live Recording \u2014 close it (its \u00d7) before adding another.");
    EXPECT_EQ(cards().size(), 1u);

    // The closed recordings come back with Undo, beside the slot.
    for (int i = 0; i < 3; ++i) window_->undo_last();
    EXPECT_EQ(cards().size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(records().count(dir_.file("rec" + std::to_string(i) + ".wav")), 1u);
}

TEST_F(LiveWindow, TheRememberedKitWhenSelectableElseCorvaneElseTheFirstSelectable) {
    make_window();
    const std::vector<std::string> torvu = selectable_kits();
    ASSERT_GE(torvu.size(), 2u);
    ASSERT_NE(std::find(torvu.begin(), torvu.end(), "Corvane"), torvu.end());
    const std::string other = torvu.front() == "Corvane" ? torvu[1] : torvu.front();
    struct Case {
        std::string saved;
        std::string expected;
    };
    const std::vector<Case> cases = {{"", "Corvane"}, {"No Such Kit", "Corvane"}, {"Orv", "Corvane"}, {other, other}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        ASSERT_FALSE(c.saved == "Orv" && std::find(torvu.begin(), torvu.end(), "Orv") != torvu.end())
            << "the Orv takes no Torvu capture";
        settings().setValue("last_recorder_kit", QString::fromStdString(c.saved));
        window_->toolbar().add_recorder_btn->click();
        ASSERT_EQ(cards().size(), 1u);
        EXPECT_EQ(cards().front()->selected_hardware().toStdString(), c.expected);
        LoadedFilesInternals::on_file_remove_requested(files(), "<live>/Recording 1");
    }

    // A generic two-channel device: Corvane needs the Torvu, so the first selectable kit.
    select_input("USB Mic (hw:2,0)  (2 ch)");
    settings().setValue("last_recorder_kit", QString());
    const std::vector<std::string> generic = selectable_kits();
    ASSERT_FALSE(generic.empty());
    ASSERT_EQ(std::find(generic.begin(), generic.end(), "Corvane"), generic.end());
    window_->toolbar().add_recorder_btn->click();
    EXPECT_EQ(cards().front()->selected_hardware().toStdString(), generic.front());
    EXPECT_EQ(records().at("<live>/Recording 1")->n_channels, 2);
}

TEST_F(LiveWindow, NoSelectableKitStillMakesTheSlot) {
    make_window({capture_device(0, "Kelvarinth Raw (hw:3,0)", 1, true)});
    ASSERT_TRUE(selectable_kits().empty());
    window_->toolbar().add_recorder_btn->click();
    ASSERT_EQ(cards().size(), 1u);
    FileWidget* slot = cards().front();
    EXPECT_EQ(last_status(), "Recording 1: pick hardware then click \u25cf Record.");
    // No kit chosen and no kit's default tracks: the card's own first track on a raw channel.
    EXPECT_EQ(slot->selected_hardware(), "External");
    ASSERT_EQ(slot->processor_panes().size(), 1);
    EXPECT_EQ(slot->processor_panes().front()->selected_source(), "Channel 0");
    EXPECT_FALSE(settings().contains("last_recorder_kit"));
}

TEST_F(LiveWindow, WithoutAnInputDeviceTheButtonExplainsAndAddsNothing) {
    make_window({});
    open_recording("kept.wav", 2);
    EXPECT_FALSE(window_->toolbar().add_recorder_btn->isEnabled());
    EXPECT_EQ(window_->toolbar().add_recorder_btn->statusTip(),
              "No input device available. Connect an input device \u2014 it appears in the Input dropdown "
              "automatically.");
    live().on_add_recorder_clicked();
    EXPECT_EQ(last_status(), "No input device selected. Pick one from the Input dropdown.");
    EXPECT_EQ(cards().size(), 1u);
}

TEST_F(LiveWindow, ATakeRecordsThePumpedFramesAndStopEndsIt) {
    make_window(default_devices(), LiveRecording::DEFAULT_MAX_SEC);
    FileWidget* slot = add_slot();
    LoadedFilePtr lf = slot_record();
    slot->record_btn->click();
    EXPECT_EQ(last_status(),
              "Recording Corvane_2026-12-18_104500 (12 ch @ 48 kHz, max 300s) from Kelvarinth Raw (hw:1,0)  (12 "
              "ch) · 48 kHz\u2026");
    EXPECT_EQ(slot->record_state_, "recording");
    EXPECT_EQ(LiveRecordingInternals::recording_path(live()), "<live>/Recording 1");
    EXPECT_EQ(lf->frames(), 300 * 48000);
    EXPECT_TRUE(lf->live.load());
    EXPECT_TRUE(lf->loading.load());
    // The pickers lock during the take.
    window_->live_recording().tick_playhead();
    EXPECT_FALSE(window_->toolbar().input_device_combo->isEnabled());
    EXPECT_FALSE(window_->toolbar().device_combo->isEnabled());
    EXPECT_FALSE(window_->toolbar().aec_device_combo->isEnabled());
    EXPECT_FALSE(window_->menus().auto_normalize_action->isEnabled());
    EXPECT_TRUE(slot->record_btn->isEnabled());
    EXPECT_FALSE(slot->recorder_export_btn->isEnabled());

    ASSERT_TRUE(wait_subscribed(1));
    std::vector<float> first(128 * 12, 0.0f);
    first[0] = -1.0f;
    first[1] = 0.5f;
    backend().last_stream()->pump_input(first);
    const std::int64_t pumped = 128 + pump(128, 2 * 75 - 1, 12);
    // The live tracks drawn to within one live chunk of the last pumped frame (each at its rate; a mode holds back
    // the few frames of its latency).
    Tracks& tracks = window_->tracks();
    const auto drawn = [&] {
        const auto chunk = static_cast<std::int64_t>(LIVE_CHUNK_SECONDS * 48000);
        bool any = false;
        for (const auto& [key, valid] : TracksInternals::partial_valid_end(tracks)) {
            if (key.path != "<live>/Recording 1") continue;
            if (valid * 48000 < (pumped - chunk) * key.sample_rate) return false;
            any = true;
        }
        return any;
    };
    EXPECT_TRUE(test::pump_until(drawn)) << [&] {
        std::string listed;
        for (const auto& [key, valid] : TracksInternals::partial_valid_end(tracks))
            listed += key.path + " " + key.source_label + " @" + std::to_string(key.sample_rate) + ": " +
                      std::to_string(valid) + "\n";
        return listed;
    }();
    window_->showNormal();
    window_->resize(1400, 800);
    EXPECT_TRUE(test::settle_for_grab(*window_));
    window_->grab().save(QString::fromStdString(std::string(KVR_SCREENSHOT_DIR) + "/live_slot_recording.png"));
    slot->record_btn->click();  // Stop
    ASSERT_TRUE(wait_status("Loaded Corvane_2026-12-18_104500."));
    EXPECT_EQ(slot->record_state_, "recorded");
    EXPECT_FALSE(LiveRecordingInternals::recording_path(live()));
    EXPECT_EQ(lf->frames(), pumped);
    EXPECT_EQ(lf->valid_frames(), pumped);
    EXPECT_FALSE(lf->live.load());
    EXPECT_EQ(lf->audio->data()[0], -1.0f);
    EXPECT_EQ(lf->audio->data()[1], 0.5f);
    std::int64_t wrong = 0;
    for (std::int64_t f = 128; f < pumped; ++f)
        for (int c = 0; c < 12; ++c) wrong += lf->audio->data()[f * 12 + c] != sample(f, c);
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(slot->recorder_export_btn->isEnabled());
    window_->live_recording().tick_playhead();
    EXPECT_TRUE(window_->toolbar().input_device_combo->isEnabled());
    EXPECT_TRUE(window_->menus().auto_normalize_action->isEnabled());
    EXPECT_FALSE(broker().is_open());
}

TEST_F(LiveWindow, TracksRenderLiveOnTheFirstTenSeconds) {
    make_window(default_devices(), 30);
    FileWidget* slot = add_slot();
    slot->record_btn->click();
    ASSERT_TRUE(wait_subscribed(1));
    ASSERT_FALSE(slot->processor_panes().isEmpty());
    // The zero-delay timer lands the first ten seconds (padded by 2 % on each side, held at 0) on every track.
    ASSERT_TRUE(test::pump_until([&] {
        for (views::TrackPane* pane : slot->processor_panes())
            if (std::abs(pane->plot->x_range().lower) > 1e-6 || std::abs(pane->plot->x_range().upper - 10.4) > 1e-6)
                return false;
        return true;
    }));
    pump(0, 5 * 75, 12);  // one second
    Tracks& tracks = window_->tracks();
    ASSERT_TRUE(test::pump_until([&] {
        for (const auto& [key, valid] : TracksInternals::partial_valid_end(tracks))
            if (key.path == "<live>/Recording 1" && valid >= 24000) return true;
        return false;
    })) << "no processed track of the slot advanced while recording";
    slot->record_btn->click();
    ASSERT_TRUE(wait_status_prefix("Loaded "));
}

TEST_F(LiveWindow, AFullBufferEndsTheTakeLikeStop) {
    make_window(default_devices(), 1);
    FileWidget* slot = add_slot();
    LoadedFilePtr lf = slot_record();
    slot->record_btn->click();
    ASSERT_TRUE(wait_subscribed(1));
    pump(0, 380, 12);  // 48640 frames for a 48000-frame buffer
    ASSERT_TRUE(wait_status_prefix("Loaded Corvane_"));
    EXPECT_EQ(slot->record_state_, "recorded");
    EXPECT_EQ(lf->frames(), 48000);
    EXPECT_EQ(lf->audio->data()[47999 * 12 + 11], sample(47999, 11));
    EXPECT_FALSE(lf->cancel.load());
}

TEST_F(LiveWindow, StopBeforeAnyBlockKeepsNoTakeAndSaysNothingWasRecorded) {
    make_window(default_devices(), 5);
    FileWidget* slot = add_slot();
    slot->record_btn->click();
    slot->record_btn->click();
    slot->record_btn->click();  // Stop twice: the cancel flag twice
    ASSERT_TRUE(
        wait_status_prefix("Recording error (Corvane_2026-12-18_104500): Nothing was recorded: the input "
                           "device delivered no audio before the take ended."));
    // No empty take: the slot is ready for a take again, with nothing to render or export.
    EXPECT_EQ(slot->record_state_, "idle");
    EXPECT_EQ(slot_record()->frames(), 0);
    EXPECT_FALSE(slot->recorder_export_btn->isEnabled());
    EXPECT_FALSE(LiveRecordingInternals::recording_path(live()));
    for (const std::string& s : statuses_) EXPECT_EQ(s.find("Loaded "), std::string::npos) << s;
}

TEST_F(LiveWindow, ADeviceLostMidTakeKeepsWhatWasCapturedRenderedAndExportable) {
    make_window(default_devices(), 20);
    FileWidget* slot = add_slot();
    LoadedFilePtr lf = slot_record();
    slot->record_btn->click();
    ASSERT_TRUE(wait_subscribed(1));
    const std::int64_t pumped = pump(0, 937, 12) + 64;  // 2.5 s at 48 kHz
    std::vector<float> tail(64 * 12);
    for (int f = 0; f < 64; ++f)
        for (int c = 0; c < 12; ++c) tail[static_cast<std::size_t>(f * 12 + c)] = sample(937 * 128 + f, c);
    backend().last_stream()->pump_input(tail);
    ASSERT_EQ(pumped, 120000);
    backend().last_stream()->lose_device();
    clock_.advance(1.6);
    ASSERT_TRUE(
        wait_status("The take ended after 2.5 s: the input device stopped delivering audio for 1.5 s \u2014 "
                    "it may have been unplugged, or its sound server stopped. What was captured is kept."));
    EXPECT_EQ(slot->record_state_, "recorded");
    EXPECT_FALSE(LiveRecordingInternals::recording_path(live()));
    EXPECT_EQ(lf->frames(), pumped);
    EXPECT_EQ(lf->audio->data()[(pumped - 1) * 12 + 11], sample(pumped - 1, 11));
    EXPECT_TRUE(slot->recorder_export_btn->isEnabled());
    // Every track renders the kept take.
    Tracks& tracks = window_->tracks();
    ASSERT_TRUE(test::pump_until([&] {
        for (views::TrackPane* pane : slot->processor_panes())
            if (!tracks.shown_buffer(pane->proc_id)) return false;
        return true;
    }));
    window_->live_recording().tick_playhead();
    EXPECT_TRUE(window_->toolbar().input_device_combo->isEnabled());
    window_->showNormal();
    window_->resize(1400, 800);
    EXPECT_TRUE(test::settle_for_grab(*window_));
    // The message stays in the error area (the tracks' "ready" may take the message area), whole in its tooltip.
    const QLabel* held = window_->status_bar_items().error_status;
    EXPECT_TRUE(held->isVisible());
    EXPECT_TRUE(held->text().startsWith("The take ended after 2.5 s")) << held->text().toStdString();
    EXPECT_TRUE(held->toolTip().contains("What was captured is kept."));
    window_->grab().save(QString::fromStdString(std::string(KVR_SCREENSHOT_DIR) + "/live_take_device_lost.png"));
    // The same state in French.
    QTranslator french;
    ASSERT_TRUE(french.load(QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_fr.qm")));
    QCoreApplication::installTranslator(&french);
    // The message in sight is said again in the new language.
    ASSERT_TRUE(test::pump_until([&] {
        return held->text().startsWith(QString::fromUtf8("La prise s\u2019est arr\u00eat\u00e9e apr\u00e8s 2.5 s"));
    })) << held->text().toStdString();
    window_->live_recording().report_device_lost("<live>/Recording 1");
    // Said again, it is the line's second problem and its latest.
    EXPECT_TRUE(
        held->text().contains(QString::fromUtf8("le dernier : La prise s\u2019est arr\u00eat\u00e9e apr\u00e8s 2.5 s")))
        << held->text().toStdString();
    EXPECT_TRUE(test::settle_for_grab(*window_));
    window_->grab().save(QString::fromStdString(std::string(KVR_SCREENSHOT_DIR) + "/live_take_device_lost_fr.png"));
    QCoreApplication::removeTranslator(&french);
}

// One take's faults in the order a user meets them, with input sent to the window as a display sends it: the lost
// device's message stays until the user plays; playing shows "▶ from" with no fault left on the line; the output
// dying mid-play reaches the line; Record clears it, and when that take fails the line says so and no longer says
// the replaced take is kept, and no track of the empty take offers Export. Screenshots of each step, English and
// French.
TEST_F(LiveWindow, EachFaultStaysUntilTheUserActsAndNeverOutlivesTheTakeItDescribes) {
    make_window(default_devices(), 20);
    FileWidget* slot = add_slot();
    window_->showNormal();
    window_->resize(1400, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    const QLabel* line = window_->status_bar_items().error_status;
    const auto click = [this](QWidget* widget) {
        QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          widget->mapTo(window_.get(), widget->rect().center()));
    };
    const auto shot = [this](const std::string& name) {
        EXPECT_TRUE(test::settle_for_grab(*window_));
        window_->grab().save(QString::fromStdString(std::string(KVR_SCREENSHOT_DIR) + "/" + name + ".png"));
    };
    const auto export_enabled = [slot] {
        for (views::TrackPane* pane : slot->processor_panes())
            if (pane->export_btn->isEnabled()) return true;
        return false;
    };
    for (const bool french : {false, true}) {
        SCOPED_TRACE(french ? "fr" : "en");
        QTranslator catalogue;
        if (french) {
            ASSERT_TRUE(catalogue.load(QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_fr.qm")));
            QCoreApplication::installTranslator(&catalogue);
        }
        const std::string suffix = french ? "_fr" : "";
        const auto tr = [](const char* text) { return QCoreApplication::translate("MainWindow", text); };
        // 1. A take whose device goes away after 2.5 s: kept, and said on the line.
        statuses_.clear();
        click(slot->record_btn);
        ASSERT_TRUE(wait_subscribed(1));
        pump(0, 937, 12);
        backend().last_stream()->lose_device();
        clock_.advance(1.6);
        ASSERT_TRUE(test::pump_until([&] { return slot->record_state_ == "recorded" && line->isVisible(); }));
        const QString lost = device_lost_text(937 * 128 / 48000.0);
        EXPECT_EQ(line->text(), lost);
        // The kept take's renders finish under it, each with its last message ("... ready"): the fault stays.
        ASSERT_TRUE(wait_renders_done(slot));
        EXPECT_EQ(line->text(), lost);
        EXPECT_TRUE(export_enabled());
        shot("fault_1_device_lost" + suffix);

        // 2. A click on a track plays it: the fault gives way to "▶ from".
        views::TrackPane* pane = slot->processor_panes().front();
        click(pane->plot);
        ASSERT_TRUE(window_->player().is_playing());
        EXPECT_FALSE(line->isVisible());
        EXPECT_TRUE(QString::fromStdString(last_status()).contains(QString::fromUtf8("\u25b6"))) << last_status();
        // The mode is named as its picker names it, in the interface's language.
        EXPECT_TRUE(QString::fromStdString(last_status()).contains(pane->option_combo->currentText())) << last_status();
        if (french) {
            EXPECT_FALSE(QString::fromStdString(last_status()).contains(QStringLiteral("Channel")));
        }
        shot("fault_2_playing" + suffix);

        // 3. The output dies mid-play: its own failure reaches the line.
        backend().last_output_stream()->pull_output(4800);
        backend().last_output_stream()->lose_device();
        live().tick_playhead();
        EXPECT_FALSE(window_->player().is_playing());
        ASSERT_TRUE(line->isVisible());
        const QString stopped =
            tr("Playback stopped at {time_seconds:.3f} s: the output device stopped playing "
               "\u2014 it may have been unplugged, or its sound server stopped. Pick a device in "
               "the Output list, then click a track to play again.");
        EXPECT_TRUE(line->text().startsWith(stopped.left(stopped.indexOf(QLatin1Char('{')))))
            << line->text().toStdString();
        EXPECT_FALSE(window_->status_bar_items().error_details->isVisible());
        shot("fault_3_output_lost" + suffix);

        // 4. Record: the line clears for the new take, which replaces the kept one and then fails (a silent
        // device). The line says why and nothing about a kept take; no track offers Export.
        live().tick_playhead();
        click(slot->record_btn);
        ASSERT_EQ(slot->record_state_, "recording");
        EXPECT_FALSE(line->isVisible());
        ASSERT_TRUE(wait_subscribed(1));
        clock_.advance(3.1);
        ASSERT_TRUE(test::pump_until([&] { return slot->record_state_ == "idle" && line->isVisible(); }));
        const QString failed = line->text();
        EXPECT_TRUE(failed.contains(take_fault_text(TakeFault::NoAudioDelivered))) << failed.toStdString();
        EXPECT_FALSE(line->toolTip().contains(lost)) << line->toolTip().toStdString();
        if (!french) {
            EXPECT_FALSE(line->toolTip().contains("What was captured is kept"));
        }
        EXPECT_EQ(slot_record()->frames(), 0);
        EXPECT_FALSE(export_enabled());
        EXPECT_FALSE(slot->recorder_export_btn->isEnabled());
        shot("fault_4_take_failed" + suffix);
        if (french) QCoreApplication::removeTranslator(&catalogue);
    }
    // Closing the slot: the failure about its take leaves the line with it.
    LoadedFilesInternals::on_file_remove_requested(files(), "<live>/Recording 1");
    EXPECT_FALSE(line->isVisible());
}

// A machine so loaded that the stream's start takes 2 s and the first block comes 2.5 s after it: the take
// records, since the deadline counts from the start and allows for that. A silent device on the same machine
// still fails, 3 s after its start.
TEST_F(LiveWindow, ASlowStartAndALateFirstBlockStillRecordAndASilentDeviceStillFails) {
    std::vector<audio::FakeDevice> devices = default_devices();
    devices[0].on_start = [this] { clock_.advance(2.0); };
    make_window(devices, 20);
    FileWidget* slot = add_slot();
    slot->record_btn->click();
    ASSERT_TRUE(wait_subscribed(1));
    clock_.advance(2.5);
    // The capture thread's polls see the silent stream 4.5 s after the click.
    ASSERT_TRUE(wait_capture_polls(slot));
    ASSERT_EQ(slot->record_state_, "recording");
    pump(0, 40, 12);
    slot->record_btn->click();  // Stop
    ASSERT_TRUE(wait_status("Loaded Corvane_2026-12-18_104500."));
    EXPECT_EQ(slot_record()->frames(), 40 * 128);

    statuses_.clear();
    slot->record_btn->click();
    ASSERT_TRUE(wait_subscribed(1));
    clock_.advance(2.9);
    ASSERT_TRUE(wait_capture_polls(slot));
    EXPECT_EQ(slot->record_state_, "recording");
    clock_.advance(0.2);
    ASSERT_TRUE(
        wait_status_prefix("Recording error (Corvane_2026-12-18_104500): The input device opened but "
                           "delivered no audio within 3.0 s"));
    EXPECT_EQ(slot->record_state_, "idle");
}

TEST_F(LiveWindow, FailedTakesReturnTheSlotToIdleWithTheirText) {
    make_window(default_devices(), 5);
    FileWidget* slot = add_slot();
    const auto expect_failure = [&](const std::string& msg_start) {
        ASSERT_TRUE(wait_status_prefix("Recording error (Corvane_2026-12-18_104500): " + msg_start));
        EXPECT_EQ(slot->record_state_, "idle");
        EXPECT_FALSE(LiveRecordingInternals::recording_path(live()));
        EXPECT_EQ(slot_record()->frames(), 0);
        EXPECT_FALSE(slot_record()->live.load());
        window_->live_recording().tick_playhead();
        EXPECT_TRUE(window_->toolbar().input_device_combo->isEnabled());
    };
    // A device that opens but stays silent past the broker's first-callback timeout.
    slot->record_btn->click();
    ASSERT_TRUE(wait_subscribed(1));
    clock_.advance(3.1);
    expect_failure(
        "The input device opened but delivered no audio within 3.0 s \u2014 it may be suspended, muted or in "
        "use by another program. Nothing was recorded: check the device, then try again.");
    // A device lost mid-take: the stream delivers what the take cannot hold.
    slot->record_btn->click();
    ASSERT_TRUE(wait_subscribed(1));
    pump(0, 3, 12);
    const std::vector<float> narrow(128 * 2, 0.1f);
    _on_chunk(*LiveRecordingInternals::capture(live())->state(), audio::CaptureBlock{narrow.data(), 128, 2}, "float32");
    expect_failure(
        "The input device delivered fewer channels than the take records \u2014 its settings may have "
        "changed during the take. The take was not kept: check the device, then try again.");
    // Another program's subscription holds the stream at another layout.
    const auto other = broker().subscribe(audio::make_subscriber([](const auto&, auto) {}), 0, 6, 48000);
    slot->record_btn->click();
    expect_failure(
        "the input device is already open in another window with another number of channels or another sample "
        "rate. Close that window, then try again.");
    broker().unsubscribe(other);
    // The device refuses to open.
    std::vector<audio::FakeDevice> devices = default_devices();
    devices[0].fail_open = true;
    backend().set_devices(devices);
    slot->record_btn->click();
    expect_failure("the sound system could not use the audio device (the log has the details).");
}

TEST_F(LiveWindow, RecordIsRefusedWhilePlayingOrWhileAnotherSlotRecords) {
    make_window(default_devices(), 5);
    FileWidget* first = add_slot();
    LiveRecordingInternals::add_recorder_slot(live(), true);
    ASSERT_EQ(cards().size(), 2u);
    FileWidget* second = cards().back();
    EXPECT_EQ(second->file_path, "<live>/Recording 2");

    auto tone = std::make_shared<dsp::AudioBlock>();
    tone->data.assign(48000, 0.1f);
    window_->player().load_mono(tone, 48000);
    window_->player().play();
    first->record_btn->click();
    EXPECT_EQ(last_status(), "Stop playback before recording.");
    EXPECT_FALSE(LiveRecordingInternals::recording_path(live()));
    EXPECT_EQ(slot_record()->frames(), 0);
    window_->player().pause();

    first->record_btn->click();
    ASSERT_EQ(LiveRecordingInternals::recording_path(live()), "<live>/Recording 1");
    second->record_btn->click();
    EXPECT_EQ(last_status(), "Another recorder is already capturing \u2014 stop it first.");
    EXPECT_EQ(records().at("<live>/Recording 2")->frames(), 0);
    first->record_btn->click();
    ASSERT_TRUE(wait_status_prefix("Recording error (Corvane_2026-12-18_104500): Nothing was recorded"));
}

TEST_F(LiveWindow, AnAllocationFailureLeavesTheSlotAsItWas) {
    make_window(default_devices(), 1000000000);
    FileWidget* slot = add_slot();
    slot->record_btn->click();
    EXPECT_EQ(last_status(), "Couldn't allocate 48000000000000 \u00d7 12 float32 \u2014 reduce RECORDER_MAX_SEC.");
    EXPECT_EQ(slot->record_state_, "idle");
    EXPECT_FALSE(LiveRecordingInternals::recording_path(live()));
    EXPECT_EQ(slot_record()->frames(), 0);
}

TEST_F(LiveWindow, LateBlocksOfAStreamKeptOpenNeverTouchTheCutBuffer) {
    make_window(default_devices(), 5);
    FileWidget* slot = add_slot();
    std::atomic<int> other_blocks{0};
    const auto other = broker().subscribe(
        audio::make_subscriber([&other_blocks](const auto&, auto) { ++other_blocks; }), 0, 12, 48000);
    std::int64_t first = 0;
    for (int take = 0; take < 3; ++take) {
        SCOPED_TRACE(take);
        slot->record_btn->click();
        ASSERT_TRUE(wait_subscribed(2));
        const std::int64_t pumped = pump(first, 40, 12);
        slot->record_btn->click();
        ASSERT_TRUE(wait_status_prefix("Loaded "));
        const LoadedFilePtr lf = slot_record();
        ASSERT_EQ(lf->frames(), pumped);
        const std::vector<float> kept(lf->audio->data(), lf->audio->data() + pumped * 12);
        pump(first + pumped, 20, 12);  // the stream runs on for the other subscriber
        EXPECT_EQ(lf->valid_frames(), pumped);
        EXPECT_EQ(std::vector<float>(lf->audio->data(), lf->audio->data() + pumped * 12), kept);
        EXPECT_EQ(lf->audio->data()[0], sample(first, 0));
        first += pumped + 20 * 128;
        statuses_.clear();
    }
    EXPECT_EQ(other_blocks.load(), 3 * 60);
    broker().unsubscribe(other);
}

TEST_F(LiveWindow, ClosingTheWindowMidTakeJoinsTheCapture) {
    make_window(default_devices(), 5);
    FileWidget* slot = add_slot();
    slot->record_btn->click();
    ASSERT_TRUE(wait_subscribed(1));
    pump(0, 10, 12);
    window_->close();
    EXPECT_TRUE(LiveRecordingInternals::capture(live()) == nullptr);
    EXPECT_EQ(broker().n_subscribers(), 0);
    EXPECT_EQ(backend().streams_open(), 0);
    window_.reset();
}

TEST_F(LiveWindow, TakesEndAndStopAndQuitWorkWhileTheCaptureStreamsStopHangs) {
    std::vector<audio::FakeDevice> devices = default_devices();
    devices[0].stop_blocks = true;  // the driver never returns from a stop
    make_window(devices, 5);
    FileWidget* slot = add_slot();
    std::vector<audio::FakeStream*> stuck;
    const auto record = [&] {
        slot->record_btn->click();
        ASSERT_TRUE(wait_subscribed(1));
        stuck.push_back(backend().last_stream());
    };
    // A device that never delivers: the take fails with the first-callback timeout's text.
    record();
    clock_.advance(3.1);
    ASSERT_TRUE(
        wait_status_prefix("Recording error (Corvane_2026-12-18_104500): The input device opened but "
                           "delivered no audio"));
    EXPECT_EQ(slot->record_state_, "idle");
    // A device lost mid-take: once the stall timeout has passed the take ends with what it captured.
    record();
    pump(0, 4, 12);
    stuck.back()->lose_device();
    clock_.advance(1.6);
    ASSERT_TRUE(wait_status_prefix("The take ended after 0.0 s: the input device stopped delivering audio for 1.5 s"));
    EXPECT_EQ(slot->record_state_, "recorded");
    EXPECT_EQ(slot_record()->frames(), 4 * 128);
    EXPECT_FALSE(LiveRecordingInternals::recording_path(live()));
    // Stop ends a take on the device whose stop hangs.
    statuses_.clear();
    record();
    pump(0, 4, 12);
    slot->record_btn->click();
    ASSERT_TRUE(wait_status("Loaded Corvane_2026-12-18_104500."));
    EXPECT_EQ(slot_record()->frames(), 4 * 128);
    // And the window closes mid-take.
    record();
    pump(0, 2, 12);
    window_->close();
    EXPECT_TRUE(LiveRecordingInternals::capture(live()) == nullptr);
    EXPECT_EQ(broker().n_subscribers(), 0);
    window_.reset();
    EXPECT_EQ(audio::stream_reaper().pending(), 4);
    for (audio::FakeStream* s : stuck) s->unblock_stop();
    EXPECT_TRUE(audio::stream_reaper().wait(20.0));
}

TEST_F(LiveWindow, ClosingTheSlotMidTakeEndsTheCapture) {
    make_window(default_devices(), 5);
    FileWidget* slot = add_slot();
    slot->record_btn->click();
    ASSERT_TRUE(wait_subscribed(1));
    LoadedFilesInternals::on_file_remove_requested(files(), "<live>/Recording 1");
    EXPECT_FALSE(LiveRecordingInternals::recording_path(live()));
    ASSERT_TRUE(test::pump_until([&] { return LiveRecordingInternals::capture(live())->finished(); }));
    EXPECT_TRUE(window_->toolbar().add_recorder_btn->isEnabled());
    EXPECT_EQ(broker().n_subscribers(), 0);
}

TEST_F(LiveWindow, AClosedSlotsLastMessageNeverReachesANewSlotUnderItsKey) {
    make_window(default_devices(), 5);
    FileWidget* slot = add_slot();
    slot->record_btn->click();
    ASSERT_TRUE(wait_subscribed(1));
    pump(0, 10, 12);
    // Closed mid-take and replaced at once: the old take's final message comes after the new slot exists.
    LoadedFilesInternals::on_file_remove_requested(files(), "<live>/Recording 1");
    FileWidget* fresh = add_slot();
    ASSERT_EQ(fresh->file_path, "<live>/Recording 1");
    ASSERT_TRUE(test::pump_until([&] { return LiveRecordingInternals::capture(live())->finished(); }));
    statuses_.clear();
    drain_every_result();  // the old take's final message among them
    EXPECT_EQ(fresh->record_state_, "idle");
    EXPECT_EQ(slot_record()->frames(), 0);
    for (const std::string& s : statuses_) EXPECT_FALSE(s.starts_with("Loaded")) << s;
}

TEST_F(LiveWindow, AnInputErrorBlanksTheJobsTracks) {
    make_window();
    FileWidget* card = open_recording("input.wav", 2);
    views::TrackPane* pane = card->processor_panes().front();
    Tracks& tracks = window_->tracks();
    const int proc_id = pane->proc_id;
    const ProcCacheKey key = key_of(card, pane);
    TracksInternals::proc_result(tracks)[proc_id] =
        ShownAudio{std::make_shared<dsp::AudioBlock>(dsp::AudioBlock{{0.5f, 0.5f}, 1, true}), {}};
    test::DiagnosticLines log;
    tracks.on_input_error(key, "the kit refused its input");
    EXPECT_EQ(TracksInternals::proc_result(tracks).at(proc_id).buffer, nullptr);
    const std::string job = key.source_label;
    EXPECT_EQ(log.starting("[input-error]"),
              std::vector<std::string>{"[input-error] job=" + job + " msg=the kit refused its input"});
    EXPECT_EQ(last_status(), job + ": the recording does not fit this mode's input (the log has the details)");
}

TEST(LiveTakeName, KitLabelsBecomeTakeNamePrefixes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"A \u00b7 B", "A___B"},
        {"Corvane", "Corvane"},
        {"", ""},
        {" \u00b7 -- ", ""},
        {"_X_", "X"},
        {"Ébrel 2 (dev)", "Ébrel_2__dev"},
        {"Omni Vantrel (Pellavine)", "Omni_Vantrel__Pellavine"},
    };
    for (const auto& [label, slug] : cases) EXPECT_EQ(_slug_inline(label), slug) << label;
}

}  // namespace
}  // namespace kvr::gui
