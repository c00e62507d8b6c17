// Picking a sample: the clip and its published sidecars checked on disk (never hashed), fetched in one batch
// when something is missing or stale, then opened as a dropped recording with its kit preselected.
#include <QCoreApplication>

#include <algorithm>
#include <system_error>

#include "mainwindow/base/mw_text.h"
#include "mainwindow/parts/plugins/plugin_shared.h"
#include "mainwindow/parts/plugins/samples.h"

namespace kvr::gui {

namespace fs = std::filesystem;
namespace sl = sample_library;

namespace {

QString path_text(const fs::path& path) { return QString::fromStdString(path.string()); }

bool is_plain_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The last component of a stamped key.
std::string last_component(const std::string& key) {
    const auto slash = key.rfind('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

}  // namespace

void Samples::on_sample_clicked(const QString& path, const std::optional<std::string>& kit_hint) {
    if (!shared_.links) return;
    std::optional<QString> hint;
    if (kit_hint) hint = QString::fromStdString(*kit_hint);
    shared_.links->files->handle_drop(QStringList{path}, false, hint);
}

void Samples::_on_sample_menu_triggered(const std::string& name, const std::optional<std::string>& kit_hint) {
    const SampleCatalogue files = _collect_sample_files();
    const auto found = files.find(name);
    if (found == files.end()) {
        shared_.show_status(MwText::tr("This sample is no longer available online — check for an application update."));
        return;
    }
    const SampleFileInfo& info = found->second;
    const std::optional<sl::RemoteSample>& remote = info.remote;
    if (info.local) {
        const fs::path& mirror = *info.local;
        const auto token = sl::hash_token_of(mirror.filename().string());
        const bool published = remote && token && *token == remote->sha256();
        bool current = true;
        if (published) {
            for (const sl::RemoteSample& sidecar : _sample_sidecar_entries(remote->path())) {
                if (!is_plain_file(mirror.parent_path() / last_component(sidecar.path()))) {
                    current = false;
                    break;
                }
            }
        }
        if (current) {
            on_sample_clicked(path_text(mirror), kit_hint);
            return;
        }
        _on_remote_file_clicked(remote->path(), kit_hint, mirror);
        return;
    }
    if (remote) {
        _on_remote_file_clicked(remote->path(), kit_hint);
        return;
    }
    if (info.cached) on_sample_clicked(path_text(*info.cached), kit_hint);
}

void Samples::_on_remote_file_clicked(const std::string& rel_path, const std::optional<std::string>& kit_hint,
                                      const std::optional<fs::path>& local_clip) {
    const fs::path cache = sl::cache_dir();
    const sl::CacheIndex index = sl::load_index(cache);
    const QString load_path = path_text(cache / sl::cache_rel_path(rel_path));
    std::vector<sl::RemoteSample> wanted;
    const auto clip = sample_manifest_.find(rel_path);
    if (clip != sample_manifest_.end()) wanted.push_back(clip->second);
    for (sl::RemoteSample& sidecar : _sample_sidecar_entries(rel_path)) wanted.push_back(std::move(sidecar));
    std::vector<sl::RemoteSample> needed;
    for (const sl::RemoteSample& entry : wanted)
        if (!sl::is_cached(entry, cache, index)) needed.push_back(entry);
    if (needed.empty()) {
        on_sample_clicked(load_path, kit_hint);
        return;
    }
    const bool clip_cached =
        clip == sample_manifest_.end() || std::find(needed.begin(), needed.end(), clip->second) == needed.end();
    std::function<void()> load = [this, load_path, kit_hint] { on_sample_clicked(load_path, kit_hint); };
    std::map<std::string, fs::path> sources;
    if (clip != sample_manifest_.end() && local_clip) sources.emplace(clip->second.path(), *local_clip);
    start_sample_download(std::move(needed), load, clip_cached ? load : std::function<void()>(), std::move(sources));
}

}  // namespace kvr::gui
