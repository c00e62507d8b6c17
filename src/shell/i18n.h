#pragma once
// Interface translations: the language the interface starts in and the translator that carries it.
// GUI thread only.
// Not built yet: both operations are declared here with their final signatures and do nothing until the
// translations land (detect_initial_language answers empty, install_translator loads nothing).
#include <string>

class QCoreApplication;
class QSettings;

namespace kvr::i18n {

// The saved interface language when supported, else the system locale's best match, else "en".
std::string detect_initial_language(QSettings& settings);

// Replaces the application's translator with `lang`'s catalogue; whether one was loaded.
bool install_translator(QCoreApplication& app, const std::string& lang);

}  // namespace kvr::i18n
