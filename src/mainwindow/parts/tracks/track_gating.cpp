// The tracks part's kit gating, Source-list rebuild and track lookups: the window's widgets and records read
// into the plain rules of kit_gating.h and track_sources.h, and their answers applied to the card and panes.
#include <QString>
#include <QVariant>

#include "config/vantrel_config.h"
#include "mainwindow/parts/tracks/track_gating.h"
#include "mainwindow/render/display_scale.h"
#include "mainwindow/widgets/card_sync.h"
#include "mainwindow/widgets/file_widget.h"
#include "registry/kit_registry.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

std::optional<std::string> optional_text(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    return value.toString().toStdString();
}

FileFacts facts_of(const LoadedFile& lf) {
    return FileFacts{lf.audio ? lf.audio->channels() : lf.n_channels, lf.sample_rate, lf.frames(), lf.capture_is_torvu};
}

}  // namespace

KitGating TrackGating::gating() const {
    const kit_registry::Registry& registry = context_.registry ? *context_.registry : kit_registry::registry();
    return KitGating(registry, links_ ? links_->window.dev_channel() : vantrel_config::dev_channel());
}

DeviceFacts TrackGating::device_facts() const {
    if (!links_) return {};
    const CaptureDevices& d = *links_->devices;
    const SelectedCaptureDevice device = d.selected_capture_device();
    return DeviceFacts{device.rate, device.channels, d.live_audiodev()};
}

std::vector<std::string> TrackGating::hw_labels_for() const { return gating().hw_labels_for(); }

void TrackGating::sync_hw_for_file(const std::string& file_path) {
    if (!links_) return;
    FileWidget* card = links_->files->file_widget_for(file_path);
    if (!card) return;
    const auto& files = links_->files->files();
    const auto it = files.find(file_path);
    std::optional<FileFacts> record;
    if (it != files.end() && it->second) record = facts_of(*it->second);
    const auto& recording = links_->live->recording_path();
    const HwSyncPlan plan = gating().plan_hw_sync(record ? &*record : nullptr, file_path.starts_with(LIVE_KEY_PREFIX),
                                                  device_facts(), recording && *recording == file_path);
    apply_hw_sync_plan(*card, plan);
    for (views::TrackPane* pane : card->processor_panes()) {
        if (plan.empty_mode_lists)
            clear_source_list(*pane);
        else
            rebuild_source_list_for_proc(pane->proc_id);
    }
    refresh_doa_button(card);
}

void TrackGating::refresh_doa_button(FileWidget* card) {
    if (!links_ || !card) return;
    Companions& companions = *links_->companions;
    card->set_doa_button_visible(companions.doa_button_applies(card));
    card->set_ambisonics_button_visible(companions.ambisonics_button_applies(card));
    card->set_transcription_button_visible(companions.transcription_button_applies(card));
    companions.sync_live_doa_window(card);
    card->refresh_export_btn_text();
}

void TrackGating::rebuild_source_list_for_proc(int proc_id) {
    const auto [pane, card] = find_proc(proc_id);
    if (!pane || !card || !links_) return;
    const auto& files = links_->files->files();
    const auto it = files.find(utf8(card->file_path));
    if (it == files.end() || !it->second) {
        pane->set_options({QString::fromLatin1(NONE_ROW_LABEL)}, std::nullopt, true);
        return;
    }
    const LoadedFile& lf = *it->second;
    SourceListInput in;
    in.proc_id = proc_id;
    in.family = utf8(card->selected_hardware());
    in.is_recorder = card->is_recorder_;
    in.record = facts_of(lf);
    if (lf.channel_names) in.channel_names = *lf.channel_names;
    for (int column : lf.silent_channels_in_section()) in.silent_channels.push_back(column);
    in.device = device_facts();
    in.pane_hw_id = pane_hw_id(pane, card);
    in.pane_selected_rate = pane->selected_sample_rate();

    const KitGating rules = gating();
    SourceListResult result = build_source_list(rules.registry(), rules, table_.plugin_pane_cfg, in);
    apply_source_list(*pane, result);
    table_.proc_options[proc_id] = std::move(result.options);

    bool any_live = false;
    for (const auto& [key, record] : files) any_live = any_live || (record && record->live.load());
    const auto& monitored = links_->live->monitored_proc();
    pane->set_config_visible(true);
    pane->set_config_enabled(pane_has_mode(proc_id) && !any_live && !(monitored && *monitored == proc_id));
}

std::pair<views::TrackPane*, FileWidget*> TrackGating::find_proc(int proc_id) const {
    if (!links_) return {nullptr, nullptr};
    for (QWidget* widget : links_->files->cards()) {
        auto* card = qobject_cast<FileWidget*>(widget);
        if (!card) continue;
        for (views::TrackPane* pane : card->processor_panes())
            if (pane->proc_id == proc_id) return {pane, card};
    }
    return {nullptr, nullptr};
}

std::optional<int> TrackGating::get_leader_proc_id() const {
    if (!links_) return std::nullopt;
    for (QWidget* widget : links_->files->cards()) {
        auto* card = qobject_cast<FileWidget*>(widget);
        if (card && !card->processor_panes().isEmpty()) return card->processor_panes().front()->proc_id;
    }
    return std::nullopt;
}

std::optional<std::string> TrackGating::pane_hw_id(views::TrackPane* pp, FileWidget* fw) const {
    if (!fw) return std::nullopt;
    const KitGating rules = gating();
    return gui::pane_hw_id(rules, rules.registry(), utf8(fw->selected_hardware()),
                           pp ? optional_text(pp->selected_hw_id()) : std::nullopt);
}

int TrackGating::pane_output_sr(const std::optional<std::string>& hw_id, int input_sr, views::TrackPane* pp) const {
    return gui::pane_output_sr(gating().registry(), hw_id, input_sr,
                               pp ? std::optional<int>(pp->selected_sample_rate()) : std::nullopt);
}

bool TrackGating::pane_has_mode(int proc_id) const {
    const auto it = table_.proc_options.find(proc_id);
    return gui::pane_has_mode(it == table_.proc_options.end() ? nullptr : &it->second);
}

bool TrackGating::fw_has_mode(FileWidget* fw) const {
    if (!fw) return false;
    for (views::TrackPane* pane : fw->processor_panes())
        if (pane_has_mode(pane->proc_id)) return true;
    return false;
}

processors::SourceFactory TrackGating::lookup_factory(int proc_id, const std::string& source_label) const {
    const auto it = table_.proc_options.find(proc_id);
    const auto [pane, card] = find_proc(proc_id);
    return gui::lookup_factory(it == table_.proc_options.end() ? nullptr : &it->second,
                               pane ? optional_text(pane->selected_variant()) : std::nullopt, source_label);
}

ProcCacheKey TrackGating::proc_cache_key(int proc_id, const std::string& path, const std::optional<std::string>& hw_id,
                                         const std::string& source_label, int section_idx, double sample_rate) const {
    return gui::proc_cache_key(gating().registry(), *table_.plugin_pane_cfg, proc_id, path, hw_id, source_label,
                               section_idx, sample_rate);
}

double TrackGating::pane_display_scale(int gain_db, double peak_factor) const {
    return gui::pane_display_scale(gain_db, peak_factor, links_ ? links_->window.auto_normalize() : true);
}

}  // namespace kvr::gui
