#pragma once
// Plugin loading, one piece of the plugin part (plugin_part.h). GUI thread only. Every road reads its files
// through `_load_plugin_file` on a worker and then registers each in the kit registry as one build, on the GUI
// thread: File > Load Plugin and drops behind the window's progress (the worker joined before the handler goes
// on), the per-user plugins folder at start-up on a worker of its own while the window goes on (nothing modal;
// its progress in the status bar). The loaded-plugin table remembers where each build came from; Reload Plugins
// reads every one of them again (plugin_reload.cpp). Tests derive from this class to spy on it.
#include <QObject>
#include <QStringList>

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvr::plugin {
class Plugin;
}

namespace kvr::gui {

struct PluginShared;

class PluginLoading {
public:
    using PluginPtr = std::shared_ptr<plugin::Plugin>;

    explicit PluginLoading(PluginShared& shared);
    virtual ~PluginLoading();
    PluginLoading(const PluginLoading&) = delete;
    PluginLoading& operator=(const PluginLoading&) = delete;

    // Loads and registers each path on its own (one build per file), remembers the registered ones, stores the
    // last path's folder, re-gates every card once, lists the refused files in one warning (and the log) and
    // names what loaded in the status bar. A path that is no readable regular file is refused with its
    // reason. A refusal (`_plugin_refusal_text`: the loaders' and the sandbox's own failures, a trap or fuel
    // run out among them) goes on with the next path; any other failure ends the batch and leaves the call.
    // The files are read on a worker (`_run_plugin_worker`).
    virtual void load_plugin_paths(const QStringList& paths);

    // The per-user plugins folder; computed, never created.
    std::filesystem::path plugins_dir() const;
    // Starts loading every *.kvp and *.kvp2 below the plugins folder, read in path order on a worker of its
    // own, and returns: the window stays usable meanwhile (no progress window, no input held back; the status
    // bar says the plugins load). Once the reading ends the files register on the GUI thread, in path order
    // (`_folder_load_landed`), every card's kit list is refreshed, a plugin that loaded is one "[plugin] loaded
    // ..." line, a file that fails one "[plugin] skipped ..." line, and every refused file is named in one
    // warning. Nothing when the folder does not exist (it is not created) or a folder load still runs.
    virtual void autoload_plugins();
    // The start-up scan, run on the window's first turn of the event loop (once it shows), not in its
    // constructor: a slow or hanging plugin never keeps the window from opening.
    void schedule_autoload(QObject* window);
    // True from `schedule_autoload` until its scan starts.
    bool autoload_pending_ = false;
    // Whether a folder load has started and not yet registered its files.
    bool folder_load_running() const { return static_cast<bool>(folder_load_); }
    // Stops the folder load's plugin code (its calls fail as cancelled), waits for its worker and drops what it
    // read, registering nothing. The window's close and the destructor call it.
    void cancel_and_join_folder_load() noexcept;

    // Menu handlers; a failure outside their own kinds goes to the context's `report_unhandled`; nothing leaves
    // them.
    virtual void on_load_plugin_clicked();
    virtual void on_open_plugins_folder_clicked();
    // Refused (status message only) while a render job runs. Otherwise pauses playback, reloads the built-in
    // module and then each plugin of the table on its own (a failure keeps that plugin's previous build),
    // closes the replaced interfaces, empties the render cache, re-gates and re-renders every card, lists the
    // failures in one warning and names what reloaded in the status bar (plugin_reload.cpp).
    virtual void on_reload_plugins_clicked();

    // Seams. Loaders (empty: plugin_wasm::load_plugins, plugin_native::load_plugins,
    // plugin_archive::extract_plugin_archive); the flag is force_reload, private_copy and force_reload.
    std::function<std::vector<PluginPtr>(const std::filesystem::path&, bool)> load_wasm_plugins;
    std::function<std::vector<PluginPtr>(const std::filesystem::path&, bool)> load_native_plugins;
    std::function<std::filesystem::path(const std::filesystem::path&, bool)> extract_plugin_archive;

private:
    friend class PluginLoadingInternals;  // tests' view of the state (plugin_loading_internal.h)

    // One plugin file's interfaces: an archive (by name) is unpacked first, then ".kvp2" (any case) goes to the
    // WebAssembly loader and every other name to the native one. A file with an interface reading more loopback
    // channels than the system plays is refused whole (its interfaces are closed). `reload`: unpack, compile or
    // map anew. Throws PluginError; registers nothing.
    std::vector<PluginPtr> _load_plugin_file(const std::filesystem::path& path, bool reload = false);
    // Sets the table's entry for `version` (an existing entry keeps its place).
    void _remember_plugin(const std::string& version, const std::filesystem::path& path);
    // Runs `job` on one worker thread and returns once it has ended, rethrowing its failure. Meanwhile the
    // GUI thread goes on with events (user input excepted, but for the progress window) behind a window-modal
    // progress window that shows when the job takes longer than a moment: `steps` long, advanced by each
    // `_load_step_done`, with a Cancel button. Cancel stops the plugin code the worker runs at once (its call
    // fails) and `_load_cancelled` turns true for the job, which then stops. `job` must not touch widgets.
    void _run_plugin_worker(const std::function<void()>& job, int steps = 1);
    // For the running job (worker thread): one step done; whether Cancel was pressed.
    void _load_step_done() const;
    bool _load_cancelled() const;
    // Reads `count` files on the worker with `read_one(i)` in order, behind the progress window; a Fault stops
    // the reading there. Returns the first index Cancel left unread (a read that failed once Cancel was pressed
    // counts as unread), `count` when the reading was not cancelled.
    enum class ReadEnd { Done, Failed, Fault };
    std::size_t _read_on_worker(std::size_t count, const std::function<ReadEnd(std::size_t)>& read_one);
    // The status line and log line of a cancelled load.
    void _report_cancelled(std::size_t unread) const;
    // The running load's shared state (set before its worker starts, cleared after the join).
    struct LoadRun;
    std::shared_ptr<LoadRun> active_load_;
    // The folder load: its candidates, what its worker read and the worker itself; set while it runs.
    struct FolderLoad;
    std::shared_ptr<FolderLoad> folder_load_;
    // On the GUI thread once the folder load's worker has ended: joins it and registers what it read. Put off
    // while a handler further up the stack waits for a worker behind the progress window (the warning it may
    // show would sit under that window's input hold).
    void _folder_load_landed();
    // Reload Plugins' steps: the built-in module (on the worker), one external plugin (version, source path),
    // every card.
    struct ReloadRun;
    void _reload_bundled(ReloadRun& run);
    // The external one's build as read on the worker, or the failure reading it.
    void _reload_external(ReloadRun& run, const std::string& version, const std::filesystem::path& source,
                          std::vector<PluginPtr> fresh, std::exception_ptr read_error);
    void _rerender_all_cards();

    PluginShared& shared_;
    // Version -> the path each external plugin registered in this run was loaded from (an archive's own path),
    // as given, in insertion order; a version appears once.
    std::vector<std::pair<std::string, std::filesystem::path>> loaded_plugin_paths_;
};

}  // namespace kvr::gui
