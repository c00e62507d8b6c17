#pragma once
// The sample library's side of the window, one piece of the plugin part (plugin_part.h): the catalogue and the
// Samples menu (sample_catalogue.cpp), picking a clip (sample_pick.cpp), download batches (sample_download.cpp)
// and the samples folder and Clear Cache (sample_folders.cpp). GUI thread only, but for the download worker:
// one batch at a time, on one worker thread that reports only through the window's three queued signals and is
// joined on close and before the piece goes. Tests derive from this class to spy on it.
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "mainwindow/base/result_queue.h"
#include "mainwindow/records/label_sections.h"
#include "samples/sample_library.h"

class QMenu;
class QProgressDialog;

namespace kvr::kit_registry {
class Registry;
}

namespace kvr::gui {

struct PluginShared;

// One clip of the sample catalogue: its file in the mirror, its file in the download cache, its manifest entry.
struct SampleFileInfo {
    std::optional<std::filesystem::path> local;
    std::optional<std::filesystem::path> cached;
    std::optional<sample_library::RemoteSample> remote;
};
enum class SampleField { local, cached };
// Hash-stripped file name -> clip; the order carries no meaning.
using SampleCatalogue = std::map<std::string, SampleFileInfo>;
using SampleSortKey = std::tuple<int, long long, SortKey3Quest>;
// What a finished download batch reports (an empty QVariant: complete success).
struct SampleDlOutcome {
    bool cancelled = false;
    bool not_found = false;
    std::string msg;  // the failure's own words, for the log
    sample_library::SampleDownloadError::Reason reason = sample_library::SampleDownloadError::Reason::Other;
    std::exception_ptr error{};  // the failure, worded by its kind where no reason above says more
};

class Samples {
public:
    explicit Samples(PluginShared& shared);
    virtual ~Samples();
    Samples(const Samples&) = delete;
    Samples& operator=(const Samples&) = delete;

    // The manifest as the last menu build read it.
    const sample_library::Manifest& sample_manifest() const { return sample_manifest_; }
    // The mirror folder: bundle_dir()/sample_audio, then the development data folder's; the first that is a
    // directory, or none. Looks afresh on every call.
    std::optional<std::filesystem::path> samples_dir() const;
    // Clears and fills File > Load Sample Recording (kit clips in the dropdown's order, the variants of a
    // family nested, generic clips in the 3QUEST order; hidden kits left out); disables it when it lists none.
    virtual void populate_samples_menu(QMenu* menu);
    // The family whose dropdown text equals `stem` exactly ("External" skipped), or none.
    static std::optional<std::string> kit_hint_for_sample(const std::string& stem,
                                                          const kit_registry::Registry& registry);
    std::optional<std::string> kit_hint_for_sample(const std::string& stem) const;
    // The download glyph, drawn once per window.
    QIcon sample_download_icon();

    // Opens one download batch (GUI thread): `entries` are cached in order on a worker thread behind a
    // window-modal progress dialog, an entry named in `sources` adopted from that local copy. Dropped without
    // effect while a batch is open. `on_done` runs after complete success; after a cancel or failure the
    // status bar says why and `on_fail` runs when given.
    virtual void start_sample_download(std::vector<sample_library::RemoteSample> entries, std::function<void()> on_done,
                                       std::function<void()> on_fail = {},
                                       std::map<std::string, std::filesystem::path> sources = {});
    // The worker's reports off the result queue (GUI thread): those of the open batch go to the three handlers
    // below, an earlier batch's are dropped.
    void take_report(const SampleTotalMsg& report);
    void take_report(const SampleProgressMsg& report);
    void take_report(const SampleFinishedMsg& report);
    virtual void on_sample_dl_total(int total_kib);
    virtual void on_sample_dl_progress(qint64 received);
    virtual void on_sample_dl_finished(const QVariant& outcome);
    // Cancels the open batch and joins its worker; the batch's dialog closes and neither callback runs. Called
    // when the window closes and before it goes.
    void cancel_and_join_sample_download();

    // Menu handlers. Debug > Clear Cache: refused while a sample batch is open or a Transcription window is;
    // else measures the sample cache and the models folder (links inside neither counted nor entered), asks,
    // empties the model cache and deletes both under its lock (links removed, never followed; a cache folder
    // that is a link stays, as one failure) and reports (sample_folders.cpp). An error while measuring ends it
    // unchanged.
    virtual void on_clear_cache_clicked();
    // Creates the user's folder and hands it to the desktop; failures end as a status message.
    virtual void on_open_samples_folder_clicked();

    // Seams (empty: the real ones): the manifest read; the mirror candidates in order; Clear Cache's removal
    // of one file, link or emptied folder, which throws when it fails (empty: fs::remove).
    std::function<sample_library::Manifest()> load_sample_manifest;
    std::function<std::vector<std::filesystem::path>()> sample_mirror_candidates;
    std::function<void(const std::filesystem::path&)> remove_cache_entry;

protected:
    // Opens `path` as a dropped recording, its card starting on `kit_hint` when that is given.
    virtual void on_sample_clicked(const QString& path, const std::optional<std::string>& kit_hint);

private:
    friend class SamplesInternals;  // tests' view of the state (samples_internal.h)

    // The clips of the mirror, the cache (filtered by the manifest's cache paths when it is not empty) and the
    // top-level audio keys of `sample_manifest_`, merged by hash-stripped name. Never reads a clip.
    SampleCatalogue _collect_sample_files() const;
    // Sets `attr` of the entry of every regular, non-dot audio file directly in `directory` (keys outside
    // `allowed` skipped when it is given). A folder that cannot be listed adds nothing.
    static void _overlay_sample_files(SampleCatalogue& files, const std::filesystem::path& directory, SampleField attr,
                                      const std::optional<std::set<std::string>>& allowed = {});
    // (path to load, none) or (none, entry to fetch).
    std::pair<std::optional<std::filesystem::path>, std::optional<sample_library::RemoteSample>> _resolve_sample_file(
        const SampleFileInfo& info) const;
    // The label sidecar, then the transcript sidecar of a clip's key, each when the manifest lists one.
    std::vector<sample_library::RemoteSample> _sample_sidecar_entries(const std::string& rel_path) const;
    // (0 kit clip / 1 generic, position in hardware_families or 1000000000, 3QUEST key of the stem).
    SampleSortKey _sample_sort_key(const std::string& filename) const;
    // A menu entry was picked (catalogue key, kit hint), looked up in a catalogue collected now: an unknown
    // clip shows a status message; a mirror copy that is not the published build, or is with every published
    // sidecar beside it, loads at once; else the clip goes the way through the cache (sample_pick.cpp).
    void _on_sample_menu_triggered(const std::string& name, const std::optional<std::string>& kit_hint);
    // The way through the cache: the clip and its sidecars not current in the cache (index read afresh) go
    // into one batch (the clip adopted from `local_clip` when given); nothing missing loads at once. After a
    // failed batch the clip still loads when only sidecars were missing.
    void _on_remote_file_clicked(const std::string& rel_path, const std::optional<std::string>& kit_hint,
                                 const std::optional<std::filesystem::path>& local_clip = std::nullopt);
    // Sets the open batch's cancel flag and joins its worker; touches no widget.
    void _stop_sample_worker() noexcept;
    // Clear Cache's deletion of one cache folder, contents first; each failed removal appended to `failures`.
    void _delete_cache_tree(const std::filesystem::path& folder, std::vector<std::filesystem::path>& failures);
    void _remove_cache_entry(const std::filesystem::path& entry);

    PluginShared& shared_;
    // The manifest and the cache index of the last menu build (replaced whole, never changed in place), the
    // open download batch, and the download glyph once drawn.
    sample_library::Manifest sample_manifest_;
    sample_library::CacheIndex sample_cache_index_;
    struct SampleBatch {
        QPointer<QProgressDialog> dlg;
        std::function<void()> on_done;
        std::function<void()> on_fail;
    };
    std::optional<SampleBatch> sample_dl_;
    std::optional<QIcon> sample_dl_icon_;
    // The open batch's worker and its cancel flag (shared with the dialog's cancel connection), and the number of
    // the last batch opened. The worker reports through the result queue only; it is joined on close and before
    // the piece goes.
    std::shared_ptr<sample_library::CancelFlag> sample_cancel_;
    std::uint64_t sample_batch_ = 0;
    std::jthread sample_worker_;
};

}  // namespace kvr::gui

Q_DECLARE_METATYPE(kvr::gui::SampleDlOutcome)
