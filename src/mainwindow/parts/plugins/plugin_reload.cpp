// Debug > Reload Plugins: the built-in kit module and every external plugin of this run are read again from
// disk (on the plugin worker, behind the window's progress) and swapped in the kit registry; the replaced
// interfaces are closed once every swap is done (no render job runs then: the action is refused while one
// does), and every track renders again. GUI thread, but for the worker's reads.
#include "plugins/plugin_api.h"
#include "plugins/plugin_error.h"

#include <QCoreApplication>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_player.h"
#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/qt_text/placeholders.h"
#include "common/qt_text/qstr.h"
#include "mainwindow/parts/plugins/plugin_loading.h"
#include "mainwindow/parts/plugins/plugin_loading_internal.h"
#include "mainwindow/parts/plugins/plugin_shared.h"
#include "mainwindow/rules/refusal_texts.h"
#include "mainwindow/widgets/file_widget.h"
#include "registry/kit_registry.h"
#include "registry/template_kits.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {

namespace fs = std::filesystem;

namespace {

constexpr const char* BUNDLED_MODULE_FILE = "kvblock_vantrel_kits.kvp2";

// The message of a failure: a refusal's words (`_plugin_refusal_text`), any other failure's type name first.
std::string failure_text(std::exception_ptr error) {
    if (const std::optional<std::string> refusal = _plugin_refusal_text(error)) return *refusal;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return exception_type_name(e) + ": " + e.what();
    } catch (...) {
        return QCoreApplication::translate("MainWindow", "unknown error").toStdString();
    }
}

// A file's failure to reload: its sentence (the file named once) for the window, its own words for the log.
void note_failure(QStringList& failures, const std::string& file, std::exception_ptr error) {
    diagnostic("[plugin] reload of " + file + " failed: " + failure_text(error));
    failures.append(refusal_text(error, qstr(file)));
}

void close_quietly(const std::vector<PluginLoading::PluginPtr>& interfaces) noexcept {
    for (const auto& iface : interfaces) {
        try {
            if (iface) iface->close();
        } catch (...) {}
    }
}

bool holds(const std::vector<PluginLoading::PluginPtr>& list, const PluginLoading::PluginPtr& iface) {
    return std::find(list.begin(), list.end(), iface) != list.end();
}

}  // namespace

// The three lists of one run of the action.
struct PluginLoading::ReloadRun {
    QStringList names;                // what reloaded, in order
    QStringList failures;             // each failure's sentence, in order
    std::vector<PluginPtr> to_close;  // the replaced interfaces, built-in first
};

void PluginLoading::_reload_bundled(ReloadRun& run) {
    kit_registry::Registry& registry = shared_.registry();
    const kit_registry::ZizKits before = registry.ziz_kits();
    std::vector<PluginPtr> previous;
    try {
        previous = registry.reload_bundled_kits();
    } catch (...) {
        note_failure(run.failures, BUNDLED_MODULE_FILE, std::current_exception());
        return;
    }
    // The Generalized Beamformer kits made from the previous module would be left on closed interfaces: they
    // are made again from the fresh ones. Should that fail, they keep the previous templates, which then stay
    // open.
    std::vector<PluginPtr> kept;
    const bool from_bundled = before.source_version() && !before.source_ifaces().empty() &&
                              std::all_of(before.source_ifaces().begin(), before.source_ifaces().end(),
                                          [&](const PluginPtr& iface) { return holds(previous, iface); });
    if (from_bundled) {
        const std::vector<PluginPtr> listed = registry.unregister_plugin_kit(*before.source_version());
        try {
            if (registry.register_bundled_ziz().empty() && !listed.empty())
                throw InvalidValueError("the Generalized Beamformer could not be made again");
        } catch (...) {
            note_failure(run.failures, BUNDLED_MODULE_FILE, std::current_exception());
            registry.unregister_plugin_kit(*before.source_version());
            if (!listed.empty()) registry.register_plugin_kit(before.source_ifaces());
            kept = before.source_ifaces();
        }
    }
    for (const PluginPtr& iface : previous)
        if (!holds(kept, iface)) run.to_close.push_back(iface);
    run.names.append(QCoreApplication::translate("MainWindow", "built-in kits"));
}

void PluginLoading::_reload_external(ReloadRun& run, const std::string& version, const fs::path& source,
                                     std::vector<PluginPtr> fresh, std::exception_ptr read_error) {
    kit_registry::Registry& registry = shared_.registry();
    std::vector<PluginPtr> previous;
    bool unregistered = false;
    try {
        if (read_error) std::rethrow_exception(read_error);
        previous = registry.unregister_plugin_kit(version);
        unregistered = true;
        registry.register_plugin_kit(fresh);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // The registry refuses a build whole, so the previous one always registers again.
        if (unregistered && !previous.empty()) registry.register_plugin_kit(previous);
        close_quietly(fresh);
        note_failure(run.failures, source.filename().string(), error);
        return;
    }
    run.to_close.insert(run.to_close.end(), previous.begin(), previous.end());
    const std::string new_version = fresh.front()->info().version;
    std::erase_if(loaded_plugin_paths_, [&](const auto& entry) { return entry.first == version; });
    loaded_plugin_paths_.emplace_back(new_version, source);
    run.names.append(qstr(new_version));
}

void PluginLoading::on_reload_plugins_clicked() {
    try {
        if (!shared_.links) return;
        RenderControl& renders = *shared_.links->renders;
        TrackPlayback& playback = *shared_.links->playback;
        if (renders.renders_running()) {
            shared_.show_status(QCoreApplication::translate(
                "MainWindow", "Can't reload plugins while processing is in progress — try again in a moment."));
            return;
        }
        playback.clear_resume_after_render();
        if (shared_.links->window.player && shared_.links->window.player->is_playing())
            shared_.links->window.player->pause();

        ReloadRun run;
        const auto snapshot = loaded_plugin_paths_;
        // The built-in module is reloaded and every external plugin read afresh on the worker (the registry
        // takes its own locks); the external builds are swapped in here, in the table's order.
        std::vector<std::vector<PluginPtr>> fresh(snapshot.size());
        std::vector<std::exception_ptr> errors(snapshot.size());
        // Cancel leaves each plugin not yet read with its previous build (its read fails as cancelled).
        _run_plugin_worker(
            [&] {
                _reload_bundled(run);
                _load_step_done();
                for (std::size_t i = 0; i < snapshot.size(); ++i) {
                    try {
                        fresh[i] = _load_plugin_file(snapshot[i].second, true);
                    } catch (...) {
                        errors[i] = std::current_exception();
                    }
                    _load_step_done();
                }
            },
            static_cast<int>(snapshot.size()) + 1);
        for (std::size_t i = 0; i < snapshot.size(); ++i)
            _reload_external(run, snapshot[i].first, snapshot[i].second, std::move(fresh[i]), errors[i]);
        close_quietly(run.to_close);

        renders.drop_all_renders();
        shared_.links->devices->refresh_aec_output_visible();
        _rerender_all_cards();

        if (!run.failures.isEmpty()) {
            QStringList lines;
            for (const QString& line : run.failures) lines.append(QStringLiteral("\u2022 ") + line);
            shared_.warn(
                QCoreApplication::translate("MainWindow", "Reload Plugins"),
                placeholders::fill(
                    QCoreApplication::translate(
                        "MainWindow", "Some plugins failed to reload (previous build kept loaded):\n\n{details}"),
                    {{"details", lines.join(QLatin1Char('\n'))}}));
        }
        if (!run.names.isEmpty())
            shared_.show_status(placeholders::fill(QCoreApplication::translate("MainWindow", "Reloaded: {names}."),
                                                   {{"names", run.names.join(QStringLiteral(", "))}}));
    } catch (...) {
        if (shared_.context.report_unhandled) shared_.context.report_unhandled(std::current_exception());
    }
}

void PluginLoading::_rerender_all_cards() {
    TrackFinder& tracks = *shared_.links->tracks;
    std::vector<QString> keys;
    for (FileWidget* card : shared_.links->files->cards())
        if (card) keys.push_back(card->file_path);
    for (const QString& key : keys) {
        tracks.sync_hw_for_file(key.toStdString());
        FileWidget* card = shared_.links->files->file_widget_for(key.toStdString());
        if (!card) continue;
        for (views::TrackPane* pane : card->processor_panes()) {
            tracks.refresh_proc(pane->proc_id);
            tracks.refresh_metrics(pane);
        }
    }
}

}  // namespace kvr::gui
