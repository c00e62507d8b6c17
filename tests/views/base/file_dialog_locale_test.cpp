// Qt's own file dialog in the interface language's locale: a dialog about to be shown gets the view of its model
// that writes sizes and dates as the default locale does (Qt's model keeps the start's system locale), and a
// count under one KiB through the catalogue.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QTreeView>

#include <gtest/gtest.h>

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

TEST(FileDialogLocale, DatesHaveNoLetterLeftOfTheDayPeriodField) {
    const DefaultLocale taiwan(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
    const QString shown = date_text(QDateTime(QDate(2026, 12, 29), QTime(15, 4)));
    EXPECT_FALSE(shown.contains(QLatin1Char('B'))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QLocale().pmText())) << shown.toStdString();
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
