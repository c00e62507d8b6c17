// Export Raw Audio of a live take: the saved columns of every kit layout (built-in, runtime plugin, none), the
// echo reference at the kit's loopback column, the texts, and failures that leave the old file and settings.
#include <sndfile.h>

#include <fstream>

#include <QDir>
#include <QTest>

#include "audio/reference_player.h"
#include "common/sound_files/sound_file_open.h"
#include "file_dialog_probe.h"
#include "live_window_support.h"
#include "mainwindow/parts/live/live_recording_internal.h"
#include "mainwindow/rules/user_folders.h"
#include "support/fake_plugin.h"

namespace kvr::gui {
namespace {

namespace fs = std::filesystem;
constexpr const char* SLOT = "<live>/Recording 1";

// A whole file read back: frames x channels, its rate.
struct ReadBack {
    std::vector<float> data;
    int channels = 0;
    int rate = 0;
    int format = 0;
};
ReadBack read_back(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = kvr::sound_file_open::open(path.c_str(), SFM_READ, info).file;
    EXPECT_NE(f, nullptr) << path;
    if (!f) return {};
    ReadBack out{std::vector<float>(static_cast<std::size_t>(info.frames * info.channels)), info.channels,
                 info.samplerate, info.format};
    sf_readf_float(f, out.data.data(), info.frames);
    sf_close(f);
    return out;
}

std::shared_ptr<const kit_registry::HardwareEntry> entry_with(nlohmann::ordered_json fields,
                                                              std::shared_ptr<plugin::Plugin> plugin = nullptr,
                                                              std::optional<std::vector<int>> wav = std::nullopt,
                                                              std::optional<std::vector<int>> audiodev = std::nullopt) {
    auto entry = std::make_shared<kit_registry::HardwareEntry>();
    entry->fields = std::move(fields);
    entry->plugin = std::move(plugin);
    entry->wav_channels = std::move(wav);
    entry->audiodev_channels = std::move(audiodev);
    return entry;
}

class RawExport : public LiveWindow {
protected:
    void SetUp() override {
        LiveWindow::SetUp();
        setenv("KVR_UPDATE_CHANNEL", "development", 1);
        make_window(default_devices(), 20);
        slot_ = add_slot();
    }
    // A take of `blocks` blocks on the slot's current kit.
    void record_take(int blocks) {
        slot_->record_btn->click();
        ASSERT_TRUE(wait_subscribed(1));
        pump(0, blocks, 12);
        slot_->record_btn->click();
        ASSERT_TRUE(test::pump_until([&] { return !slot_record()->live.load(); }));
    }
    void save_as(const std::string& path) {
        LiveRecordingInternals::get_save_file_name(live()) = [this, path](QWidget* parent, const QString& caption,
                                                                          const QString& start, const QString& filter) {
            EXPECT_EQ(parent, window_.get());
            EXPECT_EQ(caption, "Export recording");
            EXPECT_EQ(filter, "WAV files (*.wav)");
            proposed_ = start.toStdString();
            return QString::fromStdString(path);
        };
    }
    std::vector<int> cols(const kit_registry::EntryPtr& cfg, int channels, bool torvu = true) {
        LoadedFile lf;
        lf.n_channels = channels;
        lf.capture_is_torvu = torvu;
        return LiveRecordingInternals::recorder_export_cols(live(), cfg, lf);
    }
    FileWidget* slot_ = nullptr;
    std::string proposed_;
};

TEST_F(RawExport, TheSavedColumnsFollowTheKitsFileLayout) {
    const auto registry = shipped_;
    using V = std::vector<int>;
    EXPECT_EQ(cols(nullptr, 12), (V{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));  // no kit
    EXPECT_EQ(cols(registry->hardware_config("Corvane"), 12), (V{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(cols(registry->hardware_config("Corvane"), 2, false), (V{0, 1}));
    EXPECT_EQ(cols(entry_with({{"label", "X"}, {"record_channels", {12, 13}}}), 12),
              (V{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    // A plugin with microphones 0 and 1 and a loopback input 2, file map 0, 1, 2.
    plugin::PluginInfo info = pipeline_test::fake_info("p1", 3);
    info.loopback_channels = {15, 15, 0};
    info.mic_inputs = {0, 1};
    auto aec = std::make_shared<pipeline_test::FakePlugin>(info);
    const auto plugin_cfg = entry_with({{"label", "P"}, {"record_channels", {4, 5}}}, aec, V{0, 1, 2}, V{6, 7});
    EXPECT_EQ(cols(plugin_cfg, 12), (V{4, 5}));
    EXPECT_EQ(cols(plugin_cfg, 12, false), (V{6, 7}));  // the generic-device map on a generic take

    // Microphones reading file columns 0 and 2 (and 0 again), nothing reading 1: the recorded layout instead.
    plugin::PluginInfo gap = pipeline_test::fake_info("p2", 3);
    gap.mic_inputs = {0, 1, 2};
    const auto gap_cfg = entry_with({{"label", "G"}, {"record_channels", {3, 4}}},
                                    std::make_shared<pipeline_test::FakePlugin>(gap), V{0, 2, 0}, V{6, 7, 8});
    EXPECT_EQ(cols(gap_cfg, 12, false), (V{3, 4}));
    // Map values outside the take or the interface are never used (nor sized from).
    const auto wild_cfg = entry_with({{"label", "W"}, {"record_channels", {99, 4, 5}}},
                                     std::make_shared<pipeline_test::FakePlugin>(gap), V{1000000000, 1, 2}, V{6, 7, 8});
    EXPECT_EQ(cols(wild_cfg, 12), (V{4, 5}));
}

TEST_F(RawExport, AnEchoCancellingTakeSavesItsMicsAndItsReferenceBitForBit) {
    ASSERT_TRUE(slot_->set_selected_hardware("Tembrel QM410 AEC"));
    std::vector<float> ref(4800);
    for (std::size_t i = 0; i < ref.size(); ++i) ref[i] = std::sin(0.01f * static_cast<float>(i)) * 0.3f;
    const std::string ref_path = dir_.file("ref.wav");
    test::write_audio(ref_path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000, ref);
    LiveRecordingInternals::make_ref_player(live()) =
        [](const dsp::AudioView&, double, std::optional<int>) -> std::unique_ptr<audio::ReferencePlayer> {
        throw std::runtime_error("no speaker in this test");
    };
    ASSERT_TRUE(LiveRecordingInternals::set_echo_reference(live(), SLOT, ref_path));
    record_take(20);
    const LoadedFile& lf = *slot_record();
    ASSERT_TRUE(lf.take_echo_ref);
    const std::string out = dir_.file("aec.wav");
    save_as(out);
    LiveRecordingInternals::on_recorder_export_clicked(live(), SLOT);
    const ReadBack back = read_back(out);
    ASSERT_EQ(back.channels, 3);
    EXPECT_EQ(back.rate, 48000);
    EXPECT_EQ(back.format & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT);
    ASSERT_EQ(back.data.size(), static_cast<std::size_t>(lf.frames()) * 3);
    const std::vector<float> expected_ref = lf.take_echo_ref_slice(0, lf.frames());
    std::int64_t wrong = 0;
    for (std::int64_t f = 0; f < lf.frames(); ++f) {
        wrong += back.data[static_cast<std::size_t>(f * 3)] != lf.audio->data()[f * 12];
        wrong += back.data[static_cast<std::size_t>(f * 3 + 1)] != lf.audio->data()[f * 12 + 1];
        wrong += back.data[static_cast<std::size_t>(f * 3 + 2)] != expected_ref[static_cast<std::size_t>(f)];
    }
    EXPECT_EQ(wrong, 0);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", static_cast<double>(lf.frames()) / 48000.0);
    EXPECT_EQ(last_status(), std::string("Exported aec.wav (3 ch, ") + seconds + "s).");
    EXPECT_EQ(settings().value("last_export_dir").toString().toStdString(), dir_.path().string());
}

TEST_F(RawExport, ATakeThatPlayedNoReferenceGetsAZeroColumn) {
    ASSERT_TRUE(slot_->set_selected_hardware("Tembrel QM410 AEC"));
    record_take(10);
    const std::string out = dir_.file("plain.wav");
    save_as(out);
    LiveRecordingInternals::on_recorder_export_clicked(live(), SLOT);
    const ReadBack back = read_back(out);
    ASSERT_EQ(back.channels, 3);
    for (std::size_t f = 0; f < back.data.size() / 3; ++f) ASSERT_EQ(back.data[f * 3 + 2], 0.0f) << f;
}

TEST_F(RawExport, TextsAndFailures) {
    // A take has no folder: with nothing remembered and no Documents folder, the chooser proposes the home folder.
    const fs::path home = QDir::homePath().toStdString();
    fs::remove_all(home / "Documents");
    LiveRecordingInternals::on_recorder_export_clicked(live(), SLOT);
    EXPECT_EQ(last_status(), "Nothing to export \u2014 record first.");

    // A 30 s take of 7 columns on no kit.
    ASSERT_TRUE(slot_->set_selected_hardware("External"));
    record_take(2);
    LoadedFile& lf = *slot_record();
    lf.audio = std::make_shared<AudioBuffer>(1440000, 7);
    lf.n_channels = 7;
    const std::string out = dir_.file("x.wav");
    save_as(out);
    LiveRecordingInternals::on_recorder_export_clicked(live(), SLOT);
    EXPECT_EQ(last_status(), "Exported x.wav (7 ch, 30.00s).");
    const std::string remembered = dir_.path().string();
    EXPECT_EQ(settings().value("last_export_dir").toString().toStdString(), remembered);
    EXPECT_EQ(proposed_, (home / (lf.basename + ".wav")).string());  // nothing remembered yet when it was proposed

    // A path under a plain file: the message, the folder kept.
    std::ofstream(dir_.file("plain")) << "x";
    save_as(dir_.file("plain") + "/y.wav");
    LiveRecordingInternals::on_recorder_export_clicked(live(), SLOT);
    EXPECT_TRUE(last_status().starts_with("Export failed: ")) << last_status();
    EXPECT_EQ(settings().value("last_export_dir").toString().toStdString(), remembered);
    EXPECT_EQ(proposed_, (dir_.path() / (lf.basename + ".wav")).string());

    // A failing write leaves the file that was there.
    lf.sample_rate = 0;  // no container takes a rate of 0
    save_as(out);
    const auto before = fs::file_size(out);
    LiveRecordingInternals::on_recorder_export_clicked(live(), SLOT);
    EXPECT_TRUE(last_status().starts_with("Export failed: ")) << last_status();
    EXPECT_EQ(fs::file_size(out), before);
    lf.sample_rate = 48000;

    // A cancel writes nothing; a deleted folder proposes the home folder, never a bare name (the working folder).
    LiveRecordingInternals::get_save_file_name(live()) = [this](QWidget*, const QString&, const QString& start,
                                                                const QString&) {
        proposed_ = start.toStdString();
        return QString();
    };
    settings().setValue("last_export_dir", QString::fromStdString(dir_.file("gone")));
    LiveRecordingInternals::on_recorder_export_clicked(live(), SLOT);
    EXPECT_EQ(proposed_, (home / (lf.basename + ".wav")).string());
    EXPECT_FALSE(fs::exists(dir_.path() / (lf.basename + ".wav")));
}

// The toolkit's own chooser, as the program runs it, started from the installation (the working folder is the
// program's) by a user without a Documents folder: it lists the home folder, with the take's file name, and once
// a folder was used, that folder.
TEST_F(RawExport, TheChooserShownListsHomeElseTheLastFolderNeverTheWorkingFolder) {
    const fs::path home = QDir::homePath().toStdString();
    fs::remove_all(home / "Documents");
    const std::vector<fs::path> installation = installation_folders();
    ASSERT_FALSE(installation.empty());
    const WorkingFolder working(installation.front());
    record_take(4);
    LiveRecordingInternals::get_save_file_name(live()) = nullptr;  // the program's own chooser
    const std::string name = slot_record()->basename + ".wav";
    const auto shown_by_chooser = [&] {
        FileDialogProbe probe;
        QTest::mouseClick(
            window_->windowHandle(), Qt::LeftButton, Qt::NoModifier,
            slot_->recorder_export_btn->mapTo(window_.get(), slot_->recorder_export_btn->rect().center()));
        EXPECT_TRUE(test::pump_until([&] { return probe.shown().has_value(); }));
        return probe.shown();
    };
    window_->showNormal();
    window_->resize(1400, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    std::optional<ShownChooser> shown = shown_by_chooser();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->folder, canonical_text(home));
    EXPECT_NE(shown->folder, canonical_text(installation.front()));
    EXPECT_EQ(shown->name.toStdString(), name);
    const fs::path used = dir_.path() / "exports";
    fs::create_directories(used);
    settings().setValue("last_export_dir", QString::fromStdString(used.string()));
    shown = shown_by_chooser();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->folder, canonical_text(used));
    EXPECT_EQ(shown->name.toStdString(), name);
}

}  // namespace
}  // namespace kvr::gui
