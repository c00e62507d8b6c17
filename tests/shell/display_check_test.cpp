// The display check before the application object exists: which environments have no display, the X server
// probe only where Qt would use X11, the lines, and the entry's exit status 1 without set-up or report.
#include <gtest/gtest.h>

#include <stdexcept>

#include "shell/display_check.h"
#include "shell/entry.h"
#include "support/data_dir.h"

namespace kvr {
namespace {

using display_check::DisplayEnvironment;
using display_check::Problem;

TEST(DisplayCheck, ProblemsByEnvironment) {
    struct Case {
        DisplayEnvironment env;
        bool x_server_answers;
        Problem expected;
        bool probes;
    };
    const Case cases[] = {
        {{}, true, Problem::unset, false},
        {{"", "", "", "wayland"}, true, Problem::unset, false},
        {{":0", "", "", ""}, true, Problem::none, true},
        {{":97", "", "", ""}, false, Problem::cannot_connect, true},
        {{":97", "", "xcb", ""}, false, Problem::cannot_connect, true},
        {{"", "", "xcb", ""}, true, Problem::cannot_connect, false},  // X11 asked for, no DISPLAY
        {{":97", "", "offscreen", ""}, false, Problem::none, false},  // other platforms are Qt's to judge
        {{"", "", "offscreen", ""}, true, Problem::none, false},
        {{"", "wayland-0", "", "wayland"}, true, Problem::none, false},
        {{":97", "wayland-0", "", "wayland"}, false, Problem::none, false},  // a Wayland session goes first
        {{"", "wayland-0", "", "x11"}, true, Problem::none, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> probed;
        const Problem problem = display_check::find_problem(c.env, [&](const std::string& display) {
            probed.push_back(display);
            return c.x_server_answers;
        });
        const std::string label = "DISPLAY=" + c.env.display + " WAYLAND_DISPLAY=" + c.env.wayland_display +
                                  " QT_QPA_PLATFORM=" + c.env.qpa_platform;
        EXPECT_EQ(problem, c.expected) << label;
        EXPECT_EQ(probed, c.probes ? std::vector<std::string>{c.env.display} : std::vector<std::string>{}) << label;
    }
}

TEST(DisplayCheck, NoXServerAnswersAtAnUnusedDisplay) { EXPECT_FALSE(display_check::x11_connects(":197")); }

TEST(DisplayCheck, TheLinesNameTheProblemAndXvfbRun) {
    test::DataDir dir;  // no stored language: the test's own locale, English here
    EXPECT_EQ(display_check::message(Problem::unset, ""),
              "No display: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset. Start the program in a desktop "
              "session, or run it under xvfb-run (xvfb-run KelvarinthVantrelInterface).");
    EXPECT_EQ(display_check::message(Problem::cannot_connect, ":97"),
              "Cannot open the display :97. Start the program in a desktop session, or run it under xvfb-run "
              "(xvfb-run KelvarinthVantrelInterface).");
}

TEST(DisplayCheck, TheEntryPrintsTheLineAndEndsWithOneBeforeAnythingElse) {
    bool set_up = false, ran = false, reported = false;
    testing::internal::CaptureStderr();
    const int status = shell::program_main({
        .set_up_module = [&] { set_up = true; },
        .run =
            [&] {
                ran = true;
                return 0;
            },
        .report =
            [&](const std::string&, std::exception_ptr, bool) {
                reported = true;
                return std::optional<std::filesystem::path>();
            },
        .check_display = [] { return std::optional<std::string>("no display here"); },
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "no display here\n");
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(set_up);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(reported);

    // A display: the steps run as before.
    EXPECT_EQ(shell::program_main({.set_up_module = [&] { set_up = true; },
                                   .run = [] { return 3; },
                                   .report = {},
                                   .check_display = [] { return std::optional<std::string>(); }}),
              3);
    EXPECT_TRUE(set_up);
}

}  // namespace
}  // namespace kvr
