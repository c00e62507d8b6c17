// Tools > Apply DoA to Recording offscreen, with a scripted dialog provider: the Pellavine and camera-kit flows
// through the real passes on synthetic material, every refusal, the worker's outcomes and progress, and the
// summary's texts.
#include "apply_doa_fixture.h"
#include "mainwindow/parts/companions/apply_doa_action.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QProgressDialog>
#include <QSettings>
#include <QTranslator>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <thread>

#include "doa/mic_array.h"
#include "file_dialog_probe.h"
#include "mainwindow/parts/companions/apply_doa_action_internal.h"
#include "support/diagnostic_lines.h"
#include "support/temp_dir.h"

namespace {

using namespace kvr::gui;
namespace fs = std::filesystem;
namespace at = kvr::apply_doa_test;
using Json = nlohmann::ordered_json;
using Kind = ApplyDoaAction::MessageKind;
using Summary = ApplyDoaAction::Summary;

struct Shown {
    Kind kind;
    std::string title;
    std::string text;
};

struct ApplyFixture : ::testing::Test {
    kvr::test::TempDir dir;
    kvr::test::DiagnosticLines log;
    QSettings settings{QString::fromStdString((dir / "settings.ini").string()), QSettings::IniFormat};
    MainWindowContext context;
    std::vector<Shown> shown;
    std::vector<std::string> statuses;
    QString pick;
    int picks = 0;
    std::vector<std::string> starts;  // the chooser's start folder of each pick
    std::mutex seen_lock;
    std::vector<std::pair<int, QString>> progress_seen;  // (value, label); guarded by seen_lock
    ApplyDoaAction::Lookups lookups;

    void SetUp() override {
        context.settings = &settings;
        context.show_status = [this](const QString& s) { statuses.push_back(s.toStdString()); };
        lookups.kit_has_doa_camera = [](const std::string& n) {
            return n == "Camera Vantrel (Halvek)" || n == "Ostrel";
        };
        lookups.find_calibration_file = [](const std::string&) -> std::optional<fs::path> {
            return fs::path(KVR_TEST_SOURCE_DIR) / "assets/doa/Camera Vantrel (Halvek)/doa_camera_calibration.json";
        };
        lookups.doa_trim_for_kit = [](const std::string&) { return std::make_pair(0.0, 0.0); };
        lookups.pellavine_wav_channels = [] { return std::optional<std::vector<long long>>({0, 1, 2, 3}); };
        lookups.pellavine_doa_cfg = [] { return Json{{"algorithm", "standard"}, {"three_d", false}}; };
        lookups.stored_doa_settings = [](const std::vector<std::string>&) {
            return Json{{"n_speakers", 1},
                        {"vad", true},
                        {"three_d", true},
                        {"hold_latency_s", 0.0},
                        {"_source", "the DoA window's last settings"}};
        };
    }
    ApplyDoaAction action() {
        ApplyDoaAction::Dialogs d;
        d.open_file = [this](QWidget*, const QString&, const QString& start, const QString&) {
            ++picks;
            starts.push_back(start.toStdString());
            return pick;
        };
        d.message = [this](QWidget*, Kind k, const QString& t, const QString& x) {
            shown.push_back({k, t.toStdString(), x.toStdString()});
        };
        d.observe_progress = [this](const QProgressDialog& p) {
            std::lock_guard l(seen_lock);
            if (progress_seen.empty() || progress_seen.back() != std::make_pair(p.value(), p.labelText()))
                progress_seen.emplace_back(p.value(), p.labelText());
        };
        return ApplyDoaAction(context, nullptr, lookups, d);
    }
    fs::path pellavine_file(const std::string& name, double seconds = 1.5) {
        const fs::path p = dir / name;
        at::write_float_wav(p, at::pellavine_recording(60.0, -10.0, seconds), 4);
        return p;
    }
};

TEST_F(ApplyFixture, PellavineTakeRunsTheStoredDefaults) {
    const fs::path wav = pellavine_file("Pellavine_2024-05-01_120000.wav");
    pick = QString::fromStdString(wav.string());
    auto a = action();
    a.on_apply_doa_clicked();
    EXPECT_EQ(log.starting("[doa-post] Pellavine settings from "),
              std::vector<std::string>{"[doa-post] Pellavine settings from the DoA window's last settings: "
                                       "algorithm=standard search=1D columns=[0, 1, 2, 3]"});
    EXPECT_TRUE(fs::exists(dir / "Pellavine_2024-05-01_120000_doa_1d.txt"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, Kind::Information);
    EXPECT_EQ(shown[0].title, "DoA applied");
    EXPECT_TRUE(shown[0].text.starts_with("Pellavine_2024-05-01_120000.wav \u2014 ")) << shown[0].text;
    // What was searched and the direction found (the talker 60 degrees to the left), then what was written.
    EXPECT_NE(shown[0].text.find(" tracked updates over 1.5s.\n\nSearch: azimuth only (1D).\nDominant direction "
                                 "(azimuth 0\u00b0 straight ahead, positive to the right):\nazimuth -60\u00b0 \u2014 "),
              std::string::npos)
        << shown[0].text;
    EXPECT_NE(shown[0].text.find("% of tracked updates\n\nWrote:\nPellavine_2024-05-01_120000_doa_1d.txt"),
              std::string::npos)
        << shown[0].text;
    EXPECT_EQ(settings.value("last_export_dir").toString().toStdString(), dir.path().string());
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0],
              "DoA applied to Pellavine_2024-05-01_120000.wav \u2014 wrote Pellavine_2024-05-01_120000_doa_1d.txt.");
    EXPECT_EQ(progress_seen.back().first, 100);
}

// The Samples menu's Pellavine clip, as the mirror ships it (the 48 kHz demonstration take under the kit's name
// and its digest): Apply DoA knows it for a Pellavine recording and runs.
TEST_F(ApplyFixture, TheShippedPellavineClipIsApplied) {
    const fs::path clip = dir / ("XYZ + Omni Vantrel (Pellavine)." + std::string(64, 'c') + ".flac");
    fs::copy_file(fs::path(KVR_TEST_SOURCE_DIR) / "assets/demo/pellavine_xyz_omni_48k.flac", clip);
    lookups.kit_hint_for_sample = [](const std::string& stem) -> std::optional<std::string> {
        if (stem == "XYZ + Omni Vantrel (Pellavine)") return "Pellavine";
        return std::nullopt;
    };
    pick = QString::fromStdString(clip.string());
    auto a = action();
    a.on_apply_doa_clicked();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, Kind::Information) << shown[0].text;
    EXPECT_EQ(shown[0].title, "DoA applied");
    EXPECT_TRUE(fs::exists(clip.parent_path() / (clip.stem().string() + "_doa_1d.txt")));
}

// A recording in a folder of the program's own (a shipped one): the results go to the user's documents and the
// summary says where; the chooser opens in the open recording's folder when it is the user's, else in the last
// folder used, else in the documents.
TEST_F(ApplyFixture, AShippedRecordingsResultsGoToTheDocumentsAndTheChooserNeverOpensInTheProgram) {
    fs::create_directories(dir / "shipped/assets/demo");
    fs::create_directories(dir / "mine");
    fs::create_directories(dir / "docs");
    lookups.own_folders = [this] { return std::vector<fs::path>{dir / "shipped"}; };
    lookups.documents = [this] { return dir / "docs"; };
    const fs::path wav = dir / "shipped/assets/demo/Pellavine_2024-05-01_120000.wav";
    at::write_float_wav(wav, at::pellavine_recording(60.0, -10.0, 1.5), 4);
    std::vector<std::pair<std::string, std::string>> loaded{{wav.string(), "Pellavine"}};
    lookups.loaded_recordings = [&loaded] { return loaded; };
    pick = QString::fromStdString(wav.string());
    action().on_apply_doa_clicked();
    ASSERT_EQ(shown.size(), 1u);
    const fs::path out = dir / "docs/Kelvarinth Vantrel Interface";
    EXPECT_TRUE(fs::exists(out / "Pellavine_2024-05-01_120000_doa_1d.txt"));
    EXPECT_FALSE(fs::exists(dir / "shipped/assets/demo/Pellavine_2024-05-01_120000_doa_1d.txt"));
    EXPECT_NE(shown[0].text.find("\n\nThis recording's folder belongs to the program or can't be written, so the "
                                 "results went to " +
                                 out.string()),
              std::string::npos)
        << shown[0].text;
    // The first pick opened in the documents: the recording's folder is the program's, nothing was used yet.
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], (dir / "docs").string());
    // Now the last folder used is the documents' results folder; a recording of the user's own wins over it.
    pick.clear();
    action().on_apply_doa_clicked();
    EXPECT_EQ(starts.back(), out.string());
    loaded = {{(dir / "mine/take.wav").string(), "Corvane"}};
    action().on_apply_doa_clicked();
    EXPECT_EQ(starts.back(), (dir / "mine").string());
}

// The toolkit's own chooser, as the program runs it, from the installation (the working folder is the program's)
// for a user without a Documents folder: it lists the home folder and its name field stays empty (no folder name
// taken for a file name).
TEST_F(ApplyFixture, TheChooserShownListsHomeWithAnEmptyNameWithoutDocuments) {
    fs::create_directories(dir / "shipped");
    const WorkingFolder working(dir / "shipped");
    lookups.own_folders = [this] { return std::vector<fs::path>{dir / "shipped"}; };
    lookups.documents = [this] { return dir / "Documents"; };  // never made
    ApplyDoaAction::Dialogs d;
    d.message = [this](QWidget*, Kind k, const QString& t, const QString& x) {
        shown.push_back({k, t.toStdString(), x.toStdString()});
    };
    ApplyDoaAction a(context, nullptr, lookups, d);
    FileDialogProbe probe;
    a.on_apply_doa_clicked();
    ASSERT_TRUE(probe.shown());
    EXPECT_EQ(probe.shown()->folder, canonical_text(QDir::homePath().toStdString()));
    EXPECT_EQ(probe.shown()->name, "");
    EXPECT_TRUE(shown.empty());
}

// A shipped recording whose results folder cannot be made (here a plain file stands where the documents would
// be): the warning is a sentence naming the folder, the system's words go to the log, and nothing is written
// beside the recording.
TEST_F(ApplyFixture, AResultsFolderThatCannotBeMadeIsASentenceAndNothingGoesBesideTheRecording) {
    fs::create_directories(dir / "shipped/assets/demo");
    std::ofstream(dir / "plain") << "a file, not a folder";
    lookups.own_folders = [this] { return std::vector<fs::path>{dir / "shipped"}; };
    lookups.documents = [this] { return dir / "plain"; };
    const fs::path wav = dir / "shipped/assets/demo/Pellavine_2024-05-01_120000.wav";
    at::write_float_wav(wav, at::pellavine_recording(60.0, -10.0, 1.5), 4);
    std::vector<std::pair<std::string, std::string>> loaded{{wav.string(), "Pellavine"}};
    lookups.loaded_recordings = [&loaded] { return loaded; };
    pick = QString::fromStdString(wav.string());
    action().on_apply_doa_clicked();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, Kind::Warning);
    EXPECT_EQ(shown[0].title, "Can't apply DoA");
    EXPECT_EQ(shown[0].text, "Nothing could be saved in " + (dir / "plain/Kelvarinth Vantrel Interface").string() +
                                 ". Check that the folder exists and that you may write there, then try again.");
    EXPECT_EQ(shown[0].text.find("filesystem"), std::string::npos);
    EXPECT_EQ(log.starting("[doa-post] results not written: ").size(), 1u);
    for (const auto& entry : fs::directory_iterator(dir / "shipped/assets/demo"))
        EXPECT_EQ(entry.path(), wav) << entry.path();
}

TEST_F(ApplyFixture, WhichRecordingsArePellavines) {
    auto a = action();
    EXPECT_TRUE(a.is_pellavine_recording(pellavine_file("Pellavine_2024-05-01_120000.wav", 0.1).string()));
    EXPECT_FALSE(a.is_pellavine_recording(pellavine_file("Pellavine_2024-05-01_120000_2.wav", 0.1).string()));
    EXPECT_FALSE(a.is_pellavine_recording((dir / "Pellavine_2024-05-01_999999.wav").string()));  // no such file
    const fs::path clip = pellavine_file("Talk." + std::string(64, 'a') + ".wav", 0.1);
    lookups.kit_hint_for_sample = [](const std::string& stem) {
        return stem == "Talk" ? std::optional<std::string>("Pellavine") : std::nullopt;
    };
    const fs::path plain = pellavine_file("meeting.wav", 0.1);
    lookups.loaded_recordings = [&] {
        return std::vector<std::pair<std::string, std::string>>{
            {"<live>/Pellavine", "Pellavine"},
            {plain.string(), "Ostrel"},
            {(dir.path() / "." / "meeting.wav").string(), "Pellavine"}};
    };
    auto b = action();
    EXPECT_TRUE(b.is_pellavine_recording(clip.string()));
    EXPECT_TRUE(b.is_pellavine_recording(plain.string()));  // the second card holding it shows the Pellavine
    // Light with three_d runs 1D; the open window's settings win.
    lookups.current_pellavine_settings = [] {
        return Json{{"algorithm", "light"}, {"three_d", true}, {"_source", "the open DoA window"}};
    };
    pick = QString::fromStdString(plain.string());
    auto c = action();
    c.on_apply_doa_clicked();
    EXPECT_EQ(log.starting("[doa-post] Pellavine settings from "),
              std::vector<std::string>{"[doa-post] Pellavine settings from the open DoA window: algorithm=light "
                                       "search=1D columns=[0, 1, 2, 3]"});
}

TEST_F(ApplyFixture, CameraTakeWithLabelsAndTheOpenWindowsSettings) {
    const fs::path wav = at::write_take_folder(dir);
    lookups.current_camera_settings = [] {
        return Json{
            {"n_speakers", 2},       {"vad", true},     {"trim", Json::array({1.5, -0.25})},      {"input_gain", 8.0},
            {"hold_latency_s", 0.0}, {"three_d", true}, {"_source", "the open DoA camera window"}};
    };
    pick = QString::fromStdString((dir / "take.avi").string());  // the .avi runs the same pass as the .wav
    auto a = action();
    a.on_apply_doa_clicked();
    EXPECT_EQ(log.starting("[doa-post] settings from "),
              std::vector<std::string>{"[doa-post] settings from the open DoA camera window: speakers=2 vad=on "
                                       "trim=(+1.50,-0.25) gain=8.0 hold=0.0 search=2D"});
    ASSERT_EQ(shown.size(), 1u) << (shown.empty() ? "" : shown[0].text);
    EXPECT_EQ(shown[0].title, "DoA applied");
    EXPECT_NE(shown[0].text.find("Scored against take.txt ("), std::string::npos) << shown[0].text;
    EXPECT_NE(shown[0].text.find("Wrote:\ntake_doa.txt"), std::string::npos) << shown[0].text;
    EXPECT_NE(shown[0].text.find("take_doa.avi"), std::string::npos);
    EXPECT_TRUE(shown[0].text.ends_with("take_score.png")) << shown[0].text;
    EXPECT_TRUE(fs::exists(dir / "take_doa.txt"));
    EXPECT_TRUE(fs::exists(dir / "take_doa.avi"));
    EXPECT_TRUE(fs::exists(dir / "take_score.png"));
    // The bar: the sweep fills up to 70, nothing shows 100 before the end. (The synthetic take's small video
    // renders between two polls; the render stage's label and 99 are shown by the worker test below.)
    EXPECT_TRUE(std::any_of(progress_seen.begin(), progress_seen.end(), [](const auto& p) { return p.first == 70; }));
    for (std::size_t i = 0; i + 1 < progress_seen.size(); ++i) EXPECT_LE(progress_seen[i].first, 99);
    EXPECT_EQ(progress_seen.back().first, 100);
    EXPECT_TRUE(statuses.back().starts_with("DoA applied to take.wav \u2014 angular error ")) << statuses.back();
}

TEST_F(ApplyFixture, Refusals) {
    const fs::path take = at::write_take_folder(dir);
    const fs::path lone = pellavine_file("lone.wav", 0.1);
    std::ofstream(dir / "mute.avi") << "not a video";
    using testing::EndsWith;
    using testing::Eq;
    using testing::HasSubstr;
    using testing::Not;
    const std::string hint =
        "\n\nA Pellavine recording needs no video: load it with the Pellavine selected as its "
        "Vantrel, then try again.";
    const struct {
        const char* name;
        std::function<void()> setup;
        fs::path pick;
        testing::Matcher<const std::string&> text;
    } cases[] = {
        {"wav without video", [] {}, lone, EndsWith(hint)},
        {"avi without audio", [] {}, dir / "mute.avi", Not(HasSubstr("Pellavine"))},
        {"unplaceable group", [&] { lookups.kit_has_doa_camera = [](const std::string&) { return false; }; }, take,
         Eq("This recording was made with Camera Vantrel (Halvek), whose camera comes with its plugin. Load that "
            "plugin and try again.")},
        {"no calibration", [&] { lookups.find_calibration_file = [](const std::string&) { return std::nullopt; }; },
         take, Eq("No camera calibration was found, so the dot can't be placed on the video.")},
        {"unreadable calibration",
         [&] {
             std::ofstream(dir / "broken.json") << "{}";
             lookups.find_calibration_file = [&](const std::string&) -> std::optional<fs::path> {
                 return dir / "broken.json";
             };
         },
         take, Eq("The camera calibration at " + (dir / "broken.json").string() + " couldn't be read.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.setup();
        shown.clear();
        pick = QString::fromStdString(c.pick.string());
        auto a = action();
        a.on_apply_doa_clicked();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, Kind::Warning);
        EXPECT_EQ(shown[0].title, "Can't apply DoA");
        EXPECT_THAT(shown[0].text, c.text);
    }
    // A Pellavine recording whose interface has three columns; a cancelled file dialog shows nothing.
    SetUp();
    lookups.pellavine_wav_channels = [] { return std::optional<std::vector<long long>>({0, 1, 2}); };
    shown.clear();
    auto a = action();
    a.apply_doa_to_pellavine(lone);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The Pellavine kit isn't available, so its recording can't be analyzed.");
    shown.clear();
    pick.clear();
    a.on_apply_doa_clicked();
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(statuses.empty());
}

TEST_F(ApplyFixture, TheTakesKit) {
    const auto has = [](const std::string& n) { return n == "Camera Vantrel (Halvek)" || n == "Ostrel 1.2"; };
    kvr::doa_take::DoaTake t;
    EXPECT_EQ(_take_doa_kit(std::nullopt, has), "Ostrel");
    EXPECT_EQ(_take_doa_kit(t, has), "Ostrel");
    t.doa_group = "Camera Vantrel (Halvek)";
    EXPECT_EQ(_take_doa_kit(t, has), "Camera Vantrel (Halvek)");
    t.doa_group = "Gone Plugin";
    t.kit = "Ostrel 1.2";
    EXPECT_EQ(_take_doa_kit(t, has), "Ostrel 1.2");
    t.kit = "Other";
    EXPECT_EQ(_take_doa_kit(t, has), std::nullopt);
}

TEST_F(ApplyFixture, WorkerOutcomesAndProgressFromTwoThreads) {
    auto a = action();
    const fs::path audio = dir / "x.wav";
    EXPECT_EQ(a.run_apply_doa(audio,
                              [](auto&&, auto&&) -> std::optional<Summary> {
                                  throw kvr::doa_postprocess::MissingPairError(
                                      "x.wav has 2 channels; its kit's tracker needs 8.",
                                      {kvr::doa_postprocess::PairFailure::TooFewChannels, "x.wav", {}, 2, 8});
                              }),
              std::nullopt);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, Kind::Warning);
    EXPECT_EQ(shown[0].text,
              "x.wav has 2 channel(s); this recording's direction-of-arrival (DoA) tracker needs at least 8.");
    EXPECT_EQ(a.run_apply_doa(audio,
                              [](auto&&, auto&&) -> std::optional<Summary> {
                                  throw kvr::doa_engine::DoaEngineError("tracker create failed");
                              }),
              std::nullopt);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].kind, Kind::Critical);
    EXPECT_EQ(shown[1].title, "Apply DoA failed");
    EXPECT_EQ(shown[1].text, "The analysis of x.wav stopped: an unexpected error (the log has the details).");
    EXPECT_EQ(a.run_apply_doa(audio, [](auto&&, auto&&) -> std::optional<Summary> { return std::nullopt; }),
              std::nullopt);
    EXPECT_EQ(statuses, std::vector<std::string>{"Apply DoA cancelled."});
    progress_seen.clear();
    // The job waits until the dialog has shown each step, so every value is seen whatever the machine's load.
    auto seen = [this](int value, const QString& label) {
        while (true) {
            {
                std::lock_guard l(seen_lock);
                for (const auto& p : progress_seen)
                    if (p == std::make_pair(value, label)) return;
            }
            std::this_thread::yield();
        }
    };
    const auto r = a.run_apply_doa(
        audio,
        [&](const auto& progress, const auto&) -> std::optional<Summary> {
            std::thread t1([&] {
                for (int i = 0; i <= 100; ++i) progress("analyze", i, 100);
            });
            std::thread t2([&] {
                for (int i = 0; i <= 100; ++i) progress("analyze", i, 100);
            });
            t1.join();
            t2.join();
            seen(70, "Analyzing x.wav\u2026");
            progress("render", 5, 0);
            seen(70, "Rendering x.wav\u2026");
            progress("render", 10, 10);
            seen(99, "Rendering x.wav\u2026");
            Summary s;
            s.audio = "x.wav";
            return s;
        },
        true);
    ASSERT_TRUE(r);
    EXPECT_EQ(progress_seen.back().first, 100);
    for (const auto& [v, label] : progress_seen) EXPECT_TRUE(v <= 99 || v == 100);
    EXPECT_EQ(progress_seen[progress_seen.size() - 2], std::make_pair(99, QString("Rendering x.wav\u2026")));
}

TEST_F(ApplyFixture, SummaryTexts) {
    auto a = action();
    Summary r;
    r.audio = dir / "take.wav";
    r.values_out = dir / "take_doa.txt";
    r.az_values_out = dir / "take_doa_1d.txt";
    r.video_out = dir / "take_doa.avi";
    r.az_video_out = dir / "take_doa_1d.avi";
    r.locked = 41;
    r.duration_s = 12.345;
    r.dominant = {{30.2, -4.6, 0.62}, {-90.51, 12.0, 0.25}, {-0.4, -0.5, 0.13}};
    kvr::doa_score::ScoreResult s;
    s.labels_path = dir / "take.txt";
    s.n_labels = 3;
    s.mean_error_deg = 4.25;
    s.detection_pct = 87.5;
    s.false_alarm_pct = 86.5;
    r.score = s;
    r.score_out = dir / "take_score.png";
    kvr::doa_score::ScoreResult az = s;
    az.azimuth_only = true;
    az.mean_error_deg = 2.0;
    r.az_score = az;
    a.show_apply_doa_result(r,
                            "\n\nThe tracker never locked onto a source, so the video has no dot on it. Check that "
                            "the recording carries the raw microphone channels.");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              "take.wav \u2014 41 tracked updates over 12.3s.\n\n"
              "Search: azimuth and elevation (2D), then azimuth only (1D).\n"
              "Dominant directions (azimuth 0\u00b0 straight ahead, positive to the right):\n"
              "azimuth 30\u00b0, elevation -5\u00b0 \u2014 62% of tracked updates\n"
              "azimuth -91\u00b0, elevation 12\u00b0 \u2014 25% of tracked updates\n"
              // a direction that rounds to straight ahead reads 0, not "-0"
              "azimuth 0\u00b0, elevation 0\u00b0 \u2014 13% of tracked updates\n\n"
              "Scored against take.txt (3 labels):\nAzimuth+Elevation: angular error 4.2\u00b0 \u00b7 Detection 88% "
              "\u00b7 False alarm 86%\n\n"
              "Azimuth: azimuth error 2.0\u00b0 \u00b7 Detection 88% \u00b7 False alarm 86%\n\n"
              "Wrote:\ntake_doa.txt\ntake_doa_1d.txt\ntake_doa.avi\ntake_doa_1d.avi\ntake_score.png\n\n"
              "The tracker never locked onto a source, so the video has no dot on it. Check that the recording carries "
              "the raw microphone channels.");
    EXPECT_EQ(statuses.back(),
              "DoA applied to take.wav \u2014 angular error 4.2\u00b0, detection 88%, false alarm 86%.");
    Summary plain;
    plain.audio = dir / "p.wav";
    plain.values_out = dir / "p_doa.txt";
    plain.video_out = dir / "p_doa.avi";
    plain.duration_s = 1.0;
    plain.search = "1D";
    plain.unreadable_labels = dir / "p.txt";
    a.show_apply_doa_result(plain, "");
    EXPECT_EQ(
        shown.back().text,
        "p.wav \u2014 0 tracked updates over 1.0s.\n\nSearch: azimuth only (1D).\n\nWrote:\np_doa.txt\np_doa.avi\n\n"
        "p.txt is beside this recording but holds no readable labels, so the result wasn't scored. Each line "
        "needs a start time, an end time and a direction, tab-separated \u2014 for example:\n"
        "8.201596\t10.296267\t(-0.0273, 0.2234, 0.9743)");
    EXPECT_EQ(statuses.back(), "DoA applied to p.wav \u2014 wrote p_doa.txt and p_doa.avi.");
}

TEST_F(ApplyFixture, ASecondPassIsRefusedWhileOneRuns) {
    // A menu shortcut reaching the action from inside the progress loop does nothing: no file dialog.
    ApplyDoaAction* self = nullptr;
    ApplyDoaAction::Dialogs d;
    d.open_file = [&](QWidget*, const QString&, const QString&, const QString&) {
        ++picks;
        return QString();
    };
    std::atomic<bool> tried = false;
    d.observe_progress = [&](const QProgressDialog&) {
        if (!tried.load() && self && self->running()) {
            self->on_apply_doa_clicked();
            tried.store(true);
        }
    };
    ApplyDoaAction a(context, nullptr, lookups, d);
    self = &a;
    a.run_apply_doa(dir / "x.wav", [&](auto&&, auto&&) -> std::optional<Summary> {
        while (!tried.load()) std::this_thread::yield();
        return Summary{};
    });
    EXPECT_TRUE(tried.load());
    EXPECT_EQ(picks, 0);
    EXPECT_FALSE(a.running());
}

}  // namespace

namespace {

TEST(ApplyDoaCatalogues, EveryLanguageTranslatesTheActionsTexts) {
    for (const char* lang : {"fr", "zh_CN", "zh_TW", "ja", "ko", "hi"}) {
        SCOPED_TRACE(lang);
        QTranslator catalogue;
        ASSERT_TRUE(catalogue.load(QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_%1.qm").arg(lang)));
        for (const char* source : {"Can't apply DoA", "Apply DoA cancelled.", "Scored against {labels} ({n} labels):",
                                   "The Pellavine kit isn't available, so its recording can't be analyzed."})
            EXPECT_FALSE(catalogue.translate("MainWindow", source).isEmpty()) << source;
    }
}

}  // namespace
