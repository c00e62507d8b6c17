// A card's Transcription and Ambisonics buttons over the offscreen main window: the engine hint, one registered
// Transcription window presented again (also after the user closed it), the stored picks seeding the next window;
// the Ambisonics window built through a test factory with the card's track, its refusals and the Space shortcut.
#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "companion_windows_support.h"
#include "mainwindow/main_window_internal.h"
#include "mainwindow/parts/companions/transcription_launch.h"
#include "mainwindow/parts/companions/transcription_launch_internal.h"
#include "mainwindow/parts/files/loaded_files.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/parts/live/live_recording.h"
#include "mainwindow/parts/live/live_recording_internal.h"
#include "transcription/model_catalogue.h"
#include "views/transcription_window/transcription_window.h"
#include "views/transcription_window/transcription_window_internal.h"

namespace kvr::gui {
namespace {

namespace fs = std::filesystem;

class CompanionLaunchTest : public CompanionWindowTest {
protected:
    // A copy of a shipped demo recording, opened as a card; the card.
    FileWidget* open_demo(const std::string& demo, const std::string& name) {
        const std::string path = (dir_ / name).string();
        fs::copy_file(fs::path(KVR_TEST_SOURCE_DIR) / "assets/demo" / demo, path);
        window_->open_dropped({QString::fromStdString(path)});
        EXPECT_TRUE(test::pump_until([&] {
            const auto& all = records();
            return all.contains(path) && !all.at(path)->loading;
        }));
        return LoadedFilesInternals::file_widget_for(files(), path);
    }
    views::TranscriptionWindow* transcription_window(const std::string& path) {
        const auto it = Internals::transcription_windows(companions()).find(path);
        if (it == Internals::transcription_windows(companions()).end() || !it->second) return nullptr;
        return qobject_cast<views::TranscriptionWindow*>(it->second->window());
    }
    // The Ambisonics windows the factory was asked for: a plain dialog each, deleted on close.
    struct AmbisonicsCall {
        std::optional<ambisonics::AmbisonicsTrack> track;
        std::vector<ambisonics::InputChoice> inputs;
        std::vector<ambisonics::OutputChoice> outputs;
        QPointer<QDialog> dialog;
    };
    void fake_ambisonics_windows() {
        auto& factory = Internals::ambisonics_window_factory(companions());
        factory = [this](QWidget* parent, std::optional<ambisonics::AmbisonicsTrack> track,
                         std::vector<ambisonics::InputChoice> inputs, std::vector<ambisonics::OutputChoice> outputs,
                         int, int) {
            auto* dialog = new QDialog(parent);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            calls_.push_back({std::move(track), std::move(inputs), std::move(outputs), dialog});
            return dialog;
        };
    }
    bool space_on() const {
        return window_->status_bar_items().space_shortcut && window_->status_bar_items().space_shortcut->isEnabled();
    }

    std::vector<AmbisonicsCall> calls_;
};

TEST_F(CompanionLaunchTest, WithoutTheSpeechEngineTheHintShowsAndNothingOpens) {
    make_window();
    FileWidget* card = open_demo("halvek_camera_board.flac", "take.flac");
    ASSERT_TRUE(card);
    Internals::engine_available(companions()) = [] { return false; };
    companions().on_transcription_clicked(key(card));
    EXPECT_TRUE(Internals::transcription_windows(companions()).empty());
    ASSERT_FALSE(statuses_.empty());
    EXPECT_EQ(statuses_.back(), transcription::missing_dependency_hint());
    companions().on_transcription_clicked("/no/such/card.wav");
    EXPECT_TRUE(Internals::transcription_windows(companions()).empty());
}

TEST_F(CompanionLaunchTest, OneWindowPerCardPresentedAgainAlsoAfterTheUserClosedIt) {
    make_window();
    FileWidget* card = open_demo("halvek_camera_board.flac", "take.flac");
    ASSERT_TRUE(card);
    companions().on_transcription_clicked(key(card));
    views::TranscriptionWindow* first = transcription_window(key(card));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(inside(*first).owner_, window_.get());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Transcription \u2014 take.flac"));
    ASSERT_TRUE(test::pump_until([&] { return first->isVisible(); }));
    EXPECT_EQ(inside(*first).rows_.size(), static_cast<std::size_t>(card->processor_panes().size()));
    companions().on_transcription_clicked(key(card));
    EXPECT_EQ(transcription_window(key(card)), first);
    first->close();
    ASSERT_FALSE(first->isVisible());
    Internals::engine_available(companions()) = [] { return false; };  // presenting again does not ask the engine
    companions().on_transcription_clicked(key(card));
    EXPECT_EQ(transcription_window(key(card)), first);
    EXPECT_TRUE(test::pump_until([&] { return first->isVisible(); }));
    EXPECT_TRUE(inside(*first).timer_->isActive());
}

TEST_F(CompanionLaunchTest, PicksOfOneWindowSeedTheNextWindowOfAnyCard) {
    make_window();
    FileWidget* a = open_demo("halvek_camera_board.flac", "a.flac");
    FileWidget* b = open_demo("halvek_camera_board.flac", "b.flac");
    ASSERT_TRUE(a && b);
    companions().on_transcription_clicked(key(a));
    views::TranscriptionWindow* wa = transcription_window(key(a));
    ASSERT_TRUE(wa);
    inside(*wa).ref_edit_->setPlainText(QStringLiteral("the script that was read"));
    inside(*wa).apply_reference();
    inside(*wa).model_combo_->setCurrentIndex(inside(*wa).model_combo_->findData(QStringLiteral("tiny")));
    inside(*wa).language_combo_->setCurrentIndex(inside(*wa).language_combo_->findData(QStringLiteral("fr")));
    companions().on_transcription_clicked(key(b));
    views::TranscriptionWindow* wb = transcription_window(key(b));
    ASSERT_TRUE(wb && wb != wa);
    EXPECT_EQ(inside(*wb).reference_text(), QStringLiteral("the script that was read"));
    EXPECT_EQ(inside(*wb).model_, "tiny");
    EXPECT_EQ(inside(*wb).language_, "fr");
    EXPECT_EQ(inside(*wb).metric_, "wer");
}

TEST_F(CompanionLaunchTest, ALiveSlotCarriesNoReference) {
    make_window();
    FileWidget* slot = add_slot("Pellavine");
    ASSERT_TRUE(slot);
    EXPECT_EQ(_transcription_carried_reference(window_->part_links(), key(slot)), std::nullopt);
}

TEST_F(CompanionLaunchTest, APellavineCardOpensAModalWindowWithItsSectionsAndSourcesAndSpaceWaits) {
    make_window();
    MainWindowInternals::set_dev_channel(*window_, true);
    fake_ambisonics_windows();
    std::ofstream(dir_ / "sphere_transcript.txt") << "0.5\t1.5\ttalker: hello\n0\t2\tfront_left\n";
    std::ofstream(dir_ / "sphere_labels.txt") << "0\t1\tQuiet\n1\t2\tLoud\n";
    FileWidget* card = open_demo("pellavine_xyz_omni.flac", "sphere.flac");
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->set_selected_hardware(QStringLiteral("Pellavine")));
    ASSERT_TRUE(space_on());
    companions().on_ambisonics_clicked(key(card));
    ASSERT_EQ(calls_.size(), 1u);
    ASSERT_TRUE(calls_[0].track);
    EXPECT_EQ(calls_[0].track->capsules.columns, 4u);
    EXPECT_EQ(calls_[0].track->sections.size(), 2u);
    ASSERT_EQ(calls_[0].track->sources.size(), 2u);
    EXPECT_EQ(calls_[0].track->sources[0].name, "talker");
    EXPECT_FALSE(space_on()) << "off while the window is open";
    ASSERT_TRUE(test::pump_until([&] { return calls_[0].dialog && calls_[0].dialog->isVisible(); }));
    calls_[0].dialog->close();  // finished, then deleted
    EXPECT_TRUE(space_on());
    ASSERT_TRUE(test::pump_until([&] { return calls_[0].dialog.isNull(); }));
    EXPECT_TRUE(space_on()) << "the destroyed notice changes nothing more";
}

TEST_F(CompanionLaunchTest, RefusalsAndFailuresOpenNothingAndLeaveSpaceOn) {
    make_window();
    MainWindowInternals::set_dev_channel(*window_, true);
    fake_ambisonics_windows();
    FileWidget* card = open_demo("pellavine_xyz_omni.flac", "sphere.flac");
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->set_selected_hardware(QStringLiteral("Pellavine")));

    LiveRecordingInternals::recording_path(window_->live_recording()) = "<live>/1";
    companions().on_ambisonics_clicked(key(card));
    EXPECT_EQ(statuses_.back(), "Stop playback first \u2014 the Ambisonics window uses the audio devices itself.");
    LiveRecordingInternals::recording_path(window_->live_recording()).reset();

    std::ofstream(dir_ / "sphere_transcript.txt") << "0\t1\ttalker: caf\xe9\n";  // not UTF-8
    test::DiagnosticLines lines;
    companions().on_ambisonics_clicked(key(card));
    EXPECT_TRUE(statuses_.back().starts_with("Couldn't open the Ambisonics window: ")) << statuses_.back();
    const auto failed = lines.starting("[ambisonics] open failed: ");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].find("codec can't decode"), std::string::npos) << failed[0];
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(space_on());

    ASSERT_TRUE(card->set_selected_hardware(QStringLiteral("External")));
    companions().on_ambisonics_clicked(key(card));  // the button rule does not hold: nothing at all
    EXPECT_TRUE(calls_.empty());
}

TEST_F(CompanionLaunchTest, WithoutThePellavineInterfaceTheWindowIsRefused) {
    make_window({}, 0);
    MainWindowInternals::set_dev_channel(*window_, true);
    fake_ambisonics_windows();
    FileWidget* card = open_demo("pellavine_xyz_omni.flac", "sphere.flac");
    ASSERT_TRUE(card);
    if (!card->set_selected_hardware(QStringLiteral("Pellavine"))) GTEST_SKIP() << "no Pellavine row without its kit";
    companions().on_ambisonics_clicked(key(card));
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(statuses_.back(), "The Pellavine kit isn't available \u2014 can't open the Ambisonics window.");
}

TEST_F(CompanionLaunchTest, ALiveSlotWithoutATakeOpensOnLiveInputsOnly) {
    make_window();
    MainWindowInternals::set_dev_channel(*window_, true);
    fake_ambisonics_windows();
    FileWidget* slot = add_slot("Pellavine");
    ASSERT_TRUE(slot);
    companions().on_ambisonics_clicked(key(slot));
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_FALSE(calls_[0].track);
    calls_[0].dialog->close();
}

}  // namespace
}  // namespace kvr::gui
