// The tracks part's track lifecycle (TrackLifecycle): adding and wiring a track, the teardown with its undo entry,
// the window-wide time-axis links and Spectrogram toggle, and a card's kit change with the kit's default tracks.
// Also the façade's share of a track's renders that its siblings ask: the shown buffer, a card's renders
// cancelled, copied or forgotten, a track forgotten.
#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <charconv>
#include <cmath>
#include <exception>
#include <typeinfo>

#include "audio/audio_player.h"
#include "audio/live_mic_monitor.h"
#include "common/diagnostics.h"
#include "common/qt_text/qstr.h"
#include "common/text_forms.h"
#include "config/vantrel_config.h"
#include "mainwindow/base/gui_constants_internal.h"
#include "mainwindow/parts/tracks/track_lifecycle.h"
#include "mainwindow/parts/tracks/tracks.h"
#include "mainwindow/widgets/file_widget.h"
#include "registry/kit_registry.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

// "sample_rate" of a saved track as a whole number of Hz: numbers are cut to their whole part, texts must hold
// a whole number; anything else is none.
std::optional<int> saved_rate(const nlohmann::ordered_json& proc_cfg) {
    if (!proc_cfg.is_object() || !proc_cfg.contains("sample_rate")) return std::nullopt;
    const auto& value = proc_cfg["sample_rate"];
    if (value.is_number_integer()) return value.get<int>();
    if (value.is_number_float()) {
        const double rate = value.get<double>();
        return std::isfinite(rate) ? std::optional<int>(static_cast<int>(std::trunc(rate))) : std::nullopt;
    }
    if (!value.is_string()) return std::nullopt;
    std::string text = value.get<std::string>();
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    text = text.substr(first, last - first + 1);
    int rate = 0;
    const auto [end, ec] = std::from_chars(text.data() + (text[0] == '+' ? 1 : 0), text.data() + text.size(), rate);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return rate;
}

}  // namespace

views::TrackPane* TrackLifecycle::add_processor_pane(FileWidget* card, const std::optional<QString>& color) {
    views::TrackPane* pane = card->add_proc_pane(color);
    const int proc_id = pane->proc_id;
    if (links_) links_->files->restretch_files();
    display_.set_shown(proc_id, {});
    table_.proc_options[proc_id] = {};
    QObject::connect(pane, &views::TrackPane::source_changed, pane,
                     [this](int id, const QString& label) { _on_proc_source_changed(id, label); });
    if (links_) {
        LiveSlot& live = *links_->live;
        QObject::connect(pane, &views::PlotPane::clicked_at_time, pane,
                         [&live](int id, double seconds) { live.on_proc_clicked(id, seconds); });
        QObject::connect(pane, &views::PlotPane::double_clicked_at_time, pane,
                         [&live](int id, double seconds) { live.on_proc_double_clicked(id, seconds); });
        pane->set_lock_line(live.lock_time());
        pane->set_view_mode(links_->window.spectrogram_view() ? QStringLiteral("spectrogram")
                                                              : QStringLiteral("waveform"));
        QObject::connect(pane, &views::PlotPane::right_clicked, pane, [&live] { live.toggle_play_pause(); });
    }
    QObject::connect(pane, &views::TrackPane::remove_requested, pane, [this](int id) { _on_proc_remove(id); });
    steps_.connect_track_settings(pane);
    if (pane->monitor_btn) {
        pane->monitor_btn->setVisible(false);  // the live slot's tracks show it (the monitor's button rules)
        if (links_) {
            LiveSlot* live = links_->live;
            MainWindowContext* context = &context_;
            QObject::connect(pane, &views::TrackPane::monitor_toggled, pane, [live, context](int id, bool on) {
                try {
                    live->on_proc_monitor_toggled(id, on);
                } catch (...) {
                    if (context->report_unhandled) context->report_unhandled(std::current_exception());
                }
            });
        }
    }
    gating_.rebuild_source_list_for_proc(proc_id);
    update_x_links();
    if (renders_deferred_ == 0) {
        if (_file_loading(card)) {
            // The click's turn already makes the track and lays out and shows the card again: a loading
            // recording's new track is drawn a turn later (its summaries grow meanwhile and it is drawn from them),
            // unless something brought it up to date first (its Mode pick, the load's end).
            renders_.put_off_first_draw(proc_id);
            MainWindowContext* context = &context_;
            QTimer::singleShot(1, pane, [this, context, proc_id] {
                try {
                    if (renders_.take_first_draw_due(proc_id)) steps_.refresh_proc(proc_id);
                } catch (...) {
                    if (context->report_unhandled) context->report_unhandled(std::current_exception());
                }
            });
        } else {
            steps_.refresh_proc(proc_id);
        }
    }
    steps_.refresh_metrics(pane);
    if (links_) {
        links_->live->update_monitor_btn_enabled_states();
        card->set_transcription_button_visible(links_->companions->transcription_button_applies(card));
    }
    return pane;
}

bool TrackLifecycle::_file_loading(const FileWidget* card) const {
    if (!links_) return false;
    const auto& files = links_->files->files();
    const auto found = files.find(utf8(card->file_path));
    return found != files.end() && found->second && found->second->loading;
}

void TrackLifecycle::on_add_processor_clicked(const std::string& file_path) {
    if (!links_) return;
    if (FileWidget* card = links_->files->file_widget_for(file_path)) steps_.add_processor_pane(card, std::nullopt);
}

void TrackLifecycle::_on_proc_source_changed(int proc_id, const QString&) {
    const auto [pane, card] = gating_.find_proc(proc_id);
    if (!pane) return;
    steps_.refresh_metrics(pane);
    steps_.refresh_proc(proc_id);
    if (links_) {
        links_->live->update_monitor_btn_enabled_states();
        links_->live->restart_mic_monitor_if_active(proc_id);
    }
}

void TrackLifecycle::_on_proc_remove(int proc_id) { _remove_proc_pane(proc_id, true); }

void TrackLifecycle::_remove_proc_pane(int proc_id, bool push_undo) {
    const auto [pane, card] = gating_.find_proc(proc_id);
    if (!pane || !card || !links_) return;
    const std::string file_path = utf8(card->file_path);
    OpenFiles& files = *links_->files;
    if (push_undo && !file_path.starts_with(LIVE_KEY_PREFIX)) {
        try {
            UndoEntry entry;
            entry.type = "pane";
            entry.file_path = file_path;
            const QVariant variant = pane->selected_variant();
            entry.track = TrackRecord{utf8(pane->selected_source()),
                                      variant.isValid() && !variant.isNull()
                                          ? std::optional<std::string>(utf8(variant.toString()))
                                          : std::nullopt,
                                      pane->selected_sample_rate(), pane->selected_gain_db()};
            entry.color = utf8(pane->color());
            const std::string source = *entry.track.source;
            files.push_undo(std::move(entry));
            diagnostic("[undo] pushed pane-remove snapshot file=" + text_forms::quoted(file_path) +
                       " src=" + text_forms::quoted(source) + " depth=" + std::to_string(files.undo_depth()));
        } catch (const std::exception& e) {
            diagnostic(std::string("[undo] pane-remove snapshot failed: ") + typeid(e).name() + ": " + e.what());
        }
    }
    table_.proc_options.erase(proc_id);
    renders_.take_first_draw_due(proc_id);
    files.forget_proc_redraw(proc_id);
    table_.plugin_pane_cfg->drop_track(proc_id);
    display_.forget_shown(proc_id, /*on_worker=*/false);
    renders_.forget_proc_xlimits(proc_id);
    display_.stop_playing(proc_id);
    links_->live->forget_monitored(proc_id);
    card->remove_proc_pane(proc_id);
    // What the status bar said about this track ("Omni ready") no longer describes anything open.
    if (context_.withdraw_error_status) context_.withdraw_error_status(track_subject(proc_id));
    if (card->processor_panes().isEmpty()) steps_.add_processor_pane(card, std::nullopt);
    files.restretch_files();
    update_x_links();
}

void TrackLifecycle::update_x_links() {
    if (!links_) return;
    std::vector<views::PlotPane*> panes;
    for (FileWidget* card : links_->files->cards())
        if (card)
            for (views::PlotPane* pane : card->display_panes()) panes.push_back(pane);
    views::PlotPane* leader = nullptr;
    for (views::PlotPane* pane : panes)
        if (qobject_cast<views::TrackPane*>(pane)) {
            leader = pane;
            break;
        }
    if (!leader && !panes.empty()) leader = panes.front();
    for (views::PlotPane* pane : panes) pane->link_x_to(pane == leader ? nullptr : leader->plot);
}

void TrackLifecycle::on_spectrogram_toggled(bool on) {
    if (!links_) return;
    const QString mode = on ? QStringLiteral("spectrogram") : QStringLiteral("waveform");
    for (FileWidget* card : links_->files->cards())
        if (card)
            for (views::PlotPane* pane : card->display_panes()) pane->set_view_mode(mode);
}

// ---- Kit change and default tracks

void TrackLifecycle::on_file_hw_changed(const std::string& file_path) {
    if (!links_) return;
    FileWidget* card = links_->files->file_widget_for(file_path);
    if (!card) return;
    const bool is_live_slot = file_path.starts_with(LIVE_KEY_PREFIX);
    const std::string family = utf8(card->selected_hardware());
    if (is_live_slot && !family.empty() && context_.settings)
        context_.settings->setValue(QString::fromLatin1(LAST_RECORDER_KIT_KEY_.data(), LAST_RECORDER_KIT_KEY_.size()),
                                    qstr(family));
    for (views::TrackPane* pane : card->processor_panes()) gating_.rebuild_source_list_for_proc(pane->proc_id);
    if (is_live_slot)
        apply_recorder_config_for_family(card, family);
    else if (!family.empty() && !gating_.gating().registry().default_recording_panes_for_family(family).empty())
        _apply_single_first_mode(card);
    for (views::TrackPane* pane : card->processor_panes()) {
        steps_.refresh_proc(pane->proc_id);
        steps_.refresh_metrics(pane);
    }
    gating_.refresh_doa_button(card);
    LiveSlot& live = *links_->live;
    live.refresh_echo_ref_pane(card);
    live.apply_monitor_visibility();
}

std::vector<nlohmann::ordered_json> TrackLifecycle::default_panes_for_family(const std::string& family) {
    std::vector<nlohmann::ordered_json> panes = gating_.gating().registry().default_recording_panes_for_family(family);
    if (!panes.empty()) return panes;
    for (const std::string& source : vantrel_config::default_recording_sources())
        panes.push_back(nlohmann::ordered_json{{"source", source}});
    return panes;
}

void TrackLifecycle::apply_recorder_config_for_family(FileWidget* card, const std::string& family) {
    const std::vector<nlohmann::ordered_json> panes = default_panes_for_family(family);
    if (panes.empty()) return;
    while (card->processor_panes().size() < static_cast<qsizetype>(panes.size()))
        steps_.add_processor_pane(card, std::nullopt);
    while (card->processor_panes().size() > static_cast<qsizetype>(panes.size()))
        _remove_proc_pane(card->processor_panes().back()->proc_id, false);
    const QList<views::TrackPane*> tracks = card->processor_panes();
    for (std::size_t i = 0; i < panes.size() && i < static_cast<std::size_t>(tracks.size()); ++i) {
        const nlohmann::ordered_json& entry = panes[i];
        views::TrackPane* pane = tracks[static_cast<qsizetype>(i)];
        const std::string source =
            entry.contains("source") && entry["source"].is_string() ? entry["source"].get<std::string>() : "";
        QVariant variant;
        if (entry.contains("variant") && entry["variant"].is_string())
            variant = qstr(entry["variant"].get<std::string>());
        {
            const QSignalBlocker blocker(pane->option_combo);
            pane->set_selected_source(qstr(source), variant);
        }
        if (entry.contains("sample_rate") && !entry["sample_rate"].is_null()) apply_saved_sample_rate(pane, entry);
        steps_.refresh_proc(pane->proc_id);
    }
}

void TrackLifecycle::_apply_single_first_mode(FileWidget* card) {
    if (card->processor_panes().isEmpty()) steps_.add_processor_pane(card, std::nullopt);
    while (card->processor_panes().size() > 1) _remove_proc_pane(card->processor_panes().back()->proc_id, false);
    views::TrackPane* pane = card->processor_panes().front();
    if (pane->option_combo && pane->option_combo->count() > 0) {
        {
            const QSignalBlocker blocker(pane->option_combo);
            pane->option_combo->setCurrentIndex(0);
        }
        gating_.rebuild_source_list_for_proc(pane->proc_id);
    }
    steps_.refresh_proc(pane->proc_id);
    steps_.refresh_metrics(pane);
}

void TrackLifecycle::apply_saved_sample_rate(views::TrackPane* pane, const nlohmann::ordered_json& proc_cfg) {
    const std::optional<int> rate = saved_rate(proc_cfg);
    if (!pane || !rate || !pane->sr_combo) return;
    for (int row = 0; row < pane->sr_combo->count(); ++row) {
        const QVariant data = pane->sr_combo->itemData(row);
        if ((data.isValid() ? data.toInt() : 0) != *rate) continue;
        const QSignalBlocker blocker(pane->sr_combo);
        pane->sr_combo->setCurrentIndex(row);
        return;
    }
}

void TrackLifecycle::apply_saved_sample_rate(views::TrackPane* pane, std::optional<int> sample_rate) {
    if (sample_rate) apply_saved_sample_rate(pane, nlohmann::ordered_json{{"sample_rate", *sample_rate}});
}

// ---- The façade's share of a track's renders (Tracks)

void Tracks::forget_track(views::TrackPane* pane, bool closing) {
    const int proc_id = pane->proc_id;
    if (closing) {
        // The track's plot lets go of its buffer now and the buffer is freed on a worker (a closing card's
        // plots would otherwise free a recording-sized buffer here, when they go).
        pane->set_audio(std::nullopt, 48000);
        display_.forget_shown(proc_id, /*on_worker=*/true);
        table_.proc_options.erase(proc_id);
        table_.plugin_pane_cfg->drop_track(proc_id);
    }
    renders_.forget_proc_xlimits(proc_id);
    display_.stop_playing(proc_id);
}

}  // namespace kvr::gui
