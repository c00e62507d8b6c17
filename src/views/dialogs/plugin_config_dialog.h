#pragma once
// The track settings dialog: one track's pipeline rate and the tunable parameters of its plugin interface, one
// control per parameter, with the EQ button for BIQUADS blobs, caller-supplied angle sliders, a direction paste
// row and, in development mode, hidden parameters (labelled with the DEV chip) and editable read-only ones.
// It applies nothing: after an accepted run the caller reads result_config and selected_sample_rate.
// GUI thread only; the plugin interface is borrowed for the construction only.
#include <QDialog>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugins/param_config.h"

class QComboBox;
class QFormLayout;
class QSlider;

namespace kvr::plugin {
class Plugin;
}

namespace kvr::views {

// An extra slider row supplied by the caller, and the edited values in row order (plugins/param_config.h).
using AngleParam = plugin_params::AngleParam;
using OrderedParamConfig = plugin_params::OrderedParamConfig;

class PluginConfigDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr long long INT_FIELD_MIN = -2147483648LL;
    static constexpr long long INT_FIELD_MAX = 2147483647LL;
    static constexpr std::array<std::string_view, 3> SECTION_ORDER{"creation", "static", "dynamic"};
    static constexpr std::array<std::string_view, 2> DIRECTION_PARAMS{"Azimuth", "Elevation"};

    explicit PluginConfigDialog(const plugin::Plugin* plugin,
                                const std::optional<plugin_params::ParamConfig>& config = std::nullopt,
                                QWidget* parent = nullptr, const std::optional<std::vector<int>>& sample_rates = {},
                                std::optional<int> current_rate = {},
                                const std::optional<std::vector<AngleParam>>& angle_params = {},
                                const std::optional<std::set<std::string>>& omit_params = {}, bool dev_mode = false,
                                bool show_version = true, const std::optional<QString>& mode_name = {});

    // The rate picked in the first row, Hz; 0 when there is none.
    int selected_sample_rate() const;
    OrderedParamConfig result_config() const;

    void add_direction_paste_row(QFormLayout* form);
    std::pair<QWidget*, QSlider*> build_angle_row(int lo, int hi, int cur);
    QWidget* build_widget(const plugin_params::ParamDesc& p, const plugin_params::ParamValue& cur);
    void restore_defaults();

    // One row's record: the description (synthetic for an angle row), its control, and for a spin box or an
    // enum without options a current value the control cannot hold, reported unchanged until it is edited.
    struct Entry {
        std::string name;
        plugin_params::ParamDesc desc;
        QWidget* control = nullptr;
        std::optional<plugin_params::ParamValue> held;
    };

    const plugin::Plugin* plugin_ = nullptr;
    bool dev_mode_ = false;
    QComboBox* sr_combo = nullptr;
    std::vector<Entry> widgets_;

private:
    void build_sample_rate_row(QFormLayout* form, const std::optional<std::vector<int>>& sample_rates,
                               std::optional<int> current_rate);
    void build_parameter_rows(QFormLayout* form, const plugin_params::ParamConfig& config,
                              const std::set<std::string>& omit, const std::set<std::string>& angle_names);
    void record(Entry entry);
    void apply_direction(const QString& text);
};

// A parameter row's label in development mode for a parameter that is hidden in production: the name, then
// the "DEV" chip in the label's own text colour.
class DevParamLabel : public QWidget {
    Q_OBJECT
public:
    explicit DevParamLabel(const QString& name, QWidget* parent = nullptr);

    QString text() const { return name_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QString name_;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace kvr::views
