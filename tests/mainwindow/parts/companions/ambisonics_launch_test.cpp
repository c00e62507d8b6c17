// The main window's side of the Ambisonics window: the track made of a recording's capsule columns, the live
// inputs and outputs offered, the refusal while the audio devices are busy, the button rule, the Pellavine
// interface of the shipped kits and the Space shortcut's restore.
#include <QShortcut>
#include <QStandardItemModel>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/runtime_paths.h"
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_internal.h"
#include "mainwindow/parts/companions/ambisonics_launch.h"
#include "mainwindow/parts/companions/ambisonics_launch_internal.h"
#include "mainwindow/parts/devices/device_selection.h"
#include "mainwindow/parts/devices/device_selection_internal.h"
#include "mainwindow/parts/files/loaded_files.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/parts/live/live_recording.h"
#include "mainwindow/parts/live/live_recording_internal.h"
#include "mainwindow/records/loaded_file.h"
#include "mainwindow/records/transcript_sidecar.h"
#include "mainwindow/widgets/file_widget.h"
#include "shipped_window_fixture.h"
#include "support/pump_events.h"
#include "views/selector/cascading_combo.h"
#include "window_test_support.h"

namespace kvr::gui {
namespace {

namespace amb = kvr::ambisonics;

// An interface that only describes its channel maps.
class MapsOnly final : public plugin::Plugin {
public:
    explicit MapsOnly(plugin::PluginInfo info) : info_(std::move(info)) {}
    const plugin::PluginInfo& info() const override { return info_; }
    std::unique_ptr<plugin::PluginStream> open_stream(int, const std::optional<plugin_params::ParamConfig>&,
                                                      std::optional<int>) const override {
        return nullptr;
    }
    void close() override {}
    std::string to_string() const override { return "<maps only>"; }

private:
    plugin::PluginInfo info_;
};

std::shared_ptr<MapsOnly> pellavine_like(std::vector<int> wav, std::vector<int> torvu) {
    plugin::PluginInfo info;
    info.wav_channels = std::move(wav);
    info.torvu_channels = std::move(torvu);
    return std::make_shared<MapsOnly>(info);
}

// A record of `frames` x `channels` whose sample (f, c) is f * 10 + c.
std::shared_ptr<LoadedFile> record(const std::string& path, std::int64_t frames, int channels) {
    auto buffer = std::make_shared<AudioBuffer>(frames, channels);
    for (std::int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) buffer->data()[f * channels + c] = static_cast<float>(f * 10 + c);
    auto lf = LoadedFile::make(path, "take", 48000, channels, buffer);
    lf->loaded_samples.store(frames);
    return lf;
}

TEST(AmbisonicsTrack, CapsuleColumnsSectionsAndSourcesOfALoadedRecording) {
    test::TempDir dir;
    const std::string path = dir.file("take.wav");
    std::ofstream(dir.file("take_transcript.txt")) << "0.5\t1.0\ttalker: hello\n0\t2\tfront_left\n";
    auto lf = record(path, 3, 5);
    lf->sections = std::vector<LabelSection>{{"Quiet", 0, 2}, {"Loud", 2, 3}};
    const auto iface = pellavine_like({4, 2, 0, 1}, {0, 1, 2, 3});
    const std::optional<amb::AmbisonicsTrack> track = _ambisonics_track(*lf, *iface, false);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->name, "take");
    EXPECT_EQ(track->sample_rate, 48000);
    EXPECT_EQ(track->capsules.columns, 4u);
    EXPECT_EQ(track->capsules.values, (std::vector<float>{4, 2, 0, 1, 14, 12, 10, 11, 24, 22, 20, 21}));
    ASSERT_EQ(track->sections.size(), 2u);
    EXPECT_EQ(track->sections[1].name, "Loud");
    EXPECT_EQ(track->sections[1].start, 2);
    ASSERT_EQ(track->sources.size(), 2u);
    EXPECT_EQ(track->sources[0].name, "talker");
    EXPECT_EQ(track->sources[0].start, 24000);
    EXPECT_EQ(track->sources[1].end, 96000);
}

TEST(AmbisonicsTrack, CasesWithoutATrack) {
    const auto iface = pellavine_like({0, 1, 2, 3}, {0, 1, 2, 4});
    const auto short_map = pellavine_like({0, 1, 2}, {0, 1, 2});
    const struct {
        const char* name;
        std::shared_ptr<LoadedFile> lf;
        std::shared_ptr<MapsOnly> iface;
        bool recorder;
        bool track;
    } cases[] = {
        {"no frames", record("/d/a.wav", 0, 4), iface, false, false},
        {"fewer channels than the largest column", record("/d/b.wav", 2, 3), iface, false, false},
        {"exactly enough channels", record("/d/c.wav", 2, 4), iface, false, true},
        {"a map of three entries", record("/d/d.wav", 2, 4), short_map, false, false},
        {"a finished Torvu take", record("<live>/1", 2, 5), iface, true, true},
        {"a Torvu take reads the Torvu map", record("<live>/2", 2, 4), iface, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(_ambisonics_track(*c.lf, *c.iface, c.recorder).has_value(), c.track);
    }
    auto capturing = record("<live>/3", 2, 5);
    capturing->live.store(true);
    EXPECT_FALSE(_ambisonics_track(*capturing, *iface, true)) << "a take still being captured";
    auto generic = record("<live>/4", 2, 5);
    generic->capture_is_torvu = false;
    EXPECT_FALSE(_ambisonics_track(*generic, *iface, true)) << "a take from a generic device";
    const auto live = _ambisonics_track(*record("<live>/5", 2, 5), *iface, true);
    ASSERT_TRUE(live);
    EXPECT_TRUE(live->sources.empty());
    EXPECT_EQ(live->capsules.values, (std::vector<float>{0, 1, 2, 4, 10, 11, 12, 14}));
}

class AmbisonicsLaunchWindow : public ShippedWindowTest {
protected:
    void SetUp() override {
        WindowTestBase::SetUp();
        MainWindowContext c = shipped_context();
        window_ = std::make_unique<MainWindow>(std::move(c), MainWindowParts{});
    }
    void add_input_row(const QString& text, QVariant data, bool enabled = true) {
        views::CascadingComboBox* picker = window_->toolbar().input_device_combo;
        picker->addItem(text, data);
        if (!enabled) qobject_cast<QStandardItemModel*>(picker->model())->item(picker->count() - 1)->setEnabled(false);
    }
    static QVariant row(int device, int channels, bool torvu, int rate) {
        return QVariantList{device, channels, torvu, rate};
    }
};

TEST_F(AmbisonicsLaunchWindow, InputsTable) {
    const auto iface = pellavine_like({0, 1, 2, 3}, {4, 5, 6, 7});
    const QSignalBlocker block(window_->toolbar().input_device_combo);
    window_->toolbar().input_device_combo->clear();
    add_input_row("Torvu A (48000 Hz)", row(3, 8, true, 48000));
    add_input_row("Torvu A (44100 Hz)", row(3, 8, true, 44100));
    add_input_row("Generic (48000 Hz)", row(4, 8, false, 48000));
    add_input_row("Torvu B (disabled)", row(5, 8, true, 48000), false);
    add_input_row("No data", QVariant());
    add_input_row("Torvu C (8 channels would be needed)", row(6, 7, true, 48000));
    add_input_row("Torvu D (48000 Hz)", row(8, 8, true, 48000));
    window_->toolbar().input_device_combo->setCurrentIndex(6);
    DeviceSelectionInternals::input_device_idx(window_->device_selection()) =
        11;  // the window fell back to another capture device
    const auto [inputs, index] = _ambisonics_inputs(window_->part_links(), *iface);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].label, "Torvu A (48000 Hz)");
    EXPECT_EQ(inputs[0].device, 3);
    EXPECT_EQ(inputs[0].n_channels, 8);
    EXPECT_EQ(inputs[0].capsule_columns, (std::array<int, 4>{4, 5, 6, 7}));
    EXPECT_EQ(inputs[1].label, "Torvu D (48000 Hz)");
    EXPECT_EQ(inputs[1].device, 11) << "the current row carries the selected capture device";
    EXPECT_EQ(index, 1);

    window_->toolbar().input_device_combo->setCurrentIndex(1);
    EXPECT_EQ(_ambisonics_inputs(window_->part_links(), *iface).second, 0) << "the current row is not offered";
    EXPECT_EQ(_ambisonics_inputs(window_->part_links(), *iface).first[1].device, 8);
    EXPECT_TRUE(_ambisonics_inputs(window_->part_links(), *pellavine_like({0, 1, 2, 3}, {4, 5, 6})).first.empty());
}

TEST_F(AmbisonicsLaunchWindow, OutputsRefusalsShortcutAndThePellavineInterface) {
    QComboBox* out = window_->toolbar().device_combo;
    {
        const QSignalBlocker block(out);
        out->clear();
        out->addItem("System default", QVariant());
        out->addItem("Headphones", 2);
        out->setCurrentIndex(-1);
    }
    auto [outputs, current] = _ambisonics_outputs(window_->part_links());
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_FALSE(outputs[0].device);
    EXPECT_EQ(outputs[1].device, 2);
    EXPECT_EQ(current, 0) << "no current row";

    EXPECT_FALSE(_ambisonics_busy_refusal(window_->part_links()));
    LiveRecordingInternals::recording_path(window_->live_recording()) = "<live>/1";
    ASSERT_TRUE(_ambisonics_busy_refusal(window_->part_links()));
    EXPECT_EQ(*_ambisonics_busy_refusal(window_->part_links()),
              QStringLiteral("Stop playback first \u2014 the Ambisonics window uses the audio devices itself."));
    LiveRecordingInternals::recording_path(window_->live_recording()).reset();

    const std::shared_ptr<plugin::Plugin> iface = _pellavine_iface(window_->part_links());
    ASSERT_TRUE(iface);
    EXPECT_GE(iface->info().torvu_channels.size(), 4u);
    EXPECT_GE(iface->info().wav_channels.size(), 4u);

    QPointer<QShortcut> shortcut = window_->status_bar_items().space_shortcut;
    ASSERT_TRUE(shortcut);
    shortcut->setEnabled(false);
    _restore_space_shortcut(shortcut);
    EXPECT_TRUE(shortcut->isEnabled());
    window_.reset();
    _restore_space_shortcut(shortcut);  // gone: nothing happens
    EXPECT_TRUE(shortcut.isNull());
}

TEST_F(AmbisonicsLaunchWindow, ButtonRuleFollowsTheSelectedKit) {
    const std::string path = dir_.file("sphere.flac");
    std::filesystem::copy_file(std::filesystem::path(KVR_TEST_SOURCE_DIR) / "assets/demo/pellavine_xyz_omni.flac",
                               path);
    window_->open_dropped({QString::fromStdString(path)});
    ASSERT_TRUE(test::pump_until([&] {
        const auto& files = LoadedFilesInternals::files(window_->loaded_files());
        return files.contains(path) && !files.at(path)->loading;
    }));
    FileWidget* card = LoadedFilesInternals::file_widget_for(window_->loaded_files(), path);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->set_selected_hardware(QString::fromLatin1(PELLAVINE_KIT_LABEL.data())));
    MainWindowInternals::set_dev_channel(*window_, true);
    EXPECT_TRUE(_ambisonics_button_rule(window_->part_links(), card));
    MainWindowInternals::set_dev_channel(*window_, false);
    EXPECT_EQ(_ambisonics_button_rule(window_->part_links(), card), !runtime_paths::is_frozen())
        << "a packaged build on the stable channel hides the button";
    MainWindowInternals::set_dev_channel(*window_, true);
    ASSERT_TRUE(card->set_selected_hardware(QStringLiteral("External")));
    EXPECT_FALSE(_ambisonics_button_rule(window_->part_links(), card));
    EXPECT_FALSE(_ambisonics_button_rule(window_->part_links(), nullptr));
}

}  // namespace
}  // namespace kvr::gui
