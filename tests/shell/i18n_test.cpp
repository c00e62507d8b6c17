// Interface translations: detection from the stored choice and the system locale, the translators (ours and
// Qt's), the stored switch, and where catalogues are looked for. The bundle folder of this suite (its own
// folder) holds a small French test catalogue of ours and one of Qt's in translations/; Qt's also translates
// "&File", so which of the two answers shows; beside them the program's own overlay of Qt's French catalogue.
#include <QCoreApplication>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "shell/i18n.h"
#include "shell/i18n_internal.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;

QString file_menu() { return QCoreApplication::translate("MainWindow", "&File"); }
QString cancel_button() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }
// What the file dialog's Type column shows for a folder (Qt's catalogue lacks it; our overlay holds it).
QString folder_type() {
    return QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms");
}

class I18n : public testing::Test {
protected:
    void SetUp() override { unsetenv(i18n::TRANSLATIONS_ENV_VAR_); }
    void TearDown() override {
        unsetenv(i18n::TRANSLATIONS_ENV_VAR_);
        i18n::install_translator(*QCoreApplication::instance(), "en");
    }
    // A store on a file of its own, holding `stored` under ui_language (nothing for "").
    std::unique_ptr<QSettings> settings_with(const std::string& stored) {
        auto settings = std::make_unique<QSettings>(
            QString::fromStdString(dir_.file("settings_" + std::to_string(count_++) + ".ini")), QSettings::IniFormat);
        if (!stored.empty()) settings->setValue("ui_language", QString::fromStdString(stored));
        return settings;
    }
    int count_ = 0;
    test::TempDir dir_;
};

TEST_F(I18n, TheOfferedLanguagesInMenuOrderWithNativeNames) {
    std::vector<std::string> rows;
    for (const auto& [code, name] : i18n::SUPPORTED_LANGUAGES)
        rows.push_back(std::string(code) + "=" + std::string(name));
    EXPECT_EQ(rows, (std::vector<std::string>{"en=English", "fr=Français", "zh_CN=简体中文", "zh_TW=繁體中文",
                                              "ja=日本語", "ko=한국어", "hi=हिन्दी"}));
}

TEST_F(I18n, DetectionFromTheStoredChoiceThenTheSystemLocale) {
    struct Case {
        const char* stored;
        const char* locale;
        const char* expected;
    };
    const Case cases[] = {
        {"fr", "ja_JP", "fr"},    {"fr", "zh_HK", "fr"},  {"", "zh_HK", "zh_TW"}, {"", "zh_SG", "zh_CN"},
        {"", "zh_CN", "zh_CN"},   {"", "zh_TW", "zh_TW"}, {"", "fr_CA", "fr"},    {"", "en_GB", "en"},
        {"", "pt_BR", "en"},      {"de", "ko_KR", "ko"},  {"de", "pt_BR", "en"},  {"", "hi_IN", "hi"},
        {"xx_YY", "ja_JP", "ja"},
    };
    for (const Case& c : cases) {
        const auto settings = settings_with(c.stored);
        EXPECT_EQ(i18n::detect_language_for_(settings.get(), QLocale(QString::fromLatin1(c.locale))), c.expected)
            << "stored " << c.stored << ", locale " << c.locale;
    }
    EXPECT_EQ(i18n::detect_language_for_(nullptr, QLocale("fr_CA")), "fr") << "no settings store";
}

TEST_F(I18n, OursAndQtsTranslatorReplacedOnEveryCallAndRemovedForEnglish) {
    auto& app = *QCoreApplication::instance();
    ASSERT_EQ(file_menu(), "&File");
    ASSERT_EQ(cancel_button(), "Cancel");
    EXPECT_TRUE(i18n::install_translator(app, "fr"));
    EXPECT_EQ(file_menu(), "&Fichier") << "ours is asked before Qt's";
    EXPECT_EQ(cancel_button(), "Annuler") << "Qt's own texts";
    EXPECT_TRUE(i18n::install_translator(app, "fr")) << "the same code again";
    EXPECT_EQ(file_menu(), "&Fichier");
    EXPECT_EQ(cancel_button(), "Annuler");
    EXPECT_EQ(folder_type(), "Dossier") << "our overlay of Qt's catalogue";
    EXPECT_EQ(app.findChildren<QTranslator*>().size(), 3) << "the previous ones are gone";
    EXPECT_FALSE(i18n::install_translator(app, "en"));
    EXPECT_EQ(file_menu(), "&File");
    EXPECT_EQ(cancel_button(), "Cancel");
    EXPECT_EQ(folder_type(), "Folder");
    EXPECT_TRUE(app.findChildren<QTranslator*>().isEmpty());

    ASSERT_TRUE(i18n::install_translator(app, "fr"));
    EXPECT_FALSE(i18n::install_translator(app, "ko")) << "no catalogue";
    EXPECT_EQ(file_menu(), "&File") << "the French one was removed first";
    EXPECT_EQ(cancel_button(), "Cancel") << "and Qt's French one too";
}

// Numbers, sizes and dates follow the interface language on every switch, also to a language without a
// catalogue here and back to English.
TEST_F(I18n, TheDefaultLocaleFollowsEverySwitch) {
    auto& app = *QCoreApplication::instance();
    const std::pair<const char*, QLocale::Language> cases[] = {{"fr", QLocale::French},
                                                               {"ko", QLocale::Korean},
                                                               {"zh_TW", QLocale::Chinese},
                                                               {"hi", QLocale::Hindi},
                                                               {"en", QLocale::English}};
    for (const auto& [code, language] : cases) {
        i18n::install_translator(app, code);
        EXPECT_EQ(QLocale().language(), language) << code;
    }
    EXPECT_EQ(QLocale().territory(), QLocale::UnitedStates);
    i18n::install_translator(app, "zh_TW");
    EXPECT_EQ(QLocale().script(), QLocale::TraditionalChineseScript);
    i18n::install_translator(app, "fr");
    EXPECT_EQ(QLocale().toString(3.1, 'f', 1), "3,1");
}

TEST_F(I18n, SetLanguageStoresEveryChoiceAndTheNextStartDetectsIt) {
    auto& app = *QCoreApplication::instance();
    const auto store = settings_with("");
    QSettings& settings = *store;
    EXPECT_FALSE(i18n::set_language(app, "ko", &settings));
    EXPECT_EQ(settings.value("ui_language").toString(), "ko");
    EXPECT_EQ(i18n::detect_initial_language(&settings), "ko");
    EXPECT_EQ(i18n::current_language(&settings), "ko");
    EXPECT_EQ(file_menu(), "&File");

    EXPECT_TRUE(i18n::set_language(app, "fr", &settings));
    EXPECT_EQ(file_menu(), "&Fichier");
    EXPECT_EQ(cancel_button(), "Annuler") << "the switch brings Qt's texts along";
    EXPECT_TRUE(i18n::set_language(app, "en", &settings));
    EXPECT_EQ(settings.value("ui_language").toString(), "en");
    EXPECT_EQ(file_menu(), "&File");
    EXPECT_EQ(cancel_button(), "Cancel");
    EXPECT_TRUE(i18n::set_language(app, "fr")) << "without a store nothing is written";
    EXPECT_EQ(settings.value("ui_language").toString(), "en");
}

TEST_F(I18n, WithNothingStoredTheCurrentLanguageIsTheDetectedOne) {
    const auto settings = settings_with("");
    EXPECT_EQ(i18n::current_language(settings.get()), i18n::detect_language_for_(nullptr, QLocale::system()));
    const auto other = settings_with("de");
    EXPECT_EQ(i18n::current_language(other.get()), i18n::detect_language_for_(nullptr, QLocale::system()));
}

TEST_F(I18n, AnEnvironmentFolderReplacesEveryOtherEvenWhenMissing) {
    ASSERT_TRUE(i18n::_qm_path("fr").has_value()) << "the suite's bundle holds the test catalogue";
    const std::string missing = dir_.file("no_such_folder");
    setenv(i18n::TRANSLATIONS_ENV_VAR_, missing.c_str(), 1);
    EXPECT_EQ(i18n::_translations_dir(), fs::path(missing));
    EXPECT_FALSE(i18n::_qm_path("fr").has_value());
    EXPECT_FALSE(i18n::install_translator(*QCoreApplication::instance(), "fr"));
    EXPECT_EQ(file_menu(), "&File");
    setenv(i18n::TRANSLATIONS_ENV_VAR_, "", 1);
    EXPECT_TRUE(i18n::_qm_path("fr").has_value()) << "an empty value is not set";
}

TEST_F(I18n, TheFolderRulesInOrder) {
    const fs::path bundle = dir_ / "bundle";
    const fs::path source = dir_ / "source";
    dir_.write("source/translations/kvr_postprocess_gui_fr.qm", "x");
    fs::create_directories(bundle);
    EXPECT_EQ(i18n::translations_dir_for_(nullptr, bundle, source.c_str()), fs::canonical(source / "translations"))
        << "a bundle without the folder falls through";
    fs::create_directories(bundle / "translations");
    EXPECT_EQ(i18n::translations_dir_for_(nullptr, bundle, source.c_str()), bundle / "translations");
    EXPECT_EQ(i18n::translations_dir_for_("/elsewhere", bundle, source.c_str()), fs::path("/elsewhere"));
    EXPECT_EQ(i18n::translations_dir_for_(nullptr, std::nullopt, nullptr), std::nullopt);
    EXPECT_EQ(i18n::translations_dir_for_(nullptr, dir_ / "none", (dir_ / "nothing").c_str()), std::nullopt);
}

}  // namespace
}  // namespace kvr
