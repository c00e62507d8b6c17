#pragma once

// The texts a part's files show on the main window's behalf: `MwText::tr` looks them up, and lupdate finds them,
// under the main window's context, where the catalogues hold them.

#include <QCoreApplication>

namespace kvr::gui {

struct MwText {
    Q_DECLARE_TR_FUNCTIONS(MainWindow)
};

}  // namespace kvr::gui
