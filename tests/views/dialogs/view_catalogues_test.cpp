// The shipped catalogues translate the views' texts under the context each view looks them up by: a dialog's
// tr() uses its class name with namespaces, the track pane its own "ProcessorPane" context.
#include <gtest/gtest.h>

#include <QMetaObject>
#include <QString>
#include <QTranslator>

#include "views/dialogs/eq_dialog.h"
#include "views/dialogs/orv_update_dialog.h"
#include "views/dialogs/plugin_config_dialog.h"
#include "views/dialogs/recording_dialog.h"
#include "views/dialogs/text_dialogs.h"

namespace {

using namespace kvr::views;

TEST(ViewCatalogues, EveryLanguageTranslatesTheViewsUnderTheirRunTimeContexts) {
    const struct {
        const char* context;
        const char* source;
    } texts[] = {
        {OrvUpdateDialog::staticMetaObject.className(), "Connect to Orv"},
        {PluginConfigDialog::staticMetaObject.className(), "Restore Defaults"},
        {RecordingDialog::staticMetaObject.className(), "Start Live Recording"},
        {EqDialog::staticMetaObject.className(), "Master gain:"},
        {LicensesDialog::staticMetaObject.className(), "Third-Party Licenses"},
        {ChangelogDialog::staticMetaObject.className(), "Changelog"},
        {"ProcessorPane", "Export Track\u2026"},
        {"ProcessorPane", "(no algorithm selected)"},
        {"ProcessorPane", "Text (code)"},
        {"BenchmarksWindow", "No benchmarks for this mode."},
        {"BenchmarksWindow", "MCPS / CPU Freq"},
        {"BenchmarkingDialog", "CPU Family"},
        {"BenchmarkingDialog", "Close"},
        {"PolarPatternWindow", "Acoustic Measurements"},
        {"PolarPatternWindow", "Noise PSD"},
        {"PolarPatternWindow", "Loading the measurement\u2026"},
    };
    for (const char* lang : {"fr", "zh_CN", "zh_TW", "ja", "ko", "hi"}) {
        SCOPED_TRACE(lang);
        QTranslator catalogue;
        ASSERT_TRUE(catalogue.load(QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_%1.qm").arg(lang)));
        for (const auto& t : texts) {
            EXPECT_FALSE(catalogue.translate(t.context, t.source).isEmpty()) << t.context << " / " << t.source;
        }
    }
}

}  // namespace
