#pragma once
// The output-EQ editor and the button that opens it. EqDialog edits an Eq (master gain, active stages, ten
// stage rows) with its magnitude response plotted as it changes; EqParamButton sits in a BIQUADS parameter's
// row of the track settings dialog, shows the EQ's summary and opens a fresh editor at the rate its owner
// reports at the click. GUI thread only; both are owned by their Qt parents.
#include <QDialog>
#include <QPushButton>

#include <functional>
#include <optional>
#include <vector>

#include "plugins/eq_design.h"
#include "plugins/param_config.h"

class QComboBox;
class QCPGraph;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QSpinBox;

namespace kvr::views {

class PlotBase;

class EqDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int PLOT_POINTS = 600;

    // `eq` none: a default Eq (the ten default stages, none active, 0 dB). `sample_rate` 0: 48000 Hz.
    explicit EqDialog(const std::optional<eq_design::Eq>& eq, int sample_rate, QWidget* parent = nullptr);

    // The edited Eq; none when it is flat (the kit's own default then applies).
    std::optional<eq_design::Eq> result_eq() const;

    void load(const eq_design::Eq& eq);
    eq_design::Eq read() const;
    void edited();
    void set_flat();
    void copy_coefficients();

    struct StageRow {
        QLabel* number = nullptr;
        QComboBox* type = nullptr;
        QDoubleSpinBox* freq = nullptr;
        QDoubleSpinBox* gain = nullptr;
        QDoubleSpinBox* q = nullptr;
    };

    int sr_ = 48000;
    eq_design::Eq eq_;
    bool loading_ = false;
    QDoubleSpinBox* master_spin = nullptr;
    QSpinBox* count_spin = nullptr;
    std::vector<StageRow> rows_;
    PlotBase* plot = nullptr;
    std::vector<double> freqs_;
    std::vector<QCPGraph*> stage_curves_;
    QCPGraph* total_curve_ = nullptr;

private:
    void build_stage_rows(QGridLayout* grid);
    void build_plot();
};

class EqParamButton : public QPushButton {
    Q_OBJECT
public:
    using RateOf = std::function<int()>;

    // `eq`: the parameter's value; anything but an Eq (none, raw bytes) is taken as none.
    EqParamButton(const plugin_params::ParamValue& eq, RateOf rate_of, QWidget* parent = nullptr);

    std::optional<eq_design::Eq> value() const { return eq_; }
    void set_value(const plugin_params::ParamValue& eq);

    void refresh();
    // Runs a new editor modally at the rate of the moment; an accepted run replaces the value.
    void edit();

    std::optional<eq_design::Eq> eq_;
    RateOf rate_of_;
};

}  // namespace kvr::views
