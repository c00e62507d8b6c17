// Debug > Reload Plugins in an offscreen main window on the development channel, with the card-kits registry
// bound to a copy of the kit module: the busy refusal, the built-in module and the external plugins read again
// from disk, the failures kept on their previous build, the render cache emptied and every track rendered again.
#include "plugin_window_fixture.h"

#include <algorithm>

#include "audio/audio_player.h"
#include "render/idle_render_job.h"
#include "mainwindow/parts/tracks/tracks_internal.h"
#include "plugins/plugin_api.h"
#include "plugins/plugin_archive.h"
#include "plugins/plugin_error.h"
#include "registry/template_kits.h"
#include "support/calibration_fixture.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {
namespace {

using namespace plugin_test;

const char* const BUSY = "Can't reload plugins while processing is in progress \xE2\x80\x94 try again in a moment.";
const char* const FAILED_HEAD = "Reload Plugins|Some plugins failed to reload (previous build kept loaded):\n\n";

class ReloadWindow : public PluginWindow {
protected:
    void SetUp() override {
        PluginWindow::SetUp();
        setenv("KVR_UPDATE_CHANNEL", "development", 1);
        fs::create_directories(dir_.path() / "bundle");
        fs::copy_file(KVR_TEST_KIT_MODULE, module());
        registry_ = gui_test::make_card_kits_registry([] { return kit_registry::standard_user_ziz_dir(); }, module());
    }
    fs::path module() const { return dir_.path() / "bundle" / "kvblock_vantrel_kits.kvp2"; }
    Tracks& tracks() { return window_->tracks(); }
    bool settle() {
        return test::pump_until([&] { return TracksInternals::in_flight(tracks()).keys().empty(); },
                                std::chrono::seconds(60));
    }
    // A stereo recording whose card runs the family's first enabled kit, rendered.
    FileWidget* open_on(const std::string& name, const std::string& family) {
        FileWidget* card = open_recording(name);
        if (!card) return nullptr;
        const std::vector<QString> rows = enabled_rows_of_family(*card, family);
        if (rows.empty() || !card->set_selected_hardware(rows.front())) return nullptr;
        return settle() ? card : nullptr;
    }
    double rendered_peak() const {
        const auto& entries = TracksInternals::proc_cache(window_->tracks()).entries();
        return entries.empty() ? -1.0 : entries.back().second.peak;
    }
    // The interface behind the first kit of a plugin family, or null.
    PluginLoading::PluginPtr first_kit_of(const std::string& family) const {
        const auto variants = registry_->hardware_variants_of(family);
        return variants.empty() ? nullptr : registry_->plugin_for_kit(variants.front().second);
    }
    // What opening a stream on `iface` throws ("" when it opens).
    static std::string open_failure(const plugin::Plugin& iface) {
        try {
            iface.open_stream();
            return "";
        } catch (const std::exception& e) {
            return e.what();
        }
    }
    std::string reload() {
        warnings_.clear();
        plugins().on_reload_plugins_clicked();
        EXPECT_TRUE(unhandled_.empty()) << unhandled_.front();
        return status();
    }
};

TEST_F(ReloadWindow, WhileATrackRendersOnlyTheBusyMessageShows) {
    const fs::path p = place("good.kvp2", "work/p.kvp2");
    open_window();
    load_plugins({p});
    FileWidget* card = open_on("take.wav", "Window Kit A (1.0)");
    ASSERT_NE(card, nullptr);
    const std::size_t cached = TracksInternals::proc_cache(tracks()).size();
    ASSERT_GT(cached, 0u);
    const auto bundled = registry_->bundled_plugin_interfaces();
    ProcCacheKey key;
    key.source_label = "busy";
    test_jobs::start_idle_job(TracksInternals::in_flight(tracks()), key);
    window_->player().play();
    const bool playing = window_->player().is_playing();
    EXPECT_EQ(reload(), BUSY);
    EXPECT_EQ(window_->player().is_playing(), playing);
    EXPECT_EQ(TracksInternals::proc_cache(tracks()).size(), cached);
    EXPECT_EQ(registry_->bundled_plugin_interfaces(), bundled);
    EXPECT_TRUE(warnings_.empty());
    TracksInternals::in_flight(tracks()).cancel(key);
}

TEST_F(ReloadWindow, WithNoPluginTheBuiltInKitsReloadAndEveryTrackRendersAgain) {
    open_window();
    FileWidget* first = open_recording("first.wav");
    FileWidget* second = open_recording("second.wav");
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(settle());
    const auto before = registry_->bundled_plugin_interfaces();
    window_->player().play();
    log_.clear();
    EXPECT_EQ(reload(), "Reloaded: built-in kits.");
    EXPECT_TRUE(warnings_.empty());
    EXPECT_FALSE(window_->player().is_playing());
    EXPECT_FALSE(TracksInternals::resume_after_render(tracks()));
    const auto after = registry_->bundled_plugin_interfaces();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after.front(), before.front());
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "aec"), 1);
    EXPECT_EQ(std::count_if(log_.begin(), log_.end(), [](const std::string& l) { return l.starts_with("sync "); }), 2);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(window_->player().is_playing()) << "no new render starts playback again";
}

TEST_F(ReloadWindow, ARebuiltPluginOfTheSameVersionRendersWithItsNewCode) {
    const fs::path p = place("good.kvp2", "work/p.kvp2");
    const fs::path other = place("v2.kvp2", "work/other.kvp2");
    open_window();
    load_plugins({p, other});
    ASSERT_EQ(loaded_plugin_paths(), (Table{{"1.0", p}, {"2.0", other}}));
    FileWidget* card = open_on("take.wav", "Window Kit A (1.0)");
    ASSERT_NE(card, nullptr);
    const double full = rendered_peak();
    ASSERT_GT(full, 0.0);
    const auto old_alpha = first_kit_of("Window Kit A (1.0)");
    ASSERT_TRUE(old_alpha);
    // A stream held across the reload (a live monitor's) runs on after its interface is closed.
    std::unique_ptr<plugin::PluginStream> held = old_alpha->open_stream();
    place("half.kvp2", "work/p.kvp2");  // rebuilt at half the level, still "1.0"
    EXPECT_EQ(reload(), "Reloaded: built-in kits, 1.0, 2.0.");
    EXPECT_TRUE(warnings_.empty());
    ASSERT_TRUE(settle());
    EXPECT_NEAR(rendered_peak(), full / 2, full * 1e-3);
    EXPECT_EQ(loaded_plugin_paths(), (Table{{"1.0", p}, {"2.0", other}}));
    // The replaced interface is closed; the fresh one is registered.
    EXPECT_NE(first_kit_of("Window Kit A (1.0)"), old_alpha);
    EXPECT_THROW(old_alpha->open_stream(), plugin::PluginError);
    const std::vector<float> ones(64, 1.0f);
    const std::vector<std::span<const float>> columns{ones, ones};
    const plugin::SampleFrames out = held->chunk(columns);
    ASSERT_EQ(out.frames(), 64u);
    EXPECT_EQ(out.at(63, 0), 1.0f) << "the previous build's code: full level";
    // The entry moves to the end of the table: the next run handles it last.
    place("good.kvp2", "work/other.kvp2");  // now a second "1.0": refused, "2.0" stays
    EXPECT_EQ(reload(), "Reloaded: built-in kits, 1.0.");
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(warnings_[0],
              std::string(FAILED_HEAD) +
                  "\xE2\x80\xA2 The plugin other.kvp2 was refused: a plugin of the same version, or a kit "
                  "of the same name, is already loaded.");
    EXPECT_EQ(plugin_lines().back(),
              "[plugin] reload of other.kvp2 failed: a plugin version '1.0' is already loaded "
              "\xE2\x80\x94 plugin versions must be unique");
    EXPECT_EQ(loaded_plugin_paths(), (Table{{"2.0", other}, {"1.0", p}}));
    const auto families = registry_->hardware_families();
    EXPECT_NE(std::find(families.begin(), families.end(), "Window Kit A (2.0)"), families.end());
    const auto v2 = first_kit_of("Window Kit A (2.0)");
    ASSERT_TRUE(v2);
    EXPECT_NO_THROW(v2->open_stream()) << "the previous build stays usable";
}

TEST_F(ReloadWindow, ADeletedFileIsOneLineAndKeepsItsBuildWhileTheOthersReload) {
    const fs::path gone = place("good.kvp2", "work/gone.kvp2");
    const fs::path other = place("v2.kvp2", "work/other.kvp2");
    open_window();
    load_plugins({gone, other});
    ASSERT_EQ(loaded_plugin_paths().size(), 2u);
    fs::remove(gone);
    EXPECT_EQ(reload(), "Reloaded: built-in kits, 2.0.");
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(warnings_[0], std::string(FAILED_HEAD) + "\xE2\x80\xA2 The plugin gone.kvp2 could not be read.");
    EXPECT_EQ(loaded_plugin_paths(), (Table{{"1.0", gone}, {"2.0", other}}));
    const auto kept = first_kit_of("Window Kit A (1.0)");
    ASSERT_TRUE(kept);
    EXPECT_NO_THROW(kept->open_stream()) << "the previous build stays registered and open";
}

TEST_F(ReloadWindow, AnArchiveIsExtractedAgainAndItsFailureNamesTheArchive) {
    const fs::path zip = place("good.zip", "work/kit.zip");
    open_window();
    load_plugins({zip});
    ASSERT_EQ(loaded_plugin_paths(), (Table{{"1.0", zip}}));
    std::vector<fs::path> extracted;
    plugins().extract_plugin_archive = [&](const fs::path& path, bool force) {
        EXPECT_TRUE(force);
        extracted.push_back(plugin_archive::extract_plugin_archive(path, force));
        return extracted.back();
    };
    EXPECT_EQ(reload(), "Reloaded: built-in kits, 1.0.");
    ASSERT_EQ(extracted.size(), 1u);
    EXPECT_EQ(loaded_plugin_paths(), (Table{{"1.0", zip}}));
    place("two.zip", "work/kit.zip");  // two plugins in one archive: refused by the archive reader
    EXPECT_EQ(reload(), "Reloaded: built-in kits.");
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(warnings_[0],
              std::string(FAILED_HEAD) +
                  "\xE2\x80\xA2 The plugin archive kit.zip is damaged or does not hold exactly one plugin.");
}

TEST_F(ReloadWindow, WithoutTheModuleTheBuiltInKitsKeepTheirBuildAndThePluginsStillReload) {
    const fs::path p = place("good.kvp2", "work/p.kvp2");
    open_window();
    load_plugins({p});
    FileWidget* card = open_on("take.wav", "Window Kit A (1.0)");
    ASSERT_NE(card, nullptr);
    ASSERT_GT(TracksInternals::proc_cache(tracks()).size(), 0u);
    const auto before = registry_->bundled_plugin_interfaces();
    fs::remove(module());
    window_->statusBar()->showMessage(QStringLiteral("before"));
    EXPECT_EQ(reload(), "Reloaded: 1.0.");
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(warnings_[0],
              std::string(FAILED_HEAD) + "\xE2\x80\xA2 The plugin kvblock_vantrel_kits.kvp2 could not be read.");
    EXPECT_EQ(registry_->bundled_plugin_interfaces(), before);
    EXPECT_NO_THROW(before.front()->open_stream()) << "the built-in kits go on working";
    ASSERT_TRUE(settle());
    // Every reload failing: only the box; the status stays, the cache is emptied and the tracks render again.
    fs::remove(p);
    window_->statusBar()->showMessage(QStringLiteral("before"));
    const std::size_t rendered = TracksInternals::proc_cache(tracks()).size();
    ASSERT_GT(rendered, 0u);
    EXPECT_FALSE(reload().starts_with("Reloaded")) << "only the box reports";
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(std::count(warnings_[0].begin(), warnings_[0].end(), '\n'), 3);
    EXPECT_TRUE(TracksInternals::proc_cache(tracks()).size() == 0u ||
                !TracksInternals::in_flight(tracks()).keys().empty());
    ASSERT_TRUE(settle());
    EXPECT_EQ(TracksInternals::proc_cache(tracks()).size(), rendered);
}

TEST_F(ReloadWindow, TheGeneralizedBeamformerIsMadeAgainFromTheFreshModule) {
    fs::create_directories(kit_registry::standard_user_ziz_dir());
    ziz_calib::write(registry_test::calibration("Lab", {0, 1}), kit_registry::standard_user_ziz_dir() / "Lab.ziz");
    open_window();
    const std::string lab = "Generalized Beamformer \xC2\xB7 Lab";
    const auto old_lab = first_kit_of(lab);
    ASSERT_TRUE(old_lab);
    const std::string open_failure_before = open_failure(*old_lab);
    EXPECT_EQ(open_failure_before.find("already closed"), std::string::npos);
    EXPECT_EQ(reload(), "Reloaded: built-in kits.");
    EXPECT_TRUE(warnings_.empty());
    const auto new_lab = first_kit_of(lab);
    ASSERT_TRUE(new_lab);
    EXPECT_NE(new_lab, old_lab);
    EXPECT_EQ(open_failure(*new_lab), open_failure_before) << "the kit opens after the reload as it did before";
    EXPECT_NE(open_failure(*old_lab).find("already closed"), std::string::npos) << "the previous module is closed";
}

}  // namespace
}  // namespace kvr::gui
