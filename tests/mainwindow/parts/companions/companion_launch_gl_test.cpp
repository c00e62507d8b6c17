// The Ambisonics button with the real Ambisonics window (over a recording fake player) under a virtual X server:
// a Pellavine card with a transcript sidecar and labelled sections opens an application-modal window holding them,
// and the main window's Space shortcut stays off until the window finishes.
#include <QShortcut>

#include <filesystem>
#include <fstream>

#include "ambisonics/window/ambisonics_window.h"
#include "ambisonics/window/ambisonics_window_internal.h"
#include "companion_windows_support.h"
#include "fake_window_player.h"
#include "mainwindow/main_window_internal.h"
#include "mainwindow/parts/files/loaded_files_internal.h"

namespace kvr::gui {
namespace {

namespace fs = std::filesystem;
using ambisonics_window::AmbisonicsWindow;

TEST_F(CompanionWindowTest, APellavineCardOpensTheRealAmbisonicsWindowModalWithItsSectionsAndSources) {
    make_window();
    MainWindowInternals::set_dev_channel(*window_, true);
    auto log = std::make_shared<ambisonics_window::test::PlayerLog>();
    QPointer<AmbisonicsWindow> opened;
    auto& factory = Internals::ambisonics_window_factory(companions());
    factory = [&](QWidget* parent, std::optional<ambisonics::AmbisonicsTrack> track,
                  std::vector<ambisonics::InputChoice> inputs, std::vector<ambisonics::OutputChoice> outputs, int in,
                  int out) {
        opened = new AmbisonicsWindow(parent, std::move(track), std::move(inputs), std::move(outputs), in, out,
                                      std::make_unique<ambisonics_window::test::FakeWindowPlayer>(log));
        return opened.data();
    };
    const std::string path = (dir_ / "sphere.flac").string();
    fs::copy_file(fs::path(KVR_TEST_SOURCE_DIR) / "assets/demo/pellavine_xyz_omni.flac", path);
    std::ofstream(dir_ / "sphere_transcript.txt") << "0.5\t1.5\ttalker: hello\n0\t2\tfront_left\n";
    std::ofstream(dir_ / "sphere_labels.txt") << "0\t1\tQuiet\n1\t2\tLoud\n";
    window_->open_dropped({QString::fromStdString(path)});
    ASSERT_TRUE(test::pump_until([&] { return records().contains(path) && !records().at(path)->loading; }));
    FileWidget* card = LoadedFilesInternals::file_widget_for(files(), path);
    ASSERT_TRUE(card && card->set_selected_hardware(QStringLiteral("Pellavine")));

    companions().on_ambisonics_clicked(path);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->parent(), window_.get());
    ASSERT_TRUE(inside(*opened).track_);
    EXPECT_EQ(inside(*opened).track_->sections.size(), 2u);
    ASSERT_EQ(inside(*opened).track_->sources.size(), 2u);
    EXPECT_EQ(inside(*opened).track_->sources[0].name, "talker");
    ASSERT_TRUE(test::pump_until([&] { return opened && opened->isVisible(); }));
    EXPECT_EQ(opened->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(window_->status_bar_items().space_shortcut->isEnabled());
    opened->close();
    EXPECT_TRUE(window_->status_bar_items().space_shortcut->isEnabled());
    ASSERT_TRUE(test::pump_until([&] { return opened.isNull(); }));
    EXPECT_TRUE(window_->status_bar_items().space_shortcut->isEnabled());
}

}  // namespace
}  // namespace kvr::gui
