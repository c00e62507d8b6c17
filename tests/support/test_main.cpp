// The shared main of the test suites without widgets: the test's own user folders (support/own_folders.h),
// then every GoogleTest case.
#include <gtest/gtest.h>

#include "support/own_folders.h"

int main(int argc, char** argv) {
    const kvr::test::OwnUserFolders folders;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
