// A track's settings, export and metrics in an offscreen main window over the shipped kits: the Settings
// dialog (scripted) stores new values before the track renders again and leaves a rate-only save unstored,
// the fixed beams' steering angle starts rounded, a gain change renders an uncached track only, a platform
// change stores the platform and refreshes every track in order, the settings line and the Polar Pattern
// button follow the track, and an export while the track renders opens no dialog. An export equals the console
// program's file, for a labelled recording's section too; a failed export keeps the file it would replace and
// the remembered export folder.
#include <QComboBox>
#include <QSettings>
#include <QProcess>
#include <QStatusBar>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "common/sound_files/sound_file_open.h"
#include "render/idle_render_job.h"
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_internal.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/parts/tracks/tracks.h"
#include "mainwindow/parts/tracks/tracks_internal.h"
#include "mainwindow/records/loaded_file.h"
#include "mainwindow/render/display_scale.h"
#include "mainwindow/rules/benchmark_data.h"
#include "mainwindow/widgets/file_widget.h"
#include "registry/kit_registry.h"
#include "shipped_window_fixture.h"
#include "support/pump_events.h"
#include "support/wav_files.h"
#include "views/panes/track_pane.h"
#include "window_test_support.h"

namespace kvr::gui {
namespace {

namespace fs = std::filesystem;
using plugin_params::ParamConfig;

constexpr char kPellavine[] = "Pellavine";

// Records every render request (with the values stored for the track at that moment) and every metrics
// refresh (with the stored platform at that moment).
class SpyTracks : public Tracks {
public:
    using Tracks::Tracks;
    void refresh_proc(int proc_id) override {
        const int id = proc_id;
        const auto [pane, card] = find_proc(id);
        std::shared_ptr<const ParamConfig> stored;
        if (pane && card)
            stored = TracksInternals::plugin_pane_cfg(*this)->lookup(
                {id, pane_hw_id(pane, card).value_or(""), pane->selected_source().toStdString()});
        renders.push_back({id, stored ? *stored : ParamConfig{}});
        Tracks::refresh_proc(proc_id);
    }
    void refresh_metrics(views::TrackPane* pp) override {
        refreshed.push_back(pp->proc_id);
        refreshed_chipset.push_back(
            TracksInternals::context(*this).settings->value("chipset").toString().toStdString());
        Tracks::refresh_metrics(pp);
    }
    struct Render {
        int proc_id;
        ParamConfig stored;
    };
    std::vector<Render> renders;
    std::vector<int> refreshed;
    std::vector<std::string> refreshed_chipset;
};

class TwoPlatforms : public BenchmarkData {
public:
    using BenchmarkData::BenchmarkData;
    std::vector<std::string> chipsets() override { return {"p1", "p2"}; }
    std::string chipset_label(const std::string& id) override { return "Platform " + id; }
};

class TrackSettingsWindow : public ShippedWindowTest {
protected:
    void open_window(bool frozen = false) {
        MainWindowContext c = shipped_context();
        c.is_frozen = [frozen] { return frozen; };
        MainWindowParts parts;
        parts.tracks = [this](MainWindowContext& context) {
            auto tracks = std::make_unique<SpyTracks>(context);
            spy_ = tracks.get();
            return tracks;
        };
        parts.benchmark_data = [](MainWindowContext& context) { return std::make_unique<TwoPlatforms>(context); };
        window_ = std::make_unique<MainWindow>(std::move(c), std::move(parts));
        QObject::connect(window_->statusBar(), &QStatusBar::messageChanged, window_.get(), [this](const QString& text) {
            if (!text.isEmpty()) status_.push_back(text.toStdString());
        });
        TracksInternals::config_dialog_runner(*spy_) = [this](const ConfigDialogRequest& request, QWidget*) {
            requests_.push_back(request);
            return answer_;
        };
        TracksInternals::save_file_dialog(*spy_) = [this](QWidget*, const QString&, const QString& start,
                                                          const QString&) {
            dialog_starts_.push_back(start.toStdString());
            return QString::fromStdString(export_to_);
        };
    }
    // A new 4-channel 48 kHz recording opened as a user drops it, its card on the Pellavine kit.
    FileWidget* open_pellavine(const std::string& name) {
        const std::string path = dir_.file(name);
        test::write_wav(path, 4, 48000, 4800);
        return open_on_pellavine(path);
    }
    FileWidget* open_on_pellavine(const std::string& path) { return open_on_kit(path, kPellavine); }
    FileWidget* open_on_kit(const std::string& path, const QString& kit) {
        window_->open_dropped({QString::fromStdString(path)});
        EXPECT_TRUE(test::pump_until([&] {
            for (const auto& [key, lf] : LoadedFilesInternals::files(window_->loaded_files()))
                if (lf->loading) return false;
            return true;
        }));
        FileWidget* card = LoadedFilesInternals::file_widget_for(window_->loaded_files(), path);
        if (!card) return nullptr;
        card->set_selected_hardware(kit);
        for (views::TrackPane* pane : card->processor_panes()) spy_->rebuild_source_list_for_proc(pane->proc_id);
        return card;
    }
    // The card's first track on "Linear Fixed".
    views::TrackPane* linear_fixed_track(FileWidget* card) {
        views::TrackPane* pane = card->processor_panes().front();
        EXPECT_TRUE(pane->set_selected_source(QStringLiteral("Linear Fixed")));
        EXPECT_EQ(pane->selected_source(), "Linear Fixed");
        spy_->renders.clear();
        spy_->refreshed.clear();
        status_.clear();
        return pane;
    }
    // The track's render finished: no job runs and its output is in the render cache.
    bool rendered(views::TrackPane* pane) {
        return TracksInternals::in_flight(*spy_).keys().empty() && spy_->pane_audio_for(pane->proc_id).buf != nullptr;
    }
    // The "Updated … configuration" messages shown so far.
    std::vector<std::string> updated_messages() const {
        std::vector<std::string> out;
        for (const std::string& text : status_)
            if (text.rfind("Updated ", 0) == 0) out.push_back(text);
        return out;
    }
    ParamConfig stored(views::TrackPane* pane) const {
        const auto entry = TracksInternals::plugin_pane_cfg(*spy_)->lookup({pane->proc_id, kPellavine, "Linear Fixed"});
        return entry ? *entry : ParamConfig{};
    }
    // Saves the dialog with `azimuth` (and `rate`, 0: the dialog's row left alone).
    void save_settings(views::TrackPane* pane, double azimuth, int rate = 0) {
        answer_ = ConfigDialogOutcome{true, {{"Azimuth", azimuth}}, rate ? rate : pane->selected_sample_rate()};
        window_->statusBar()->clearMessage();  // a repeated message is seen again
        pane->config_btn->click();
    }

    // A new recording's first track on "Linear Fixed", rendered (pane_).
    void open_rendered_take() {
        open_window();
        FileWidget* card = open_pellavine("take1.wav");
        ASSERT_NE(card, nullptr);
        pane_ = linear_fixed_track(card);
        ASSERT_TRUE(test::pump_until([&] { return rendered(pane_); }));
    }
    // Exports pane_ to `to` ("": the dialog is cancelled); status_ then holds this export's messages only.
    void export_once(const std::string& to) {
        export_to_ = to;
        status_.clear();
        window_->statusBar()->clearMessage();  // a repeated message is seen again
        Q_EMIT pane_->export_requested(pane_->proc_id);
    }
    bool export_failed() const {
        const std::string prefix = "Export failed: ";
        return status_.size() == 1 && status_[0].rfind(prefix, 0) == 0 && status_[0].size() > prefix.size();
    }
    std::string last_export_dir() { return settings().value("last_export_dir").toString().toStdString(); }

    views::TrackPane* pane_ = nullptr;
    SpyTracks* spy_ = nullptr;
    ConfigDialogOutcome answer_;
    std::vector<ConfigDialogRequest> requests_;
    std::vector<std::string> status_;
    std::vector<std::string> dialog_starts_;
    std::string export_to_;  // the save dialog's answer ("" cancels)
};

TEST_F(TrackSettingsWindow, NewValuesAreStoredBeforeTheRenderAndARenderOfEarlierValuesShowsFromTheCache) {
    open_window();
    FileWidget* card = open_pellavine("take1.wav");
    ASSERT_NE(card, nullptr);
    views::TrackPane* pane = linear_fixed_track(card);
    ASSERT_TRUE(pane->config_btn->isEnabled());

    save_settings(pane, 30.0);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].mode_name, "Linear Fixed");
    EXPECT_FALSE(requests_[0].show_version);
    EXPECT_TRUE(requests_[0].plugin);
    EXPECT_TRUE(requests_[0].omit_params.empty());
    ASSERT_EQ(spy_->renders.size(), 1u);
    EXPECT_EQ(spy_->renders[0].stored.at("Azimuth"), plugin_params::ParamValue(30.0));
    EXPECT_EQ(updated_messages(), std::vector<std::string>{"Updated Linear Fixed configuration for this track."});
    EXPECT_EQ(spy_->refreshed, std::vector<int>{pane->proc_id});

    // The render of A lands in the cache.
    ASSERT_TRUE(test::pump_until([&] { return rendered(pane); }));
    const PaneAudio a = spy_->pane_audio_for(pane->proc_id);
    ASSERT_TRUE(a.key.has_value());

    // B: stored before its render starts, under a new key.
    save_settings(pane, 90.0);
    EXPECT_EQ(requests_.back().config.at("Azimuth"), plugin_params::ParamValue(30.0));
    EXPECT_EQ(spy_->renders.back().stored.at("Azimuth"), plugin_params::ParamValue(90.0));
    EXPECT_EQ(stored(pane).at("Azimuth"), plugin_params::ParamValue(90.0));
    EXPECT_NE(spy_->pane_audio_for(pane->proc_id).key, a.key);
    ASSERT_TRUE(test::pump_until([&] { return rendered(pane); }));

    // A again: the cached render of A is the track's output again, without a new job.
    save_settings(pane, 30.0);
    EXPECT_TRUE(TracksInternals::in_flight(*spy_).keys().empty());
    const PaneAudio again = spy_->pane_audio_for(pane->proc_id);
    EXPECT_EQ(again.key, a.key);
    EXPECT_EQ(again.buf, a.buf);
    EXPECT_EQ(spy_->renders.size(), 3u);
    EXPECT_EQ(updated_messages().size(), 3u);

    // Saving the values it already has: nothing stored, rendered or shown.
    save_settings(pane, 30.0);
    EXPECT_EQ(spy_->renders.size(), 3u);
    EXPECT_EQ(updated_messages().size(), 3u);
    // Cancel: the same.
    answer_ = ConfigDialogOutcome{false, {{"Azimuth", 5.0}}, 16000};
    pane->config_btn->click();
    EXPECT_EQ(spy_->renders.size(), 3u);
    EXPECT_EQ(stored(pane).at("Azimuth"), plugin_params::ParamValue(30.0));
}

TEST_F(TrackSettingsWindow, ARateOnlySaveWritesNoEntryAndRendersThroughTheRateChange) {
    open_window();
    FileWidget* card = open_pellavine("take1.wav");
    ASSERT_NE(card, nullptr);
    views::TrackPane* pane = linear_fixed_track(card);
    ASSERT_NE(pane->sr_combo->findData(16000), -1);
    ASSERT_NE(pane->selected_sample_rate(), 16000);

    const PaneCfgKey key{pane->proc_id, kPellavine, "Linear Fixed"};
    const auto seeded = TracksInternals::plugin_pane_cfg(*spy_)->lookup(key);  // the Mode list seeds the defaults
    answer_ = ConfigDialogOutcome{true, {}, 16000};
    pane->config_btn->click();
    EXPECT_EQ(TracksInternals::plugin_pane_cfg(*spy_)->lookup(key), seeded);  // the same entry, not a new one
    EXPECT_EQ(pane->selected_sample_rate(), 16000);
    EXPECT_EQ(spy_->renders.size(), 1u);                          // from the rate change
    EXPECT_EQ(spy_->refreshed, std::vector<int>{pane->proc_id});  // from the rate change
    EXPECT_TRUE(status_.empty());
    const PaneAudio audio = spy_->pane_audio_for(pane->proc_id);
    ASSERT_TRUE(audio.key.has_value());
    EXPECT_EQ(audio.key->sample_rate, 16000);
}

TEST_F(TrackSettingsWindow, TheSteeringAngleStartsAtTheStoredAzimuthRoundedHalfToEven) {
    open_window();
    FileWidget* card = open_pellavine("take1.wav");
    ASSERT_NE(card, nullptr);
    views::TrackPane* pane = linear_fixed_track(card);
    answer_ = ConfigDialogOutcome{};  // cancelled: only the request is looked at
    for (const auto& [azimuth, start] : std::vector<std::pair<double, int>>{{44.5, 44}, {45.5, 46}}) {
        TracksInternals::plugin_pane_cfg(*spy_)->replace({pane->proc_id, kPellavine, "Linear Fixed"},
                                                         {{"Azimuth", azimuth}});
        pane->config_btn->click();
        ASSERT_TRUE(requests_.back().angle_params.has_value());
        EXPECT_EQ(requests_.back().angle_params->front().cur, start) << azimuth;
        EXPECT_EQ(requests_.back().config.at("Azimuth"), plugin_params::ParamValue(azimuth));
    }
    // An empty stored entry starts the dialog at the interface's defaults.
    TracksInternals::plugin_pane_cfg(*spy_)->replace({pane->proc_id, kPellavine, "Linear Fixed"}, {});
    pane->config_btn->click();
    EXPECT_EQ(requests_.back().config, requests_.back().plugin->info().param_defaults);
}

TEST_F(TrackSettingsWindow, AGainChangeRendersAnUncachedTrackAndRescalesACachedOne) {
    open_window();
    FileWidget* card = open_pellavine("take1.wav");
    ASSERT_NE(card, nullptr);
    views::TrackPane* pane = linear_fixed_track(card);
    pane->gain_spin->setValue(6);
    EXPECT_EQ(spy_->renders.size(), 1u);

    const PaneAudio audio = spy_->pane_audio_for(pane->proc_id);
    ASSERT_TRUE(audio.key.has_value());
    TracksInternals::proc_cache_put(*spy_, *audio.key,
                                    std::make_shared<dsp::AudioBlock>(dsp::AudioBlock{{0.5f, 0.25f}, 1, true}), 2.0);
    pane->gain_spin->setValue(3);
    EXPECT_EQ(spy_->renders.size(), 1u);
}

TEST_F(TrackSettingsWindow, APlatformChangeStoresItThenRefreshesEveryTrackInCardAndPaneOrder) {
    open_window();
    FileWidget* first = open_pellavine("a.wav");
    FileWidget* second = open_pellavine("b.wav");
    ASSERT_TRUE(first && second);
    spy_->add_processor_pane(first);
    spy_->add_processor_pane(second);
    std::vector<int> order;
    for (FileWidget* card : {first, second})
        for (views::TrackPane* pane : card->processor_panes()) order.push_back(pane->proc_id);
    ASSERT_EQ(order.size(), 4u);
    spy_->refreshed.clear();
    spy_->refreshed_chipset.clear();

    ASSERT_NE(window_->toolbar().chipset_combo, nullptr);
    window_->toolbar().chipset_combo->setCurrentIndex(1);
    EXPECT_EQ(settings().value("chipset").toString(), "p2");
    EXPECT_EQ(spy_->refreshed, order);
    EXPECT_EQ(spy_->refreshed_chipset, std::vector<std::string>(4, "p2"));
}

TEST_F(TrackSettingsWindow, TheTrackShowsItsSettingsLine) {
    open_window();
    FileWidget* card = open_pellavine("take1.wav");
    ASSERT_NE(card, nullptr);
    views::TrackPane* pane = linear_fixed_track(card);
    save_settings(pane, 30.0);
    const std::string summary = spy_->settings_summary(pane);
    EXPECT_TRUE(summary.starts_with("Sample Rate: " + std::to_string(pane->selected_sample_rate()))) << summary;
    auto* label = pane->findChild<views::ElidedLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->toolTip().contains(QString::fromStdString(summary))) << label->toolTip().toStdString();
}

TEST_F(TrackSettingsWindow, AFrozenStableBuildHidesThePolarPatternButton) {
    const auto index = nlohmann::ordered_json::parse(R"json({"schema": 1, "kits": [{"vantrel":
        "XYZ + Omni Vantrel (Pellavine)", "measurement_id": 7, "modes": [{"mode": "Linear Fixed"}]}]})json");
    for (const bool frozen : {true, false}) {
        open_window(frozen);
        TracksInternals::polar_index(*spy_) = index;
        FileWidget* card = open_pellavine("take1.wav");
        ASSERT_NE(card, nullptr);
        views::TrackPane* pane = linear_fixed_track(card);
        spy_->refresh_metrics(pane);
        EXPECT_EQ(TracksInternals::polar_button_applies(*spy_), !frozen);
        EXPECT_EQ(pane->polar_btn->isVisibleTo(pane), !frozen) << frozen;
        window_.reset();
    }
}

TEST_F(TrackSettingsWindow, ExportingWhileTheTrackRendersShowsTheMessageAndOpensNoDialog) {
    open_window();
    FileWidget* card = open_pellavine("take1.wav");
    ASSERT_NE(card, nullptr);
    views::TrackPane* pane = linear_fixed_track(card);
    const PaneAudio audio = spy_->pane_audio_for(pane->proc_id);
    ASSERT_TRUE(audio.key.has_value());
    TracksInternals::proc_cache_put(*spy_, *audio.key,
                                    std::make_shared<dsp::AudioBlock>(dsp::AudioBlock{{0.5f}, 1, true}), 2.0);
    test_jobs::start_idle_job(TracksInternals::in_flight(*spy_), *audio.key);
    Q_EMIT pane->export_requested(pane->proc_id);
    EXPECT_TRUE(dialog_starts_.empty());
    EXPECT_EQ(status_, std::vector<std::string>{"Nothing to export — render hasn't completed."});

    // Rendered: the dialog starts at the recording's folder and the mode's name.
    TracksInternals::in_flight(*spy_).cancel(*audio.key);
    Q_EMIT pane->export_requested(pane->proc_id);
    EXPECT_EQ(dialog_starts_, std::vector<std::string>{dir_.file("take1_Linear_Fixed.wav")});
}

TEST_F(TrackSettingsWindow, ADoaCameraKitsDialogLeavesOutVadAndSavingKeepsIt) {
    open_window();
    const std::string path = dir_.file("camera.wav");
    test::write_wav(path, 4, 48000, 4800);
    FileWidget* card = open_on_kit(path, QStringLiteral("Drasken"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(shipped_->doa_camera_config(std::string_view("Drasken")).has_value());
    views::TrackPane* pane = card->processor_panes().front();
    const std::string mode = "Manual Beam";
    ASSERT_TRUE(pane->set_selected_source(QString::fromStdString(mode)));
    answer_ = ConfigDialogOutcome{};
    pane->config_btn->click();
    ASSERT_FALSE(requests_.empty());
    EXPECT_EQ(requests_.back().omit_params, std::set<std::string>{"VAD"});

    const PaneCfgKey key{pane->proc_id, "Drasken", mode};
    ParamConfig values = requests_.back().config;
    values["VAD"] = std::int64_t{0};
    TracksInternals::plugin_pane_cfg(*spy_)->replace(key, values);
    plugin_params::OrderedParamConfig answer;  // every parameter the dialog shows, one of them changed
    for (const auto& [name, value] : values)
        if (name != "VAD") answer.emplace_back(name, value);
    ASSERT_FALSE(answer.empty());
    answer.front().second = plugin_params::ParamValue(33.0);
    answer_ = ConfigDialogOutcome{true, answer, pane->selected_sample_rate()};
    pane->config_btn->click();
    const auto saved = TracksInternals::plugin_pane_cfg(*spy_)->lookup(key);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->at("VAD"), plugin_params::ParamValue(std::int64_t{0}));
    EXPECT_EQ(saved->at(answer.front().first), answer.front().second);
}

std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(TrackSettingsWindow, AnExportedRenderEqualsTheConsoleProgramsOutputByteForByteWhateverTheGain) {
    struct Case {
        std::string mode;
        std::optional<double> azimuth;  // saved in the settings dialog; passed as --param Azimuth=...
        std::string suggested;
    };
    const std::vector<Case> cases = {
        {"Linear Fixed", std::nullopt, "pellavine_xyz_omni_Linear_Fixed.wav"},
        {"Stereo", std::nullopt, "pellavine_xyz_omni_Stereo.wav"},  // two outputs
        {"Linear Fixed", 90.0, "pellavine_xyz_omni_Linear_Fixed.wav"},
    };
    const std::string demo = (fs::path(KVR_TEST_SOURCE_DIR) / "assets" / "demo" / "pellavine_xyz_omni.flac").string();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.mode + (c.azimuth ? " with an azimuth" : ""));
        open_window();
        dialog_starts_.clear();
        FileWidget* card = open_on_pellavine(demo);
        ASSERT_NE(card, nullptr);
        views::TrackPane* pane = card->processor_panes().front();
        ASSERT_TRUE(pane->set_selected_source(QString::fromStdString(c.mode)));
        if (c.azimuth) save_settings(pane, *c.azimuth);
        // The window renders the track; the export waits for nothing once the render is in the cache.
        ASSERT_TRUE(test::pump_until([&] { return rendered(pane); }));

        export_to_ = dir_.file("gui" + std::to_string(i) + ".wav");
        Q_EMIT pane->export_requested(pane->proc_id);
        ASSERT_EQ(dialog_starts_.size(), 1u);
        EXPECT_EQ(fs::path(dialog_starts_[0]).filename(), c.suggested);
        ASSERT_TRUE(fs::exists(export_to_)) << (status_.empty() ? "" : status_.back());

        const std::string cli_out = dir_.file("cli" + std::to_string(i) + ".wav");
        QStringList args{"--input",   QString::fromStdString(demo),     "--output", QString::fromStdString(cli_out),
                         "--vantrel", "XYZ + Omni Vantrel (Pellavine)", "--mode",   QString::fromStdString(c.mode)};
        if (c.azimuth) args << "--param" << QStringLiteral("Azimuth=%1").arg(*c.azimuth);
        ASSERT_EQ(QProcess::execute(QStringLiteral(KVR_CLI_EXE), args), 0);
        const std::string cli_bytes = bytes_of(cli_out);
        ASSERT_GT(cli_bytes.size(), 1000u);
        EXPECT_TRUE(bytes_of(export_to_) == cli_bytes);

        // A display gain and normalization change what the track shows, never the file.
        MainWindowInternals::set_auto_normalize(*window_, true);
        spy_->renders.clear();
        pane->gain_spin->setValue(6);
        EXPECT_EQ(spy_->renders.size(), 0u);
        export_to_ = dir_.file("gui_gain" + std::to_string(i) + ".wav");
        Q_EMIT pane->export_requested(pane->proc_id);
        EXPECT_TRUE(bytes_of(export_to_) == cli_bytes);
        window_.reset();
    }
    // The azimuth changes the output: the third case is not the first one's file again.
    EXPECT_FALSE(bytes_of(dir_.file("cli0.wav")) == bytes_of(dir_.file("cli2.wav")));
}

// Interleaved frames [start, end) of a sound file as floats; empty when it cannot be read.
std::vector<float> read_frames(const std::string& path, std::int64_t start, std::int64_t end, SF_INFO& info) {
    info = SF_INFO{};
    SNDFILE* f = kvr::sound_file_open::open(path.c_str(), SFM_READ, info).file;
    if (!f) return {};
    std::vector<float> data(static_cast<std::size_t>(end - start) * static_cast<std::size_t>(info.channels));
    sf_seek(f, start, SEEK_SET);
    const sf_count_t got = sf_readf_float(f, data.data(), end - start);
    sf_close(f);
    data.resize(static_cast<std::size_t>(std::max<sf_count_t>(got, 0)) * static_cast<std::size_t>(info.channels));
    return data;
}

TEST_F(TrackSettingsWindow, ALabelledRecordingsExportedSectionEqualsTheConsoleProgramsOutputForThatSectionAlone) {
    open_window();
    // Noise that never repeats, so every section holds other samples than the rest of the recording.
    const std::string take = dir_.file("take1_dut.wav");
    std::minstd_rand noise(7);
    std::vector<float> samples(48000 * 6 * 4);
    for (float& v : samples) v = static_cast<float>(noise() % 20001) / 40000.0f - 0.25f;
    test::write_audio(take, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4, 48000, samples);
    std::ofstream(dir_.file("take1_labels.txt")) << "0\t1\tAGC/THD (low)\n1\t2\tAGC/THD (high)\n"
                                                    "2\t4\tStandard 3Quest (SNR=26dB)\n4\t6\t3Quest (SNR=38dB)\n";
    FileWidget* card = open_on_pellavine(take);
    ASSERT_NE(card, nullptr);
    const LoadedFile& lf = *LoadedFilesInternals::files(window_->loaded_files()).at(take);
    ASSERT_TRUE(lf.sections);
    ASSERT_EQ(lf.sections->size(), 3u);
    views::TrackPane* pane = linear_fixed_track(card);

    // The user picks a section that is neither the selected one nor at the recording's start.
    const auto others = std::find_if(lf.sections->begin(), lf.sections->end(), [&](const LabelSection& s) {
        return s.start_sample > 0 && &s != &(*lf.sections)[static_cast<std::size_t>(lf.section_idx)];
    });
    ASSERT_NE(others, lf.sections->end());
    const int target = static_cast<int>(others - lf.sections->begin());
    card->section_combo_->setCurrentIndex(target);
    ASSERT_EQ(lf.section_idx, target);
    const auto [start, end] = lf.section_slice();
    ASSERT_GT(start, 0);
    ASSERT_LT(start, end);
    ASSERT_TRUE(test::pump_until([&] { return rendered(pane); }));

    export_to_ = dir_.file("gui_section.wav");
    Q_EMIT pane->export_requested(pane->proc_id);
    ASSERT_EQ(dialog_starts_, std::vector<std::string>{dir_.file("take1_dut_Linear_Fixed.wav")});
    ASSERT_TRUE(fs::exists(export_to_)) << (status_.empty() ? "" : status_.back());

    // The section's frames alone, in the recording's format, through the console program.
    SF_INFO info{};
    const std::vector<float> frames = read_frames(take, start, end, info);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(end - start) * 4u);
    const std::string section_only = dir_.file("section_only.wav");
    test::write_audio(section_only, info.format, info.channels, info.samplerate, frames);
    const std::string cli_out = dir_.file("cli_section.wav");
    ASSERT_EQ(
        QProcess::execute(QStringLiteral(KVR_CLI_EXE),
                          {"--input", QString::fromStdString(section_only), "--output", QString::fromStdString(cli_out),
                           "--vantrel", "XYZ + Omni Vantrel (Pellavine)", "--mode", "Linear Fixed"}),
        0);
    const std::string cli_bytes = bytes_of(cli_out);
    ASSERT_GT(cli_bytes.size(), 1000u);
    EXPECT_TRUE(bytes_of(export_to_) == cli_bytes);
}

TEST_F(TrackSettingsWindow, AFailedExportKeepsTheOldFileAndTheRememberedFolderWhichStartsTheNextDialog) {
    ASSERT_NO_FATAL_FAILURE(open_rendered_take());
    // A successful export remembers its folder.
    const fs::path remembered = dir_ / "exports";
    fs::create_directories(remembered);
    const std::string old_file = (remembered / "take1_Linear_Fixed.wav").string();
    export_once(old_file);
    ASSERT_EQ(status_, std::vector<std::string>{"Exported take1_Linear_Fixed.wav"});
    const std::string old_bytes = bytes_of(old_file);
    ASSERT_GT(old_bytes.size(), 44u);
    ASSERT_EQ(last_export_dir(), remembered.string());

    // A folder nobody can write, not even root: its parent is a regular file.
    const std::string blocker = dir_.file("not_a_folder");
    std::ofstream(blocker) << "x";
    settings().sync();
    const std::vector<std::string> before = dir_.listing();
    export_once((fs::path(blocker) / "take1_Linear_Fixed.wav").string());
    EXPECT_TRUE(export_failed()) << (status_.empty() ? "(no message)" : status_.back());
    EXPECT_EQ(dir_.listing(), before);  // nothing written, no temporary file left
    EXPECT_TRUE(bytes_of(old_file) == old_bytes);
    EXPECT_EQ(last_export_dir(), remembered.string());

    // The next dialog starts beside the recording, a folder of the user's, whether the remembered one exists or not.
    dialog_starts_.clear();
    export_once("");
    fs::remove_all(remembered);
    export_once("");
    EXPECT_EQ(dialog_starts_,
              (std::vector<std::string>{dir_.file("take1_Linear_Fixed.wav"), dir_.file("take1_Linear_Fixed.wav")}));
}

TEST_F(TrackSettingsWindow, AnExportIntoAReadOnlyFolderKeepsTheFileItWouldReplace) {
    const fs::path locked = dir_ / "locked";
    fs::create_directories(locked);
    const std::string kept = (locked / "kept.wav").string();
    std::ofstream(kept, std::ios::binary) << "old contents";
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(locked.c_str(), W_OK) == 0) {
        fs::permissions(locked, fs::perms::owner_all);
        GTEST_SKIP() << "a read-only folder is writable for this user (root)";
    }
    ASSERT_NO_FATAL_FAILURE(open_rendered_take());
    export_once(kept);
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_TRUE(export_failed()) << (status_.empty() ? "(no message)" : status_.back());
    EXPECT_EQ(bytes_of(kept), "old contents");
    EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);  // no temporary file
    EXPECT_TRUE(last_export_dir().empty());
}

}  // namespace
}  // namespace kvr::gui
