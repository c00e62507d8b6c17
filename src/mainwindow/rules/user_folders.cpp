#include "mainwindow/rules/user_folders.h"

#include <QDir>
#include <QStandardPaths>

#include <unistd.h>

#include <algorithm>
#include <iterator>

#include "config/runtime_paths.h"
#include "mainwindow/base/asset_paths.h"

namespace kvr::gui {

namespace fs = std::filesystem;

namespace {

// Absolute, with links resolved where the path exists, so that two spellings of one folder compare equal.
fs::path resolved(const fs::path& p) {
    std::error_code ec;
    fs::path out = fs::weakly_canonical(fs::absolute(p, ec), ec);
    return ec ? p.lexically_normal() : out;
}

bool inside(const fs::path& dir, const fs::path& root) {
    const fs::path d = resolved(dir), r = resolved(root);
    const auto [ri, di] = std::mismatch(r.begin(), r.end(), d.begin(), d.end());
    // Every element of the root matched, or all but a trailing separator's empty one.
    return ri == r.end() || (ri->empty() && std::next(ri) == r.end());
}

bool existing_dir(const fs::path& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_directory(dir, ec);
}

bool in_any(const fs::path& dir, const std::vector<fs::path>& own) {
    return std::any_of(own.begin(), own.end(),
                       [&](const fs::path& root) { return !root.empty() && inside(dir, root); });
}

}  // namespace

std::vector<fs::path> installation_folders() {
    std::vector<fs::path> out;
    const AssetRoots roots = asset_roots_();
    if (roots.bundle) out.push_back(*roots.bundle);
    if (roots.source_tree) out.push_back(*roots.source_tree);
    return out;
}

bool lies_in(const fs::path& dir, const std::vector<fs::path>& roots) { return in_any(dir, roots); }

std::vector<fs::path> program_folders() {
    std::vector<fs::path> out = installation_folders();
    try {
        out.push_back(runtime_paths::user_data_dir());
    } catch (...) {}
    return out;
}

fs::path documents_folder() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The location is named even where the folder was never made.
    if (!docs.isEmpty() && existing_dir(docs.toStdString())) return docs.toStdString();
    return QDir::homePath().toStdString();
}

bool is_users_folder(const fs::path& dir, const std::vector<fs::path>& own) {
    return existing_dir(dir) && ::access(dir.c_str(), W_OK | X_OK) == 0 && !in_any(dir, own);
}

fs::path chooser_start_folder(const fs::path& recording_dir, const fs::path& last_dir, const std::vector<fs::path>& own,
                              const fs::path& documents) {
    if (is_users_folder(recording_dir, own)) return recording_dir;
    if (existing_dir(last_dir) && !in_any(last_dir, own)) return last_dir;
    if (existing_dir(documents) && !in_any(documents, own)) return documents;
    const fs::path home = QDir::homePath().toStdString();
    if (existing_dir(home)) return home;
    return documents;
}

fs::path results_folder(const fs::path& recording_dir, const std::vector<fs::path>& own, const fs::path& documents) {
    if (is_users_folder(recording_dir, own)) return recording_dir;
    return documents / "Kelvarinth Vantrel Interface";
}

}  // namespace kvr::gui
