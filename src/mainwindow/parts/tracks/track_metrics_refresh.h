#pragma once
// The main window's side of a track's metrics row: the benchmark figures of the track's configuration on every
// platform, the settings summary, the polar-pattern request and the Polar Pattern button gate, handed to the
// track pane; and the toolbar's platform choice (settings key "chipset"). The tracks part supplies what it
// knows of its tracks through the services (kit id of a pane, pane order, a track's parameter configuration),
// so this class reaches into no other part. Borrows everything it is given; GUI thread only.
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "benchmarks/vantrel_metrics.h"
#include "mainwindow/rules/track_settings_line.h"
#include "polar/polar_records.h"

class QComboBox;
class QSettings;

namespace kvr::views {
class TrackPane;
}

namespace kvr::gui {

class TrackMetricsRefresh {
public:
    using Compare = std::function<std::vector<vantrel_metrics::ComparisonRow>(
        const std::optional<std::string>& vantrel, const std::optional<std::string>& mode,
        const benchmarks::Params& params, std::optional<std::int64_t> sample_rate_hz)>;
    using PolarRequestFor = std::function<std::optional<polar_pattern::PolarRequest>(
        views::TrackPane& pane, const std::optional<std::string>& hw_id, const std::optional<std::string>& mode)>;

    struct Services {
        const TrackKitLookup* kits = nullptr;  // the kit side (RegistryKitLookup in the program)
        QSettings* settings = nullptr;         // the window's settings store
        // The toolbar's Benchmark Platform combo (rows: label, data: platform id), or null when there is none.
        std::function<QComboBox*()> chipset_combo;
        // The platform ids that have results (`chipsets`); empty: none. Empty function: the benchmarks module's.
        std::function<std::vector<std::string>()> chipsets;
        // The comparison rows of a configuration. Empty: vantrel_metrics::compare.
        Compare compare;
        // True switches the benchmark figures off everywhere.
        bool metrics_stale = false;
        // The kit id of a track pane (`pane_hw_id` on the first card, in display order, that holds it); none for a
        // pane on no card.
        std::function<std::optional<std::string>(views::TrackPane&)> hw_id_for;
        // Every track pane: cards in display order, each card's panes in pane order.
        std::function<std::vector<views::TrackPane*>()> panes_in_order;
        // How one track is refreshed when every track is (`refresh_all_metrics`). Empty: `refresh_metrics`.
        std::function<void(views::TrackPane&)> refresh_one;
        // The track's parameter configuration for (pane's proc_id, kit id, mode key); null when none.
        std::function<std::shared_ptr<const plugin_params::ParamConfig>(
            int proc_id, const std::optional<std::string>& hw_id, const std::optional<std::string>& mode)>
            config_for;
        // Whether a polar index was read at start, whether this is a shipped build (`is_frozen`) and whether the
        // release channel is the development one.
        bool has_polar_index = false;
        std::function<bool()> is_frozen;
        std::function<bool()> is_dev_channel;
        // The track's polar request (`polar_request`). Empty: no request.
        PolarRequestFor polar_request;
    };

    explicit TrackMetricsRefresh(Services services) : services_(std::move(services)) {}

    // The platform id of the combo's current row; none without a combo or a current row.
    std::optional<std::string> selected_chipset() const;
    // The combo's slot: stores the chosen platform under "chipset", then refreshes every track.
    void on_chipset_changed(int index);
    // Every track of every card, cards in display order and tracks in pane order.
    void refresh_all_metrics();
    // One track: metric cells shown or not, benchmark rows and header, settings summary, polar request.
    void refresh_metrics(views::TrackPane& pp);
    // Whether tracks show their Polar Pattern button at all: with a polar index, on a developer's build or the
    // development channel.
    bool polar_button_applies() const;

    // The texts of a track, for callers that show them elsewhere.
    benchmarks::Params pane_param_labels(views::TrackPane& pp, const std::optional<std::string>& hw_id,
                                         const std::optional<std::string>& mode) const;
    std::string settings_summary(views::TrackPane& pp, const std::optional<std::string>& hw_id) const;

private:
    std::shared_ptr<const plugin_params::ParamConfig> config_of(views::TrackPane& pp,
                                                                const std::optional<std::string>& hw_id,
                                                                const std::optional<std::string>& mode) const;

    Services services_;
};

}  // namespace kvr::gui
