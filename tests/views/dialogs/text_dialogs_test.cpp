// The licence and changelog dialogs: the candidate order (bundle folder, then the repository root), the tabs,
// the not-found texts, an empty file hiding a repository copy, the loaders' failures, and the shipped files.
#include <QApplication>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <fstream>

#include "config/runtime_paths.h"
#include "support/temp_dir.h"
#include "views/dialogs/text_dialogs.h"
#include "views/dialogs/text_dialogs_internal.h"

namespace kvr::views {
namespace {

const QString LICENSES_NOT_FOUND =
    "THIRD_PARTY_LICENSES.txt could not be located. Please reinstall the application "
    "or contact support@kelvarinth.com.";
const QString CHANGELOG_NOT_FOUND =
    "CHANGELOG.txt could not be located. Please reinstall the application or "
    "contact support@kelvarinth.com.";

QPlainTextEdit* view_of_tab(const LicensesDialog& d, int index) {
    return qobject_cast<QPlainTextEdit*>(d.tabs->widget(index));
}

class TextDialogsTest : public ::testing::Test {
protected:
    TextRoots roots(bool with_bundle) const {
        return {with_bundle ? std::optional(bundle_.path()) : std::nullopt, repo_.path()};
    }
    test::TempDir bundle_;
    test::TempDir repo_;
};

TEST_F(TextDialogsTest, TwoTabsFromTheBundleShownVerbatimWithoutWrapping) {
    const std::string long_line(400, '=');
    bundle_.write("THIRD_PARTY_LICENSES.txt", "Qt\r\n" + long_line + "\n\tindented\rlast");
    bundle_.write("THIRD_PARTY_LICENSES_kvblock.txt", "wasi-libc\n");
    repo_.write("THIRD_PARTY_LICENSES.txt", "repository copy");
    LicensesDialog d(roots(true), nullptr);
    EXPECT_EQ(d.windowTitle(), "Third-Party Licenses");
    EXPECT_EQ(d.size(), QSize(760, 640));
    EXPECT_EQ(d.layout()->contentsMargins(), QMargins(8, 8, 8, 8));
    ASSERT_EQ(d.tabs->count(), 2);
    EXPECT_EQ(d.tabs->tabText(0), "Application");
    EXPECT_EQ(d.tabs->tabText(1), "Audio Processing Library");
    const QPlainTextEdit* app = view_of_tab(d, 0);
    EXPECT_EQ(app->toPlainText(), QString::fromStdString("Qt\n" + long_line + "\n\tindented\nlast"));
    EXPECT_TRUE(app->isReadOnly());
    EXPECT_EQ(app->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(app->font().fixedPitch());
    EXPECT_EQ(app->font().families().front(), "Consolas");
    EXPECT_EQ(app->font().families().size(), 5);
    EXPECT_EQ(view_of_tab(d, 1)->toPlainText(), "wasi-libc\n");
    auto* close = d.findChild<QPushButton*>("close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "Close");
}

TEST_F(TextDialogsTest, TabsFollowWhichFilesAreFound) {
    struct Case {
        const char* name;
        const char* app;      // in the bundle; null: absent
        const char* library;  // in the bundle; null: absent
        QStringList tabs;
        QString first_text;
    };
    const Case cases[] = {
        {"no library file", "licences", nullptr, {"Application"}, "licences"},
        {"no application file", nullptr, "library", {"Application", "Audio Processing Library"}, LICENSES_NOT_FOUND},
        {"neither", nullptr, nullptr, {"Application"}, LICENSES_NOT_FOUND},
        {"empty files count as missing", "", "", {"Application"}, LICENSES_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir bundle;
        if (c.app) bundle.write("THIRD_PARTY_LICENSES.txt", c.app);
        if (c.library) bundle.write("THIRD_PARTY_LICENSES_kvblock.txt", c.library);
        LicensesDialog d(TextRoots{bundle.path(), repo_.path()}, nullptr);
        QStringList titles;
        for (int i = 0; i < d.tabs->count(); ++i) titles << d.tabs->tabText(i);
        EXPECT_EQ(titles, c.tabs);
        EXPECT_EQ(view_of_tab(d, 0)->toPlainText(), c.first_text);
    }
}

TEST_F(TextDialogsTest, AnEmptyFileBesideTheExecutableHidesTheRepositoryCopy) {
    bundle_.write("CHANGELOG.txt", "");
    repo_.write("CHANGELOG.txt", "2026.11.6\n");
    EXPECT_EQ(_load_changelog(roots(true)), "");
    ChangelogDialog d(roots(true), nullptr);
    EXPECT_EQ(d.findChild<QPlainTextEdit*>("text")->toPlainText(), CHANGELOG_NOT_FOUND);
    EXPECT_EQ(_load_changelog(roots(false)), "2026.11.6\n");
}

TEST_F(TextDialogsTest, ASourceCheckoutReadsTheLibraryLicencesFromTheKitFolder) {
    repo_.write("THIRD_PARTY_LICENSES.txt", "app");
    repo_.write("THIRD_PARTY_LICENSES_kvblock.txt", "the staged name is not looked at here");
    repo_.write("kvblock/library_header/vantrel_kits/THIRD_PARTY_LICENSES.txt", "from the kit folder");
    EXPECT_EQ(_load_third_party_licenses(roots(false)), std::make_pair(QString("app"), QString("from the kit folder")));
    // With a bundle folder, its staged name comes first.
    bundle_.write("THIRD_PARTY_LICENSES_kvblock.txt", "staged");
    EXPECT_EQ(_load_third_party_licenses(roots(true)).second, "staged");
}

TEST_F(TextDialogsTest, ChangelogDialogAndItsNotFoundText) {
    ChangelogDialog missing(roots(true), nullptr);
    EXPECT_EQ(missing.windowTitle(), "Changelog");
    EXPECT_EQ(missing.size(), QSize(760, 640));
    const auto* view = missing.findChild<QPlainTextEdit*>("text");
    EXPECT_EQ(view->toPlainText(), CHANGELOG_NOT_FOUND);
    EXPECT_EQ(view->lineWrapMode(), QPlainTextEdit::WidgetWidth);  // release notes wrap at the window's width
    EXPECT_TRUE(view->isReadOnly());
    // A file edited between two openings shows in the second.
    repo_.write("CHANGELOG.txt", "one");
    EXPECT_EQ(ChangelogDialog(roots(false), nullptr).findChild<QPlainTextEdit*>("text")->toPlainText(), "one");
    repo_.write("CHANGELOG.txt", "two");
    EXPECT_EQ(ChangelogDialog(roots(false), nullptr).findChild<QPlainTextEdit*>("text")->toPlainText(), "two");
}

TEST_F(TextDialogsTest, ReadFirstTakesTheFirstExistingCandidateOnly) {
    EXPECT_EQ(_read_first({}), "");
    EXPECT_EQ(_read_first({bundle_ / "none.txt", repo_ / "none.txt"}), "");
    const auto bad = bundle_.write("bad.txt", std::string("caf\xE9 latin-1"));
    const auto good = repo_.write("good.txt", "caf\xC3\xA9");
    EXPECT_EQ(_read_first({bundle_ / "none.txt", good}), QString::fromUtf8("caf\xC3\xA9"));
    // Not valid UTF-8: a failure naming the file; the next candidate is not tried.
    try {
        _read_first({bad, good});
        FAIL() << "no failure";
    } catch (const TextFileError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.txt"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("not valid UTF-8"), std::string::npos);
    }
    // A folder in a file's place exists but cannot be read as a file.
    std::filesystem::create_directories(bundle_ / "CHANGELOG.txt");
    EXPECT_THROW(_load_changelog(roots(true)), TextFileError);
    EXPECT_THROW(ChangelogDialog(roots(true), nullptr), TextFileError);
}

TEST(ShippedTexts, TheRepositoryHoldsTheThreeFilesAsUtf8) {
    const TextRoots source{std::nullopt, runtime_paths::repository_root()};
    EXPECT_EQ(source.repository_root, std::filesystem::path(KVR_TEST_SOURCE_DIR));
    const auto [app, library] = _load_third_party_licenses(source);
    EXPECT_TRUE(app.contains("QCustomPlot"));
    EXPECT_TRUE(app.contains("PortAudio"));
    EXPECT_TRUE(library.contains("wasi-libc"));
    EXPECT_TRUE(_load_changelog(source).contains("2026.11.6"));
    LicensesDialog licences(source, nullptr);
    licences.show();
    licences.grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/licenses_dialog.png"));
    ChangelogDialog changelog(source, nullptr);
    changelog.show();
    changelog.grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/changelog_dialog.png"));
    // The release notes fit their window: nothing to scroll sideways, at the dialog's size or narrower.
    auto* notes = changelog.findChild<QPlainTextEdit*>("text");
    EXPECT_EQ(notes->horizontalScrollBar()->maximum(), 0);
    changelog.resize(480, 640);
    QApplication::processEvents();
    EXPECT_EQ(notes->horizontalScrollBar()->maximum(), 0);
}

TEST(ShippedTexts, TheChangelogMarksWhatOnlyTheDevelopmentChannelShows) {
    // Features the stable channel hides appear in the release notes only under the development channel's mark.
    const QString notes = _load_changelog({std::nullopt, runtime_paths::repository_root()});
    const QStringList development_only = {"Reload Plugins", "Generalized Beamformer calibrations", "Clear Cache",
                                          "Open Benchmark Results"};
    for (const QString& paragraph : notes.split(QRegularExpression(QStringLiteral("\\n\\s*- ")))) {
        for (const QString& feature : development_only) {
            if (!QString(paragraph)
                     .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "))
                     .contains(feature))
                continue;
            EXPECT_TRUE(paragraph.startsWith("Development channel:") || paragraph.contains("(development channel"))
                << feature.toStdString() << " in: " << paragraph.toStdString();
        }
    }
}

TEST(ShippedTexts, TheBundleFolderHoldsTheStagedCopies) {
    // A built program: its bundle folder first, nothing in a repository root.
    test::TempDir nowhere;
    const TextRoots built{std::filesystem::path(KVR_TEST_BUNDLE_DIR), nowhere.path()};
    const TextRoots source{std::nullopt, std::filesystem::path(KVR_TEST_SOURCE_DIR)};
    EXPECT_EQ(_load_third_party_licenses(built), _load_third_party_licenses(source));
    EXPECT_EQ(_load_changelog(built), _load_changelog(source));
    LicensesDialog d(built, nullptr);
    EXPECT_EQ(d.tabs->count(), 2);
}

}  // namespace
}  // namespace kvr::views
