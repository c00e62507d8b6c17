// The DoA camera window as built: title and flags, the status label, the controls with their states, tips and
// items from the view settings, the ring and hold availability (the module build without the optional exports),
// channel and column overrides, no handler or callback during construction, and the clicked-direction row.
#include "plugins/plugin_wasm_internal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>

#include <filesystem>

#include "support/diagnostic_lines.h"
#include "support/pump_events.h"
#include "window_access.h"

namespace {

using namespace kvr::views;
using Access = DoaCameraWindowAccess;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// The kit module lookup pointed at `dir` while it lives.
struct ModuleFolder {
    explicit ModuleFolder(const fs::path& dir) {
        kvr::plugin_wasm::set_bundled_search_dirs(std::vector<fs::path>{dir});
    }
    ~ModuleFolder() { kvr::plugin_wasm::set_bundled_search_dirs(std::nullopt); }
};

struct Built {
    int provider_calls = 0;
    int rescans = 0;
    int view_changes = 0;
    kvr::test::DiagnosticLines log;

    std::unique_ptr<DoaCameraWindow> make(DoaCameraWindowOptions o = {}, bool ring = true, bool hold = true,
                                          bool real_probes = false) {
        o.rescan_callback = [this] { ++rescans; };
        o.on_view_change = [this](const Json&) { ++view_changes; };
        DoaCameraWindowSeams seams;
        if (!real_probes) {
            seams.ring_search_available = [ring] { return ring; };
            seams.hold_available = [hold] { return hold; };
        }
        return std::make_unique<DoaCameraWindow>(
            nullptr,
            [this] {
                ++provider_calls;
                return std::make_pair(std::optional<int>(), std::string());
            },
            o, seams);
    }
};

QStringList items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

template <class T>
T* child(QWidget& w, const char* name) {
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

TEST(DoaCameraWindowBuilt, DefaultsWithoutCalibration) {
    Built b;
    auto w = b.make();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("DoA \u2014 Ostrel"));
    EXPECT_EQ(w->kit, "Ostrel");
    // Exactly these (Qt adds the system-menu hint that goes with a title bar).
    EXPECT_EQ(w->windowFlags() & ~Qt::WindowSystemMenuHint,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                  Qt::WindowMaximizeButtonHint);
    QLabel* status = child<QLabel>(*w, "doa_status");
    EXPECT_FALSE(status->isHidden());
    EXPECT_EQ(status->text(),
              QStringLiteral("No camera calibration for this kit yet \u2014 run calibrate_camera.sh to measure one."));
    EXPECT_TRUE(child<QCheckBox>(*w, "doa_vad")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(*w, "doa_grid")->isChecked());
    EXPECT_EQ(child<QComboBox>(*w, "doa_speakers")->currentText(), "1");
    EXPECT_TRUE(child<QCheckBox>(*w, "doa_azimuth_elevation")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(*w, "doa_azimuth")->isChecked());
    EXPECT_EQ(child<QComboBox>(*w, "doa_hold")->currentText(), "Off");
    EXPECT_EQ(items(child<QComboBox>(*w, "doa_hold")),
              (QStringList{"Off", "0.2 s", "0.3 s", "0.5 s", "0.75 s", "1 s"}));
    EXPECT_EQ(w->size(), QSize(640, 528));
    EXPECT_EQ(w->input_channels(), 12);
    EXPECT_EQ(Access::cardioid_cols(*w), (std::vector<int>{1, 3, 5, 7}));
    EXPECT_EQ(b.provider_calls + b.rescans + b.view_changes, 0);  // nothing runs while building

    DoaCameraWindowOptions named;
    named.kit = "X";
    EXPECT_EQ(b.make(named)->windowTitle(), QStringLiteral("DoA \u2014 X"));
    named.kit_label = "Y";
    named.calibration_path = "/nowhere/doa_camera_calibration.json";
    auto labelled = b.make(named);
    EXPECT_EQ(labelled->windowTitle(), QStringLiteral("DoA \u2014 Y"));
    EXPECT_TRUE(child<QLabel>(*labelled, "doa_status")->isHidden());
}

TEST(DoaCameraWindowBuilt, ViewSettingsRules) {
    Built b;
    for (const auto& [value, want] :
         {std::pair{Json(0), 1}, {Json(7), 3}, {Json(2.9), 2}, {Json(nullptr), 1}, {Json("2"), 2}}) {
        DoaCameraWindowOptions o;
        o.view_settings = Json{{"n_speakers", value}};
        auto w = b.make(o);
        EXPECT_EQ(Access::n_speakers(*w), want) << value.dump();
        EXPECT_EQ(child<QComboBox>(*w, "doa_speakers")->currentIndex(), want - 1);
    }
    DoaCameraWindowOptions bad;
    bad.view_settings = Json{{"n_speakers", "many"}};
    EXPECT_THROW(b.make(bad), kvr::InvalidValueError);

    const struct {
        Json hold;
        QStringList items;
        QString current;
    } holds[] = {
        {0.4, {"Off", "0.2 s", "0.3 s", "0.4 s", "0.5 s", "0.75 s", "1 s"}, "0.4 s"},
        {5.0, {"Off", "0.2 s", "0.3 s", "0.5 s", "0.75 s", "1 s"}, "1 s"},
        {"a word", {"Off", "0.2 s", "0.3 s", "0.5 s", "0.75 s", "1 s"}, "Off"},
    };
    for (const auto& h : holds) {
        DoaCameraWindowOptions o;
        o.view_settings = Json{{"hold_latency_s", h.hold}, {"vad", false}, {"show_grid", 1}, {"three_d", false}};
        auto w = b.make(o);
        EXPECT_EQ(items(child<QComboBox>(*w, "doa_hold")), h.items) << h.hold.dump();
        EXPECT_EQ(child<QComboBox>(*w, "doa_hold")->currentText(), h.current);
        EXPECT_FALSE(child<QCheckBox>(*w, "doa_vad")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(*w, "doa_grid")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(*w, "doa_azimuth")->isChecked());
        EXPECT_FALSE(Access::three_d(*w));
    }
    // A stored hold while the module has none: ignored, the combo disabled with its tip.
    DoaCameraWindowOptions o;
    o.view_settings = Json{{"hold_latency_s", 0.5}};
    auto w = b.make(o, true, false);
    EXPECT_EQ(Access::hold(*w), 0.0);
    QComboBox* hold = child<QComboBox>(*w, "doa_hold");
    EXPECT_FALSE(hold->isEnabled());
    EXPECT_EQ(hold->currentText(), "Off");
    EXPECT_EQ(hold->toolTip(), "This build of kvblock_vantrel_kits.kvp2 has no hold. Rebuild it with build.bat wasm.");
    EXPECT_EQ(b.view_changes, 0);
}

TEST(DoaCameraWindowBuilt, RingAvailabilityFromTheModuleBuild) {
    Built b;
    DoaCameraWindowOptions o;
    o.view_settings = Json{{"three_d", false}, {"hold_latency_s", 0.3}};
    {
        ModuleFolder folder(fs::path(KVR_DOA_TEST_MODULES) / "no_optional");
        auto w = b.make(o, true, true, true);
        QCheckBox* az = child<QCheckBox>(*w, "doa_azimuth");
        EXPECT_FALSE(az->isEnabled());
        EXPECT_FALSE(az->isHidden());
        EXPECT_EQ(az->toolTip(),
                  "This build of kvblock_vantrel_kits.kvp2 has no azimuth-ring search. Rebuild it with "
                  "build.bat wasm.");
        EXPECT_TRUE(child<QCheckBox>(*w, "doa_azimuth_elevation")->isChecked());
        EXPECT_FALSE(child<QComboBox>(*w, "doa_hold")->isEnabled());
    }
    {
        ModuleFolder folder(fs::path(KVR_KIT_MODULE_PATH).parent_path());
        auto w = b.make(o, true, true, true);
        EXPECT_TRUE(child<QCheckBox>(*w, "doa_azimuth")->isEnabled());
        EXPECT_TRUE(child<QCheckBox>(*w, "doa_azimuth")->isChecked());
        EXPECT_EQ(child<QComboBox>(*w, "doa_hold")->currentText(), "0.3 s");
        o.ring_allowed = false;
        auto ceiling = b.make(o, true, true, true);
        QCheckBox* az = child<QCheckBox>(*ceiling, "doa_azimuth");
        EXPECT_FALSE(az->isEnabled());
        EXPECT_EQ(az->toolTip(),
                  "An azimuth-only search scans the horizon of the array, which for an array on the "
                  "ceiling is the ceiling itself, so this kit searches azimuth and elevation only.");
        EXPECT_TRUE(child<QCheckBox>(*ceiling, "doa_azimuth_elevation")->isChecked());
    }
}

TEST(DoaCameraWindowBuilt, ChannelAndColumnOverrides) {
    Built b;
    DoaCameraWindowOptions o;
    o.input_channels = 4;
    kvr::doa_engine::EngineSpec::Fields f;
    f.input_cols = std::vector<int>{0, 1, 2, 3};
    o.engine_spec = kvr::doa_engine::EngineSpec(f);
    auto w = b.make(o);
    EXPECT_EQ(w->input_channels(), 4);
    EXPECT_EQ(DoaCameraWindow::INPUT_CHANNELS, 12);
    EXPECT_EQ(Access::cardioid_cols(*w), (std::vector<int>{0, 1, 2, 3}));
    o.input_channels = 0;
    EXPECT_EQ(b.make(o)->input_channels(), 12);
}

TEST(DoaCameraWindowBuilt, ClickedDirectionIsShownAndCopied) {
    Built b;
    auto w = b.make();
    QLineEdit* value = child<QLineEdit>(*w, "doa_mark_value");
    QLabel* copied = child<QLabel>(*w, "doa_mark_copied");
    EXPECT_EQ(value->placeholderText(), "click the talker");
    EXPECT_GE(value->width(), QFontMetrics(value->font()).horizontalAdvance("(-0.0000, -0.0000, -0.0000)") + 24);
    EXPECT_TRUE(value->toolTip().startsWith("<qt>Click a talker in the picture"));
    Q_EMIT w->canvas->markedDirectionChanged(QVariantList{0.1, -0.5, 0.86});
    EXPECT_EQ(value->text(), "(0.1000, -0.5000, 0.8600)");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "(0.1000, -0.5000, 0.8600)");
    EXPECT_EQ(copied->text(), "copied");
    Q_EMIT w->canvas->markedDirectionChanged(QVariant());
    EXPECT_TRUE(value->text().isEmpty());
    EXPECT_TRUE(copied->text().isEmpty());
}

}  // namespace
