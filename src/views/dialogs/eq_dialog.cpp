#include "views/dialogs/eq_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "common/qt_text/placeholders.h"
#include "common/text_forms.h"
#include "views/plot/plot_base.h"
#include "views/base/views_module.h"

namespace kvr::views {

namespace ed = eq_design;

namespace {

// The editor's own translatable labels of the stage types, in KIND_KEYS order.
QString kind_label(std::size_t index) {
    static const char* const labels[] = {
        QT_TRANSLATE_NOOP("kvr::views::EqDialog", "Peaking"),    QT_TRANSLATE_NOOP("kvr::views::EqDialog", "Low shelf"),
        QT_TRANSLATE_NOOP("kvr::views::EqDialog", "High shelf"), QT_TRANSLATE_NOOP("kvr::views::EqDialog", "Low-pass"),
        QT_TRANSLATE_NOOP("kvr::views::EqDialog", "High-pass"),  QT_TRANSLATE_NOOP("kvr::views::EqDialog", "Notch"),
        QT_TRANSLATE_NOOP("kvr::views::EqDialog", "Band-pass")};
    static_assert(std::size(labels) == ed::KIND_KEYS.size());
    return QCoreApplication::translate("kvr::views::EqDialog", labels[index]);
}

QDoubleSpinBox* spin(QWidget* parent, double lo, double hi, int decimals) {
    auto* box = new QDoubleSpinBox(parent);
    box->setDecimals(decimals);
    box->setRange(lo, hi);
    return box;
}

// The bottom axis' ticks: the fixed frequencies strictly below the top of the plot.
QSharedPointer<QCPAxisTickerText> frequency_ticker(double top_hz) {
    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    for (int hz : {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000})
        if (hz < top_hz)
            ticker->addTick(hz, hz < 1000 ? QString::number(hz) : QString::number(hz / 1000) + QLatin1Char('k'));
    ticker->setSubTickCount(0);
    return ticker;
}

QPen grid_pen() {
    QColor colour = plot_defaults().foreground;
    colour.setAlphaF(0.15f);
    return QPen(colour, 0, Qt::SolidLine);
}

}  // namespace

EqDialog::EqDialog(const std::optional<ed::Eq>& eq, int sample_rate, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("EQ"));
    sr_ = sample_rate > 0 ? sample_rate : 48000;
    eq_ = eq.value_or(ed::Eq{});
    loading_ = false;

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    master_spin = spin(this, ed::MASTER_RANGE_DB.low, ed::MASTER_RANGE_DB.high, 1);
    master_spin->setObjectName(QStringLiteral("master_spin"));
    master_spin->setSingleStep(0.5);
    master_spin->setSuffix(QStringLiteral(" dB"));
    form->addRow(tr("Master gain:"), master_spin);
    count_spin = new QSpinBox(this);
    count_spin->setObjectName(QStringLiteral("count_spin"));
    count_spin->setRange(0, ed::MAX_STAGES);
    count_spin->setToolTip(tr("How many stages run, from the first; the others are kept but bypassed."));
    form->addRow(tr("Active stages:"), count_spin);
    layout->addLayout(form);

    auto* grid = new QGridLayout;
    build_stage_rows(grid);
    layout->addLayout(grid);

    build_plot();
    layout->addWidget(plot, 1);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* flat = box->addButton(tr("Flat"), QDialogButtonBox::ResetRole);
    flat->setObjectName(QStringLiteral("flat"));
    flat->setToolTip(tr("No stage and no master gain: the EQ is bypassed."));
    connect(flat, &QPushButton::clicked, this, &EqDialog::set_flat);
    QPushButton* copy = box->addButton(tr("Copy Coefficients"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("copy"));
    copy->setToolTip(placeholders::fill(tr("Copy the biquads as a C array, at {rate} Hz, for firmware."),
                                        {{"rate", QString::number(sr_)}}));
    connect(copy, &QPushButton::clicked, this, &EqDialog::copy_coefficients);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);

    connect(master_spin, &QDoubleSpinBox::valueChanged, this, &EqDialog::edited);
    connect(count_spin, &QSpinBox::valueChanged, this, &EqDialog::edited);
    load(eq_);
}

void EqDialog::build_stage_rows(QGridLayout* grid) {
    const QString headings[] = {QStringLiteral("#"), tr("Type"), tr("Frequency (Hz)"), tr("Gain (dB)"), tr("Q")};
    for (int column = 0; column < 5; ++column) {
        auto* heading =
            new QLabel(QStringLiteral("<b>") + headings[column].toHtmlEscaped() + QStringLiteral("</b>"), this);
        heading->setTextFormat(Qt::RichText);
        grid->addWidget(heading, 0, column);
    }
    const double top_hz = 0.49 * sr_;
    for (int i = 0; i < ed::MAX_STAGES; ++i) {
        StageRow row;
        row.number = new QLabel(QString::number(i + 1), this);
        row.number->setTextFormat(Qt::PlainText);
        row.type = new QComboBox(this);
        for (std::size_t k = 0; k < ed::KIND_KEYS.size(); ++k)
            row.type->addItem(kind_label(k), QString::fromLatin1(ed::KIND_KEYS[k].data(),
                                                                 static_cast<qsizetype>(ed::KIND_KEYS[k].size())));
        row.freq = spin(this, ed::FREQ_MIN_HZ, top_hz, 1);
        row.freq->setStepType(QAbstractSpinBox::AdaptiveDecimalStepType);
        row.gain = spin(this, ed::GAIN_RANGE_DB.low, ed::GAIN_RANGE_DB.high, 1);
        row.gain->setSingleStep(0.5);
        row.q = spin(this, ed::Q_RANGE.low, ed::Q_RANGE.high, 3);
        row.q->setStepType(QAbstractSpinBox::AdaptiveDecimalStepType);
        const QString suffix = QString::number(i + 1);
        row.type->setObjectName(QStringLiteral("type_") + suffix);
        row.freq->setObjectName(QStringLiteral("freq_") + suffix);
        row.gain->setObjectName(QStringLiteral("gain_") + suffix);
        row.q->setObjectName(QStringLiteral("q_") + suffix);
        QWidget* cells[] = {row.number, row.type, row.freq, row.gain, row.q};
        for (int column = 0; column < 5; ++column) grid->addWidget(cells[column], i + 1, column);
        connect(row.type, &QComboBox::currentIndexChanged, this, &EqDialog::edited);
        for (QDoubleSpinBox* box : {row.freq, row.gain, row.q})
            connect(box, &QDoubleSpinBox::valueChanged, this, &EqDialog::edited);
        rows_.push_back(row);
    }
}

void EqDialog::build_plot() {
    plot = new PlotBase(this);
    plot->setObjectName(QStringLiteral("plot"));
    plot->setMinimumSize(560, 260);
    const double lo_hz = 2.0 * ed::FREQ_MIN_HZ;
    const double hi_hz = 0.49 * sr_;
    freqs_.resize(PLOT_POINTS);
    const double ratio = std::log(hi_hz / lo_hz) / (PLOT_POINTS - 1);
    for (int i = 0; i < PLOT_POINTS; ++i) freqs_[static_cast<std::size_t>(i)] = lo_hz * std::exp(ratio * i);
    freqs_.front() = lo_hz;
    freqs_.back() = hi_hz;

    QCPAxis* x = plot->xAxis;
    QCPAxis* y = plot->yAxis;
    x->setScaleType(QCPAxis::stLogarithmic);
    x->setTicker(frequency_ticker(hi_hz));
    x->setSubTicks(false);
    x->setRange(lo_hz, hi_hz);
    x->setLabel(tr("Frequency (Hz)"));
    y->setLabel(tr("Gain (dB)"));
    for (QCPAxis* axis : {x, y}) {
        axis->grid()->setVisible(true);
        axis->grid()->setPen(grid_pen());
    }
    plot->setInteractions(QCP::Interactions());  // no mouse pan or zoom

    for (int i = 0; i < ed::MAX_STAGES; ++i) {
        QCPGraph* curve = plot->addGraph();
        curve->setPen(QPen(QColor(QStringLiteral("#888888")), 1, Qt::DashLine));
        stage_curves_.push_back(curve);
    }
    total_curve_ = plot->addGraph();  // last: drawn above the stage curves
    total_curve_->setPen(QPen(QColor(QStringLiteral("#4ea1ff")), 2, Qt::SolidLine));
}

std::optional<ed::Eq> EqDialog::result_eq() const {
    if (eq_.is_flat()) return std::nullopt;
    return eq_;
}

void EqDialog::load(const ed::Eq& eq) {
    loading_ = true;
    try {
        master_spin->setValue(eq.master_db);
        count_spin->setValue(eq.n_active);
        for (std::size_t i = 0; i < rows_.size() && i < eq.stages.size(); ++i) {
            const StageRow& row = rows_[i];
            const int index = row.type->findData(QString::fromStdString(eq.stages[i].kind));
            row.type->setCurrentIndex(index >= 0 ? index : 0);
            row.freq->setValue(eq.stages[i].freq_hz);
            row.gain->setValue(eq.stages[i].gain_db);
            row.q->setValue(eq.stages[i].q);
        }
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
    edited();
}

ed::Eq EqDialog::read() const {
    ed::Eq eq;
    eq.stages.clear();
    for (const StageRow& row : rows_)
        eq.stages.push_back(ed::Stage{row.type->currentData().toString().toStdString(), row.freq->value(),
                                      row.gain->value(), row.q->value()});
    eq.n_active = count_spin->value();
    eq.master_db = master_spin->value();
    return eq;
}

void EqDialog::edited() {
    if (loading_) return;
    eq_ = read();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const StageRow& row = rows_[i];
        const bool on = static_cast<int>(i) < eq_.n_active;
        for (QWidget* control : {static_cast<QWidget*>(row.number), static_cast<QWidget*>(row.type),
                                 static_cast<QWidget*>(row.freq), static_cast<QWidget*>(row.q)})
            control->setEnabled(on);
        row.gain->setEnabled(on && ed::kind_uses_gain(eq_.stages[i].kind));
    }
    const QVector<double> keys(freqs_.begin(), freqs_.end());
    for (std::size_t i = 0; i < stage_curves_.size(); ++i) {
        if (static_cast<int>(i) < eq_.n_active) {
            const std::vector<double> db = eq_.response_db(freqs_, sr_, static_cast<int>(i));
            stage_curves_[i]->setData(keys, QVector<double>(db.begin(), db.end()), true);
        } else {
            stage_curves_[i]->data()->clear();
        }
    }
    const std::vector<double> total = eq_.response_db(freqs_, sr_);
    total_curve_->setData(keys, QVector<double>(total.begin(), total.end()), true);
    const auto [lo, hi] = std::minmax_element(total.begin(), total.end());
    plot->yAxis->setRange(std::max(std::min(*lo - 1.0, -12.0), -36.0), std::max(*hi + 1.0, 12.0));
    plot->replot();
}

void EqDialog::set_flat() {
    ed::Eq flat = eq_;
    flat.n_active = 0;
    flat.master_db = 0.0;
    load(flat);
}

void EqDialog::copy_coefficients() {
    QApplication::clipboard()->setText(QString::fromStdString(ed::c_array(eq_, sr_)));
}

EqParamButton::EqParamButton(const plugin_params::ParamValue& eq, RateOf rate_of, QWidget* parent)
    : QPushButton(parent), rate_of_(std::move(rate_of)) {
    if (const auto* value = std::get_if<ed::Eq>(&eq)) eq_ = *value;
    connect(this, &QPushButton::clicked, this, &EqParamButton::edit);
    refresh();
}

void EqParamButton::set_value(const plugin_params::ParamValue& eq) {
    const auto* value = std::get_if<ed::Eq>(&eq);
    eq_ = value ? std::optional<ed::Eq>(*value) : std::nullopt;
    refresh();
}

void EqParamButton::refresh() {
    QString summary = tr("Off");
    if (eq_ && !eq_->is_flat()) {
        QStringList parts;
        if (eq_->n_active != 0)
            parts << (eq_->n_active == 1
                          ? tr("1 stage")
                          : placeholders::fill(tr("{n} stages"), {{"n", QString::number(eq_->n_active)}}));
        if (eq_->master_db != 0.0) {
            const QString db = QString::fromStdString(text_forms::format_signed_g(eq_->master_db));
            parts << placeholders::fill(tr("{db} dB"), {{"db", db}});
        }
        summary = parts.join(QStringLiteral(", "));
    }
    setText(placeholders::fill(tr("{summary} - Edit..."), {{"summary", summary}}));
}

void EqParamButton::edit() {
    EqDialog editor(eq_, rate_of_ ? rate_of_() : 0, this);
    if (editor.exec() == QDialog::Accepted) {
        eq_ = editor.result_eq();
        refresh();
    }
}

}  // namespace kvr::views
