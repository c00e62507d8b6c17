#pragma once
// QCustomPlot's header is written with Qt's lower-case keywords (`signals:`, `foreach`), which the project's
// targets turn off (QT_NO_KEYWORDS). This folder sits before the system's on QCustomPlot's include path (root
// CMakeLists.txt), so `#include <qcustomplot.h>` lands here and the keywords are on for that header alone.
#include <QtCore/qforeach.h>
#include <QtCore/qobject.h>

#define signals Q_SIGNALS
#define foreach Q_FOREACH
#include_next <qcustomplot.h>
#undef signals
#undef foreach
