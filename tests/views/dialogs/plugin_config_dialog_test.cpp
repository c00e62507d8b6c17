// The track settings dialog with a fake interface holding every kind: titles, the rate row, which rows show
// and in what order, development mode with the DEV label, read-only controls, unsupported rows, the paste row,
// angle rows, Restore Defaults and the values Save reports.
#include "support/fake_plugin.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "common/diagnostics.h"
#include "views/base/dev_badge.h"
#include "views/dialogs/eq_dialog.h"
#include "views/dialogs/plugin_config_dialog.h"

namespace kvr::views {
namespace {

namespace pp = plugin_params;

pp::ParamDesc desc(std::string name, pp::ParamKind kind, std::string applied, std::optional<double> lo = {},
                   std::optional<double> hi = {}, std::optional<double> def = {}) {
    pp::ParamDesc p;
    p.name = std::move(name);
    p.kind = kind;
    p.applied = std::move(applied);
    p.min = lo;
    p.max = hi;
    p.default_value = def;
    return p;
}

std::vector<pp::ParamDesc> every_kind() {
    using K = pp::ParamKind;
    std::vector<pp::ParamDesc> ps;
    ps.push_back(desc("dyn_float", K::Float, "dynamic", -10.0, 10.0, 1.5));
    ps.push_back(desc("create_int", K::Int, "creation", -5.0, 5.0, 2.0));
    ps.push_back(desc("static_uint", K::Uint, "static", 0.0, 4294967295.0, 7.0));
    auto mode = desc("mode", K::Enum, "static", {}, {}, 5.0);
    mode.options = {{"Low", 1}, {"High", 5}};
    ps.push_back(mode);
    auto eq = desc("eq", K::Blob, "dynamic");
    eq.blob_type = eq_design::BLOB_TYPE_BIQUADS;
    ps.push_back(eq);
    auto calib = desc("calib", K::Blob, "static");
    calib.blob_type = 7;
    ps.push_back(calib);
    auto hidden = desc("hidden", K::Float, "static", 0.0, 1.0, 0.5);
    hidden.visible = false;
    ps.push_back(hidden);
    auto ro = desc("ro", K::Int, "static", 0.0, 100.0, 10.0);
    ro.writable = false;
    ps.push_back(ro);
    ps.push_back(desc("odd", K::Unknown, "static"));
    ps.push_back(desc("nodefault", K::Float, "static", 0.0, 1.0));
    ps.push_back(desc("never", K::Float, "later", 0.0, 1.0, 0.0));
    ps.push_back(desc("flatstep", K::Float, "static", 3.0, 3.0, 3.0));
    ps.push_back(desc("empty_enum", K::Enum, "static", {}, {}, 0.0));
    return ps;
}

std::shared_ptr<pipeline_test::FakePlugin> fake_with(std::vector<pp::ParamDesc> params, std::string name = "Beam",
                                                     std::string version = "1.2.3") {
    auto info = pipeline_test::fake_info(version, 2);
    info.name = std::move(name);
    info.params = std::move(params);
    return std::make_shared<pipeline_test::FakePlugin>(info);
}

// The label texts of the form's rows, top to bottom (a DEV label by its text).
QStringList row_labels(const PluginConfigDialog& d) {
    auto* form = d.findChild<QFormLayout*>();
    QStringList out;
    for (int r = 0; r < form->rowCount(); ++r) {
        QLayoutItem* item = form->itemAt(r, QFormLayout::LabelRole);
        if (!item || !item->widget()) {
            out << "<span>";
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(item->widget()))
            out << label->text();
        else if (auto* dev = qobject_cast<DevParamLabel*>(item->widget()))
            out << dev->text() + " [DEV]";
    }
    return out;
}

QStringList names_of(const OrderedParamConfig& config) {
    QStringList out;
    for (const auto& [name, value] : config) out << QString::fromStdString(name);
    return out;
}

const pp::ParamValue& value_of(const OrderedParamConfig& config, const std::string& name) {
    for (const auto& [n, v] : config)
        if (n == name) return v;
    static const pp::ParamValue none;
    ADD_FAILURE() << "no value for " << name;
    return none;
}

TEST(PluginConfigDialog, Titles) {
    struct Case {
        std::string name;
        bool show_version;
        std::optional<QString> mode_name;
        QString title;
    };
    const Case cases[] = {
        {"Beam", true, QString("Fixed beam"), "Configure Beam - 1.2.3"},
        {"Beam", false, QString("Fixed beam"), "Configure Fixed beam"},
        {"Beam", false, QString(""), "Configure Beam"},
        {"", false, std::nullopt, "Configure 1.2.3"},
    };
    for (const Case& c : cases) {
        auto plugin = fake_with({}, c.name);
        PluginConfigDialog d(plugin.get(), {}, nullptr, {}, {}, {}, {}, false, c.show_version, c.mode_name);
        EXPECT_EQ(d.windowTitle(), c.title);
    }
    PluginConfigDialog none(nullptr);
    EXPECT_EQ(none.windowTitle(), "Track Settings");
    EXPECT_EQ(row_labels(none), QStringList{"Sample Rate:"});
    EXPECT_EQ(none.findChild<QPushButton*>("restore_defaults"), nullptr);
    EXPECT_EQ(none.findChild<QLabel*>("no_parameters"), nullptr);
    EXPECT_TRUE(none.result_config().empty());
}

TEST(PluginConfigDialog, TheRateRow) {
    struct Case {
        std::optional<std::vector<int>> rates;
        std::optional<int> current;
        QStringList items;
        int selected;
        bool enabled;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, {"48000"}, 48000, false},
        {std::vector<int>{}, 16000, {"48000"}, 48000, false},
        {std::vector<int>{16000}, 16000, {"16000"}, 16000, false},
        {std::vector<int>{16000, 48000}, 44100, {"16000", "48000"}, 16000, true},
        {std::vector<int>{16000, 48000}, 48000, {"16000", "48000"}, 48000, true},
    };
    for (const Case& c : cases) {
        PluginConfigDialog d(nullptr, {}, nullptr, c.rates, c.current);
        QStringList items;
        for (int i = 0; i < d.sr_combo->count(); ++i) items << d.sr_combo->itemText(i);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(d.selected_sample_rate(), c.selected);
        EXPECT_EQ(d.sr_combo->isEnabled(), c.enabled);
    }
}

TEST(PluginConfigDialog, RowsAreGroupedAndFilteredOutsideDevelopmentMode) {
    auto plugin = fake_with(every_kind());
    std::vector<std::string> lines;
    auto previous = set_diagnostic_sink([&](std::string_view line) { lines.emplace_back(line); });
    PluginConfigDialog d(plugin.get(), pp::ParamConfig{{"ro", std::int64_t{42}}});
    set_diagnostic_sink(previous);
    EXPECT_EQ(row_labels(d), (QStringList{"Sample Rate:", "create_int", "static_uint", "mode", "ro", "odd", "nodefault",
                                          "flatstep", "empty_enum", "dyn_float", "eq"}));
    EXPECT_EQ(d.findChild<QLabel*>("odd")->text(), "(unsupported)");
    EXPECT_EQ(d.findChild<QLabel*>("nodefault")->text(), "(unsupported)");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("nodefault"), std::string::npos);
    // Read-only: disabled, still reported, untouched by Restore Defaults.
    auto* ro = d.findChild<QSpinBox*>("ro");
    EXPECT_FALSE(ro->isEnabled());
    d.findChild<QPushButton*>("restore_defaults")->click();
    EXPECT_EQ(ro->value(), 42);
    const OrderedParamConfig result = d.result_config();
    EXPECT_EQ(names_of(result),
              (QStringList{"create_int", "static_uint", "mode", "ro", "flatstep", "empty_enum", "dyn_float", "eq"}));
    EXPECT_EQ(value_of(result, "ro"), pp::ParamValue(std::int64_t{42}));
    EXPECT_EQ(value_of(result, "dyn_float"), pp::ParamValue(1.5));
    EXPECT_EQ(value_of(result, "mode"), pp::ParamValue(std::int64_t{5}));
    EXPECT_EQ(value_of(result, "eq"), pp::ParamValue());
    EXPECT_EQ(d.findChild<QDoubleSpinBox*>("flatstep")->singleStep(), 0.01);
    EXPECT_EQ(d.findChild<QDoubleSpinBox*>("dyn_float")->singleStep(), 0.2);
    EXPECT_EQ(d.findChild<QDoubleSpinBox*>("dyn_float")->decimals(), 4);
    EXPECT_EQ(d.findChild<QSpinBox*>("static_uint")->maximum(), 2147483647);
    EXPECT_EQ(d.findChild<EqParamButton*>("eq")->text(), "Off - Edit...");
    d.show();
    d.grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/track_settings.png"));
}

TEST(PluginConfigDialog, DevelopmentModeShowsHiddenRowsWithTheChipAndFreesReadOnlyOnes) {
    auto plugin = fake_with(every_kind());
    PluginConfigDialog d(plugin.get(), pp::ParamConfig{{"ro", std::int64_t{42}}, {"hidden", 0.25}}, nullptr, {}, {}, {},
                         {}, true);
    const QStringList labels = row_labels(d);
    EXPECT_EQ(labels.mid(2, 3), (QStringList{"static_uint", "mode", "hidden [DEV]"}));
    auto* dev = d.findChild<DevParamLabel*>();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->accessibleName(), "hidden (DEV)");
    const QFontMetrics fm(dev->font());
    const QSize chip = dev_badge_size(dev->font());
    EXPECT_EQ(dev->sizeHint(), QSize(static_cast<int>(std::ceil(dev_badge_x(fm, 0, "hidden"))) + chip.width(),
                                     std::max(fm.ascent() + fm.descent(), chip.height())));
    EXPECT_EQ(dev->minimumSizeHint(), dev->sizeHint());
    EXPECT_EQ(dev->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    auto* ro = d.findChild<QSpinBox*>("ro");
    EXPECT_TRUE(ro->isEnabled());
    d.findChild<QPushButton*>("restore_defaults")->click();
    EXPECT_EQ(ro->value(), 10);
    EXPECT_EQ(d.findChild<QDoubleSpinBox*>("hidden")->value(), 0.5);
    d.show();
    d.grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/track_settings_dev.png"));
}

TEST(PluginConfigDialog, ValuesTheControlsCannotHoldAreKeptUnlessEdited) {
    auto plugin = fake_with(every_kind());
    const pp::ParamConfig config{{"static_uint", std::int64_t{4000000000}},
                                 {"mode", std::int64_t{3}},
                                 {"empty_enum", std::int64_t{9}},
                                 {"dyn_float", 0.123456},
                                 {"create_int", std::int64_t{2}}};
    PluginConfigDialog d(plugin.get(), config);
    auto* uint_box = d.findChild<QSpinBox*>("static_uint");
    EXPECT_EQ(uint_box->value(), 2147483647);
    EXPECT_EQ(d.findChild<QComboBox*>("mode")->currentText(), "Low");  // 3 is no option: the first shows
    OrderedParamConfig result = d.result_config();
    EXPECT_EQ(value_of(result, "static_uint"), pp::ParamValue(std::int64_t{4000000000}));
    EXPECT_EQ(value_of(result, "mode"), pp::ParamValue(std::int64_t{1}));
    EXPECT_EQ(value_of(result, "empty_enum"), pp::ParamValue(std::int64_t{9}));
    EXPECT_EQ(value_of(result, "dyn_float"), pp::ParamValue(0.123456));  // shown as 0.1235
    EXPECT_EQ(value_of(result, "create_int"), pp::ParamValue(std::int64_t{2}));
    uint_box->setValue(12);
    EXPECT_EQ(value_of(d.result_config(), "static_uint"), pp::ParamValue(std::int64_t{12}));
    d.findChild<QDoubleSpinBox*>("dyn_float")->setValue(2.5);
    EXPECT_EQ(value_of(d.result_config(), "dyn_float"), pp::ParamValue(2.5));
    // Restore Defaults sets the control: its value is reported from then on.
    auto fresh = PluginConfigDialog(plugin.get(), config);
    fresh.findChild<QPushButton*>("restore_defaults")->click();
    EXPECT_EQ(value_of(fresh.result_config(), "static_uint"), pp::ParamValue(std::int64_t{7}));
    EXPECT_EQ(value_of(fresh.result_config(), "dyn_float"), pp::ParamValue(1.5));
}

std::vector<pp::ParamDesc> direction_params(pp::ParamKind kind = pp::ParamKind::Float) {
    return {desc("Azimuth", kind, "dynamic", -180.0, 180.0, 0.0), desc("Elevation", kind, "dynamic", -90.0, 90.0, 0.0)};
}

TEST(PluginConfigDialog, PastingADirectionSetsAzimuthAndElevation) {
    struct Case {
        QString text;
        double azimuth;
        double elevation;
    };
    const Case cases[] = {
        {"(1, 1, 0)", 90.0, 45.0},  {"(0.1234, -0.0500, 0.9910)", 7.1, -2.9},
        {"[0 1 0]", 0.0, 90.0},     {"0, 0, 1", 0.0, 0.0},
        {"(0.5, 0.5)", 12.0, -3.0},  // two numbers: unchanged
    };
    auto plugin = fake_with(direction_params());
    for (const Case& c : cases) {
        PluginConfigDialog d(plugin.get(), pp::ParamConfig{{"Azimuth", 12.0}, {"Elevation", -3.0}});
        EXPECT_EQ(row_labels(d), (QStringList{"Sample Rate:", "Paste Direction", "Azimuth", "Elevation"}));
        auto* field = d.findChild<QLineEdit*>("paste_direction");
        EXPECT_EQ(field->placeholderText(), "Paste (x, y, z) from the DoA window");
        field->setText(c.text);
        auto* az = d.findChild<QDoubleSpinBox*>("Azimuth");
        EXPECT_EQ(az->value(), c.azimuth) << c.text.toStdString();
        EXPECT_EQ(d.findChild<QDoubleSpinBox*>("Elevation")->value(), c.elevation) << c.text.toStdString();
        EXPECT_EQ(az->suffix(), "°");
        EXPECT_EQ(az->decimals(), 1);
        EXPECT_EQ(field->text(), c.text);
    }
    // Integer angles take the pasted angle rounded half to even.
    auto ints = fake_with(direction_params(pp::ParamKind::Int));
    PluginConfigDialog d(ints.get());
    d.findChild<QLineEdit*>("paste_direction")->setText("(1, 1, 0)");
    EXPECT_EQ(d.findChild<QSpinBox*>("Azimuth")->value(), 90);
    EXPECT_EQ(d.findChild<QSpinBox*>("Elevation")->value(), 45);
    // Without Elevation there is no paste row.
    auto alone = fake_with({direction_params()[0]});
    EXPECT_EQ(PluginConfigDialog(alone.get()).findChild<QLineEdit*>("paste_direction"), nullptr);
}

TEST(PluginConfigDialog, AngleRowsReplaceTheirParameterAndComeLast) {
    auto plugin = fake_with({desc("Azimuth", pp::ParamKind::Float, "static", 0.0, 359.0, 0.0),
                             desc("gain", pp::ParamKind::Float, "dynamic", 0.0, 2.0, 1.0)});
    const std::vector<AngleParam> angles = {{"Azimuth", "Beam azimuth", 10, 350, 400}};
    PluginConfigDialog d(plugin.get(), {}, nullptr, {}, {}, angles);
    EXPECT_EQ(row_labels(d), (QStringList{"Sample Rate:", "gain", "Beam azimuth"}));
    auto* slider = d.findChild<QSlider*>("Azimuth");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 350);
    auto* readout = slider->parentWidget()->findChild<QLabel*>("angle_readout");
    EXPECT_EQ(readout->text(), "350°");
    slider->setValue(123);
    EXPECT_EQ(readout->text(), "123°");
    EXPECT_EQ(names_of(d.result_config()), (QStringList{"gain", "Azimuth"}));
    EXPECT_EQ(value_of(d.result_config(), "Azimuth"), pp::ParamValue(std::int64_t{123}));
    d.findChild<QPushButton*>("restore_defaults")->click();
    EXPECT_EQ(slider->value(), 10);  // 0 clamped into the slider's range
}

TEST(PluginConfigDialog, NoConfigurableParametersGiveTheNotice) {
    auto hidden = desc("h", pp::ParamKind::Float, "static", 0.0, 1.0, 0.0);
    hidden.visible = false;
    auto calib = desc("calib", pp::ParamKind::Blob, "static");
    calib.blob_type = 7;
    auto plugin = fake_with({hidden, calib, desc("omitted", pp::ParamKind::Int, "static", 0.0, 1.0, 0.0)});
    PluginConfigDialog d(plugin.get(), {}, nullptr, {}, {}, {}, std::set<std::string>{"omitted"});
    auto* notice = d.findChild<QLabel*>("no_parameters");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), "This plugin exposes no configurable parameters.");
    EXPECT_EQ(d.findChild<QPushButton*>("restore_defaults"), nullptr);
    auto* box = d.findChild<QDialogButtonBox*>();
    EXPECT_NE(box->button(QDialogButtonBox::Save), nullptr);
    EXPECT_NE(box->button(QDialogButtonBox::Cancel), nullptr);
}

TEST(PluginConfigDialog, TheEqButtonOpensAtTheRateOfTheFirstRow) {
    auto eq_desc = desc("eq", pp::ParamKind::Blob, "dynamic");
    eq_desc.blob_type = eq_design::BLOB_TYPE_BIQUADS;
    auto plugin = fake_with({eq_desc});
    eq_design::Eq eq;
    eq.master_db = -2.0;
    PluginConfigDialog d(plugin.get(), pp::ParamConfig{{"eq", eq}}, nullptr, std::vector<int>{16000, 48000}, 48000);
    auto* button = d.findChild<EqParamButton*>("eq");
    EXPECT_EQ(button->text(), "-2 dB - Edit...");
    d.sr_combo->setCurrentIndex(0);
    EXPECT_EQ(button->rate_of_(), 16000);
    EXPECT_EQ(value_of(d.result_config(), "eq"), pp::ParamValue(eq));
    d.findChild<QPushButton*>("restore_defaults")->click();
    EXPECT_EQ(value_of(d.result_config(), "eq"), pp::ParamValue());
}

}  // namespace
}  // namespace kvr::views
