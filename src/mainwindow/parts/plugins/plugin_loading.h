#pragma once
// The main window's part for plugins, calibrations and the sample library. GUI thread only.
// Plugins: every road (File > Load Plugin, a drop, the per-user plugins folder at start-up) reads its files
// through `_load_plugin_file` on one worker thread behind the window's progress (joined before the handler
// goes on) and then registers each in the kit registry as one build, on the GUI thread; the loaded-plugin table
// remembers where each build came from; Reload Plugins reads every one of them again. Calibrations are listed
// through the kit registry (ziz_calibrations.cpp) or generated on one worker thread that the handler joins
// before it returns (ziz_generate.cpp). The sample library's side of the window (catalogue, Samples menu,
// download batches) is in sample_catalogue.cpp and sample_download.cpp: one batch at a time, on one worker
// thread that reports only through the window's three queued signals. Tests derive from this class to spy on it.
#include <QIcon>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "mainwindow/records/audacity_sections.h"
#include "mainwindow/base/main_window_context.h"
#include "mainwindow/rules/part_links.h"
#include "samples/sample_library.h"
#include "views/dialogs/ziz_calibration/ziz_calibration_dialog.h"

class QMenu;
class QProgressDialog;
class QWidget;

namespace kvr::plugin {
class Plugin;
}
namespace kvr::kit_registry {
class Registry;
}

namespace kvr::gui {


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
    QString msg;
};

class PluginLoading : public PluginServices {
public:
    using PluginPtr = std::shared_ptr<plugin::Plugin>;

    explicit PluginLoading(MainWindowContext& context);
    virtual ~PluginLoading();
    PluginLoading(const PluginLoading&) = delete;
    PluginLoading& operator=(const PluginLoading&) = delete;

    // Called once by the window after `_build_ui`: the dialogs' parent, the cards and the sibling parts.
    void attach(const PartLinks& links) { links_ = &links; }
    const sample_library::Manifest& sample_manifest() const override { return _sample_manifest; }

    // One plugin file's interfaces: an archive (by name) is unpacked first, then ".kvp2" (any case) goes to the
    // WebAssembly loader and every other name to the native one. A file with an interface reading more loopback
    // channels than the system plays is refused whole (its interfaces are closed). `reload`: unpack, compile or
    // map anew. Throws PluginError; registers nothing.
    virtual std::vector<PluginPtr> _load_plugin_file(const std::filesystem::path& path, bool reload = false);

    // Loads and registers each path on its own (one build per file), remembers the registered ones, stores the
    // last path's folder, re-gates every card once, lists the refused files in one warning (and the log) and
    // names what loaded in the status bar. A path that is no readable regular file is refused with its
    // reason. A refusal (`_plugin_refusal_text`: the loaders' and the sandbox's own failures, a trap or fuel
    // run out among them) goes on with the next path; any other failure ends the batch and leaves the call.
    // The files are read on a worker (`_run_plugin_worker`).
    virtual void _load_plugin_paths(const QStringList& paths);

    // Lists each calibration for this run through the registry, re-gates every card once when any was listed
    // and names them in the status bar; the refused ones (InvalidValueError) go into one warning. Any other
    // failure leaves the call.
    virtual void _load_ziz_paths(const QStringList& paths);
    // Whether `path` lies in the user's calibrations folder or below it (both resolved; the file need not
    // exist; case ignored under the Windows rules). Reads no window state.
    static bool _in_user_ziz_dir(const std::filesystem::path& path);

    // The per-user plugins folder; computed, never created.
    std::filesystem::path _plugins_dir() const;
    // Loads and registers every *.kvp and *.kvp2 below the plugins folder, in path order (read on a worker);
    // a file that fails is one "[plugin] skipped ..." line. Nothing when the folder does not exist (it is not created).
    virtual void _autoload_plugins();

    // ---- The sample library (sample_catalogue.cpp, sample_download.cpp)

    // The mirror folder: bundle_dir()/sample_audio, then the development data folder's; the first that is a
    // directory, or none. Looks afresh on every call.
    std::optional<std::filesystem::path> _samples_dir() const;
    // The clips of the mirror, the cache (filtered by the manifest's cache paths when it is not empty) and the
    // top-level audio keys of `_sample_manifest`, merged by hash-stripped name. Never reads a clip.
    SampleCatalogue _collect_sample_files() const;
    // Sets `attr` of the entry of every regular, non-dot audio file directly in `directory` (keys outside
    // `allowed` skipped when it is given). A folder that cannot be listed adds nothing.
    static void _overlay_sample_files(SampleCatalogue& files, const std::filesystem::path& directory,
                                      SampleField attr, const std::optional<std::set<std::string>>& allowed = {});
    // (path to load, none) or (none, entry to fetch).
    std::pair<std::optional<std::filesystem::path>, std::optional<sample_library::RemoteSample>>
    _resolve_sample_file(const SampleFileInfo& info) const;
    // The label sidecar, then the transcript sidecar of a clip's key, each when the manifest lists one.
    std::vector<sample_library::RemoteSample> _sample_sidecar_entries(const std::string& rel_path) const;

    // Clears and fills File > Load Sample Recording (kit clips in the dropdown's order, the variants of a
    // family nested, generic clips in the 3QUEST order; hidden kits left out); disables it when it lists none.
    virtual void _populate_samples_menu(QMenu* menu);
    // (0 kit clip / 1 generic, position in hardware_families or 1000000000, 3QUEST key of the stem).
    SampleSortKey _sample_sort_key(const std::string& filename) const;
    // The family whose dropdown text equals `stem` exactly ("External" skipped), or none.
    static std::optional<std::string> _kit_hint_for_sample(const std::string& stem,
                                                           const kit_registry::Registry& registry);
    std::optional<std::string> _kit_hint_for_sample(const std::string& stem) const {
        return _kit_hint_for_sample(stem, _registry());
    }
    // The download glyph, drawn once per window.
    QIcon _sample_download_icon();
    // A menu entry was picked (catalogue key, kit hint), looked up in a catalogue collected now: an unknown
    // clip shows a status message; a mirror copy that is not the published build, or is with every published
    // sidecar beside it, loads at once; else the clip goes the way through the cache (sample_pick.cpp).
    virtual void _on_sample_menu_triggered(const std::string& name, const std::optional<std::string>& kit_hint);
    // The way through the cache: the clip and its sidecars not current in the cache (index read afresh) go
    // into one batch (the clip adopted from `local_clip` when given); nothing missing loads at once. After a
    // failed batch the clip still loads when only sidecars were missing.
    virtual void _on_remote_file_clicked(const std::string& rel_path, const std::optional<std::string>& kit_hint,
                                         const std::optional<std::filesystem::path>& local_clip = std::nullopt);
    // Opens `path` as a dropped recording, its card starting on `kit_hint` when that is given.
    virtual void _on_sample_clicked(const QString& path, const std::optional<std::string>& kit_hint);

    // Opens one download batch (GUI thread): `entries` are cached in order on a worker thread behind a
    // window-modal progress dialog, an entry named in `sources` adopted from that local copy. Dropped without
    // effect while a batch is open. `on_done` runs after complete success; after a cancel or failure the
    // status bar says why and `on_fail` runs when given.
    virtual void _start_sample_download(std::vector<sample_library::RemoteSample> entries,
                                        std::function<void()> on_done, std::function<void()> on_fail = {},
                                        std::map<std::string, std::filesystem::path> sources = {});
    // The window's three download signals land here (GUI thread).
    virtual void _on_sample_dl_total(int total_kib);
    virtual void _on_sample_dl_progress(qint64 received);
    virtual void _on_sample_dl_finished(const QVariant& outcome);
    // Cancels the open batch and joins its worker; the batch's dialog closes and neither callback runs. Called
    // when the window closes and before it goes.
    void cancel_and_join_sample_download();

    // Menu handlers of plugins, calibrations and the sample library. The plugin handlers report a failure
    // outside their own kinds through the context's `report_unhandled`; nothing leaves them.
    virtual void _on_load_plugin_clicked();
    virtual void _on_open_plugins_folder_clicked();
    virtual void _on_load_ziz_clicked();
    virtual void _on_open_ziz_folder_clicked();
    virtual void _on_ziz_calibrate_clicked();
    // Refused (status message only) while a render job runs. Otherwise pauses playback, reloads the built-in
    // module and then each plugin of the table on its own (a failure keeps that plugin's previous build),
    // closes the replaced interfaces, empties the render cache, re-gates and re-renders every card, lists the
    // failures in one warning and names what reloaded in the status bar (plugin_reload.cpp).
    virtual void _on_reload_plugins_clicked();
    // Debug > Clear Cache: refused while a sample batch is open or a Transcription window is; else measures the
    // sample cache and the models folder (links inside neither counted nor entered), asks, empties the model
    // cache and deletes both under its lock (links removed, never followed; a cache folder that is a link
    // stays, as one failure) and reports (sample_folders.cpp). An error while measuring ends it unchanged.
    virtual void _on_clear_cache_clicked();
    // Creates the user's folder and hands it to the desktop; failures end as a status message.
    virtual void _on_open_samples_folder_clicked();

    // Sample library state: the manifest and the cache index of the last menu build (replaced whole, never
    // changed in place), the open download batch, and the download glyph once drawn.
    sample_library::Manifest _sample_manifest;
    sample_library::CacheIndex _sample_cache_index;
    struct SampleBatch {
        QPointer<QProgressDialog> dlg;
        std::function<void()> on_done;
        std::function<void()> on_fail;
    };
    std::optional<SampleBatch> _sample_dl;
    std::optional<QIcon> _sample_dl_icon;
    // Sample seams (empty: the real ones): the manifest read; the mirror candidates in order.
    std::function<sample_library::Manifest()> load_sample_manifest;
    std::function<std::vector<std::filesystem::path>()> sample_mirror_candidates;

    // Version -> the path each external plugin registered in this run was loaded from (an archive's own path),
    // as given, in insertion order; a version appears once.
    std::vector<std::pair<std::string, std::filesystem::path>> _loaded_plugin_paths;

    // The autoload's rules of the platform: names matched and paths sorted without regard to case (Windows),
    // else with regard to case.
    bool _windows_path_rules;

    // Seams. Dialogs: the open dialog (parent, caption, start folder, filter) -> chosen files, empty when
    // cancelled (empty: QFileDialog::getOpenFileNames); the modal warning (parent, title, text) (empty:
    // QMessageBox::warning); the desktop hand-off (empty: the context's `reveal_in_os`).
    std::function<QStringList(QWidget*, const QString&, const QString&, const QString&)> get_open_file_names;
    std::function<void(QWidget*, const QString&, const QString&)> warning_box;
    std::function<bool(const QString&)> reveal_in_os;
    // Loaders (empty: plugin_wasm::load_plugins, plugin_native::load_plugins,
    // plugin_archive::extract_plugin_archive); the flag is force_reload, private_copy and force_reload.
    std::function<std::vector<PluginPtr>(const std::filesystem::path&, bool)> load_wasm_plugins;
    std::function<std::vector<PluginPtr>(const std::filesystem::path&, bool)> load_native_plugins;
    std::function<std::filesystem::path(const std::filesystem::path&, bool)> extract_plugin_archive;
    // Generate Calibration: the dialog run modally (parent, out_dir, take-folder start) -> its values, none
    // unless accepted (empty: views::ZizCalibrationDialog); the Yes/No question (true: Yes; empty:
    // QMessageBox::question); the information box (empty: QMessageBox::information); the calibration (take
    // folder, capsules, name, out_dir, out_file) -> the written path, called on the worker thread (empty:
    // calibrator::generate_calibration); a monotonic clock in seconds (empty: std::chrono::steady_clock).
    std::function<std::optional<views::ZizCalibrationValues>(QWidget*, const std::filesystem::path&, const QString&)>
        run_ziz_dialog;
    std::function<bool(QWidget*, const QString&, const QString&)> question_box;
    std::function<void(QWidget*, const QString&, const QString&)> information_box;
    std::function<std::filesystem::path(const std::filesystem::path&, const std::vector<long long>&, const std::string&,
                                        const std::filesystem::path&, const std::filesystem::path&)>
        generate_calibration;
    std::function<double()> monotonic_seconds;
    // Clear Cache's removal of one file, link or emptied folder; throws when it fails (empty: fs::remove).
    std::function<void(const std::filesystem::path&)> remove_cache_entry;

    // While Generate Calibration or a plugin load runs (its handler waits for the worker with events
    // processed), a close of the window is put off until the handler has returned; the window reads and sets
    // these.
    bool _ziz_run_active = false;
    bool _close_after_ziz_run = false;

protected:
    // Sets the table's entry for `version` (an existing entry keeps its place).
    void _remember_plugin(const std::string& version, const std::filesystem::path& path);
    // Runs `job` on one worker thread and returns once it has ended, rethrowing its failure. Meanwhile the
    // GUI thread goes on with events (user input excepted) behind a window-modal progress window that shows
    // when the job takes longer than a moment. `job` must not touch widgets.
    void _run_plugin_worker(const std::function<void()>& job);
    // `_sync_hw_for_file` for every card in display order; `_regate_cards` then refreshes the AEC picker.
    void _sync_all_cards();
    // Reload Plugins' steps: the built-in module (on the worker), one external plugin (version, source path),
    // every card.
    struct ReloadRun;
    void _reload_bundled(ReloadRun& run);
    // The external one's build as read on the worker, or the failure reading it.
    void _reload_external(ReloadRun& run, const std::string& version, const std::filesystem::path& source,
                          std::vector<PluginPtr> fresh, std::exception_ptr read_error);
    void _rerender_all_cards();
    // Generate Calibration's steps: the dialog to the final message; the worker behind the progress window
    // (the written path, or none after showing its failure).
    void _generate_ziz_calibration();
    std::optional<std::filesystem::path> _run_calibration_worker(const std::filesystem::path& folder,
                                                                 const std::vector<long long>& channels,
                                                                 const QString& name, const std::filesystem::path& target,
                                                                 const QString& take);
    void _regate_cards();
    // The modal warning through the seam, the window as parent.
    void _warn(const QString& title, const QString& text);
    kit_registry::Registry& _registry() const;
    void _show_status(const QString& text) const;

    // The window (the dialogs' parent, the timers' context), null before `attach`.
    QWidget* window_widget() const { return links_ ? links_->window.window : nullptr; }

    MainWindowContext& context_;
    const PartLinks* links_ = nullptr;

    // The folder actions' common steps: create, reveal, or the failure template's message.
    void _open_user_folder(const std::filesystem::path& folder, const char* failure_template);
    // Clear Cache's deletion of one cache folder, contents first; each failed removal appended to `failures`.
    void _delete_cache_tree(const std::filesystem::path& folder, std::vector<std::filesystem::path>& failures);
    void _remove_cache_entry(const std::filesystem::path& entry);

private:
    // Sets the open batch's cancel flag and joins its worker; touches no widget.
    void _stop_sample_worker() noexcept;
    // The open batch's worker and its cancel flag (shared with the dialog's cancel connection). The worker
    // emits the window's signals; it is joined on close and before the part goes, so it never outlives the
    // window it reports to.
    std::shared_ptr<sample_library::CancelFlag> sample_cancel_;
    std::jthread sample_worker_;
};

}  // namespace kvr::gui

Q_DECLARE_METATYPE(kvr::gui::SampleDlOutcome)
