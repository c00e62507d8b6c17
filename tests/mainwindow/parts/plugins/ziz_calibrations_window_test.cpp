// Generalized Beamformer calibrations in an offscreen main window on the development channel: drops and File >
// Load Generalized Beamformer Calibration (scripted dialog and warning), the status bar, re-gating and the
// remembered folder; whether a path lies in the user's calibrations folder.
#include "plugin_window_fixture.h"

#include <unistd.h>

#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "common/errors.h"
#include "file_dialog_probe.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/parts/plugins/plugin_loading_internal.h"
#include "mainwindow/rules/user_folders.h"
#include "plugins/ziz_calib.h"
#include "registry/template_kits.h"
#include "support/calibration_fixture.h"
#include "views/dialogs/ziz_calibration/ziz_calibration_dialog.h"

namespace kvr::gui {
namespace {

using namespace plugin_test;

const std::string GB = "Generalized Beamformer \xC2\xB7 ";

class ZizWindow : public PluginWindow {
protected:
    void SetUp() override {
        PluginWindow::SetUp();
        setenv("KVR_UPDATE_CHANNEL", "development", 1);
        registry_ = gui_test::make_card_kits_registry([] { return kit_registry::standard_user_ziz_dir(); });
    }
    fs::path user_ziz() const { return kit_registry::standard_user_ziz_dir(); }
    // A two-capsule calibration named `name` written at `path`.
    static fs::path write_ziz(const fs::path& path, const std::string& name,
                              std::vector<std::int64_t> channels = {0, 1}) {
        fs::create_directories(path.parent_path());
        ziz_calib::write(registry_test::calibration(name, std::move(channels)), path);
        return path;
    }
    static QString q(const fs::path& p) { return QString::fromStdString(p.string()); }
    std::size_t syncs() const {
        return std::size_t(
            std::count_if(log_.begin(), log_.end(), [](const std::string& l) { return l.starts_with("sync "); }));
    }
    void set_status(const char* text) { window_->statusBar()->showMessage(QString::fromLatin1(text)); }
};

TEST_F(ZizWindow, DroppedCalibrationsAreListedInOrderAndEveryCardIsRegatedOnce) {
    open_window();
    open_recording("first.wav");
    open_recording("second.wav");
    const fs::path lab = write_ziz(dir_.path() / "lab" / "Lab.ziz", "Lab");
    const fs::path desk = write_ziz(dir_.path() / "Desk.ziz", "Desk");
    log_.clear();
    window_->open_dropped({q(lab), q(desk)});
    EXPECT_EQ(status(), "Calibration loaded: Vantrel > Generalized Beamformer > Lab, Generalized Beamformer > Desk");
    EXPECT_EQ(syncs(), 2u);  // one call: once per card, not once per file
    EXPECT_TRUE(warnings_.empty());
    const auto labels = registry_->plugin_kit_labels();
    EXPECT_NE(std::find(labels.begin(), labels.end(), GB + "Lab"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), GB + "Desk"), labels.end());
    // One file alone.
    const fs::path third = write_ziz(dir_.path() / "Third.ziz", "Third");
    window_->open_dropped({q(third)});
    EXPECT_EQ(status(), "Calibration loaded: Vantrel > Generalized Beamformer > Third");
}

TEST_F(ZizWindow, OnlyRefusedFilesGiveOneWarningAndLeaveCardsAndStatusAlone) {
    open_window();
    open_recording("take.wav");
    const fs::path five = write_ziz(dir_.path() / "deep" / "er" / "five.ziz", "Five", {0, 1, 2, 3, 4});
    const fs::path text = dir_.path() / "desk.ziz";
    std::ofstream(text) << "not a calibration";
    const fs::path missing = dir_.path() / "gone" / "missing.ziz";
    set_status("before");
    log_.clear();
    calibrations().load_ziz_paths({q(five), q(text), q(missing)});
    EXPECT_EQ(status(), "before");
    EXPECT_EQ(syncs(), 0u);
    ASSERT_EQ(warnings_.size(), 1u);
    const std::string& w = warnings_.front();
    const std::string head = "Load Generalized Beamformer Calibration|These calibrations could not be loaded:\n\n";
    ASSERT_TRUE(w.starts_with(head)) << w;
    const std::string details = w.substr(head.size());
    EXPECT_TRUE(
        details.starts_with("\xE2\x80\xA2 five.ziz: no Generalized Beamformer takes a 5-microphone calibration\n"
                            "\xE2\x80\xA2 desk.ziz: "))
        << details;
    EXPECT_NE(details.find("\n\xE2\x80\xA2 missing.ziz: "), std::string::npos) << details;
    EXPECT_EQ(std::count(details.begin(), details.end(), '\n'), 2);
    // A refused file between two good ones: both are listed, the cards re-gated, then the one warning.
    warnings_.clear();
    log_.clear();
    const fs::path a = write_ziz(dir_.path() / "A.ziz", "A");
    const fs::path b = write_ziz(dir_.path() / "B.ziz", "B");
    calibrations().load_ziz_paths({q(a), q(missing), q(b)});
    EXPECT_EQ(status(), "Calibration loaded: Vantrel > Generalized Beamformer > A, Generalized Beamformer > B");
    EXPECT_EQ(syncs(), 1u);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_.front().find("\xE2\x80\xA2 missing.ziz: "), std::string::npos);
    // An empty list does nothing.
    set_status("idle");
    log_.clear();
    calibrations().load_ziz_paths({});
    EXPECT_EQ(status(), "idle");
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(ZizWindow, AFileListedAtStartIsNamedAgainWithoutChangingTheKits) {
    const fs::path mine = write_ziz(user_ziz() / "room" / "Mine.ziz", "Mine");
    open_window();
    open_recording("take.wav");
    const std::size_t kits = registry_->hardware_list().size();
    log_.clear();
    chosen_ = {q(mine)};
    calibrations().on_load_ziz_clicked();
    EXPECT_EQ(status(), "Calibration loaded: Vantrel > Generalized Beamformer > Mine");
    EXPECT_EQ(syncs(), 1u);
    EXPECT_EQ(registry_->hardware_list().size(), kits);
    EXPECT_TRUE(registry_->ziz_kits().session_files().empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(user_ziz() / "room"), fs::directory_iterator()), 1) << "no copy";
}

TEST_F(ZizWindow, TheDialogStartsInTheCalibrationsFolderThenWhereTheLastPickWas) {
    open_window();
    ASSERT_FALSE(fs::exists(user_ziz()));
    calibrations().on_load_ziz_clicked();  // cancelled
    ASSERT_EQ(dialogs_.size(), 1u);
    // No calibrations folder yet: the home folder (the user has no Documents folder), not the missing folder,
    // which a chooser would replace by the working folder and type as a file name.
    EXPECT_EQ(dialogs_[0], "Load Generalized Beamformer Calibration|" + QDir::homePath().toStdString() +
                               "|Generalized Beamformer calibrations (*.ziz)");
    EXPECT_FALSE(settings().contains("last_ziz_out_dir"));
    EXPECT_FALSE(fs::exists(user_ziz())) << "the folder is not made";
    fs::create_directories(user_ziz());
    calibrations().on_load_ziz_clicked();
    ASSERT_EQ(dialogs_.size(), 2u);
    EXPECT_EQ(dialogs_[1], "Load Generalized Beamformer Calibration|" + user_ziz().string() +
                               "|Generalized Beamformer calibrations (*.ziz)");
    const fs::path a = write_ziz(dir_.path() / "one" / "A.ziz", "A");
    const fs::path b = write_ziz(dir_.path() / "two" / "B.ziz", "B");
    chosen_ = {q(a), q(b)};
    calibrations().on_load_ziz_clicked();
    EXPECT_EQ(settings().value("last_ziz_out_dir").toString().toStdString(), (dir_.path() / "two").string());
    EXPECT_EQ(status(), "Calibration loaded: Vantrel > Generalized Beamformer > A, Generalized Beamformer > B");
    chosen_.clear();
    calibrations().on_load_ziz_clicked();
    ASSERT_EQ(dialogs_.size(), 4u);
    EXPECT_TRUE(
        dialogs_[3].starts_with("Load Generalized Beamformer Calibration|" + (dir_.path() / "two").string() + "|"));
}

TEST_F(ZizWindow, ACalibrationDroppedWithARecordingIsListedBeforeTheCardIsMade) {
    open_window();
    const fs::path lab = write_ziz(dir_.path() / "Lab.ziz", "Lab");
    const std::string wav = dir_.file("with_lab.wav");
    test::write_wav(wav, 2, 48000, 4800);
    window_->open_dropped({QString::fromStdString(wav), q(lab)});
    ASSERT_TRUE(test::pump_until(
        [&] { return LoadedFilesInternals::file_widget_for(window_->loaded_files(), wav) != nullptr; }));
    FileWidget* card = LoadedFilesInternals::file_widget_for(window_->loaded_files(), wav);
    bool offered = false;
    for (int row = 0; row < card->hardware_combo->count(); ++row)
        offered = offered || card->hardware_combo->itemText(row).toStdString().find("Lab") != std::string::npos;
    EXPECT_TRUE(offered);
}

// ---- Whether a path lies in the user's calibrations folder

class CurrentDir {
public:
    explicit CurrentDir(const fs::path& to) : old_(fs::current_path()) { fs::current_path(to); }
    ~CurrentDir() { fs::current_path(old_); }

private:
    fs::path old_;
};

TEST_F(ZizWindow, InTheUserFolderMeansWholeComponentsOfTheResolvedPath) {
    const fs::path folder = user_ziz();
    const fs::path elsewhere = dir_.path() / "elsewhere";
    fs::create_directories(folder / "a");
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(folder / "a", elsewhere / "link_in");
    fs::create_directory_symlink(elsewhere, folder / "link_out");
    const struct {
        fs::path path;
        bool inside;
    } cases[] = {
        {folder, true},
        {fs::path(folder.string() + "/"), true},
        {folder / "a" / "b" / "x.ziz", true},
        {folder / "missing" / "deeper" / "x.ziz", true},
        {fs::path(folder.string() + "_old") / "x.ziz", false},
        {folder.parent_path(), false},
        {folder / ".." / "plugins" / "x.ziz", false},
        {elsewhere / ".." / "data" / "KelvarinthVantrelInterface" / "ziz_calibrations" / "x.ziz", true},
        {elsewhere / "link_in" / "x.ziz", true},
        {folder / "link_out" / "x.ziz", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ZizCalibrations::in_user_ziz_dir(c.path), c.inside) << c.path;
    {
        const CurrentDir cd(folder.parent_path());
        EXPECT_TRUE(ZizCalibrations::in_user_ziz_dir("ziz_calibrations/x.ziz"));
        EXPECT_FALSE(ZizCalibrations::in_user_ziz_dir("x.ziz"));
    }
    {
        const CurrentDir cd(folder / "a");
        EXPECT_TRUE(ZizCalibrations::in_user_ziz_dir("x.ziz"));
        EXPECT_FALSE(ZizCalibrations::in_user_ziz_dir("../../x.ziz"));
    }
    // The Windows rules compare components without regard to case.
    const fs::path upper = dir_.path() / "DATA" / "Ziz_Calibrations" / "x.ziz";
    const fs::path lower = dir_.path() / "data" / "ziz_calibrations";
    EXPECT_TRUE(_path_inside(upper, lower, true));
    EXPECT_FALSE(_path_inside(upper, lower, false));
}

// ---- Generate Calibration (the dialog, the calibration and the clock scripted)

class GenerateWindow : public ZizWindow {
protected:
    void open_generate_window() {
        open_window();
        calibrations().run_ziz_dialog = [this](QWidget* parent, const fs::path& out_dir, const QString& start) {
            EXPECT_EQ(parent, window_.get());
            dialog_args_.push_back(out_dir.string() + "|" + start.toStdString());
            return answer_;
        };
        shared().question_box = [this](QWidget*, const QString& title, const QString& text) {
            questions_.push_back(title.toStdString() + "|" + text.toStdString());
            return yes_;
        };
        calibrations().information_box = [this](QWidget* parent, const QString& title, const QString& text) {
            EXPECT_EQ(parent, window_.get());
            infos_.push_back(title.toStdString() + "|" + text.toStdString());
        };
        calibrations().generate_calibration = [this](const fs::path& folder, const std::vector<long long>& channels,
                                                     const std::string& name, const fs::path& out_dir,
                                                     const fs::path& out) {
            ++generated_;
            EXPECT_EQ(out_dir, out.parent_path());
            EXPECT_EQ(folder, takes_ / "dev_a");
            if (fail_) std::rethrow_exception(fail_);
            std::vector<std::int64_t> columns(channels.begin(), channels.end());
            return write_ziz(out, name, columns);
        };
    }
    // The dialog answers a take in takes/dev_a, capsules `channels`, `name` and the destination `out`.
    void answer(const std::string& name, const fs::path& out, std::vector<long long> channels = {0, 1}) {
        fs::create_directories(takes_ / "dev_a");
        answer_ =
            views::ZizCalibrationValues{q(takes_ / "dev_a"), std::move(channels), QString::fromStdString(name), q(out)};
    }
    std::string setting(const char* key) { return settings().value(key, "<unset>").toString().toStdString(); }

    fs::path takes_ = dir_.path() / "takes";
    std::optional<views::ZizCalibrationValues> answer_;
    bool yes_ = true;
    std::exception_ptr fail_;
    int generated_ = 0;
    Log dialog_args_;
    Log questions_;
    Log infos_;
};

TEST_F(GenerateWindow, SavedInTheCalibrationsFolderItIsListedAndNamedByItsEntry) {
    open_generate_window();
    open_recording("take.wav");
    const fs::path out = user_ziz() / "sub" / "My Device.ziz";
    answer("My Device", out);
    log_.clear();
    calibrations().on_ziz_calibrate_clicked();
    ASSERT_EQ(dialog_args_.size(), 1u);
    // Nothing picked yet: the user's calibrations folder for the file, the documents (here the home folder, as
    // the user has no Documents folder) for the take.
    EXPECT_EQ(dialog_args_[0], user_ziz().string() + "|" + QDir::homePath().toStdString());
    EXPECT_EQ(setting("last_ziz_take_dir"), takes_.string());
    EXPECT_EQ(setting("last_ziz_out_dir"), (user_ziz() / "sub").string());
    EXPECT_TRUE(questions_.empty());
    EXPECT_EQ(syncs(), 1u);
    EXPECT_TRUE(warnings_.empty());
    ASSERT_EQ(infos_.size(), 1u);
    EXPECT_EQ(infos_[0], "Generate Calibration|Saved " + out.string() +
                             ".\n\nChoose Vantrel > Generalized Beamformer > My Device to use it.\n\nIt is in your "
                             "calibrations folder " +
                             user_ziz().string() + ", from which calibrations load at every start.");
    EXPECT_EQ(window_->findChild<QProgressDialog*>("zizCalibrationProgress"), nullptr) << "the progress window is gone";
    // The next run starts where this one saved.
    answer_.reset();
    calibrations().on_ziz_calibrate_clicked();
    EXPECT_EQ(dialog_args_[1], (user_ziz() / "sub").string() + "|" + takes_.string());
    EXPECT_EQ(infos_.size(), 1u) << "a cancelled dialog shows nothing";
}

// A remembered output folder inside the installation (a shipped calibration was loaded from there) is no
// default: the dialog proposes the user's calibrations folder, which is read at every start.
TEST_F(GenerateWindow, AnOutputFolderInTheInstallationFallsBackToTheUsersCalibrations) {
    open_generate_window();
    const std::vector<fs::path> installation = installation_folders();
    ASSERT_FALSE(installation.empty());
    settings().setValue("last_ziz_out_dir",
                        QString::fromStdString((installation.front() / "ziz_calibrations").string()));
    answer_.reset();
    calibrations().on_ziz_calibrate_clicked();
    ASSERT_EQ(dialog_args_.size(), 1u);
    const std::string take_start = "|" + QDir::homePath().toStdString();
    EXPECT_EQ(dialog_args_[0], user_ziz().string() + take_start);
    // A folder of the user's own stays the default while it exists; once gone, the calibrations folder again.
    const fs::path cal = dir_.path() / "cal";
    fs::create_directories(cal);
    settings().setValue("last_ziz_out_dir", QString::fromStdString(cal.string()));
    calibrations().on_ziz_calibrate_clicked();
    EXPECT_EQ(dialog_args_[1], cal.string() + take_start);
    fs::remove(cal);
    calibrations().on_ziz_calibrate_clicked();
    EXPECT_EQ(dialog_args_[2], user_ziz().string() + take_start);
    // A remembered take folder in the installation is no start either.
    settings().setValue("last_ziz_take_dir", QString::fromStdString(installation.front().string()));
    calibrations().on_ziz_calibrate_clicked();
    EXPECT_EQ(dialog_args_[3], user_ziz().string() + take_start);
}

// The real dialog's two choosers, the toolkit's own, opened as the program runs them from the installation (the
// working folder is the program's) by a user with no calibrations folder yet and no Documents folder: the save
// chooser lists the user's calibrations folder, made for it, with the proposed file name; the take chooser
// lists the home folder with an empty name. Handed a folder that does not exist, a chooser would list the
// working folder.
TEST_F(GenerateWindow, TheRealChoosersOpenInTheUsersFoldersWhenStartedFromTheInstallation) {
    open_generate_window();
    const std::vector<fs::path> installation = installation_folders();
    ASSERT_FALSE(installation.empty());
    const WorkingFolder working(installation.front());
    ASSERT_FALSE(fs::exists(user_ziz()));
    ASSERT_FALSE(fs::exists(fs::path(QDir::homePath().toStdString()) / "Documents"));
    std::optional<ShownChooser> save, take;
    calibrations().run_ziz_dialog = [&](QWidget* parent, const fs::path& out_dir, const QString& start) {
        views::ZizCalibrationDialog dialog(parent, out_dir, start);
        dialog.name_->setText(QStringLiteral("My Device"));
        {
            FileDialogProbe probe;
            dialog.pick_dest();
            save = probe.shown();
        }
        {
            FileDialogProbe probe;
            dialog.pick_folder();
            take = probe.shown();
        }
        return std::optional<views::ZizCalibrationValues>{};
    };
    calibrations().on_ziz_calibrate_clicked();
    ASSERT_TRUE(save && take);
    EXPECT_EQ(save->folder, canonical_text(user_ziz()));
    EXPECT_EQ(save->name, "My Device.ziz");
    EXPECT_EQ(take->folder, canonical_text(QDir::homePath().toStdString()));
    EXPECT_EQ(take->name, "");
    for (const QString& shown : {save->folder, take->folder})
        EXPECT_FALSE(lies_in(shown.toStdString(), installation)) << shown.toStdString();
}

TEST_F(GenerateWindow, SavedElsewhereTheMessageSaysHowToHaveItAtEveryStart) {
    open_generate_window();
    const fs::path out = dir_.path() / "cal" / "dev_a.ziz";
    answer("Desk Unit", out);
    calibrations().on_ziz_calibrate_clicked();
    ASSERT_EQ(infos_.size(), 1u);
    EXPECT_EQ(infos_[0],
              "Generate Calibration|Saved " + out.string() +
                  ".\n\nChoose Vantrel > Generalized Beamformer > Desk Unit to use it.\n\nIt is listed for this "
                  "session. Copy it into " +
                  user_ziz().string() +
                  " to have it at every start, or load it again with File > Load Generalized Beamformer "
                  "Calibration.");
    // Replacing it: asked first; No runs nothing but keeps both keys.
    settings().remove("last_ziz_out_dir");
    settings().remove("last_ziz_take_dir");
    yes_ = false;
    calibrations().on_ziz_calibrate_clicked();
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(questions_[0], "Generate Calibration|dev_a.ziz already exists. Replace it?");
    EXPECT_EQ(generated_, 1);
    EXPECT_EQ(infos_.size(), 1u);
    EXPECT_EQ(setting("last_ziz_take_dir"), takes_.string());
    EXPECT_EQ(setting("last_ziz_out_dir"), (dir_.path() / "cal").string());
    // Yes: generated again, the same label comes back.
    yes_ = true;
    calibrations().on_ziz_calibrate_clicked();
    EXPECT_EQ(generated_, 2);
    ASSERT_EQ(infos_.size(), 2u);
    EXPECT_NE(infos_[1].find("Generalized Beamformer > Desk Unit to use it."), std::string::npos) << infos_[1];
}

TEST_F(GenerateWindow, FailuresAreShownAfterTheWorkerEnded) {
    open_generate_window();
    open_recording("take.wav");
    const fs::path out = dir_.path() / "cal" / "x.ziz";
    answer("X", out);
    const struct {
        std::exception_ptr error;
        std::string shown;
    } cases[] = {
        {std::make_exception_ptr(InvalidValueError("the take has no labels")),
         "This take cannot be calibrated: it lacks something the calibrator needs (its labels, speech in the "
         "labelled stretch or the microphones' channels). The log says what."},
        {std::make_exception_ptr(std::runtime_error("disk on fire")),
         "The calibration stopped: an unexpected error (the log has the details)."},
    };
    for (const auto& c : cases) {
        warnings_.clear();
        fail_ = c.error;
        calibrations().on_ziz_calibrate_clicked();
        ASSERT_EQ(warnings_.size(), 1u);
        EXPECT_EQ(warnings_[0], "Generate Calibration failed|" + c.shown);
    }
    EXPECT_TRUE(infos_.empty());
    EXPECT_TRUE(unhandled_.empty());
    // Written but not listable: saved, named, the cards untouched.
    fail_ = nullptr;
    warnings_.clear();
    log_.clear();
    answer("Five", out, {0, 1, 2, 3, 4});
    calibrations().on_ziz_calibrate_clicked();
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(warnings_[0],
              "Generate Calibration|Saved " + out.string() +
                  ", but it could not be listed: no Generalized Beamformer takes a 5-microphone calibration");
    EXPECT_EQ(syncs(), 0u);
    EXPECT_TRUE(fs::exists(out));
    EXPECT_TRUE(infos_.empty());
}

TEST_F(GenerateWindow, TheProgressLabelCountsWholeSecondsFromTheStart) {
    open_generate_window();
    std::atomic<double> now{100.0};
    std::atomic<bool> release{false};
    calibrations().monotonic_seconds = [&] { return now.load(); };
    auto write = calibrations().generate_calibration;
    calibrations().generate_calibration = [&, write](const fs::path& f, const std::vector<long long>& c,
                                                     const std::string& n, const fs::path& d, const fs::path& o) {
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return write(f, c, n, d, o);
    };
    answer("Lab", dir_.path() / "Lab.ziz");
    Log labels;
    bool closed_during_run = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* progress = window_->findChild<QProgressDialog*>("zizCalibrationProgress");
        if (!progress) return;
        labels.push_back(progress->labelText().toStdString());
        if (labels.size() == 1) {
            now = 101.9;
            window_->close();  // a close during the run waits for the handler's return
            closed_during_run = shared().close_after_ziz_run_;
        }
        if (labels.size() == 2) release = true;
    });
    watch.start(0);
    calibrations().on_ziz_calibrate_clicked();
    watch.stop();
    EXPECT_TRUE(closed_during_run);
    EXPECT_FALSE(shared().close_after_ziz_run_) << "the close followed the handler's return";
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0], "Calibrating Lab from dev_a\xE2\x80\xA6 0 s");
    EXPECT_EQ(labels[1], "Calibrating Lab from dev_a\xE2\x80\xA6 1 s");
    ASSERT_EQ(infos_.size(), 1u);
}

}  // namespace
}  // namespace kvr::gui
