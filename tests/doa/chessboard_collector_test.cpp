// The chessboard collector and the fisheye solve with view dropping.
#include "common/errors.h"
#include "common/text_forms.h"
#include "doa/doa_calibration.h"
#include "doa/doa_calibration_internal.h"
#include "doa_test_support.h"
#include "synthetic_board.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvr::doa_calibration {
namespace {

using doa_test::stderr_of;

const std::string EM_DASH = "\u2014";

ChessboardCollector::Corners some_corners(float offset = 0) {
    ChessboardCollector::Corners corners;
    for (int k = 0; k < 54; ++k) corners.emplace_back(10.0f + k + offset, 20.0f + k);
    return corners;
}

TEST(ChessboardCollector, StartsEmptyAndRefusesToSolveWithTooFewViews) {
    ChessboardCollector collector;
    EXPECT_EQ(collector.board_size(), cv::Size(9, 6));
    EXPECT_EQ(collector.square_size_m(), 0.025);
    EXPECT_EQ(collector.n_views(), 0);
    EXPECT_FALSE(collector.can_solve());
    EXPECT_EQ(collector.image_size(), std::nullopt);
    auto [result, message] = collector.solve();
    EXPECT_FALSE(result);
    EXPECT_EQ(message, "Only 0 views captured " + EM_DASH + " need at least 5 (15+ recommended).");

    EXPECT_EQ(collector.add_view(some_corners()), 1);
    EXPECT_EQ(collector.solve().second, "Only 1 view captured " + EM_DASH + " need at least 5 (15+ recommended).");
    for (int k = 2; k <= 4; ++k) EXPECT_EQ(collector.add_view(some_corners()), k);
    EXPECT_FALSE(collector.can_solve());
    EXPECT_EQ(collector.add_view(some_corners()), 5);
    EXPECT_TRUE(collector.can_solve());
    // Views added without any successful detection: no frame size to solve for.
    std::tie(result, message) = collector.solve();
    EXPECT_FALSE(result);
    EXPECT_EQ(message, "No frame size recorded " + EM_DASH + " capture a view first.");
}

TEST(ChessboardCollector, BoardModelCountsRowByRow) {
    const auto model = detail::board_model({9, 6}, 0.025);
    ASSERT_EQ(model.size(), 54u);
    EXPECT_EQ(model[0], cv::Point3d(0, 0, 0));
    EXPECT_EQ(model[1], cv::Point3d(0.025, 0, 0));
    EXPECT_EQ(model[9], cv::Point3d(0, 0.025, 0));
    EXPECT_NEAR(model[53].x, 0.2, 1e-15);
    EXPECT_NEAR(model[53].y, 0.125, 1e-15);
    EXPECT_EQ(model[53].z, 0.0);
}

TEST(ChessboardCollector, ViewsWithTheWrongCornerCountAreRefused) {
    ChessboardCollector collector;
    ChessboardCollector::Corners short_view = some_corners();
    short_view.pop_back();
    EXPECT_THROW(collector.add_view(short_view), InvalidValueError);
    EXPECT_THROW(collector.add_view({}), InvalidValueError);
    EXPECT_EQ(collector.n_views(), 0);
    // A refused automatic capture does not count as the last capture.
    EXPECT_THROW(collector.maybe_auto_capture(short_view, 10.0), InvalidValueError);
    EXPECT_TRUE(collector.maybe_auto_capture(some_corners(), 10.1));
    EXPECT_EQ(collector.n_views(), 1);
}

TEST(ChessboardCollector, AutomaticCaptureRunsOnTheCallersClock) {
    ChessboardCollector collector;
    EXPECT_FALSE(collector.maybe_auto_capture(std::nullopt, 5.0));
    EXPECT_EQ(collector.n_views(), 0);
    const struct {
        double now;
        bool banked;
    } steps[] = {{10.0, true}, {10.3, false}, {10.5, true}, {10.99, false}, {11.0, true}};
    for (const auto& s : steps) EXPECT_EQ(collector.maybe_auto_capture(some_corners(), s.now), s.banked) << s.now;
    EXPECT_EQ(collector.n_views(), 3);
    // An absent detection changes nothing, not even the time.
    EXPECT_FALSE(collector.maybe_auto_capture(std::nullopt, 20.0));
    collector.clear();
    EXPECT_EQ(collector.n_views(), 0);
    EXPECT_TRUE(collector.maybe_auto_capture(some_corners(), 11.1));  // banks at once after clear()
}

TEST(ChessboardCollector, DetectionFindsTheBoardAndRemembersTheFrameSize) {
    ChessboardCollector collector;
    const auto pose = doa_test::varied_poses()[5];
    std::optional<ChessboardCollector::Corners> corners;
    EXPECT_EQ(stderr_of([&] { corners = collector.detect(doa_test::render_board(pose)); }), "");
    ASSERT_TRUE(corners);
    ASSERT_EQ(corners->size(), 54u);
    const auto truth = doa_test::true_corners(pose);
    for (std::size_t k = 0; k < truth.size(); ++k) EXPECT_LT(cv::norm(truth[k] - (*corners)[k]), 1.0) << k;
    EXPECT_EQ(collector.image_size(), cv::Size(640, 480));
    EXPECT_EQ(collector.n_views(), 0);  // detection never banks

    // No board: nothing, silently, and the earlier size stays.
    const cv::Mat grey_frame(720, 1280, CV_8UC3, cv::Scalar::all(128));
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(collector.detect(grey_frame), std::nullopt); }), "");
    EXPECT_EQ(collector.image_size(), cv::Size(640, 480));
    collector.clear();
    EXPECT_EQ(collector.image_size(), cv::Size(640, 480));
    // So views banked after clear() solve without a new detection.
    const auto poses = doa_test::varied_poses();
    for (int v = 0; v < 5; ++v) collector.add_view(doa_test::true_corners(poses[v]));
    const auto [result, message] = collector.solve();
    EXPECT_TRUE(result) << message;
}

TEST(ChessboardCollector, FramesOfTheWrongKindAreDetectionFailures) {
    ChessboardCollector collector;
    const cv::Mat frames[] = {cv::Mat(), cv::Mat(480, 640, CV_8UC1, cv::Scalar(0)),
                              cv::Mat(480, 640, CV_16UC3, cv::Scalar::all(0))};
    for (const cv::Mat& frame : frames) {
        std::optional<ChessboardCollector::Corners> corners = ChessboardCollector::Corners{};
        const std::string log = stderr_of([&] { corners = collector.detect(frame); });
        EXPECT_EQ(corners, std::nullopt);
        EXPECT_EQ(log.rfind("[doa-calib] detect failed: cv::Exception: OpenCV(", 0), 0u) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
    EXPECT_EQ(collector.image_size(), std::nullopt);
}

// Renders, detects and banks the fifteen varied views.
void bank_varied_views(ChessboardCollector& collector) {
    for (const auto& pose : doa_test::varied_poses()) {
        const auto corners = collector.detect(doa_test::render_board(pose));
        ASSERT_TRUE(corners);
        collector.add_view(*corners);
    }
}

TEST(ChessboardCollector, FifteenViewsMeasureTheCamera) {
    ChessboardCollector collector;
    bank_varied_views(collector);
    ASSERT_EQ(collector.n_views(), 15);
    const auto [result, message] = collector.solve();
    ASSERT_TRUE(result) << message;
    EXPECT_NEAR(result->mtx(0, 0), 300.0, 3.0);
    EXPECT_NEAR(result->mtx(1, 1), 300.0, 3.0);
    EXPECT_NEAR(result->mtx(0, 2), 320.0, 3.0);
    EXPECT_NEAR(result->mtx(1, 2), 240.0, 3.0);
    EXPECT_EQ(result->mtx(0, 1), 0.0);
    EXPECT_EQ(result->n_views, 15);
    EXPECT_EQ(result->image_size, cv::Size(640, 480));
    EXPECT_FALSE(result->suspect());
    EXPECT_EQ(message, "Calibrated from 15 views " + EM_DASH + " reprojection error " +
                           text_forms::format_fixed(result->rms, 3) + " px.");
    // The result stores and reads back.
    doa_test::ScratchDir dir;
    ASSERT_TRUE(write_calibration(dir.path() / "doa_camera_calibration.json", *result));
    EXPECT_EQ(read_calibration(dir.path() / "doa_camera_calibration.json").mtx, result->mtx);
}

TEST(ChessboardCollector, OpenCvNamesTheIllConditionedViewByItsIndex) {
    detail::ObjectPoints objects;
    detail::ImagePoints images;
    const auto poses = doa_test::varied_poses();
    for (int v = 0; v < 6; ++v) {
        const auto corners = v == 3 ? doa_test::edge_on_corners() : doa_test::true_corners(poses[v]);
        objects.push_back(detail::board_model(doa_test::BOARD, doa_test::SQUARE));
        images.emplace_back(corners.begin(), corners.end());
    }
    try {
        detail::fisheye_calibrate(objects, images, doa_test::FRAME, detail::FIT_FLAGS_CHECKED, detail::fit_criteria());
        FAIL() << "the condition check let the edge-on view through";
    } catch (const cv::Exception& error) {
        // The wording the view dropping relies on.
        EXPECT_NE(std::string(error.what()).find("Ill-conditioned matrix for input array 3"), std::string::npos)
            << error.what();
        EXPECT_EQ(detail::ill_conditioned_view(error.what()), 3);
    }
}

TEST(ChessboardCollector, AnEdgeOnViewIsDroppedAndTheRestSolve) {
    ChessboardCollector collector;
    const auto poses = doa_test::varied_poses();
    for (int v = 0; v < 15; ++v) {
        if (v == 3) collector.add_view(doa_test::edge_on_corners());
        const auto corners = collector.detect(doa_test::render_board(poses[v]));
        ASSERT_TRUE(corners);
        collector.add_view(*corners);
    }
    ASSERT_EQ(collector.n_views(), 16);
    const auto [result, message] = collector.solve();
    ASSERT_TRUE(result) << message;
    EXPECT_EQ(result->n_views, 15);
    EXPECT_NEAR(result->mtx(0, 0), 300.0, 3.0);
    EXPECT_NE(message.find(" px. Discarded 1 ill-conditioned view."), std::string::npos) << message;
    EXPECT_EQ(message.rfind("Calibrated from 15 views " + EM_DASH + " reprojection error ", 0), 0u) << message;
    EXPECT_EQ(collector.n_views(), 16);  // solving never changes the banked views
}

TEST(IllConditionedView, FindsTheFirstNumberedMention) {
    EXPECT_EQ(detail::ill_conditioned_view("CALIB_CHECK_COND - Ill-conditioned matrix for input array 12 in function"),
              12);
    EXPECT_EQ(detail::ill_conditioned_view("input array x, then input array 4 and input array 5"), 4);
    EXPECT_EQ(detail::ill_conditioned_view("input array 0"), 0);
    EXPECT_EQ(detail::ill_conditioned_view("input array "), std::nullopt);
    EXPECT_EQ(detail::ill_conditioned_view("Assertion failed: svd ratio"), std::nullopt);
    EXPECT_GT(*detail::ill_conditioned_view("input array 99999999999999999999999999"), 1000);
}

// ---- The fit with view dropping, through a scripted solver ----

// Each banked view is told apart by the x of its first corner: view i has x = i.
detail::ImagePoints numbered_views(int n) {
    detail::ImagePoints views;
    for (int i = 0; i < n; ++i) views.push_back(std::vector<cv::Point2d>(54, cv::Point2d(i, 0)));
    return views;
}

struct ScriptedSolver {
    // Called with the views' numbers and the flags; returns the rms of a success or throws its text.
    std::function<double(const std::vector<int>& views, int flags)> script;
    std::vector<std::pair<std::vector<int>, int>> calls;

    detail::FisheyeSolver solver() {
        return [this](const detail::ObjectPoints& objects, const detail::ImagePoints& images, cv::Size, int flags,
                      const cv::TermCriteria&) {
            EXPECT_EQ(objects.size(), images.size());
            std::vector<int> numbers;
            for (const auto& view : images) numbers.push_back(static_cast<int>(view[0].x));
            calls.emplace_back(numbers, flags);
            return detail::FisheyeFit{script(numbers, flags), cv::Matx33d(300, 0, 320, 0, 300, 240, 0, 0, 1),
                                      cv::Vec4d(0.1, 0.2, 0.3, 0.4)};
        };
    }
};

const detail::ObjectPoints objects_for(int n) { return detail::ObjectPoints(n, detail::board_model({9, 6}, 0.025)); }

TEST(SolveDroppingBadViews, DropsTheNamedViewAndRetries) {
    ScriptedSolver scripted;
    scripted.script = [](const std::vector<int>& views, int) -> double {
        if (views.size() == 8) throw cv::Exception(-3, "Ill-conditioned matrix for input array 3", "f", "x.cpp", 1);
        return 0.5;
    };
    const auto images = numbered_views(8);
    const auto [result, message] = detail::solve_views(objects_for(8), images, cv::Size(640, 480), scripted.solver());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->n_views, 7);
    EXPECT_EQ(message,
              "Calibrated from 7 views " + EM_DASH + " reprojection error 0.500 px. Discarded 1 ill-conditioned view.");
    ASSERT_EQ(scripted.calls.size(), 2u);
    EXPECT_EQ(scripted.calls[1].first, (std::vector<int>{0, 1, 2, 4, 5, 6, 7}));
    EXPECT_EQ(scripted.calls[1].second, detail::FIT_FLAGS_CHECKED);
    EXPECT_EQ(images.size(), 8u);
    EXPECT_EQ(result->dist, cv::Vec4d(0.1, 0.2, 0.3, 0.4));
}

TEST(SolveDroppingBadViews, BelowFiveViewsTheFallBackOnAllViewsDecides) {
    ScriptedSolver scripted;
    scripted.script = [](const std::vector<int>&, int flags) -> double {
        if (flags == detail::FIT_FLAGS_CHECKED) throw std::runtime_error("input array 0 is ill-conditioned");
        return 0.75;
    };
    const auto [result, message] =
        detail::solve_views(objects_for(6), numbered_views(6), cv::Size(640, 480), scripted.solver());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->n_views, 6);
    EXPECT_EQ(message, "Calibrated from 6 views " + EM_DASH + " reprojection error 0.750 px.");
    // 6 views, then 5; at 4 the loop ends and the fall-back fits all 6 without the check.
    ASSERT_EQ(scripted.calls.size(), 3u);
    EXPECT_EQ(scripted.calls[1].first, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(scripted.calls[2].first, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(scripted.calls[2].second, detail::FIT_FLAGS_FALLBACK);
}

TEST(SolveDroppingBadViews, ErrorsWithoutAUsableViewNumberGoStraightToTheFallBack) {
    for (const char* text : {"Assertion failed: svd.w ratio < thresh_cond", "for input array 6", "input array -1"}) {
        SCOPED_TRACE(text);
        ScriptedSolver scripted;
        scripted.script = [&](const std::vector<int>&, int flags) -> double {
            if (flags == detail::FIT_FLAGS_CHECKED) throw cv::Exception(-215, text, "f", "x.cpp", 1);
            return 0.25;
        };
        const auto [result, message] =
            detail::solve_views(objects_for(6), numbered_views(6), cv::Size(640, 480), scripted.solver());
        ASSERT_TRUE(result);
        EXPECT_EQ(scripted.calls.size(), 2u);
        EXPECT_EQ(result->n_views, 6);
    }
}

TEST(SolveDroppingBadViews, FailingFallBackIsLoggedAndReportedToTheUser) {
    ScriptedSolver scripted;
    scripted.script = [](const std::vector<int>&, int) -> double { throw std::runtime_error("no convergence\n"); };
    std::pair<std::optional<CalibrationResult>, std::string> outcome;
    const std::string log = stderr_of([&] {
        outcome = detail::solve_views(objects_for(5), numbered_views(5), cv::Size(640, 480), scripted.solver());
    });
    EXPECT_FALSE(outcome.first);
    EXPECT_EQ(outcome.second,
              "Calibration failed: no usable combination of the captured views. Recapture, varying the board's angle "
              "and distance more between shots.");
    EXPECT_EQ(log, "[doa-calib] solve failed even without CHECK_COND: no convergence\n");
}

TEST(SolveDroppingBadViews, SuspectResultsCarryTheWarning) {
    const struct {
        double rms;
        const char* message;
    } cases[] = {
        {1.0, " \u2014 reprojection error 1.000 px."},
        {1.0001,
         " \u2014 reprojection error 1.000 px. That's above 1.0 px; consider recapturing with a flatter board "
         "and more varied poses."},
        {0.4375, " \u2014 reprojection error 0.438 px."},
    };
    for (const auto& c : cases) {
        ScriptedSolver scripted;
        scripted.script = [&](const std::vector<int>&, int) { return c.rms; };
        const auto [result, message] =
            detail::solve_views(objects_for(5), numbered_views(5), cv::Size(640, 480), scripted.solver());
        ASSERT_TRUE(result);
        EXPECT_EQ(result->suspect(), c.rms > 1.0);
        EXPECT_EQ(message, std::string("Calibrated from 5 views") + c.message);
    }
}

// A failure's log text names OpenCV's errors, and errors of classes derived from them, "cv::Exception"; any
// other failure by the last part of its type's name.
struct DerivedOpenCvError : cv::Exception {
    using cv::Exception::Exception;
};
struct Tagged {
    virtual ~Tagged() = default;
};
struct TwoBasesError : Tagged, cv::Exception {
    TwoBasesError() : cv::Exception(-1, "two bases", "f", "file", 1) {}
};

TEST(DescribeFailure, NamesOpenCvErrorsAndTheirSubclassesByOpenCvsName) {
    const cv::Exception plain(-215, "bad size", "solve", "calib.cpp", 7);
    const DerivedOpenCvError derived(-2, "derived", "fn", "x.cpp", 3);
    const TwoBasesError two;
    const std::invalid_argument other("not a number\nat all ");
    struct Case {
        const std::exception& error;
        std::string type;
    };
    const Case cases[] = {
        {plain, "cv::Exception"}, {derived, "cv::Exception"}, {two, "cv::Exception"}, {other, "invalid_argument"}};
    for (const Case& c : cases)
        EXPECT_EQ(detail::describe_failure(c.error), c.type + ": " + detail::failure_message(c.error));
    EXPECT_EQ(detail::describe_failure(other), "invalid_argument: not a number at all");
}

}  // namespace
}  // namespace kvr::doa_calibration
