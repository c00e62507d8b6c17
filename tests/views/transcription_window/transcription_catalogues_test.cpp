// The shipped catalogues translate the window's texts under the "TranscriptionWindow" context it looks them up
// by, placeholders kept.
#include <gtest/gtest.h>

#include <QString>
#include <QTranslator>

namespace {

TEST(TranscriptionCatalogues, EveryLanguageTranslatesTheWindowKeepingPlaceholders) {
    const char* texts[] = {"Update",
                           "press Update to transcribe",
                           "Transcription \u2014 {file}",
                           "Could not read the tracks: {error}",
                           "WER \u2014 word error rate",
                           "{model} only transcribes English; pick a model without .en or distil- for other languages",
                           "re-scoring\u2026"};
    for (const char* lang : {"fr", "zh_CN", "zh_TW", "ja", "ko", "hi"}) {
        SCOPED_TRACE(lang);
        QTranslator catalogue;
        ASSERT_TRUE(catalogue.load(QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_%1.qm").arg(lang)));
        for (const char* text : texts) {
            const QString translated = catalogue.translate("TranscriptionWindow", text);
            EXPECT_FALSE(translated.isEmpty()) << text;
            for (const char* placeholder : {"{file}", "{error}", "{model}"}) {
                if (QString::fromUtf8(text).contains(placeholder)) {
                    EXPECT_TRUE(translated.contains(placeholder)) << text;
                }
            }
        }
    }
}

}  // namespace
