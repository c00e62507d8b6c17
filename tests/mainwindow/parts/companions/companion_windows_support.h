#pragma once
// Shared by the companion-window tests: an offscreen main window over the shipped kits (kit DoA folders copied
// into a temporary folder the test may edit, the shipped module's Pellavine interfaces replaceable), the fake
// audio backend with a 12-channel Torvu capture device, and fake DoA windows that record every constructor
// argument and every call.
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/fake_audio_backend.h"
#include "audio/monotonic_clock.h"
#include "mainwindow/main_window.h"
#include "mainwindow/parts/companions/companion_windows.h"
#include "mainwindow/parts/companions/companion_windows_internal.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/widgets/file_widget.h"
#include "registry/kit_registry.h"
#include "support/diagnostic_lines.h"
#include "support/pump_events.h"
#include "window_test_support.h"

namespace kvr::gui {

using Json = nlohmann::ordered_json;

// What a fake DoA window saw and did; shared with the test.
struct FakeDoaRecord {
    QPointer<QDialog> dialog;
    std::optional<std::string> kit;
    bool sphere = false;
    int closes = 0;
    std::vector<doa_engine::EngineSpec> specs;
    std::vector<std::pair<double, double>> trims;
    Json settings = Json::object();
    bool settings_fail = false;
    std::vector<std::string>* sequence = nullptr;  // "close DoA" appended when set
    // The camera canvas of a take video.
    bool can_capture = false;
    std::pair<int, int> frame_size{640, 480};
    std::shared_ptr<doa_take::DoaTakeWriter> writer;  // attached by start_capture
    std::optional<doa_engine::EngineSpec> spec;
};

class FakeDoaWindow final : public LiveDoaWindow {
public:
    explicit FakeDoaWindow(std::shared_ptr<FakeDoaRecord> r) : r_(std::move(r)) {}
    QWidget* window() const override { return r_->dialog.data(); }
    std::optional<std::string> kit() const override { return r_->kit; }
    bool is_sphere() const override { return r_->sphere; }
    Json current_doa_settings() const override {
        if (r_->settings_fail) throw std::runtime_error("settings gone");
        return r_->settings;
    }
    void close_programmatically() override {
        ++r_->closes;
        if (r_->sequence) r_->sequence->push_back("close DoA");
        if (r_->dialog) r_->dialog->close();
    }
    bool set_engine_spec(const doa_engine::EngineSpec& spec) override {
        r_->specs.push_back(spec);
        return true;
    }
    void set_angle_trim(double az, double el) override { r_->trims.emplace_back(az, el); }
    bool can_capture() const override { return r_->can_capture; }
    std::pair<int, int> frame_size() const override { return r_->frame_size; }
    void start_capture(std::shared_ptr<doa_take::DoaTakeWriter> w) override { r_->writer = std::move(w); }
    std::shared_ptr<doa_take::DoaTakeWriter> stop_capture() override { return std::exchange(r_->writer, nullptr); }
    std::optional<doa_engine::EngineSpec> tracker_spec() const override { return r_->spec; }

private:
    std::shared_ptr<FakeDoaRecord> r_;
};

struct FakeDoaWindows {
    std::vector<SphereWindowArgs> spheres;
    std::vector<CameraWindowArgs> cameras;
    std::vector<std::shared_ptr<FakeDoaRecord>> made;
    std::vector<std::string> sequence;

    LiveDoaWindowFactory factory() {
        LiveDoaWindowFactory f;
        f.sphere = [this](SphereWindowArgs a) {
            return make(a.parent, std::nullopt, true, [&] { spheres.push_back(a); });
        };
        f.camera = [this](CameraWindowArgs a) { return make(a.parent, a.kit, false, [&] { cameras.push_back(a); }); };
        return f;
    }

private:
    template <class Keep>
    std::unique_ptr<LiveDoaWindow> make(QWidget* parent, std::optional<std::string> kit, bool sphere, Keep keep) {
        keep();
        auto r = std::make_shared<FakeDoaRecord>();
        r->dialog = new QDialog(parent);
        r->dialog->setWindowFlag(Qt::Window, true);
        r->kit = std::move(kit);
        r->sphere = sphere;
        r->sequence = &sequence;
        made.push_back(r);
        return std::make_unique<FakeDoaWindow>(r);
    }
};

inline audio::FakeDevice companion_capture_device(int index, const std::string& name, int channels) {
    audio::FakeDevice d;
    d.info.index = index;
    d.info.name = name;
    d.info.host_api = 0;
    d.info.max_input_channels = channels;
    d.info.default_sample_rate = 48000;
    d.accepted_pairs = std::set<std::pair<double, audio::SampleFormat>>{{48000.0, audio::SampleFormat::Int32}};
    return d;
}

class CompanionWindowTest : public WindowTestBase {
protected:
    using Internals = CompanionWindowsInternals;  // the part's private state

    void TearDown() override {
        window_.reset();
        registry_.reset();
        WindowTestBase::TearDown();
    }

    // The kit DoA folders, copied so that a test can edit them before the registry is made.
    std::filesystem::path doa_dir() {
        const std::filesystem::path dir = dir_ / "doa";
        if (!std::filesystem::exists(dir))
            std::filesystem::copy(std::filesystem::path(KVR_TEST_SOURCE_DIR) / "assets" / "doa", dir,
                                  std::filesystem::copy_options::recursive);
        return dir;
    }
    // Edits the Ostrel kit's doa_mic_array.json (the camera kit of the shipped configuration).
    void edit_ostrel(const std::function<void(Json&)>& edit) {
        const std::filesystem::path file = doa_dir() / "Camera Vantrel (Halvek)" / "doa_mic_array.json";
        Json j;
        {
            std::ifstream in(file);
            j = Json::parse(in);
        }
        edit(j);
        std::ofstream(file) << j.dump(2);
    }

    // `pellavine_inputs`: none keeps the shipped interfaces; 0 drops the Pellavine group's; n puts one fake
    // interface of n inputs in their place.
    void make_registry(std::optional<int> pellavine_inputs = std::nullopt);
    void make_window(MainWindowParts parts = {}, std::optional<int> pellavine_inputs = std::nullopt);

    CompanionWindows& companions() { return window_->companion_windows(); }
    LoadedFiles& files() { return window_->loaded_files(); }
    // The files part's records by registry key and its cards in display order.
    auto& records() { return LoadedFilesInternals::files(files()); }
    auto& cards() { return LoadedFilesInternals::file_widgets(files()); }
    FileWidget* add_slot(const std::string& kit) {
        window_->toolbar().add_recorder_btn->click();
        FileWidget* card = cards().empty() ? nullptr : cards().back();
        if (card) {
            EXPECT_TRUE(card->set_selected_hardware(QString::fromStdString(kit))) << kit;
        }
        return card;
    }
    std::string key(FileWidget* card) { return card->file_path.toStdString(); }

    audio::ManualClock clock_{1000.0};
    std::unique_ptr<audio::FakeAudioBackend> backend_;
    std::unique_ptr<kit_registry::Registry> registry_;
    std::unique_ptr<MainWindow> window_;
    FakeDoaWindows fakes_;
    std::vector<std::string> statuses_;
    // True before make_window: the part's arming polls wait for `polls_` instead of timers.
    bool manual_polls_ = false;
    ManualPolls polls_;
};

}  // namespace kvr::gui
