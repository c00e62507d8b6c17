#pragma once
// Template kits: interfaces of a kit module that are never kits by themselves, bound to data that makes them
// one. A Generalized Beamformer template bound to a .ziz calibration (ZizCalibrated: one kit per calibration
// file) and a DoA Array template bound to a plugin group's board file (DoaArrayBound: four modes per group).
// Both stand in for a plugin interface (TemplateKit): their own category, channel maps and baked creation
// parameters, everything else the template's. Also the expansion and binding passes the kit registry runs on
// every plugin build it registers, and the calibration file lists and calibration state of a run.
// Threads: the registry runs the passes under its write lock; a ZizKits is not safe for concurrent use (the
// registry owns one and guards it). Wrappers are immutable and, like every Plugin, may open streams from any
// thread.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugins/param_config.h"
#include "plugins/plugin_api.h"
#include "plugins/ziz_calib.h"
#include "registry/kit_registry.h"
#include "registry/mic_geometry.h"

namespace kvr::kit_registry {

using plugin_params::ParamConfig;

// ---- Template wrappers ----------------------------------------------------------------------------------

// A template interface standing in as a kit: info() is the template's with the wrapper's own fields,
// open_stream runs the template's code (the plugin source lays baked_config() over the per-track values).
class TemplateKit : public plugin::Plugin {
public:
    const plugin::PluginInfo& info() const override { return info_; }
    std::unique_ptr<plugin::PluginStream> open_stream(int output_channel = 0,
                                                      const std::optional<ParamConfig>& config = {},
                                                      std::optional<int> sample_rate = {}) const override;
    std::string to_string() const override;

    // The creation parameters the kit pins.
    const ParamConfig& baked_config() const { return baked_; }
    const PluginPtr& template_iface() const { return t_; }

protected:
    TemplateKit(PluginPtr tmpl, plugin::PluginInfo info, ParamConfig baked)
        : t_(std::move(tmpl)), info_(std::move(info)), baked_(std::move(baked)) {}

    PluginPtr t_;
    plugin::PluginInfo info_;
    ParamConfig baked_;
};

// The creation parameters an interface pins (a template kit's), or none.
std::optional<ParamConfig> baked_config_of(const plugin::Plugin& iface);

// A Generalized Beamformer template bound to one calibration. Category "Generalized Beamformer · {name}";
// WAV and Torvu maps are the calibration's channels; baked {"Calibration": the calibration}.
// The registry reads the take's channel count through TakeChannelsSource.
class ZizCalibrated final : public TemplateKit, public TakeChannelsSource {
public:
    ZizCalibrated(PluginPtr tmpl, const std::string& name, const std::vector<int>& channels,
                  std::optional<int> take_channels, std::shared_ptr<const ziz_calib::Calibration> calibration);
    // Channels of the calibration take (the real kit's recording layout); none when unknown.
    std::optional<int> take_channels() const override { return take_channels_; }
    // Closes the template (which tolerates repeated closes).
    void close() override { t_->close(); }

private:
    std::optional<int> take_channels_;
};

// A DoA Array template bound to one plugin group's board: the group's category, version, folder and channel
// maps, the template's name, parameters, rates and code; baked {"Mic Array": the DoA Array blob}.
class DoaArrayBound final : public TemplateKit {
public:
    DoaArrayBound(PluginPtr tmpl, const std::vector<PluginPtr>& plugin_ifaces, plugin_params::Bytes blob);
    // Closes each replaced interface in order (an error stops it); never the template.
    void close() override;
    const std::vector<PluginPtr>& replaced() const { return replaced_; }

private:
    std::vector<PluginPtr> replaced_;
};

// ---- Generalized Beamformer kits ------------------------------------------------------------------------

inline constexpr std::string_view ZIZ_BUNDLED_DIR = "ziz_calibrations";

// What a calibration file gives a kit.
struct ZizHeader {
    std::string name;
    std::vector<int> channels;
    std::optional<int> take_channels;  // none when the file says 0
    std::shared_ptr<const ziz_calib::Calibration> calibration;
};

// Reads a calibration with the strict reader; a file that is not one (or cannot be read) writes
// "[ziz] skipped: {reason}" to standard error and gives none.
std::optional<ZizHeader> ziz_header(const std::filesystem::path& path);

// A calibration file that could not be loaded for a reason other than its content: what() is the English
// message (for the log), kind() what a window words, detail() the system's error number (Unreadable) or the
// calibration's microphone count (NoTemplate).
class ZizLoadError : public InvalidValueError {
public:
    enum class Kind { Unreadable, NotAvailable, NoTemplate };
    ZizLoadError(const std::string& message, Kind kind, int detail = 0)
        : InvalidValueError(message), kind_(kind), detail_(detail) {}
    Kind kind() const { return kind_; }
    int detail() const { return detail_; }

private:
    Kind kind_;
    int detail_;
};

// Reads a calibration with the strict reader for loading it during a run: throws the reader's ZizError, or
// ZizLoadError (Unreadable) with the system's description of a failed file operation.
ziz_calib::Calibration read_ziz_calibration(const std::filesystem::path& path);

// Whether an interface is a Generalized Beamformer template (decided by its category alone).
bool is_ziz_template(const plugin::Plugin& iface);

// The standard calibration folders: "ziz_calibrations" in bundle_dir() and in the program's data folder (the
// source tree in a development run), in that order; the user's in user_data_dir().
std::vector<std::filesystem::path> standard_ziz_bundled_dirs();
std::filesystem::path standard_user_ziz_dir();

// The calibration folders and files, and the state of a run: calibrations loaded during the run, the build
// the entries were last expanded from, and the label of each listed file. The registry's calibration
// operations (register_bundled_ziz, refresh_ziz_calibrations, load_ziz_calibration) drive it.
class ZizKits {
public:
    // Folder finders: the shipped folders (in order, which need not exist) and the user's folder.
    ZizKits(std::function<std::vector<std::filesystem::path>()> bundled_dirs,
            std::function<std::filesystem::path()> user_dir);

    std::vector<std::filesystem::path> ziz_bundled_dirs() const { return bundled_dirs_(); }
    std::filesystem::path user_ziz_dir() const { return user_dir_(); }
    // Shipped folders (their *.ziz files, no subfolders), the user's folder (recursively; a subfolder that
    // cannot be read is passed over) and the files loaded this run that still exist; each file once (by
    // resolved path), as (path as listed, is_builtin).
    std::vector<std::pair<std::filesystem::path, bool>> ziz_calibration_files() const;

    // Replaces a build's templates by one ZizCalibrated per calibration file that fits a template's input
    // count; the other interfaces pass through first, in order. A build without templates passes unchanged.
    std::vector<PluginPtr> expand_ziz_templates(const std::vector<PluginPtr>& interfaces);

    // Adds a file loaded during the run (listed from the next expansion on), or forgets every one with the
    // resolved path of `path`.
    void add_session_file(const std::filesystem::path& path) { session_files_.push_back(path); }
    void drop_session_file(const std::filesystem::path& path);
    // The dropdown label of a listed file (by resolved path) in the last expansion, or none.
    std::optional<std::string> label_of(const std::filesystem::path& path) const;

    const std::vector<std::filesystem::path>& session_files() const { return session_files_; }
    // Version and interfaces of the build last expanded with templates (none before the first).
    const std::optional<std::string>& source_version() const { return source_version_; }
    const std::vector<PluginPtr>& source_ifaces() const { return source_ifaces_; }
    // Resolved path -> dropdown label, from the last expansion with templates.
    const std::map<std::string, std::string>& labels() const { return labels_; }

private:
    std::function<std::vector<std::filesystem::path>()> bundled_dirs_;
    std::function<std::filesystem::path()> user_dir_;
    std::vector<std::filesystem::path> session_files_;
    std::optional<std::string> source_version_;
    std::vector<PluginPtr> source_ifaces_;
    std::map<std::string, std::string> labels_;
};

// ---- DoA Array kits ---------------------------------------------------------------------------------------

inline constexpr std::string_view DOA_ARRAY_FAMILY = "DoA Array";
// The four modes, in display order. A binding needs all four.
inline constexpr std::array<std::string_view, 4> DOA_ARRAY_MODES{"Single Cardioid", "Summed Cardioids", "Manual Beam",
                                                                 "Autosteered Cardioids"};

// The DoA Array blob: uint32 n, then per mic seven float32 (x, y, z in metres, facing direction, pattern
// code), little-endian, packed: 4 + 28 n bytes.
plugin_params::Bytes mic_array_blob(const std::vector<doa_engine::MicRecord>& mics);

// Whether an interface is a DoA Array template (category starts with "DoA Array · Mic Array (").
bool is_doa_array_template(const plugin::Plugin& iface);

// The DoA profile a kit folder gives a plugin group (plugin_sidecars::doa_profile, or a registry's reader).
using DoaProfileReader = std::function<nlohmann::ordered_json(const std::optional<std::filesystem::path>& directory,
                                                              const std::string& group)>;

// The four bound modes of one plugin group, or none to keep the group's own interfaces (a built-in or
// Generalized Beamformer group, no board beside it, or templates that cannot serve it: the last is reported
// as one "[plugin] {group} keeps its own modes: ..." line). A malformed board file's error propagates.
std::optional<std::vector<PluginPtr>> doa_array_modes(const std::function<bool(std::string_view)>& is_builtin_group,
                                                      const DoaProfileReader& read_profile,
                                                      const std::optional<std::filesystem::path>& directory,
                                                      const std::string& group, const std::vector<PluginPtr>& ifaces,
                                                      const std::vector<PluginPtr>& templates);

// Groups a build's interfaces by (folder, trimmed category) and replaces each group that has a board by its
// four DoA Array modes, using the build's own templates, else the shipped module's (`bundled`). Templates
// never pass. `is_builtin_group` tells a built-in kit's ABI group.
std::vector<PluginPtr> bind_doa_arrays(const std::vector<PluginPtr>& interfaces, const std::vector<PluginPtr>& bundled,
                                       const std::function<bool(std::string_view)>& is_builtin_group,
                                       const DoaProfileReader& read_profile);

// 0..3 for a kit whose interface is a bound DoA Array mode (its position in DOA_ARRAY_MODES), else 4.
int doa_array_rank(const Registry& registry, std::string_view hw_id);

}  // namespace kvr::kit_registry
