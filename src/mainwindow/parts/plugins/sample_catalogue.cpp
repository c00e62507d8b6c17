// The sample catalogue (mirror, cache and manifest merged by hash-stripped name) and the Samples menu built
// from it. GUI thread only; nothing here opens or hashes a clip.
#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <algorithm>
#include <system_error>

#include "config/runtime_paths.h"
#include "mainwindow/base/gui_constants.h"
#include "mainwindow/parts/plugins/plugin_shared.h"
#include "mainwindow/parts/plugins/samples.h"
#include "mainwindow/rules/kit_gating.h"
#include "registry/kit_registry.h"
#include "registry/kit_registry_internal.h"
#include "views/base/download_icon.h"

namespace kvr::gui {

namespace fs = std::filesystem;
namespace sl = sample_library;

namespace {

constexpr long long UNLISTED_POSITION = 1000000000;

bool is_folder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

}  // namespace

// ---- The catalogue

std::optional<fs::path> Samples::samples_dir() const {
    std::vector<fs::path> candidates;
    if (sample_mirror_candidates) {
        candidates = sample_mirror_candidates();
    } else {
        if (const auto bundle = runtime_paths::bundle_dir()) candidates.push_back(*bundle / "sample_audio");
        const fs::path root = runtime_paths::repository_root();
        if (!root.empty()) candidates.push_back(root / "sample_audio");
    }
    for (const fs::path& candidate : candidates)
        if (is_folder(candidate)) return candidate;
    return std::nullopt;
}

void Samples::_overlay_sample_files(SampleCatalogue& files, const fs::path& directory, SampleField attr,
                                    const std::optional<std::set<std::string>>& allowed) {
    std::error_code ec;
    fs::directory_iterator it(directory, ec);
    if (ec) return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return;
        std::error_code kind_ec;
        if (!it->is_regular_file(kind_ec) || kind_ec) continue;
        const std::string name = it->path().filename().string();
        if (name.starts_with('.')) continue;
        const std::string key = sl::strip_hash_token(name);
        if (!is_recording_name(key)) continue;
        if (allowed && !allowed->contains(key)) continue;
        SampleFileInfo& info = files[key];
        (attr == SampleField::local ? info.local : info.cached) = directory / it->path().filename();
    }
}

SampleCatalogue Samples::_collect_sample_files() const {
    SampleCatalogue files;
    if (const auto mirror = samples_dir()) _overlay_sample_files(files, *mirror, SampleField::local);
    const fs::path cache = sl::cache_dir();
    if (is_folder(cache)) {
        std::optional<std::set<std::string>> allowed;
        if (!sample_manifest_.empty()) {
            allowed.emplace();
            for (const auto& [key, entry] : sample_manifest_) allowed->insert(sl::cache_rel_path(key));
        }
        _overlay_sample_files(files, cache, SampleField::cached, allowed);
    }
    for (const auto& [key, entry] : sample_manifest_) {
        if (key.find('/') != std::string::npos) continue;
        const std::string name = sl::strip_hash_token(key);
        if (!is_recording_name(name)) continue;
        files[name].remote = entry;
    }
    return files;
}

std::pair<std::optional<fs::path>, std::optional<sl::RemoteSample>> Samples::_resolve_sample_file(
    const SampleFileInfo& info) const {
    if (info.local) return {info.local, std::nullopt};
    if (!info.remote) return {info.cached, std::nullopt};
    const fs::path cache = sl::cache_dir();
    if (sl::is_cached(*info.remote, cache, sample_cache_index_))
        return {cache / sl::cache_rel_path(info.remote->path()), std::nullopt};
    return {std::nullopt, info.remote};
}

std::vector<sl::RemoteSample> Samples::_sample_sidecar_entries(const std::string& rel_path) const {
    const std::string clean = sl::cache_rel_path(rel_path);
    const std::string stem = stem_of(clean);
    std::vector<sl::RemoteSample> out;
    for (const char* suffix : {"_labels.txt", "_transcript.txt"}) {
        for (const auto& [key, entry] : sample_manifest_) {
            if (sl::cache_rel_path(key) == stem + suffix) {
                out.push_back(entry);
                break;
            }
        }
    }
    return out;
}

// ---- The menu

std::optional<std::string> Samples::kit_hint_for_sample(const std::string& stem,
                                                        const kit_registry::Registry& registry) {
    for (const std::string& family : registry.hardware_families()) {
        if (family == kit_registry::EXTERNAL_LABEL) continue;
        if (registry.hardware_display_label(family) == stem) return family;
    }
    return std::nullopt;
}

std::optional<std::string> Samples::kit_hint_for_sample(const std::string& stem) const {
    return kit_hint_for_sample(stem, shared_.registry());
}

SampleSortKey Samples::_sample_sort_key(const std::string& filename) const {
    const std::string stem = stem_of(filename);
    const auto hint = kit_hint_for_sample(stem);
    if (!hint) return {1, UNLISTED_POSITION, sort_key_3quest(stem)};
    const auto families = shared_.registry().hardware_families();
    const auto found = std::find(families.begin(), families.end(), *hint);
    const long long position = found == families.end() ? UNLISTED_POSITION : found - families.begin();
    return {0, position, sort_key_3quest(stem)};
}

QIcon Samples::sample_download_icon() {
    if (!shared_.links)
        return QIcon();  // drawn from the window's palette: nothing to draw, and nothing kept, before it
    if (!sample_dl_icon_) sample_dl_icon_ = views::download_icon(shared_.links->window.window);
    return *sample_dl_icon_;
}

void Samples::populate_samples_menu(QMenu* menu) {
    if (!menu) return;
    menu->clear();
    for (QMenu* sub : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) delete sub;
    sample_manifest_ = load_sample_manifest ? load_sample_manifest() : sl::load_manifest();
    sample_cache_index_ = sl::load_index(sl::cache_dir());
    const SampleCatalogue files = _collect_sample_files();

    std::vector<std::pair<SampleSortKey, std::string>> keyed;
    for (const auto& [key, info] : files) keyed.emplace_back(_sample_sort_key(key), key);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    const kit_registry::Registry& registry = shared_.registry();
    const KitGating gating(registry, shared_.links ? shared_.links->window.dev_channel() : false);
    const auto tables = registry.configured_tables();  // families alone: the menu never waits for the kits
    std::map<std::string, QMenu*> family_menus;
    bool added = false;
    for (const auto& [sort_key, key] : keyed) {
        const std::string stem = stem_of(key);
        const auto hint = kit_hint_for_sample(stem);
        if (hint && !gating.kit_visible_in_ui(*hint)) continue;
        QMenu* container = menu;
        std::string leaf = stem;
        if (hint) {
            const auto [family, variant] = kit_registry::detail::split_family_variant(*tables, *hint);
            if (registry.family_variants_in_vantrel(family)) {
                const std::string root = registry.hardware_display_label(family);
                const std::string prefix = root + std::string(kit_registry::GROUP_LEVEL_SEP);
                if (stem.starts_with(prefix))
                    leaf = stem.substr(prefix.size());
                else if (variant && !variant->empty())
                    leaf = *variant;
                QMenu*& sub = family_menus[root];
                if (!sub) sub = menu->addMenu(QString::fromStdString(root));
                container = sub;
            }
        }
        const auto [path, to_fetch] = _resolve_sample_file(files.at(key));
        auto* action = new QAction(QString::fromStdString(leaf), container);
        if (to_fetch) action->setIcon(sample_download_icon());
        QObject::connect(action, &QAction::triggered, action, [this, key = key, hint = hint](bool) {
            try {
                _on_sample_menu_triggered(key, hint);
            } catch (...) {
                if (shared_.context.report_unhandled) shared_.context.report_unhandled(std::current_exception());
            }
        });
        container->addAction(action);
        added = true;
    }
    menu->setEnabled(added);
}

}  // namespace kvr::gui
