// System libraries opened on first use: the first use opens the library and its functions work, from many
// threads at once; a library that is missing, or lacks a symbol, is a clear error each time it is asked for.
#include "common/system_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "common/system_icu.h"

namespace kvr::system_library {
namespace {

using Cosine = double (*)(double);

TEST(SystemLibrary, FirstUseOpensTheLibraryForEveryThreadAtOnce) {
    SystemLibrary libm("libm.so.6");
    std::vector<Cosine> found(8, nullptr);
    std::vector<std::jthread> threads;
    for (Cosine& f : found) threads.emplace_back([&libm, &f] { libm.bind(f, "cos"); });
    threads.clear();  // joined
    for (Cosine f : found) {
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f, found.front());
        EXPECT_EQ(f(0.0), 1.0);
    }
    EXPECT_EQ(found.front()(M_PI), std::cos(M_PI));
}

TEST(SystemLibrary, AMissingLibraryOrSymbolIsAClearErrorEveryTime) {
    struct Case {
        const char* soname;
        const char* symbol;
        std::string message_start;
        const char* kind = "system library";  // the default
    };
    const Case cases[] = {
        {"libkvr-absent.so.1", "cos", "cannot load the system library libkvr-absent.so.1 (libkvr-absent.so.1: "},
        {"libm.so.6", "kvr_no_such_function", "the system library libm.so.6 has no symbol kvr_no_such_function ("},
        // A module of the program's own, opened by its path, is named as what it is.
        {"/nonexistent/kvr_video.so", "kvr_video_stack_1",
         "cannot load the video module /nonexistent/kvr_video.so (/nonexistent/kvr_video.so: ", "video module"},
        {"libm.so.6", "kvr_video_stack_1", "the video module libm.so.6 has no symbol kvr_video_stack_1 (",
         "video module"},
    };
    for (const Case& c : cases) {
        SystemLibrary library(c.soname, c.kind);
        for (int attempt = 0; attempt < 2; ++attempt) {  // a failure is not remembered: the next use tries again
            Cosine f = nullptr;
            try {
                library.bind(f, c.symbol);
                ADD_FAILURE() << c.soname << " " << c.symbol << " was found";
            } catch (const SystemLibraryError& e) {
                EXPECT_EQ(std::string(e.what()).rfind(c.message_start, 0), 0u) << e.what();
                EXPECT_EQ(std::string(e.what()).back(), ')') << e.what();
            }
            EXPECT_EQ(f, nullptr);
        }
    }
    // The error is a user-facing one, caught where every other such failure is.
    SystemLibrary absent("libkvr-absent.so.1");
    EXPECT_THROW(absent.symbol("cos"), UserError);
}

TEST(SystemIcu, FirstUseGivesIcusCharacterData) {
    const system_icu::Icu& icu = system_icu::icu();
    EXPECT_EQ(icu.char_type(U'A'), U_UPPERCASE_LETTER);
    EXPECT_EQ(icu.char_type(0x00DF), U_LOWERCASE_LETTER);                         // ß
    EXPECT_EQ(icu.int_property_value(0x2163, UCHAR_NUMERIC_TYPE), U_NT_NUMERIC);  // Ⅳ
    EXPECT_EQ(&system_icu::icu(), &icu);                                          // one table
}

}  // namespace
}  // namespace kvr::system_library
