// The tracks part's setting changes (gain, pipeline rate, the Settings dialog), its Export button and its
// metrics row (TrackSettingsHandlers): the handlers wired to each track pane, over the export, metrics and
// settings rules of track_export.h, track_metrics_refresh.h and track_settings.h.
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <limits>

#include "audio/live_monitor.h"
#include "common/qt_text/placeholders.h"
#include "config/runtime_paths.h"
#include "mainwindow/base/gui_constants.h"
#include "mainwindow/base/gui_constants_internal.h"
#include "mainwindow/parts/tracks/track_display.h"
#include "mainwindow/parts/tracks/track_metrics_refresh.h"
#include "mainwindow/parts/tracks/track_renders.h"
#include "mainwindow/parts/tracks/track_settings_handlers.h"
#include "mainwindow/render/display_scale.h"
#include "mainwindow/rules/doa_kits.h"
#include "mainwindow/widgets/file_widget.h"
#include "plugins/plugin_api.h"
#include "polar/polar_index.h"
#include "registry/kit_registry.h"
#include "views/base/shown_labels.h"
#include "views/dialogs/plugin_config_dialog.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {
namespace {

// The track-settings dialog, run modally over `parent`.
ConfigDialogOutcome run_plugin_config_dialog(const ConfigDialogRequest& request, QWidget* parent) {
    const std::optional<plugin_params::ParamConfig> config =
        request.plugin ? std::optional<plugin_params::ParamConfig>(request.config) : std::nullopt;
    views::PluginConfigDialog dialog(request.plugin.get(), config, parent, request.sample_rates, request.current_rate,
                                     request.angle_params, request.omit_params, request.dev_mode, request.show_version,
                                     request.mode_name);
    ConfigDialogOutcome out;
    out.accepted = dialog.exec() == QDialog::Accepted;
    if (out.accepted) {
        out.result_config = dialog.result_config();
        out.selected_sample_rate = dialog.selected_sample_rate();
    }
    return out;
}

std::string utf8(const QString& text) { return text.toStdString(); }
std::optional<std::string_view> view_of(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

// A track, its card and the card's file record (null when the card has none).
struct TrackAt {
    views::TrackPane* pane = nullptr;
    FileWidget* card = nullptr;
    LoadedFilePtr record;
};

int section_of(const LoadedFile& lf) { return lf.sections && !lf.sections->empty() ? lf.section_idx : -1; }

}  // namespace

// The tracks part as the export reads it: the façade's steps, the track lookups, the render cache and jobs.
class TracksAudioSource final : public TrackAudioSource {
public:
    TracksAudioSource(const TrackSteps& steps, const TrackGating& gating, RenderCache& cache,
                      const TrackDisplay& display, const TrackRenders& renders)
        : steps_(steps), gating_(gating), cache_(cache), display_(display), renders_(renders) {}

    std::optional<TrackAudioInfo> track_info(int proc_id) override {
        const auto [pane, card] = gating_.find_proc(proc_id);
        if (!pane || !card) return std::nullopt;
        TrackAudioInfo info;
        info.card_path = utf8(card->file_path);
        info.selected_source = utf8(pane->selected_source());
        // The raw track keeps its "raw" suffix in every language.
        if (pane->selected_source() != QStringLiteral("(None)"))
            info.shown_source = utf8(views::shown_source_label(pane->selected_source()));
        if (const LoadedFilePtr record = record_of(card)) {
            const std::optional<std::string> hw_id = gating_.pane_hw_id(pane, card);
            info.record = ExportRecord{record->path, record->basename};
            info.output_rate = gating_.pane_output_sr(hw_id, record->sample_rate, pane);
            info.key = gating_.proc_cache_key(proc_id, info.card_path, hw_id, info.selected_source, section_of(*record),
                                              info.output_rate);
        }
        return info;
    }
    bool in_flight(const ProcCacheKey& key) override { return renders_.jobs().running(key); }
    TrackBuffer cache_get(const ProcCacheKey& key) override {
        const std::optional<ProcCacheEntry> entry = cache_.get(key);
        return entry ? entry->buf : nullptr;
    }
    TrackBuffer display_buffer(int proc_id) override {
        // What the track shows as the samples read: its scaled copy, made here (only on a cache miss).
        if (const ShownAudio shown = display_.shown_buffer(proc_id)) return scale_buf(shown.buffer, shown.gain);
        return unscaled_buffer(proc_id);
    }
    // Exactly 1 only when known to be: with the raw channel at hand its own factor, else 1 only when neither a
    // gain nor normalization applies.
    double display_scale(int proc_id) override {
        const auto [pane, card] = gating_.find_proc(proc_id);
        if (!pane) return 1.0;
        if (const RenderBuffer raw = unscaled_buffer(proc_id))
            return gating_.pane_display_scale(pane->selected_gain_db(), peak_normalize_full(raw));
        const bool normalized = gating_.auto_normalize_on();
        return pane->selected_gain_db() == 0 && !normalized ? 1.0 : std::numeric_limits<double>::quiet_NaN();
    }
    TrackBuffer unscaled_buffer(int proc_id) override {
        if (!renders_.is_raw_source(proc_id)) return nullptr;
        const std::optional<views::PlotAudio> raw = renders_.raw_buffer_for(proc_id);
        if (!raw || !raw->data) return nullptr;
        auto column = std::make_shared<dsp::AudioBlock>();
        column->data.resize(raw->frames);
        for (std::size_t i = 0; i < raw->frames; ++i) column->data[i] = raw->data[i * raw->stride];
        return column;
    }
    void refresh_proc(int proc_id) override { steps_.refresh_proc(proc_id); }

    LoadedFilePtr record_of(FileWidget* card) const {
        const OpenFiles* files = gating_.open_files();
        if (!files || !card) return nullptr;
        return files->record_of(utf8(card->file_path));
    }

private:
    const TrackSteps& steps_;
    const TrackGating& gating_;
    RenderCache& cache_;
    const TrackDisplay& display_;
    const TrackRenders& renders_;
};

struct TrackSettingsParts {
    TrackSettingsParts(TracksAudioSource audio_source, const kit_registry::Registry& registry,
                       TrackExport::Services export_services, TrackMetricsRefresh::Services metrics_services)
        : source(std::move(audio_source)),
          kits(registry),
          exporter(source, std::move(export_services)),
          metrics((metrics_services.kits = &kits, std::move(metrics_services))) {}
    TracksAudioSource source;
    RegistryKitLookup kits;
    TrackExport exporter;
    TrackMetricsRefresh metrics;
};

TrackSettingsHandlers::TrackSettingsHandlers(MainWindowContext& context, TrackTable& table, TrackGating& gating,
                                             RenderCache& cache, TrackDisplay& display, TrackRenders& renders,
                                             const TrackSteps& steps)
    : context_(context),
      table_(table),
      gating_(gating),
      cache_(cache),
      display_(display),
      renders_(renders),
      steps_(steps),
      polar_index_(polar_pattern::load_index()) {}

TrackSettingsHandlers::~TrackSettingsHandlers() = default;

TrackSettingsParts& TrackSettingsHandlers::settings_parts() {
    if (settings_parts_) return *settings_parts_;
    TrackExport::Services exporting;
    exporting.settings = context_.settings;
    exporting.show_status = [this](const QString& text) {
        if (context_.show_status) context_.show_status(text);
    };
    exporting.show_failure = [this](const QString& text) {
        if (context_.show_error_status)
            context_.show_error_status(text);
        else if (context_.show_status)
            context_.show_status(text);
    };
    exporting.save_file_dialog = [this](QWidget* parent, const QString& title, const QString& start,
                                        const QString& filter) {
        if (save_file_dialog_) return save_file_dialog_(parent, title, start, filter);
        return QFileDialog::getSaveFileName(parent, title, start, filter);
    };
    exporting.dialog_parent = window_widget();

    TrackMetricsRefresh::Services metrics;
    metrics.settings = context_.settings;
    metrics.chipset_combo = [this]() -> QComboBox* { return links_ ? links_->window.chipset_picker : nullptr; };
    metrics.metrics_stale = METRICS_STALE_;
    metrics.panes_in_order = [this] {
        std::vector<views::TrackPane*> panes;
        if (!links_) return panes;
        for (FileWidget* card : links_->files->cards())
            for (views::TrackPane* pane : card->processor_panes()) panes.push_back(pane);
        return panes;
    };
    // Through the steps, so that a test's override sees every refresh.
    metrics.refresh_one = [this](views::TrackPane& pane) { steps_.refresh_metrics(&pane); };
    metrics.hw_id_for = [this](views::TrackPane& pane) {
        const auto [found, card] = gating_.find_proc(pane.proc_id);
        return found == &pane ? gating_.pane_hw_id(&pane, card) : std::nullopt;
    };
    metrics.config_for = [this](int proc_id, const std::optional<std::string>& hw_id,
                                const std::optional<std::string>& mode) {
        return table_.plugin_pane_cfg->lookup(PaneCfgKey{proc_id, hw_id.value_or(""), mode.value_or("")});
    };
    metrics.has_polar_index = polar_index_.has_value();
    metrics.is_frozen = [this] { return context_.is_frozen ? context_.is_frozen() : runtime_paths::is_frozen(); };
    metrics.is_dev_channel = [this] { return links_ && links_->window.dev_channel(); };
    metrics.polar_request = [this](
                                views::TrackPane& pane, const std::optional<std::string>& hw_id,
                                const std::optional<std::string>& mode) -> std::optional<polar_pattern::PolarRequest> {
        const kit_registry::EntryPtr cfg =
            hw_id && !hw_id->empty() ? gating_.gating().registry().hardware_config(*hw_id) : nullptr;
        const auto config =
            table_.plugin_pane_cfg->lookup(PaneCfgKey{pane.proc_id, hw_id.value_or(""), mode.value_or("")});
        return polar_request(cfg.get(), polar_index_, hw_id, mode, pane.selected_sample_rate(), config.get());
    };
    settings_parts_ =
        std::make_shared<TrackSettingsParts>(TracksAudioSource(steps_, gating_, cache_, display_, renders_),
                                             gating_.gating().registry(), std::move(exporting), std::move(metrics));
    return *settings_parts_;
}

void TrackSettingsHandlers::connect_track_settings(views::TrackPane* pane) {
    using views::TrackPane;
    QObject::connect(pane, &TrackPane::gain_changed, pane, [this](int id, int db) { _on_proc_gain_changed(id, db); });
    QObject::connect(pane, &TrackPane::sr_changed, pane, [this](int id, int hz) { _on_proc_sr_changed(id, hz); });
    QObject::connect(pane, &TrackPane::config_requested, pane, [this](int id) { _on_proc_config_clicked(id); });
    QObject::connect(pane, &TrackPane::export_requested, pane, [this](int id) { _on_proc_export(id); });
}

void TrackSettingsHandlers::_on_proc_gain_changed(int proc_id, int gain_db) {
    const auto [pane, card] = gating_.find_proc(proc_id);
    if (!pane || !card) return;
    if (links_ && links_->live->monitored_proc() == proc_id && links_->window.live_monitor)
        links_->window.live_monitor->set_volume(monitor_volume(gain_db));
    TracksAudioSource& source = settings_parts().source;
    const LoadedFilePtr record = source.record_of(card);
    if (!record) return;
    const std::optional<std::string> hw_id = gating_.pane_hw_id(pane, card);
    const int out_sr = gating_.pane_output_sr(hw_id, record->sample_rate, pane);
    const ProcCacheKey key = gating_.proc_cache_key(proc_id, utf8(card->file_path), hw_id,
                                                    utf8(pane->selected_source()), section_of(*record), out_sr);
    const std::optional<ProcCacheEntry> entry = cache_.get(key);
    if (!entry) {
        steps_.refresh_proc(proc_id);
        return;
    }
    // The new gain's copy is made off the GUI thread; the track shows the old one until then.
    display_.show_finished(proc_id, pane, key, entry->buf, out_sr, entry->peak, /*keep_shown=*/true);
}

void TrackSettingsHandlers::_on_proc_sr_changed(int proc_id, int /*sr_hz*/) {
    const auto [pane, card] = gating_.find_proc(proc_id);
    if (!pane) return;
    gating_.rebuild_source_list_for_proc(proc_id);
    steps_.refresh_proc(proc_id);
    steps_.refresh_metrics(pane);
    if (links_) links_->live->restart_mic_monitor_if_active(proc_id);
}

void TrackSettingsHandlers::_on_proc_config_clicked(int proc_id) {
    const auto [pane, card] = gating_.find_proc(proc_id);
    if (!pane || !card) return;
    const kit_registry::Registry& registry = gating_.gating().registry();
    const std::optional<std::string> kit_id = gating_.pane_hw_id(pane, card);
    const std::string mode = utf8(pane->selected_source());
    const std::shared_ptr<plugin::Plugin> iface = registry.config_iface_for_kit(
        view_of(kit_id), mode.empty() ? std::nullopt : std::optional<std::string_view>(mode));
    const PaneCfgKey cfg_key{proc_id, kit_id.value_or(""), mode};
    const bool plugin_kit = registry.is_plugin_kit(view_of(kit_id));

    ConfigDialogRequest request;
    request.plugin = iface;
    if (iface) {
        const auto stored = table_.plugin_pane_cfg->lookup(cfg_key);
        request.config = stored && !stored->empty() ? *stored : iface->info().param_defaults;
    }
    std::vector<int> rates;
    for (int row = 0; row < pane->sr_combo->count(); ++row) rates.push_back(pane->sr_combo->itemData(row).toInt());
    request.sample_rates = rates;
    request.current_rate = pane->selected_sample_rate();
    request.angle_params = angle_params_for(mode, request.config);
    if (kit_id && kit_has_doa_camera(*kit_id, &registry))
        request.omit_params.insert(DOA_WINDOW_PARAMS.begin(), DOA_WINDOW_PARAMS.end());
    request.dev_mode = links_ && links_->window.dev_channel();
    request.show_version = plugin_kit;
    request.mode_name = QString::fromStdString(mode);
    const ConfigDialogOutcome outcome = config_dialog_runner_ ? config_dialog_runner_(request, window_widget())
                                                              : run_plugin_config_dialog(request, window_widget());
    if (!outcome.accepted) return;

    std::optional<plugin_params::ParamConfig> new_values;
    if (iface) new_values = overlay_config(request.config, outcome.result_config);
    const bool params_changed = new_values && *new_values != request.config;
    const int rate_row = rate_row_for(rates, outcome.selected_sample_rate);
    const bool rate_changed = rate_row >= 0 && rate_row != pane->sr_combo->currentIndex();
    if (!params_changed && !rate_changed) return;

    if (params_changed) {
        // The render of the old values is abandoned (its job stops at its next chunk); its cache entry stays.
        if (const LoadedFilePtr record = settings_parts().source.record_of(card)) {
            const int out_sr = gating_.pane_output_sr(kit_id, record->sample_rate, pane);
            const ProcCacheKey old_key =
                gating_.proc_cache_key(proc_id, utf8(card->file_path), kit_id, mode, section_of(*record), out_sr);
            renders_.cancel_renders([&old_key](const ProcCacheKey& key) { return key == old_key; });
        }
        table_.plugin_pane_cfg->replace(cfg_key, std::move(*new_values));
        // A camera window of this kit on the card resolves its engine configuration again.
        if (links_ && kit_id) links_->companions->sync_doa_engine_spec(card, *kit_id);
    }
    if (rate_changed)
        pane->sr_combo->setCurrentIndex(rate_row);  // the rate change renders the track with the new values
    else
        steps_.refresh_proc(proc_id);
    if (!params_changed) return;

    steps_.refresh_metrics(pane);
    QString name;
    if (plugin_kit)
        name = QString::fromStdString(iface->display_name());
    else if (!mode.empty())
        name = QString::fromStdString(mode);
    else if (!iface->info().name.empty())
        name = QString::fromStdString(iface->info().name);
    else
        name = QString::fromStdString(iface->display_name());
    if (context_.show_status)
        context_.show_status(placeholders::fill(
            QCoreApplication::translate("MainWindow", "Updated {name} configuration for this track."),
            {{"name", name}}));
}

void TrackSettingsHandlers::_on_proc_export(int proc_id) { settings_parts().exporter.on_proc_export(proc_id); }

PaneAudio TrackSettingsHandlers::pane_audio_for(int proc_id) {
    TracksAudioSource& source = settings_parts().source;
    const std::optional<TrackAudioInfo> info = source.track_info(proc_id);
    return info ? gui::pane_audio_for(source, proc_id, *info) : PaneAudio{};
}

void TrackSettingsHandlers::refresh_metrics(views::TrackPane* pp) {
    if (pp) settings_parts().metrics.refresh_metrics(*pp);
}

void TrackSettingsHandlers::refresh_all_metrics() { settings_parts().metrics.refresh_all_metrics(); }

void TrackSettingsHandlers::on_chipset_changed(int row) { settings_parts().metrics.on_chipset_changed(row); }

std::optional<std::string> TrackSettingsHandlers::_selected_chipset() {
    return settings_parts().metrics.selected_chipset();
}

bool TrackSettingsHandlers::_polar_button_applies() { return settings_parts().metrics.polar_button_applies(); }

std::string TrackSettingsHandlers::settings_summary(views::TrackPane* pp) {
    if (!pp) return "";
    const auto [pane, card] = gating_.find_proc(pp->proc_id);
    return settings_parts().metrics.settings_summary(*pp, pane == pp ? gating_.pane_hw_id(pp, card) : std::nullopt);
}

}  // namespace kvr::gui
