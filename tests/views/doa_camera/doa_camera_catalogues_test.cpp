// The shipped catalogues translate the DoA camera texts under the contexts the classes look them up by.
#include <gtest/gtest.h>

#include <QTranslator>

#include "views/doa_camera/doa_camera_window.h"

namespace {

TEST(DoaCameraCatalogues, EveryLanguageTranslatesTheCanvasAndWindowTexts) {
    const struct {
        const char* context;
        const char* source;
    } texts[] = {
        {kvr::views::DoaCameraWidget::staticMetaObject.className(), "No tracked source"},
        {kvr::views::DoaCameraWidget::staticMetaObject.className(), "Camera {index} could not be opened."},
        {kvr::views::DoaCameraWidget::staticMetaObject.className(), "The camera stopped sending pictures."},
        {kvr::views::DoaCameraWidget::staticMetaObject.className(), "The camera opened but sends no pictures."},
        {kvr::views::DoaCameraWindow::staticMetaObject.className(), "DoA tracker stopped: {err}"},
        {kvr::views::DoaCameraWindow::staticMetaObject.className(), "Azimuth+Elevation"},
        {kvr::views::DoaCameraWindow::staticMetaObject.className(), "Clicked direction:"},
        {kvr::views::DoaCameraWindow::staticMetaObject.className(), "Mic stream failed: {err}"},
        {kvr::views::DoaCameraWindow::staticMetaObject.className(), "Starting Camera\u2026"},
        {kvr::views::DoaCameraWindow::staticMetaObject.className(),
         "No camera calibration for this kit yet \u2014 run calibrate_camera.sh to measure one."},
    };
    for (const char* lang : {"fr", "zh_CN", "zh_TW", "ja", "ko", "hi"}) {
        SCOPED_TRACE(lang);
        QTranslator catalogue;
        ASSERT_TRUE(catalogue.load(QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_%1.qm").arg(lang)));
        for (const auto& t : texts)
            EXPECT_FALSE(catalogue.translate(t.context, t.source).isEmpty()) << t.context << " / " << t.source;
    }
}

}  // namespace
