// Template kits: Generalized Beamformer calibrations and DoA Array modes.
#include "registry/template_kits.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <set>

#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/text_forms.h"
#include "config/runtime_paths.h"

namespace kvr::kit_registry {

namespace fs = std::filesystem;

namespace {

const std::string kSep(GROUP_LEVEL_SEP);

std::string ziz_category(const std::string& label) { return std::string(ZIZ_FAMILY) + kSep + label; }

// The absolute, link-free form of a path, as text (the key of every path comparison here).
std::string resolved(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    if (ec) abs = p;
    fs::path r = fs::weakly_canonical(abs, ec);
    return (ec ? abs : r).string();
}

bool is_dir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool is_file(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool has_ziz_suffix(const fs::path& p) { return p.extension() == ".ziz"; }

// The operating system's description of a failed file operation.
std::string os_message(const fs::filesystem_error& e) {
    const int code = e.code().value();
    std::string msg = "[Errno " + std::to_string(code) + "] " + std::strerror(code);
    if (!e.path1().empty()) msg += ": " + text_forms::quoted(e.path1().string());
    return msg;
}

}  // namespace

// ---- Template wrappers ----------------------------------------------------------------------------------

std::unique_ptr<plugin::PluginStream> TemplateKit::open_stream(int output_channel,
                                                               const std::optional<ParamConfig>& config,
                                                               std::optional<int> sample_rate) const {
    return t_->open_stream(output_channel, config, sample_rate);
}

std::string TemplateKit::to_string() const {
    return "<" + info_.category + " " + display_name() + " over " + t_->to_string() + ">";
}

std::optional<ParamConfig> baked_config_of(const plugin::Plugin& iface) {
    if (const auto* t = dynamic_cast<const TemplateKit*>(&iface)) return t->baked_config();
    return std::nullopt;
}

namespace {

plugin::PluginInfo ziz_info(const PluginPtr& tmpl, const std::string& name, const std::vector<int>& channels) {
    plugin::PluginInfo i = tmpl->info();
    i.category = ziz_category(name);
    i.wav_channels = channels;
    i.torvu_channels = channels;
    i.torvu_supported = true;
    return i;
}

plugin::PluginInfo bound_info(const PluginPtr& tmpl, const PluginPtr& ref) {
    plugin::PluginInfo i = tmpl->info();
    const plugin::PluginInfo& r = ref->info();
    i.category = r.category;
    i.version = r.version;
    i.directory = r.directory;
    i.wav_channels = r.wav_channels;
    i.torvu_channels = r.torvu_channels;
    i.audiodev_channels = r.audiodev_channels;
    i.torvu_supported = r.torvu_supported;
    i.audiodev_supported = r.audiodev_supported;
    return i;
}

}  // namespace

ZizCalibrated::ZizCalibrated(PluginPtr tmpl, const std::string& name, const std::vector<int>& channels,
                             std::optional<int> take_channels,
                             std::shared_ptr<const ziz_calib::Calibration> calibration)
    : TemplateKit(tmpl, ziz_info(tmpl, name, channels), ParamConfig{{"Calibration", std::move(calibration)}}),
      take_channels_(take_channels) {}

DoaArrayBound::DoaArrayBound(PluginPtr tmpl, const std::vector<PluginPtr>& plugin_ifaces, plugin_params::Bytes blob)
    : TemplateKit(tmpl, bound_info(tmpl, plugin_ifaces.at(0)), ParamConfig{{"Mic Array", std::move(blob)}}),
      replaced_(plugin_ifaces) {}

void DoaArrayBound::close() {
    for (const PluginPtr& p : replaced_) p->close();
}

// ---- Generalized Beamformer kits ------------------------------------------------------------------------

std::optional<ZizHeader> ziz_header(const fs::path& path) {
    try {
        auto cal = std::make_shared<ziz_calib::Calibration>(ziz_calib::read(path));
        ZizHeader h;
        h.name = cal->name;
        for (auto c : cal->channels) h.channels.push_back(static_cast<int>(c));
        if (cal->nb_take_channels != 0) h.take_channels = static_cast<int>(cal->nb_take_channels);
        h.calibration = std::move(cal);
        return h;
    } catch (const ziz_calib::ZizError& e) {
        diagnostic("[ziz] skipped: " + std::string(e.what()));
    } catch (const fs::filesystem_error& e) {
        diagnostic("[ziz] skipped: " + os_message(e));
    }
    return std::nullopt;
}

ziz_calib::Calibration read_ziz_calibration(const fs::path& path) {
    try {
        return ziz_calib::read(path);
    } catch (const fs::filesystem_error& e) {
        throw ZizLoadError(os_message(e), ZizLoadError::Kind::Unreadable, e.code().value());
    }
}

bool is_ziz_template(const plugin::Plugin& iface) {
    const std::string& c = iface.info().category;
    return c.starts_with(ZIZ_FAMILY) && c.find(" mics)") != std::string::npos &&
           (c.find("Calibration (") != std::string::npos || c.find("Custom (") != std::string::npos);
}

ZizKits::ZizKits(std::function<std::vector<fs::path>()> bundled_dirs, std::function<fs::path()> user_dir)
    : bundled_dirs_(std::move(bundled_dirs)), user_dir_(std::move(user_dir)) {}

std::vector<fs::path> standard_ziz_bundled_dirs() {
    // The calibrations shipped in the program's own data folder (the first one: the bundle folder when there
    // is one).
    const auto data = runtime_paths::data_dirs();
    std::vector<fs::path> dirs;
    if (!data.empty()) dirs.push_back(data.front() / std::string(ZIZ_BUNDLED_DIR));
    return dirs;
}

fs::path standard_user_ziz_dir() { return runtime_paths::user_data_dir() / std::string(ZIZ_BUNDLED_DIR); }

namespace {

// Every *.ziz regular file under `root`, recursively (directory links are not followed). A folder that
// cannot be opened or read to its end is passed over; the rest of the tree is still listed.
std::vector<fs::path> ziz_files_below(const fs::path& root) {
    std::vector<fs::path> files;
    std::vector<fs::path> pending{root};
    while (!pending.empty()) {
        const fs::path dir = std::move(pending.back());
        pending.pop_back();
        std::error_code ec;
        fs::directory_iterator it(dir, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            const fs::directory_entry& e = *it;
            std::error_code kind;
            if (e.is_directory(kind) && !e.is_symlink(kind)) {
                pending.push_back(e.path());
            } else if (has_ziz_suffix(e.path()) && is_file(e.path())) {
                files.push_back(e.path());
            }
        }
    }
    return files;
}

}  // namespace

std::vector<std::pair<fs::path, bool>> ZizKits::ziz_calibration_files() const {
    std::vector<std::pair<fs::path, bool>> out;
    std::set<std::string> seen;
    auto add = [&](std::vector<fs::path> paths, bool builtin) {
        std::sort(paths.begin(), paths.end());
        for (const fs::path& p : paths) {
            if (seen.insert(resolved(p)).second) out.emplace_back(p, builtin);
        }
    };
    for (const fs::path& dir : ziz_bundled_dirs()) {
        if (!is_dir(dir)) continue;
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(dir)) {  // not guarded: a failure here propagates
            if (has_ziz_suffix(e.path()) && is_file(e.path())) files.push_back(e.path());
        }
        add(std::move(files), true);
    }
    try {
        const fs::path user = user_ziz_dir();
        if (is_dir(user)) add(ziz_files_below(user), false);
    } catch (...) {  // the user's folder is best effort
    }
    std::vector<fs::path> session;
    for (const fs::path& p : session_files_)
        if (is_file(p)) session.push_back(p);
    add(std::move(session), false);
    return out;
}

std::vector<PluginPtr> ZizKits::expand_ziz_templates(const std::vector<PluginPtr>& interfaces) {
    std::vector<std::pair<int, PluginPtr>> templates;  // by input count, in order of first insertion
    std::vector<PluginPtr> result;
    for (const PluginPtr& i : interfaces) {
        if (is_ziz_template(*i)) {
            const int n = i->info().n_inputs;
            auto it = std::find_if(templates.begin(), templates.end(), [&](const auto& t) { return t.first == n; });
            if (it != templates.end())
                it->second = i;
            else
                templates.emplace_back(n, i);
        } else {
            result.push_back(i);
        }
    }
    if (templates.empty()) return interfaces;

    source_version_ = templates.front().second->info().version;
    source_ifaces_ = interfaces;
    labels_.clear();
    std::set<std::string> taken;
    for (const PluginPtr& i : result) taken.insert(i->info().category);

    for (const auto& [path, builtin] : ziz_calibration_files()) {
        const std::optional<ZizHeader> h = ziz_header(path);
        if (!h) continue;
        auto t = std::find_if(templates.begin(), templates.end(),
                              [&](const auto& x) { return x.first == static_cast<int>(h->channels.size()); });
        if (t == templates.end()) continue;
        std::string label = h->name;
        if (taken.count(ziz_category(label)) != 0) {
            if (builtin) continue;
            label = h->name + " (custom)";
            for (int k = 2; taken.count(ziz_category(label)) != 0; ++k) {
                label = h->name + " (custom " + std::to_string(k) + ")";
            }
        }
        taken.insert(ziz_category(label));
        labels_[resolved(path)] = ziz_category(label);
        result.push_back(
            std::make_shared<ZizCalibrated>(t->second, label, h->channels, h->take_channels, h->calibration));
    }
    return result;
}

void ZizKits::drop_session_file(const fs::path& path) {
    const std::string r = resolved(path);
    std::erase_if(session_files_, [&](const fs::path& p) { return resolved(p) == r; });
}

std::optional<std::string> ZizKits::label_of(const fs::path& path) const {
    const auto it = labels_.find(resolved(path));
    if (it == labels_.end()) return std::nullopt;
    return it->second;
}

// ---- DoA Array kits ---------------------------------------------------------------------------------------

namespace {

void put_u32(plugin_params::Bytes& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>((v >> (8 * k)) & 0xFFu));
}

void put_f32(plugin_params::Bytes& out, double v) { put_u32(out, std::bit_cast<std::uint32_t>(static_cast<float>(v))); }

}  // namespace

plugin_params::Bytes mic_array_blob(const std::vector<doa_engine::MicRecord>& mics) {
    plugin_params::Bytes out;
    out.reserve(4 + 28 * mics.size());
    put_u32(out, static_cast<std::uint32_t>(mics.size()));
    for (const auto& m : mics) {
        put_f32(out, m.x_mm / 1000.0);
        put_f32(out, m.y_mm / 1000.0);
        put_f32(out, m.z_mm / 1000.0);
        put_f32(out, m.dx);
        put_f32(out, m.dy);
        put_f32(out, m.dz);
        put_f32(out, static_cast<double>(m.pattern));
    }
    return out;
}

bool is_doa_array_template(const plugin::Plugin& iface) {
    return iface.info().category.starts_with(std::string(DOA_ARRAY_FAMILY) + kSep + "Mic Array (");
}

std::optional<std::vector<PluginPtr>> doa_array_modes(const std::function<bool(std::string_view)>& is_builtin_group,
                                                      const DoaProfileReader& read_profile,
                                                      const std::optional<fs::path>& directory,
                                                      const std::string& group, const std::vector<PluginPtr>& ifaces,
                                                      const std::vector<PluginPtr>& templates) {
    if (is_builtin_group(group) || group.starts_with(ZIZ_FAMILY)) return std::nullopt;
    const nlohmann::ordered_json profile = read_profile(directory, group);
    if (!profile.contains("doa_camera")) return std::nullopt;
    const nlohmann::ordered_json& cam = profile["doa_camera"];
    if (!cam.is_object() || !cam.contains("mics") || cam["mics"].empty() || cam["mics"].is_null()) return std::nullopt;
    const doa_engine::MicGeometry geo = doa_engine::parse_mic_geometry(cam);

    const PluginPtr& ref = ifaces.at(0);
    const std::size_t n = geo.mics.size();
    const std::string want = std::string(DOA_ARRAY_FAMILY) + kSep + "Mic Array (" + std::to_string(n) + " mics)";
    std::map<std::string, PluginPtr> tmpl;
    for (const PluginPtr& t : templates) {
        if (t->info().category == want) tmpl[t->info().name] = t;
    }
    std::optional<std::string> why;
    for (std::string_view mode : DOA_ARRAY_MODES) {
        if (tmpl.count(std::string(mode)) == 0) {
            why = "this build has no DoA Array modes for " + std::to_string(n) + " mics";
            break;
        }
    }
    if (!why && static_cast<std::size_t>(ref->info().n_inputs) != n) {
        why = "its interfaces take " + std::to_string(ref->info().n_inputs) + " inputs for " + std::to_string(n) +
              " mics";
    }
    if (!why && ref->info().audiodev_supported && ref->info().audiodev_channels != geo.columns) {
        why = "its audio-device columns " + text_forms::list_repr(ref->info().audiodev_channels) +
              " are not the mic array's " + text_forms::list_repr(geo.columns);
    }
    if (why) {
        diagnostic("[plugin] " + text_forms::quoted(group) + " keeps its own modes: " + *why);
        return std::nullopt;
    }
    const plugin_params::Bytes blob = mic_array_blob(geo.mics);
    std::vector<PluginPtr> modes;
    for (std::string_view mode : DOA_ARRAY_MODES) {
        modes.push_back(std::make_shared<DoaArrayBound>(tmpl[std::string(mode)], ifaces, blob));
    }
    return modes;
}

std::vector<PluginPtr> bind_doa_arrays(const std::vector<PluginPtr>& interfaces, const std::vector<PluginPtr>& bundled,
                                       const std::function<bool(std::string_view)>& is_builtin_group,
                                       const DoaProfileReader& read_profile) {
    std::vector<PluginPtr> own;
    for (const PluginPtr& i : interfaces)
        if (is_doa_array_template(*i)) own.push_back(i);
    std::vector<PluginPtr> templates = own;
    if (templates.empty()) {
        for (const PluginPtr& i : bundled)
            if (is_doa_array_template(*i)) templates.push_back(i);
    }
    struct Group {
        std::optional<fs::path> directory;
        std::string category;
        std::vector<PluginPtr> ifaces;
    };
    std::vector<Group> groups;
    for (const PluginPtr& i : interfaces) {
        if (is_doa_array_template(*i)) continue;
        std::optional<fs::path> dir;
        if (!i->info().directory.empty()) dir = i->info().directory;
        const std::string cat = text_forms::strip(i->info().category);
        auto g = std::find_if(groups.begin(), groups.end(),
                              [&](const Group& x) { return x.directory == dir && x.category == cat; });
        if (g == groups.end())
            groups.push_back({dir, cat, {i}});
        else
            g->ifaces.push_back(i);
    }
    std::vector<PluginPtr> result;
    for (const Group& g : groups) {
        const auto modes =
            doa_array_modes(is_builtin_group, read_profile, g.directory, g.category, g.ifaces, templates);
        if (modes && !modes->empty())
            result.insert(result.end(), modes->begin(), modes->end());
        else
            result.insert(result.end(), g.ifaces.begin(), g.ifaces.end());
    }
    return result;
}

int doa_array_rank(const Registry& registry, std::string_view hw_id) {
    const EntryPtr cfg = registry.hardware_config(hw_id);
    const int none = static_cast<int>(DOA_ARRAY_MODES.size());
    if (!cfg || !cfg->plugin) return none;
    if (dynamic_cast<const DoaArrayBound*>(cfg->plugin.get()) == nullptr) return none;
    const std::string& name = cfg->plugin->info().name;
    for (std::size_t k = 0; k < DOA_ARRAY_MODES.size(); ++k)
        if (DOA_ARRAY_MODES[k] == name) return static_cast<int>(k);
    return none;
}

}  // namespace kvr::kit_registry
