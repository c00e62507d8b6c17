// The export of a track: what a track hands out, the file-name rules, the remembered folder, and the Export
// button's action over a scripted track source and save dialog, compared byte for byte with the shared writer.
#include "mainwindow/rules/track_export.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QSettings>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QDir>
#include <QFileDialog>

#include "file_dialog_probe.h"
#include "mainwindow/rules/track_export_internal.h"
#include "pipeline/float_audio_writer.h"
#include "support/temp_dir.h"

namespace kvr::gui {
namespace {

namespace fs = std::filesystem;
using test::slurp;
using test::TempDir;

TrackBuffer block(std::vector<float> data, std::size_t channels = 1) {
    return std::make_shared<const dsp::AudioBlock>(dsp::AudioBlock{std::move(data), channels, channels == 1});
}

ProcCacheKey key_of(const std::string& file) { return ProcCacheKey{file, "kit", "Linear Fixed", -1, {}, 16000}; }

// A track source over a real render cache and in-flight set, whose per-track answers the test sets; it records
// the renders asked for.
struct FakeTracks : RenderCacheAudioSource {
    RenderCache cache;
    InFlight flying;
    std::map<int, TrackAudioInfo> infos;
    std::map<int, TrackBuffer> display, unscaled;
    std::map<int, double> scale;
    std::vector<int> refreshed;

    FakeTracks() : RenderCacheAudioSource(cache, flying) {}
    std::optional<TrackAudioInfo> track_info(int id) override {
        const auto it = infos.find(id);
        return it == infos.end() ? std::nullopt : std::optional(it->second);
    }
    TrackBuffer display_buffer(int id) override { return display.contains(id) ? display[id] : nullptr; }
    double display_scale(int id) override { return scale.contains(id) ? scale[id] : 1.0; }
    TrackBuffer unscaled_buffer(int id) override { return unscaled.contains(id) ? unscaled[id] : nullptr; }
    void refresh_proc(int id) override { refreshed.push_back(id); }
};

TEST(ExportSlug, ModeNamesBecomeFileNameSuffixes) {
    const std::pair<const char*, const char*> cases[] = {
        {"Linear Fixed", "Linear_Fixed"},
        {"(None)", "raw"},
        {"AI: Medium / 16k", "AI_Medium_16k"},
        {" --x-- ", "x"},
        {"---", ""},
        {"", ""},
        {"Beam (None) 2", "Beam_raw_2"},
        {"Caf\u00e9 \u00dcber", "Caf\u00e9_\u00dcber"},
        {"\u65e5\u672c / \u30e2\u30fc\u30c9", "\u65e5\u672c_\u30e2\u30fc\u30c9"},
        // A combining mark stays with the character it follows; alone it is no letter.
        {"x\u0301y", "x\u0301y"},
        {"\u091A\u0948\u0928\u0932 0", "\u091A\u0948\u0928\u0932_0"},
        {"\u0301x / \u0301", "x"},
    };
    for (const auto& [mode, suffix] : cases) EXPECT_EQ(_slug(mode), suffix) << mode;
}

struct ExportFixture : ::testing::Test {
    TempDir dir;
    QSettings settings{QString::fromStdString(dir.file("settings.ini")), QSettings::IniFormat};
    FakeTracks tracks;
    std::vector<QString> statuses;
    std::vector<QString> dialog_starts;
    QString answer;
    TrackExport exporter{tracks,
                         {&settings,
                          [this](const QString& t) { statuses.push_back(t); },
                          [this](QWidget*, const QString& title, const QString& start, const QString& filter) {
                              EXPECT_EQ(title, "Export processed .wav");
                              EXPECT_EQ(filter, "WAV files (*.wav)");
                              dialog_starts.push_back(start);
                              return answer;
                          },
                          nullptr,
                          dir / "docs",
                          std::vector<fs::path>{dir / "shipped"},
                          {}}};

    // Track 1: a recording rec/take1.wav in mode "Linear Fixed" at 16 kHz.
    void SetUp() override {
        fs::create_directories(dir / "rec");
        fs::create_directories(dir / "docs");
        tracks.infos[1] = TrackAudioInfo{dir.file("rec/take1.wav"),
                                         ExportRecord{dir.file("rec/take1.wav"), "take1.wav"},
                                         key_of(dir.file("rec/take1.wav")),
                                         16000,
                                         "Linear Fixed",
                                         ""};
    }
    ProcCacheKey key() const { return *tracks.infos.at(1).key; }
    std::string written_by_writer(const std::vector<float>& samples, int channels, int rate) {
        const fs::path reference = dir / "reference.wav";
        float_audio_writer::write_float_audio(reference, samples, channels, rate);
        return slurp(reference);
    }
};

TEST_F(ExportFixture, PaneAudioFollowsTheInFlightSetTheCacheAndTheDisplayBuffer) {
    const TrackBuffer raw = block({0.5f, -0.5f}), shown = block({1.0f, -1.0f}), empty = block({});
    const TrackAudioInfo& info = tracks.infos[1];
    TrackAudioInfo no_record{"/gone/card.wav", std::nullopt, std::nullopt, 48000, "Linear Fixed", ""};

    tracks.cache.put(key(), raw, 1.0);
    tracks.flying.insert(key());
    PaneAudio a = pane_audio_for(tracks, 1, info);
    EXPECT_EQ(a.buf, nullptr);
    EXPECT_EQ(a.sample_rate, std::nullopt);
    EXPECT_TRUE(a.pending);
    EXPECT_EQ(a.key, key());
    // The lookup runs also while pending: the entry became the most recently used.
    tracks.cache.put(key_of("other"), block({0.0f}), 1.0);
    pane_audio_for(tracks, 1, info);
    EXPECT_EQ(tracks.cache.entries().back().first, key());

    tracks.flying.clear();
    tracks.display[1] = shown;
    a = pane_audio_for(tracks, 1, info);
    EXPECT_EQ(a.buf, raw);
    EXPECT_EQ(a.sample_rate, 16000);
    EXPECT_FALSE(a.pending);

    tracks.cache.clear();
    a = pane_audio_for(tracks, 1, info);
    EXPECT_EQ(a.buf, shown);
    EXPECT_EQ(a.sample_rate, 16000);

    tracks.display[2] = shown;
    a = pane_audio_for(tracks, 2, no_record);
    EXPECT_EQ(a.buf, shown);
    EXPECT_EQ(a.sample_rate, 48000);
    EXPECT_EQ(a.key, std::nullopt);

    tracks.display[1] = empty;
    a = pane_audio_for(tracks, 1, info);
    EXPECT_EQ(a.buf, nullptr);
    EXPECT_EQ(a.sample_rate, std::nullopt);
    EXPECT_FALSE(a.pending);
    EXPECT_EQ(a.key, key());
}

// The cache's raw output is written, whatever gain the track displays; the file is the shared writer's.
TEST_F(ExportFixture, ExportsTheRawCachedOutputAndRemembersTheFolder) {
    const std::vector<float> raw{0.1f, -0.2f, 0.3f, -0.4f};
    tracks.cache.put(key(), block(raw, 2), 1.0);
    tracks.display[1] = block({0.2f, -0.4f, 0.6f, -0.8f}, 2);
    tracks.scale[1] = 2.0;
    answer = QString::fromStdString(dir.file("out/a.wav"));
    exporter.on_proc_export(1);
    ASSERT_EQ(dialog_starts.size(), 1u);
    EXPECT_EQ(dialog_starts[0].toStdString(), dir.file("rec/take1_Linear_Fixed.wav"));
    EXPECT_EQ(slurp(dir / "out/a.wav"), written_by_writer(raw, 2, 16000));
    EXPECT_EQ(statuses.back(), "Exported a.wav");
    EXPECT_EQ(settings.value("last_export_dir").toString().toStdString(), dir.file("out"));
    EXPECT_TRUE(tracks.refreshed.empty());

    // The next export starts in the recording's own folder again: it is the user's.
    answer.clear();
    exporter.on_proc_export(1);
    EXPECT_EQ(dialog_starts[1].toStdString(), dir.file("rec/take1_Linear_Fixed.wav"));
}

// A recording in a folder of the program's own (a shipped one) or one the user cannot write: the chooser opens
// in the last folder used while it exists and is no program folder, else in the documents; never beside it.
TEST_F(ExportFixture, AShippedOrReadOnlyRecordingsChooserOpensInTheLastFolderElseTheDocuments) {
    fs::create_directories(dir / "shipped/assets/demo");
    fs::create_directories(dir / "locked");
    fs::create_directories(dir / "earlier");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        std::string recording, last_dir, start;
    };
    const std::vector<Case> cases = {
        {"shipped/assets/demo/demo.wav", "earlier", "earlier"},
        {"shipped/assets/demo/demo.wav", "", "docs"},
        {"shipped/assets/demo/demo.wav", "shipped", "docs"},  // a remembered program folder is no start either
        {"shipped/assets/demo/demo.wav", "gone", "docs"},
        {"locked/take.wav", "earlier", "earlier"},
        {"locked/take.wav", "", "docs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recording + " / " + c.last_dir);
        if (c.recording.starts_with("locked") && ::geteuid() == 0) continue;  // root writes anywhere
        tracks.infos[1] = TrackAudioInfo{dir.file(c.recording),
                                         ExportRecord{dir.file(c.recording), "x.wav"},
                                         key_of(dir.file(c.recording)),
                                         16000,
                                         "Linear Fixed",
                                         ""};
        tracks.cache.put(*tracks.infos.at(1).key, block({0.1f}), 1.0);
        settings.setValue("last_export_dir",
                          c.last_dir.empty() ? QString() : QString::fromStdString(dir.file(c.last_dir)));
        exporter.on_proc_export(1);
        const std::string stem = fs::path(c.recording).stem().string();
        EXPECT_EQ(dialog_starts.back().toStdString(), dir.file(c.start + "/" + stem + "_Linear_Fixed.wav"));
    }
    fs::permissions(dir / "locked", fs::perms::owner_all);
}

TEST_F(ExportFixture, NothingToExportWhileRenderingOrWithNothingRendered) {
    tracks.cache.put(key(), block({0.1f}), 1.0);
    tracks.flying.insert(key());
    exporter.on_proc_export(1);
    tracks.flying.clear();
    tracks.cache.clear();
    exporter.on_proc_export(1);
    EXPECT_TRUE(dialog_starts.empty());
    ASSERT_EQ(statuses.size(), 2u);
    for (const QString& s : statuses) EXPECT_EQ(s, QString::fromUtf8("Nothing to export — render hasn't completed."));
    exporter.on_proc_export(99);  // no such track
    EXPECT_EQ(statuses.size(), 2u);
}

// An evicted render: at display scale 1 the display buffer is the raw output and is written; at any other
// scale nothing is written, the track renders again, and the user is told to wait (a raw-channel track writes
// its unscaled channel instead).
TEST_F(ExportFixture, AnEvictedRenderWithDisplayGainWritesNothingAndRendersAgain) {
    answer = QString::fromStdString(dir.file("rec/out.wav"));
    tracks.display[1] = block({0.25f, 0.5f});
    exporter.on_proc_export(1);
    EXPECT_EQ(slurp(dir / "rec/out.wav"), written_by_writer({0.25f, 0.5f}, 1, 16000));

    fs::remove(dir / "rec/out.wav");
    tracks.display[1] = block({0.5f, 1.0f});
    tracks.scale[1] = 2.0;
    exporter.on_proc_export(1);
    EXPECT_FALSE(fs::exists(dir / "rec/out.wav"));
    EXPECT_EQ(tracks.refreshed, std::vector<int>{1});
    EXPECT_EQ(dialog_starts.size(), 1u);
    EXPECT_EQ(statuses.back(), QString::fromUtf8("Nothing to export — render hasn't completed."));

    tracks.unscaled[1] = block({0.25f, 0.5f});
    exporter.on_proc_export(1);
    EXPECT_EQ(slurp(dir / "rec/out.wav"), written_by_writer({0.25f, 0.5f}, 1, 16000));
    EXPECT_EQ(tracks.refreshed.size(), 1u);
}

TEST_F(ExportFixture, AFailedWriteKeepsTheOldFileAndTheRememberedFolder) {
    tracks.cache.put(key(), block({0.1f, 0.2f}), 1.0);
    fs::create_directories(dir / "earlier");
    settings.setValue("last_export_dir", QString::fromStdString(dir.file("earlier")));
    dir.write("blocker", "a file, not a folder");
    dir.write("old.xyz", "old bytes");
    const std::pair<std::string, std::string> cases[] = {
        {dir.file("old.xyz"), "Export failed: no audio container is known for the extension .xyz"},
        {dir.file("blocker/out.wav"), "Export failed: Nothing could be saved in " + dir.file("blocker") +
                                          ". Check that the folder exists and that you may write there, then try "
                                          "again."},
    };
    for (const auto& [path, message] : cases) {
        answer = QString::fromStdString(path);
        exporter.on_proc_export(1);
        EXPECT_EQ(statuses.back().toStdString(), message);
    }
    EXPECT_EQ(slurp(dir / "old.xyz"), "old bytes");
    EXPECT_EQ(settings.value("last_export_dir").toString().toStdString(), dir.file("earlier"));
    for (const std::string& name : dir.listing()) EXPECT_FALSE(name.ends_with(".part")) << name;
    EXPECT_EQ(dialog_starts.back().toStdString(), dir.file("rec/take1_Linear_Fixed.wav"));
}

TEST_F(ExportFixture, CancelWritesAndShowsNothing) {
    tracks.cache.put(key(), block({0.1f}), 1.0);
    exporter.on_proc_export(1);
    EXPECT_EQ(dialog_starts.size(), 1u);
    EXPECT_TRUE(statuses.empty());
    EXPECT_FALSE(settings.contains("last_export_dir"));
}

// Suggested names: a live take by its basename in the documents (it has no folder), a card without a record by its path
// (at 48000 Hz), a mode whose slug is empty with "_output.wav", a mode by the name the card shows (translated).
TEST_F(ExportFixture, SuggestedNamesOfLiveTakesCardsWithoutRecordAndEmptySlugs) {
    tracks.infos[2] = TrackAudioInfo{"<live>/slot1",         ExportRecord{"<live>/slot1", "Take 3.wav"},
                                     key_of("<live>/slot1"), 16000,
                                     "AI: Medium / 16k",     ""};
    tracks.cache.put(key_of("<live>/slot1"), block({0.1f}), 1.0);
    tracks.infos[3] = TrackAudioInfo{dir.file("rec/card.flac"), std::nullopt, std::nullopt, 16000, "---", ""};
    tracks.display[3] = block({0.3f});
    exporter.on_proc_export(2);
    answer = QString::fromStdString(dir.file("c.wav"));
    exporter.on_proc_export(3);
    ASSERT_EQ(dialog_starts.size(), 2u);
    EXPECT_EQ(dialog_starts[0].toStdString(), dir.file("docs/Take 3_AI_Medium_16k.wav"));
    EXPECT_EQ(dialog_starts[1].toStdString(), dir.file("rec/card_output.wav"));
    EXPECT_EQ(slurp(dir / "c.wav"), written_by_writer({0.3f}, 1, 48000));

    tracks.infos[1].selected_source = "Channel 0";
    tracks.infos[1].shown_source = "Canal 0";
    tracks.cache.put(key(), block({0.2f}), 1.0);
    answer.clear();
    exporter.on_proc_export(1);
    ASSERT_EQ(dialog_starts.size(), 3u);
    EXPECT_EQ(dialog_starts[2].toStdString(), dir.file("rec/take1_Canal_0.wav"));
}

// The toolkit's own chooser, as the program runs it, for a shipped recording (its folder the program's) while the
// working folder is the program's too: it lists the documents when they exist, else the home folder (never the
// working folder, which a folder that does not exist would give), with the proposed file name in its name field.
TEST(ExportChooser, TheShownFolderIsTheDocumentsElseHomeNeverTheProgramsWorkingFolder) {
    TempDir dir;
    fs::create_directories(dir / "shipped/assets");
    const WorkingFolder working(dir / "shipped");
    QSettings settings{QString::fromStdString(dir.file("settings.ini")), QSettings::IniFormat};
    FakeTracks tracks;
    const std::string shipped = dir.file("shipped/assets/demo.wav");
    tracks.infos[1] = TrackAudioInfo{shipped, ExportRecord{shipped, "demo.wav"}, key_of(shipped), 16000, "(None)", ""};
    tracks.cache.put(key_of(shipped), block({0.1f}), 1.0);
    const fs::path documents = dir / "Documents";
    const auto shown_by_chooser = [&] {
        TrackExport exporter{tracks,
                             {&settings,
                              {},
                              [](QWidget* parent, const QString& title, const QString& start, const QString& filter) {
                                  return QFileDialog::getSaveFileName(parent, title, start, filter);
                              },
                              nullptr,
                              documents,
                              std::vector<fs::path>{dir / "shipped"},
                              {}}};
        FileDialogProbe probe;
        exporter.on_proc_export(1);
        return probe.shown();
    };
    // No Documents folder: the home folder.
    ASSERT_FALSE(fs::exists(documents));
    std::optional<ShownChooser> shown = shown_by_chooser();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->folder, canonical_text(QDir::homePath().toStdString()));
    EXPECT_NE(shown->folder, canonical_text(dir / "shipped"));
    EXPECT_EQ(shown->name, "demo_raw.wav");
    // With one: the documents.
    fs::create_directories(documents);
    shown = shown_by_chooser();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->folder, canonical_text(documents));
    EXPECT_EQ(shown->name, "demo_raw.wav");
    EXPECT_FALSE(settings.contains("last_export_dir"));  // both cancelled
}

}  // namespace
}  // namespace kvr::gui
