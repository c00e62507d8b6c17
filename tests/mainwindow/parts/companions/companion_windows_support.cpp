#include "support/fake_plugin.h"

#include "companion_windows_support.h"

#include "mainwindow/parts/devices/device_selection.h"

namespace kvr::gui {

namespace {
constexpr char PELLAVINE_GROUP[] = "XYZ + Omni Vantrel (Pellavine)";
}

void CompanionWindowTest::make_registry(std::optional<int> pellavine_inputs) {
    namespace fs = std::filesystem;
    kit_registry::RegistrySources sources = kit_registry::default_sources();
    auto shipped = kit_registry::bundled_loader_for(fs::path(KVR_TEST_KIT_MODULE));
    sources.load_bundled_interfaces = [shipped, pellavine_inputs](bool force) {
        std::vector<kit_registry::PluginPtr> out = shipped(force);
        if (!pellavine_inputs) return out;
        std::erase_if(out, [](const kit_registry::PluginPtr& p) { return p->info().category == PELLAVINE_GROUP; });
        if (*pellavine_inputs > 0) {
            plugin::PluginInfo info = pipeline_test::fake_info("pellavine-test", *pellavine_inputs);
            info.category = PELLAVINE_GROUP;
            info.name = "Omni";
            out.push_back(std::make_shared<pipeline_test::FakePlugin>(info));
        }
        return out;
    };
    sources.ziz_bundled_dirs = [] { return std::vector<fs::path>{}; };
    sources.user_ziz_dir = [] { return fs::path(); };
    sources.builtin_doa_dir = [dir = doa_dir()](const std::string& group) { return dir / group; };
    registry_ = std::make_unique<kit_registry::Registry>(std::move(sources));
}

void CompanionWindowTest::make_window(MainWindowParts parts, std::optional<int> pellavine_inputs) {
    make_registry(pellavine_inputs);
    const std::vector<audio::FakeDevice> list = {companion_capture_device(0, "Kelvarinth Raw (hw:1,0)", 12),
                                                 companion_capture_device(1, "USB Mic (hw:2,0)", 2)};
    backend_ =
        std::make_unique<audio::FakeAudioBackend>(list, std::vector<audio::HostApiInfo>{{0, "ALSA", 0, 2}}, clock_);
    MainWindowContext c = base_context();
    c.audio = backend_.get();
    c.registry = registry_.get();
    c.clock = &clock_;
    if (manual_polls_) c.schedule_poll = polls_.scheduler();
    if (!parts.device_selection) {
        parts.device_selection = [this](MainWindowContext& context) {
            DeviceEnvironment env;
            env.os = platform::OsKind::Linux;
            env.alsa_dev_dir = dir_ / "no-snd";
            env.proc_asound_dir = dir_ / "no-proc";
            return std::make_unique<DeviceSelection>(context, env);
        };
    }
    window_ = std::make_unique<MainWindow>(std::move(c), std::move(parts));
    Internals::window_factory(companions()) = fakes_.factory();
    Internals::engine_available(companions()) = [] { return true; };
    QObject::connect(window_->status_bar_items().status, &QStatusBar::messageChanged,
                     [this](const QString& text) { statuses_.push_back(text.toStdString()); });
}

}  // namespace kvr::gui
