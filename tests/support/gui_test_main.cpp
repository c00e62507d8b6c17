// The shared main of the GUI test suites: the test's own user folders (support/own_folders.h), one QApplication
// on the offscreen platform for the whole run (unless the environment names another platform), then every
// GoogleTest case. Under the thread checker, the threads of Qt's own pool are left unchecked first
// (support/qt_pool_unchecked.h).
#include <QApplication>

#include <cstdlib>

#include <gtest/gtest.h>

#include "support/own_folders.h"
#include "support/qt_pool_unchecked.h"

int main(int argc, char** argv) {
    const kvr::test::OwnUserFolders folders;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kvr::test::leave_qt_pool_unchecked();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
