#include "mainwindow/widgets/card_sync.h"

#include <QStringList>
#include <QVariant>

#include "mainwindow/widgets/file_widget.h"
#include "views/panes/track_pane.h"

namespace kvr::gui {

namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }
QVariant optional_text(const std::optional<std::string>& s) { return s ? QVariant(text(*s)) : QVariant(); }

}  // namespace

void apply_hw_sync_plan(FileWidget& card, const HwSyncPlan& plan) {
    QStringList labels;
    for (const auto& label : plan.labels) labels << text(label);
    card.set_hardware_options(labels, plan.enabled);
    card.set_hardware_locked(plan.locked ? std::optional<QString>(text(*plan.locked)) : std::nullopt);
    if (plan.recording_lock) card.reconcile_hw_recording_lock(*plan.recording_lock);
}

void apply_source_list(views::TrackPane& pane, const SourceListResult& result) {
    pane.set_sample_rate_options(result.rates, result.preferred_rate);
    QStringList keys, descriptions;
    std::vector<QVariant> hw_ids, variants;
    for (std::size_t i = 0; i < result.options.size(); ++i) {
        keys << text(result.options[i].algo_key);
        descriptions << text(result.descriptions[i]);
        hw_ids.push_back(optional_text(result.hw_ids[i]));
        variants.push_back(optional_text(result.options[i].variant));
    }
    pane.set_options(keys, descriptions, true, hw_ids, variants, result.dev_only);
}

void clear_source_list(views::TrackPane& pane) { pane.set_options({}, QStringList{}, true); }

}  // namespace kvr::gui
