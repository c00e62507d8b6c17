#include "shell/i18n.h"

namespace kvr::i18n {

std::string detect_initial_language(QSettings&) { return {}; }

bool install_translator(QCoreApplication&, const std::string&) { return false; }

}  // namespace kvr::i18n
