#include "mainwindow/parts/tracks/track_metrics_refresh.h"

#include <QComboBox>
#include <QSettings>
#include <QVariantMap>

#include "benchmarks/benchmark_platforms.h"
#include "views/panes/track_pane.h"
#include "views/windows/analysis_window_factory.h"

namespace kvr::gui {
namespace {

std::optional<std::string> mode_key_of(const views::TrackPane& pp) {
    const QString source = pp.selected_source();
    if (source.isEmpty()) return std::nullopt;
    return source.toStdString();
}

QVariant text_or_none(const std::optional<std::string>& text) {
    return text ? QVariant(QString::fromStdString(*text)) : QVariant();
}

}  // namespace

std::optional<std::string> TrackMetricsRefresh::selected_chipset() const {
    QComboBox* combo = services_.chipset_combo ? services_.chipset_combo() : nullptr;
    if (!combo || combo->currentIndex() < 0) return std::nullopt;
    const QVariant data = combo->currentData();
    if (!data.isValid()) return std::nullopt;
    return data.toString().toStdString();
}

void TrackMetricsRefresh::on_chipset_changed(int /*index*/) {
    const std::optional<std::string> chipset = selected_chipset();
    if (!chipset) return;
    if (services_.settings) services_.settings->setValue(QStringLiteral("chipset"), QString::fromStdString(*chipset));
    refresh_all_metrics();
}

void TrackMetricsRefresh::refresh_all_metrics() {
    if (!services_.panes_in_order) return;
    for (views::TrackPane* pane : services_.panes_in_order()) {
        if (!pane) continue;
        if (services_.refresh_one)
            services_.refresh_one(*pane);
        else
            refresh_metrics(*pane);
    }
}

bool TrackMetricsRefresh::polar_button_applies() const {
    if (!services_.has_polar_index) return false;
    const bool frozen = services_.is_frozen && services_.is_frozen();
    const bool dev = services_.is_dev_channel && services_.is_dev_channel();
    return !frozen || dev;
}

std::shared_ptr<const plugin_params::ParamConfig> TrackMetricsRefresh::config_of(
    views::TrackPane& pp, const std::optional<std::string>& hw_id, const std::optional<std::string>& mode) const {
    return services_.config_for ? services_.config_for(pp.proc_id, hw_id, mode) : nullptr;
}

benchmarks::Params TrackMetricsRefresh::pane_param_labels(views::TrackPane& pp, const std::optional<std::string>& hw_id,
                                                          const std::optional<std::string>& mode) const {
    if (!services_.kits) return {};
    return gui::pane_param_labels(*services_.kits, hw_id, mode, config_of(pp, hw_id, mode).get());
}

std::string TrackMetricsRefresh::settings_summary(views::TrackPane& pp, const std::optional<std::string>& hw_id) const {
    const std::optional<std::string> mode = mode_key_of(pp);
    const int rate = pp.selected_sample_rate();
    if (!services_.kits) return rate != 0 ? gui::sample_rate_item(rate) : std::string();
    return gui::settings_summary(*services_.kits, hw_id, mode, rate, config_of(pp, hw_id, mode).get());
}

void TrackMetricsRefresh::refresh_metrics(views::TrackPane& pp) {
    const int sr = pp.selected_sample_rate();
    const std::optional<std::string> source = mode_key_of(pp);
    const std::optional<std::string> hw_id = services_.hw_id_for ? services_.hw_id_for(pp) : std::nullopt;
    const std::optional<std::string> vantrel =
        hw_id && !hw_id->empty() && services_.kits ? services_.kits->abi_group_name(hw_id) : std::nullopt;

    const std::vector<std::string> chipsets = services_.chipsets ? services_.chipsets() : benchmarks::chipsets();
    pp.set_metrics_shown(!chipsets.empty() && !services_.metrics_stale);

    std::vector<vantrel_metrics::ComparisonRow> rows;
    if (!services_.metrics_stale) {
        const benchmarks::Params labels = pane_param_labels(pp, hw_id, source);
        rows = services_.compare ? services_.compare(vantrel, source, labels, sr)
                                 : vantrel_metrics::compare(vantrel, source, labels, sr);
    }
    const std::string summary = settings_summary(pp, hw_id);
    pp.set_settings_summary(QString::fromStdString(summary));

    QVariantMap header;
    header.insert(QStringLiteral("vantrel"), text_or_none(vantrel));
    header.insert(QStringLiteral("mode"), text_or_none(source));
    header.insert(QStringLiteral("settings"), QString::fromStdString(summary));
    std::optional<QString> platform;
    if (const auto chipset = selected_chipset()) platform = QString::fromStdString(*chipset);
    pp.set_benchmarks(rows, header, platform);

    const std::optional<polar_pattern::PolarRequest> request =
        services_.polar_request ? services_.polar_request(pp, hw_id, source) : std::nullopt;
    pp.set_polar(views::polar_offer(request), polar_button_applies());
}

}  // namespace kvr::gui
