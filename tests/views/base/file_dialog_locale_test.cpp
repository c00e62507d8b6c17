// Qt's own file dialog in the interface language's locale: a dialog about to be shown gets the view of its model
// that writes sizes and dates as the default locale does (Qt's model keeps the start's system locale), and a
// count under one KiB through the catalogue.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "support/pump_events.h"
#include "support/temp_dir.h"
#include "views/base/file_dialog_locale.h"

namespace kvr::views {
namespace {

struct DefaultLocale {
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

TEST(FileDialogLocale, SizesUnderAKibAreTheCataloguesAndLargerOnesTheDefaultLocales) {
    const DefaultLocale french(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(file_size_text(18), "18 bytes") << "no catalogue installed: the source text";
    EXPECT_EQ(file_size_text(2000), "1,95 Kio");
    EXPECT_EQ(file_size_text(0), "0 bytes");
}

// The day period in the interface language's words wherever the locale's format puts it: Qt's locale data writes
// Hindi's in Latin letters ("AM") and Traditional Chinese's field "B" as the letter itself.
TEST(FileDialogLocale, DatesWriteTheDayPeriodInTheInterfaceLanguage) {
    struct Case {
        QLocale locale;
        const char* catalogue;
        const char* morning;
        const char* afternoon;
    };
    const Case cases[] = {
        {QLocale(QLocale::Hindi, QLocale::India), "hi", "पूर्वाह्न", "अपराह्न"},
        {QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan), "zh_TW", "上午", "下午"},
        {QLocale(QLocale::Korean, QLocale::SouthKorea), "ko", "오전", "오후"},
        {QLocale(QLocale::English, QLocale::UnitedStates), nullptr, "AM", "PM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QTranslator translator;
        if (c.catalogue) {
            ASSERT_TRUE(translator.load(QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_") +
                                        QString::fromLatin1(c.catalogue)));
            QCoreApplication::installTranslator(&translator);
        }
        const DefaultLocale locale(c.locale);
        const QString morning = date_text(QDateTime(QDate(2026, 12, 29), QTime(9, 30)));
        const QString afternoon = date_text(QDateTime(QDate(2026, 12, 29), QTime(15, 4)));
        EXPECT_TRUE(morning.contains(QString::fromUtf8(c.morning))) << morning.toStdString();
        EXPECT_TRUE(afternoon.contains(QString::fromUtf8(c.afternoon))) << afternoon.toStdString();
        EXPECT_TRUE(afternoon.contains(QStringLiteral("3:04"))) << afternoon.toStdString();
        if (c.catalogue) {
            for (const QString& shown : {morning, afternoon})
                EXPECT_FALSE(std::any_of(shown.begin(), shown.end(),
                                         [](QChar ch) { return ch.isLetter() && ch.unicode() < 0x80; }))
                    << "no Latin letter: " << shown.toStdString();
        }
        QCoreApplication::removeTranslator(&translator);
    }
}

TEST(FileDialogLocale, AShownDialogWritesSizesAndDatesInTheDefaultLocale) {
    install_file_dialog_locale(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    install_file_dialog_locale(*qobject_cast<QApplication*>(QCoreApplication::instance()));  // once is enough
    test::TempDir dir;
    std::ofstream(dir.file("take.wav"), std::ios::binary) << std::string(2000, '\0');
    const DefaultLocale french(QLocale(QLocale::French, QLocale::France));
    QFileDialog dialog(nullptr, QStringLiteral("Open"), QString::fromStdString(dir.path().string()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* proxy = qobject_cast<InterfaceLocaleFileModel*>(dialog.proxyModel());
    ASSERT_NE(proxy, nullptr);
    auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
    ASSERT_NE(files, nullptr);
    const QString path = QString::fromStdString(dir.file("take.wav"));
    ASSERT_TRUE(test::pump_until([&] { return files->index(path).isValid() && files->size(files->index(path)) > 0; }));
    const QModelIndex row = proxy->mapFromSource(files->index(path));
    EXPECT_EQ(proxy->index(row.row(), 1, row.parent()).data().toString(), "1,95 Kio");
    EXPECT_EQ(proxy->index(row.row(), 3, row.parent()).data().toString(),
              QLocale().toString(QFileInfo(path).lastModified(), QLocale::ShortFormat));
    EXPECT_EQ(proxy->index(row.row(), 2, row.parent()).data().toString(), "WAV audio")
        << "a type the program opens, through the catalogue (none installed: the source text)";
    EXPECT_EQ(proxy->index(row.row(), 0, row.parent()).data().toString(), "take.wav") << "the name as Qt's";
    dialog.hide();
    dialog.show();
    EXPECT_EQ(dialog.proxyModel(), proxy) << "given once";
}

}  // namespace
}  // namespace kvr::views
