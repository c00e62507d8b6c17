#include "views/dialogs/plugin_config_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "common/diagnostics.h"
#include "common/qt_text/placeholders.h"
#include "common/text_forms.h"
#include "doa/doa_projection.h"
#include "plugins/plugin_api.h"
#include "views/base/dev_badge.h"
#include "views/base/dev_badge_internal.h"
#include "views/dialogs/eq_dialog.h"

namespace kvr::views {

namespace pp = plugin_params;

namespace {

QString qtext(const std::string& text) { return QString::fromStdString(text); }

// A stored value as a real; a value of another type (none, an EQ, bytes) gives `fallback`.
double as_real(const pp::ParamValue& value, double fallback = 0.0) {
    if (const auto* d = std::get_if<double>(&value)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
    return fallback;
}

// As an integer, toward zero.
long long as_integer(const pp::ParamValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
    const double d = as_real(value);
    return std::isfinite(d) ? static_cast<long long>(std::clamp(d, -9.2e18, 9.2e18)) : 0;
}

bool is_direction_param(std::string_view name) {
    return std::find(PluginConfigDialog::DIRECTION_PARAMS.begin(), PluginConfigDialog::DIRECTION_PARAMS.end(), name) !=
           PluginConfigDialog::DIRECTION_PARAMS.end();
}

bool is_eq_blob(const pp::ParamDesc& p) {
    return p.kind == pp::ParamKind::Blob && p.blob_type == eq_design::BLOB_TYPE_BIQUADS;
}

// A real parameter's box: its value without trailing zeros ("-26", "0,25" in French) in the box's locale (the
// interface language's), the decimals it holds unchanged.
class TrimmedSpinBox final : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;
    QString textFromValue(double value) const override {
        const QLocale numbers = locale();
        QString text = numbers.toString(value, 'f', decimals());
        if (!isGroupSeparatorShown()) text.remove(numbers.groupSeparator());
        const QString point = numbers.decimalPoint();
        if (text.contains(point)) {
            while (text.endsWith(numbers.zeroDigit())) text.chop(numbers.zeroDigit().size());
            if (text.endsWith(point)) text.chop(point.size());
        }
        if (text == numbers.negativeSign() + numbers.zeroDigit()) text = numbers.zeroDigit();  // no "-0"
        return text;
    }
};

// The keys a description of its kind must carry for a control to be built; the first one missing, or none.
std::optional<std::string_view> missing_key(const pp::ParamDesc& p) {
    if (p.name.empty()) return "name";
    if (pp::has_range(p.kind)) {
        if (!p.min) return "min";
        if (!p.max) return "max";
    }
    if (p.kind != pp::ParamKind::Blob && p.kind != pp::ParamKind::Unknown && !p.default_value) return "default";
    return std::nullopt;
}

// Sets an integer control (spin box or slider) to a real angle, rounded half to even.
void set_integer_angle(QWidget* control, double degrees) {
    const int value =
        static_cast<int>(std::clamp<long long>(text_forms::round_half_even_to_int(degrees),
                                               PluginConfigDialog::INT_FIELD_MIN, PluginConfigDialog::INT_FIELD_MAX));
    if (auto* box = qobject_cast<QSpinBox*>(control)) box->setValue(value);
    if (auto* slider = qobject_cast<QSlider*>(control)) slider->setValue(value);
}

}  // namespace

PluginConfigDialog::PluginConfigDialog(const plugin::Plugin* plugin, const std::optional<pp::ParamConfig>& config,
                                       QWidget* parent, const std::optional<std::vector<int>>& sample_rates,
                                       std::optional<int> current_rate,
                                       const std::optional<std::vector<AngleParam>>& angle_params,
                                       const std::optional<std::set<std::string>>& omit_params, bool dev_mode,
                                       bool show_version, const std::optional<QString>& mode_name)
    : QDialog(parent), plugin_(plugin), dev_mode_(dev_mode) {
    const pp::ParamConfig current = config.value_or(pp::ParamConfig{});
    const std::set<std::string> omit = omit_params.value_or(std::set<std::string>{});
    const std::vector<AngleParam> angles = angle_params.value_or(std::vector<AngleParam>{});
    std::set<std::string> angle_names;
    for (const AngleParam& a : angles) angle_names.insert(a.name);

    if (plugin_) {
        QString name = qtext(plugin_->display_name());
        if (!show_version) {
            if (mode_name && !mode_name->isEmpty())
                name = *mode_name;
            else if (!plugin_->info().name.empty())
                name = qtext(plugin_->info().name);
        }
        setWindowTitle(placeholders::fill(tr("Configure {name}"), {{"name", name}}));
    } else {
        setWindowTitle(tr("Track Settings"));
    }

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->addLayout(form);
    build_sample_rate_row(form, sample_rates, current_rate);

    build_parameter_rows(form, current, omit, angle_names);
    for (const AngleParam& a : angles) {
        auto [row, slider] = build_angle_row(a.min, a.max, a.cur);
        slider->setObjectName(qtext(a.name));
        form->addRow(QString::fromStdString(a.label), row);
        pp::ParamDesc synthetic;
        synthetic.name = a.name;
        synthetic.kind = pp::ParamKind::Int;
        synthetic.default_value = 0.0;
        synthetic.writable = true;
        record({a.name, synthetic, slider, std::nullopt});
    }

    if (plugin_ && widgets_.empty()) {
        auto* notice = new QLabel(tr("This plugin exposes no configurable parameters."), this);
        notice->setObjectName(QStringLiteral("no_parameters"));
        form->addRow(notice);
    }

    auto* box = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (!widgets_.empty()) {
        QPushButton* restore = box->addButton(tr("Restore Defaults"), QDialogButtonBox::ResetRole);
        restore->setObjectName(QStringLiteral("restore_defaults"));
        connect(restore, &QPushButton::clicked, this, &PluginConfigDialog::restore_defaults);
    }
    layout->addWidget(box);
}

void PluginConfigDialog::build_sample_rate_row(QFormLayout* form, const std::optional<std::vector<int>>& sample_rates,
                                               std::optional<int> current_rate) {
    std::vector<int> rates = sample_rates.value_or(std::vector<int>{});
    if (rates.empty()) rates = {48000};
    sr_combo = new QComboBox(this);
    sr_combo->setObjectName(QStringLiteral("sr_combo"));
    for (int rate : rates) sr_combo->addItem(QString::number(rate), rate);
    const int index = current_rate ? sr_combo->findData(*current_rate) : -1;
    sr_combo->setCurrentIndex(index >= 0 ? index : 0);
    sr_combo->setEnabled(rates.size() >= 2);
    form->addRow(tr("Sample Rate:"), sr_combo);
}

void PluginConfigDialog::build_parameter_rows(QFormLayout* form, const pp::ParamConfig& config,
                                              const std::set<std::string>& omit,
                                              const std::set<std::string>& angle_names) {
    if (!plugin_) return;
    std::vector<const pp::ParamDesc*> selected;
    std::set<std::string> selected_names;
    for (const pp::ParamDesc& p : plugin_->info().params) {
        if (!p.visible && !dev_mode_) continue;
        if (omit.count(p.name)) continue;
        if (p.kind == pp::ParamKind::Blob && !is_eq_blob(p)) continue;
        selected.push_back(&p);
        selected_names.insert(p.name);
    }
    for (std::string_view section : SECTION_ORDER) {
        for (const pp::ParamDesc* p : selected) {
            if (p->applied != section) continue;
            if (angle_names.count(p->name)) continue;
            if (p->name == "Azimuth" && selected_names.count("Elevation")) add_direction_paste_row(form);
            const auto found = config.find(p->name);
            const pp::ParamValue cur = found != config.end() ? found->second
                                       : p->default_value    ? pp::ParamValue(*p->default_value)
                                                             : pp::ParamValue();
            QWidget* control = build_widget(*p, cur);
            control->setObjectName(qtext(p->name));
            if (!p->writable && !dev_mode_) control->setEnabled(false);
            Entry entry{p->name, *p, control, std::nullopt};
            // A value the spin box cannot hold (out of range, more decimals, not an integer) is reported as it
            // is until the control is edited: an untouched row never changes the stored value.
            if (auto* box = qobject_cast<QSpinBox*>(control); box && as_real(cur, NAN) != box->value())
                entry.held = cur;
            if (auto* box = qobject_cast<QDoubleSpinBox*>(control); box && as_real(cur, NAN) != box->value())
                entry.held = cur;
            if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->count() == 0) entry.held = cur;
            record(std::move(entry));
            // The host's own output EQ is named in the interface language; a kit's names as the kit gives them.
            const QString name = is_eq_blob(*p) && p->name == "Output EQ" ? tr("Output EQ") : qtext(p->name);
            if (p->visible)
                form->addRow(name, control);
            else
                form->addRow(new DevParamLabel(name, this), control);
        }
    }
}

void PluginConfigDialog::record(Entry entry) {
    // An insertion-ordered map: a repeated name keeps its first place and takes the new row.
    auto it = std::find_if(widgets_.begin(), widgets_.end(), [&](const Entry& e) { return e.name == entry.name; });
    const std::string name = entry.name;
    const auto edited = [this, name] {
        for (Entry& e : widgets_)
            if (e.name == name) e.held.reset();
    };
    if (auto* box = qobject_cast<QSpinBox*>(entry.control)) connect(box, &QSpinBox::valueChanged, this, edited);
    if (auto* box = qobject_cast<QDoubleSpinBox*>(entry.control))
        connect(box, &QDoubleSpinBox::valueChanged, this, edited);
    if (it != widgets_.end())
        *it = std::move(entry);
    else
        widgets_.push_back(std::move(entry));
}

QWidget* PluginConfigDialog::build_widget(const pp::ParamDesc& p, const pp::ParamValue& cur) {
    if (const auto missing = missing_key(p)) {
        diagnostic("[track-settings] parameter '" + p.name + "' lacks '" + std::string(*missing) +
                   "': shown as unsupported");
        return new QLabel(tr("(unsupported)"), this);
    }
    switch (p.kind) {
        case pp::ParamKind::Float: {
            auto* box = new TrimmedSpinBox(this);
            box->setDecimals(4);
            box->setRange(*p.min, *p.max);
            box->setSingleStep(*p.max > *p.min ? (*p.max - *p.min) / 100.0 : 0.01);
            if (is_direction_param(p.name)) {
                box->setDecimals(1);
                box->setSingleStep(1.0);
                box->setSuffix(QStringLiteral("°"));
            }
            box->setValue(as_real(cur));
            return box;
        }
        case pp::ParamKind::Int:
        case pp::ParamKind::Uint: {
            auto* box = new QSpinBox(this);
            box->setRange(static_cast<int>(std::max<double>(*p.min, INT_FIELD_MIN)),
                          static_cast<int>(std::min<double>(*p.max, INT_FIELD_MAX)));
            box->setValue(static_cast<int>(std::clamp<long long>(as_integer(cur), INT_FIELD_MIN, INT_FIELD_MAX)));
            return box;
        }
        case pp::ParamKind::Enum: {
            auto* combo = new QComboBox(this);
            for (const pp::EnumOption& option : p.options) combo->addItem(qtext(option.label), option.value);
            const int index = combo->findData(static_cast<int>(as_integer(cur)));
            if (index >= 0) combo->setCurrentIndex(index);
            return combo;
        }
        case pp::ParamKind::Blob:
            return new EqParamButton(
                cur, [this] { return selected_sample_rate(); }, this);
        default: return new QLabel(tr("(unsupported)"), this);
    }
}

std::pair<QWidget*, QSlider*> PluginConfigDialog::build_angle_row(int lo, int hi, int cur) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* slider = new QSlider(Qt::Horizontal, row);
    slider->setRange(lo, hi);
    slider->setValue(std::clamp(cur, std::min(lo, hi), std::max(lo, hi)));
    auto* readout = new QLabel(QString::number(slider->value()) + QStringLiteral("°"), row);
    readout->setObjectName(QStringLiteral("angle_readout"));
    readout->setMinimumWidth(44);
    readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(slider, &QSlider::valueChanged, readout,
            [readout](int value) { readout->setText(QString::number(value) + QStringLiteral("°")); });
    layout->addWidget(slider, 1);
    layout->addWidget(readout);
    return {row, slider};
}

void PluginConfigDialog::add_direction_paste_row(QFormLayout* form) {
    auto* field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("paste_direction"));
    field->setPlaceholderText(tr("Paste (x, y, z) from the DoA window"));
    connect(field, &QLineEdit::textChanged, this, &PluginConfigDialog::apply_direction);
    form->addRow(tr("Paste Direction"), field);
}

void PluginConfigDialog::apply_direction(const QString& text) {
    const auto vector = doa_projection::parse_direction(text.toStdString());
    if (!vector) return;
    const auto angles = doa_projection::azimuth_elevation((*vector)[0], (*vector)[1], (*vector)[2]);
    const std::pair<std::string_view, double> targets[] = {{"Azimuth", angles.azimuth},
                                                           {"Elevation", angles.elevation}};
    for (const auto& [name, degrees] : targets) {
        for (const Entry& e : widgets_) {
            if (e.name != name) continue;
            if (auto* box = qobject_cast<QDoubleSpinBox*>(e.control))
                box->setValue(degrees);
            else
                set_integer_angle(e.control, degrees);
        }
    }
}

int PluginConfigDialog::selected_sample_rate() const {
    const QVariant data = sr_combo->currentData();
    return data.isValid() ? data.toInt() : 0;
}

OrderedParamConfig PluginConfigDialog::result_config() const {
    OrderedParamConfig out;
    for (const Entry& e : widgets_) {
        if (auto* eq = qobject_cast<EqParamButton*>(e.control)) {
            const auto value = eq->value();
            out.emplace_back(e.name, value ? pp::ParamValue(*value) : pp::ParamValue());
        } else if (auto* combo = qobject_cast<QComboBox*>(e.control)) {
            if (e.held)
                out.emplace_back(e.name, *e.held);
            else
                out.emplace_back(e.name, std::int64_t{combo->currentData().toInt()});
        } else if (auto* real = qobject_cast<QDoubleSpinBox*>(e.control)) {
            out.emplace_back(e.name, e.held ? *e.held : pp::ParamValue(real->value()));
        } else if (auto* slider = qobject_cast<QSlider*>(e.control)) {
            out.emplace_back(e.name, std::int64_t{slider->value()});
        } else if (auto* integer = qobject_cast<QSpinBox*>(e.control)) {
            out.emplace_back(e.name, e.held ? *e.held : pp::ParamValue(std::int64_t{integer->value()}));
        }
    }
    return out;
}

void PluginConfigDialog::restore_defaults() {
    for (Entry& e : widgets_) {
        if (!e.desc.writable && !dev_mode_) continue;
        const double fallback = e.desc.default_value.value_or(0.0);
        if (auto* eq = qobject_cast<EqParamButton*>(e.control)) {
            eq->set_value(std::monostate{});
        } else if (auto* combo = qobject_cast<QComboBox*>(e.control)) {
            const int index = combo->findData(static_cast<int>(fallback));
            if (index >= 0) combo->setCurrentIndex(index);
        } else if (auto* real = qobject_cast<QDoubleSpinBox*>(e.control)) {
            real->setValue(fallback);
            e.held.reset();
        } else if (auto* slider = qobject_cast<QSlider*>(e.control)) {
            slider->setValue(static_cast<int>(fallback));
        } else if (auto* integer = qobject_cast<QSpinBox*>(e.control)) {
            integer->setValue(static_cast<int>(std::clamp<double>(fallback, INT_FIELD_MIN, INT_FIELD_MAX)));
            e.held.reset();
        }
    }
}

DevParamLabel::DevParamLabel(const QString& name, QWidget* parent) : QWidget(parent), name_(name) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setAccessibleName(name + QStringLiteral(" (") + QLatin1String(DEV_BADGE_TEXT) + QLatin1Char(')'));
}

QSize DevParamLabel::sizeHint() const {
    const QFontMetrics fm(font());
    const QSize chip = dev_badge_size(font());
    const double x = dev_badge_x(fm, 0, name_);
    return {static_cast<int>(std::ceil(x)) + chip.width(), std::max(fm.ascent() + fm.descent(), chip.height())};
}

QSize DevParamLabel::minimumSizeHint() const { return sizeHint(); }

void DevParamLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor colour = palette().color(QPalette::WindowText);
    const QFontMetrics fm(font());
    const double font_height = fm.ascent() + fm.descent();
    painter.setPen(colour);
    painter.drawText(QPointF(0.0, (height() - font_height) / 2.0 + fm.ascent()), name_);
    const QPixmap chip = dev_badge_pixmap(font(), colour, devicePixelRatioF());
    const double chip_height = chip.height() / chip.devicePixelRatio();
    painter.drawPixmap(QPointF(dev_badge_x(fm, 0, name_), (height() - chip_height) / 2.0), chip);
}

}  // namespace kvr::views
