// The camera calibration file: reading (JSON or XML), its recorded size, writing, and the solved record.
#include "doa/doa_calibration.h"

#include "doa_test_support.h"

#include <gtest/gtest.h>
#include <gtest/gtest-death-test.h>

#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace kvr::doa_calibration {
namespace {

using doa_test::ScratchDir;
using doa_test::slurp;
using doa_test::stderr_of;

const CalibrationResult SOLVED(cv::Matx33d(301.25, 0, 322.5, 0, 299.75, 241.125, 0, 0, 1),
                               cv::Vec4d(-0.0213, 0.0087, -0.0012, 0.00034), 0.4375, 17, cv::Size(640, 360));

// A matrix node as FileStorage writes it in JSON.
std::string json_matrix(int rows, int cols, const std::string& data, const std::string& dt = "d") {
    return R"({ "type_id": "opencv-matrix", "rows": )" + std::to_string(rows) + R"(, "cols": )" + std::to_string(cols) +
           R"(, "dt": ")" + dt + R"(", "data": [ )" + data + " ] }";
}
const std::string MTX = json_matrix(3, 3, "330.0, 0.0, 319.5, 0.0, 330.0, 239.5, 0.0, 0.0, 1.0");
const std::string DIST = json_matrix(4, 1, "-0.02, 0.004, 0.0, 0.0");

std::string json_document(const std::string& members) { return "{\n" + members + "\n}\n"; }
// A matrix node as FileStorage writes it in XML, on one line.
std::string xml_matrix(const std::string& name, int rows, int cols, const std::string& data) {
    return "<" + name + " type_id=\"opencv-matrix\"><rows>" + std::to_string(rows) + "</rows><cols>" +
           std::to_string(cols) + "</cols><dt>d</dt><data>" + data + "</data></" + name + ">\n";
}
std::string xml_document(const std::string& nodes) {
    return "<?xml version=\"1.0\"?>\n<opencv_storage>\n" + nodes + "\n</opencv_storage>\n";
}
// "1, 1, ..., 1" with `n` ones.
std::string ones(int n) {
    std::string text = "1";
    for (int i = 1; i < n; ++i) text += ", 1";
    return text;
}

TEST(CalibrationResult, SuspectAboveOnePixelOnly) {
    const auto with_rms = [](double rms) {
        return CalibrationResult(cv::Matx33d::eye(), cv::Vec4d(), rms, 5, {640, 480});
    };
    EXPECT_FALSE(with_rms(0.3).suspect());
    EXPECT_FALSE(with_rms(1.0).suspect());
    EXPECT_TRUE(with_rms(1.0001).suspect());
}

TEST(WriteCalibration, WritesJsonThatReadsBack) {
    ScratchDir dir;
    const auto path = dir.path() / "doa_camera_calibration.json";
    std::string log = stderr_of([&] { EXPECT_TRUE(write_calibration(path, SOLVED)); });
    EXPECT_EQ(log, "");

    const std::string text = slurp(path);
    EXPECT_EQ(text.rfind("{", 0), 0u) << text;
    // Nodes in the writer's order.
    std::size_t at = 0;
    for (const char* node : {"\"mtx\"", "\"dist\"", "\"rms\"", "\"frame_convention\": \"unflipped\"", "\"n_views\": 17",
                             "\"image_width\": 640", "\"image_height\": 360"}) {
        const auto found = text.find(node, at);
        ASSERT_NE(found, std::string::npos) << node << " in\n" << text;
        at = found;
    }

    StoredCalibration back;
    log = stderr_of([&] { back = read_calibration(path); });
    EXPECT_EQ(log, "");
    EXPECT_EQ(back.mtx, SOLVED.mtx);
    EXPECT_EQ(back.dist, SOLVED.dist);
    EXPECT_EQ(back.rms, SOLVED.rms);
    EXPECT_EQ(back.frame_convention, "unflipped");
    EXPECT_EQ(read_calibration_size(path), cv::Size(640, 360));
    // Only the target is left in the folder: no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(WriteCalibration, CreatesMissingFoldersAndStoresTheConventionAsGiven) {
    ScratchDir dir;
    const auto path = dir.path() / "kits" / "new kit" / "doa_camera_calibration.json";
    EXPECT_TRUE(write_calibration(path, SOLVED, FRAME_CONVENTION_LEGACY_MIRRORED));
    EXPECT_EQ(read_calibration(path).frame_convention, "legacy-mirrored");
    // A text that looks like a structure to FileStorage's stream operator is still stored as text.
    EXPECT_TRUE(write_calibration(path, SOLVED, "[not a list"));
    EXPECT_EQ(read_calibration(path).frame_convention, "[not a list");
    // Re-measuring replaces the file.
    CalibrationResult again = SOLVED;
    again.rms = 0.25;
    EXPECT_TRUE(write_calibration(path, again));
    EXPECT_EQ(read_calibration(path).rms, 0.25);
}

TEST(WriteCalibration, FolderThatCannotBeCreatedFailsWithOneLine) {
    ScratchDir dir;
    const auto blocker = dir.write("a file", "not a folder");
    bool ok = true;
    const std::string log =
        stderr_of([&] { ok = write_calibration(blocker / "sub" / "doa_camera_calibration.json", SOLVED); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.rfind("[doa-calib] write failed (" + (blocker / "sub" / "doa_camera_calibration.json").string() +
                            "): filesystem_error: ",
                        0),
              0u)
        << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST(WriteCalibration, FailureMidwayKeepsThePreviousFileByteForByte) {
    ScratchDir dir;
    const auto path = dir.path() / "doa_camera_calibration.json";
    ASSERT_TRUE(write_calibration(path, SOLVED));
    const std::string before = slurp(path);

    // FileStorage refuses a text value longer than 4096 bytes after mtx, dist and rms have been written.
    bool ok = true;
    const std::string log = stderr_of([&] { ok = write_calibration(path, SOLVED, std::string(5000, 'x')); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.rfind("[doa-calib] write failed (" + path.string() + "): cv::Exception: ", 0), 0u) << log;
    EXPECT_NE(log.find("The written string is too long"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(slurp(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(WriteCalibration, FailedReplaceLeavesNoTemporaryFile) {
    ScratchDir dir;
    // A folder stands where the file should go: the document is written, the rename over it fails.
    const auto path = dir.path() / "doa_camera_calibration.json";
    std::filesystem::create_directories(path / "occupied");
    bool ok = true;
    const std::string log = stderr_of([&] { ok = write_calibration(path, SOLVED); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.rfind("[doa-calib] write failed (" + path.string() + "): filesystem_error: ", 0), 0u) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_TRUE(std::filesystem::is_directory(path / "occupied"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(WriteCalibrationDeathTest, ReadOnlyFolderKeepsThePreviousFile) {
    ScratchDir dir;
    const auto path = dir.path() / "doa_camera_calibration.json";
    ASSERT_TRUE(write_calibration(path, SOLVED));
    const std::string before = slurp(path);
    std::filesystem::permissions(dir.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                     std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                     std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    // In a forked child, which gives up root (who may write anywhere) first. It exits 0 when the write
    // reported failure; its standard error must be the one line.
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
            CalibrationResult other = SOLVED;
            other.rms = 0.9;
            std::_Exit(write_calibration(path, other) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "^\\[doa-calib\\] couldn't open " + path.string() + " for writing\n$");
    EXPECT_EQ(slurp(path), before);
}

TEST(ReadCalibration, XmlWithOnlyTheThreeOldNodes) {
    ScratchDir dir;
    const auto path = dir.write(
        "doa_camera_calibration.json",
        xml_document(xml_matrix("mtx", 3, 3, "3.2560000000000002e+02 0. 3.2560000000000002e+02 0. 324. 240. 0. 0. 1.") +
                     xml_matrix("dist", 4, 1, "-1.7999999999999999e-02 3.0000000000000001e-03 0. 0.") +
                     "<rms>5.0000000000000000e-01</rms>"));
    StoredCalibration stored;
    const std::string log = stderr_of([&] { stored = read_calibration(path); });
    EXPECT_EQ(log, "");
    EXPECT_EQ(stored.mtx, cv::Matx33d(325.6, 0, 325.6, 0, 324, 240, 0, 0, 1));
    EXPECT_EQ(stored.dist, cv::Vec4d(-0.018, 0.003, 0, 0));
    EXPECT_EQ(stored.rms, 0.5);
    EXPECT_EQ(stored.frame_convention, "");
    EXPECT_EQ(read_calibration_size(path), std::nullopt);
}

TEST(ReadCalibration, MissingNodesAreAbsentOnTheirOwn) {
    ScratchDir dir;
    const auto only_mtx = dir.write("a.json", json_document(R"("mtx": )" + MTX + R"(, "rms": 0.7)"));
    StoredCalibration stored = read_calibration(only_mtx);
    EXPECT_TRUE(stored.mtx);
    EXPECT_FALSE(stored.dist);
    EXPECT_EQ(stored.rms, 0.7);

    const auto empty_map = dir.write("b.json", "{}\n");
    stored = read_calibration(empty_map);
    EXPECT_FALSE(stored.mtx || stored.dist || stored.rms);
    EXPECT_EQ(stored.frame_convention, "");

    const auto no_mtx = dir.write("c.json", json_document(R"("dist": )" + DIST + R"(, "frame_convention": "")"));
    stored = read_calibration(no_mtx);
    EXPECT_FALSE(stored.mtx);
    EXPECT_TRUE(stored.dist);
    EXPECT_FALSE(stored.rms);
    EXPECT_EQ(stored.frame_convention, "");
}

TEST(ReadCalibration, MissingFileIsUnreadableWithoutAnyLine) {
    ScratchDir dir;
    StoredCalibration stored;
    std::optional<cv::Size> size = cv::Size(1, 1);
    const std::string log = stderr_of([&] {
        stored = read_calibration(dir.path() / "absent.json");
        size = read_calibration_size(dir.path() / "absent.json");
        read_calibration(dir.path());  // a folder does not open either
    });
    EXPECT_EQ(log, "");
    EXPECT_FALSE(stored.mtx || stored.dist || stored.rms);
    EXPECT_EQ(stored.frame_convention, "");
    EXPECT_EQ(size, std::nullopt);
}

// Documents whose calibration would put the dot astray (or nowhere) read as unreadable, with one line.
TEST(ReadCalibration, UnusableMatricesAndDocumentsAreReadFailures) {
    ScratchDir dir;
    const struct {
        const char* name;
        std::string document;
        const char* reason;
    } cases[] = {
        {"mtx 2x3", json_document(R"("mtx": )" + json_matrix(2, 3, "1, 0, 0, 0, 1, 0") + R"(, "dist": )" + DIST),
         "mtx is not a 3x3 matrix"},
        {"mtx 3x3 with three channels", json_document(R"("mtx": )" + json_matrix(3, 3, ones(27), "3d")),
         "mtx is not a 3x3 matrix"},
        {"dist of five", json_document(R"("mtx": )" + MTX + R"(, "dist": )" + json_matrix(5, 1, "0, 0, 0, 0, 0")),
         "dist does not hold four values"},
        {"empty dist", json_document(R"("mtx": )" + MTX + R"(, "dist": )" + json_matrix(0, 0, "")),
         "dist does not hold four values"},
        {"number beyond the double range in JSON",
         json_document(R"("mtx": )" + json_matrix(3, 3, "1e999, 0, 1, 0, 1, 1, 0, 0, 1")),
         "not a well-formed JSON document"},
        {"infinite mtx entry in XML", xml_document(xml_matrix("mtx", 3, 3, "1e999 0. 1. 0. 1. 1. 0. 0. 1.")),
         "mtx holds a value that is not finite"},
        {"NaN dist entry in JSON", json_document(R"("dist": )" + json_matrix(4, 1, ".Nan, 0, 0, 0")),
         "dist holds a value that is not finite"},
        {"infinite mtx entry in JSON", json_document(R"("mtx": )" + json_matrix(3, 3, "1, 0, 1, 0, -.Inf, 1, 0, 0, 1")),
         "mtx holds a value that is not finite"},
        {"NaN word inside a number", json_document(R"("rms": 5.Nan)"), "cv::Exception"},
        {"NaN dist entry in XML", xml_document(xml_matrix("dist", 4, 1, ".Nan 0. 0. 0.")),
         "dist holds a value that is not finite"},
        {"mtx is a number", json_document(R"("mtx": 3)"), "mtx is not a 3x3 matrix"},
        // Refused before FileStorage would allocate room for the declared size.
        {"huge declared mtx", json_document(R"("mtx": )" + json_matrix(2000000000, 6, "1, 2")),
         "mtx is not a 3x3 matrix"},
        {"huge declared dist", json_document(R"("dist": )" + json_matrix(4, 1000000000, "1, 2")),
         "dist does not hold four values"},
        {"fractional rows",
         json_document(R"("dist": { "type_id": "opencv-matrix", "rows": 1.5, "cols": 1, "dt": "d", "data": [ 1 ] })"),
         "dist does not hold four values"},
        {"mtx rows and data disagree", json_document(R"("mtx": )" + json_matrix(3, 3, "1, 2, 3")), "cv::Exception"},
        {"YAML", "%YAML:1.0\nrms: 0.5\n", "neither a JSON nor an XML document"},
        {"leading blank", " " + json_document(R"("rms": 0.5)"), "neither a JSON nor an XML document"},
        {"empty file", "", "neither a JSON nor an XML document"},
        {"truncated XML", "<?xml version=", "not a well-formed XML document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.write("doa_camera_calibration.json", c.document);
        StoredCalibration stored;
        const std::string log = stderr_of([&] { stored = read_calibration(path); });
        EXPECT_FALSE(stored.mtx || stored.dist || stored.rms);
        EXPECT_EQ(stored.frame_convention, "");
        EXPECT_EQ(log.rfind("[doa-calib] read failed (" + path.string() + "): ", 0), 0u) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
}

TEST(ReadCalibration, NonFiniteFitErrorReadsBackAsWritten) {
    ScratchDir dir;
    const auto path = dir.path() / "doa_camera_calibration.json";
    CalibrationResult diverged = SOLVED;
    diverged.rms = std::nan("");
    ASSERT_TRUE(write_calibration(path, diverged));
    StoredCalibration stored;
    EXPECT_EQ(stderr_of([&] { stored = read_calibration(path); }), "");
    EXPECT_EQ(stored.mtx, SOLVED.mtx);
    ASSERT_TRUE(stored.rms);
    EXPECT_TRUE(std::isnan(*stored.rms));
    // The same words inside a text are only text.
    ASSERT_TRUE(write_calibration(path, SOLVED, "\".Nan\" -.Inf"));
    EXPECT_EQ(read_calibration(path).frame_convention, "\".Nan\" -.Inf");
}

TEST(ReadCalibration, DistortionAsARowAndIntegerMatricesAreAccepted) {
    ScratchDir dir;
    const auto path =
        dir.write("a.json", json_document(R"("mtx": )" + json_matrix(3, 3, "300, 0, 320, 0, 300, 240, 0, 0, 1", "i") +
                                          R"(, "dist": )" + json_matrix(1, 4, "-0.5, 0.25, 0, 0", "f")));
    const StoredCalibration stored = read_calibration(path);
    EXPECT_EQ(stored.mtx, cv::Matx33d(300, 0, 320, 0, 300, 240, 0, 0, 1));
    EXPECT_EQ(stored.dist, cv::Vec4d(-0.5, 0.25, 0, 0));
}

TEST(ReadCalibrationSize, RecordedSizesAndTheirRules) {
    ScratchDir dir;
    const struct {
        const char* name;
        std::string members;
        std::optional<cv::Size> expected;
    } cases[] = {
        {"both", R"("image_width": 640, "image_height": 360)", cv::Size(640, 360)},
        {"fractions truncate", R"("image_width": 640.9, "image_height": 360.2)", cv::Size(640, 360)},
        {"width only", R"("image_width": 640)", std::nullopt},
        {"zero width", R"("image_width": 0, "image_height": 360)", std::nullopt},
        {"zero height", R"("image_width": 640, "image_height": 0)", std::nullopt},
        {"negative", R"("image_width": -640, "image_height": 360)", std::nullopt},
        {"beyond the int range", R"("image_width": 1e300, "image_height": 360)", std::nullopt},
        {"a text", R"("image_width": "640", "image_height": 360)", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.write("size.json", json_document(c.members));
        std::optional<cv::Size> size;
        EXPECT_EQ(stderr_of([&] { size = read_calibration_size(path); }), "");
        EXPECT_EQ(size, c.expected);
    }
    EXPECT_EQ(read_calibration_size(""), std::nullopt);
    const auto broken = dir.write("broken.json", "{ \"image_width\": 640, ");
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(read_calibration_size(broken), std::nullopt); }), "");
}

TEST(ReadCalibration, ShippedKitCalibrations) {
    const struct {
        const std::string& kit;
        cv::Size size;
        double fx;
        double rms;
    } kits[] = {
        {doa_test::HALVEK, {640, 480}, 330.0, 0.42},
        {doa_test::DRASKEN_BOARD, {1280, 720}, 640.0, 0.37},
        {doa_test::DRASKEN_CEILING, {640, 480}, 318.0, 0.45},
    };
    for (const auto& k : kits) {
        SCOPED_TRACE(k.kit);
        const auto path = doa_test::shipped_calibration(k.kit);
        StoredCalibration stored;
        EXPECT_EQ(stderr_of([&] { stored = read_calibration(path); }), "");
        ASSERT_TRUE(stored.mtx && stored.dist);
        EXPECT_EQ((*stored.mtx)(0, 0), k.fx);
        EXPECT_EQ((*stored.mtx)(2, 2), 1.0);
        EXPECT_EQ(stored.rms, k.rms);
        EXPECT_EQ(stored.frame_convention, "unflipped");
        EXPECT_EQ(read_calibration_size(path), k.size);
    }
}

}  // namespace
}  // namespace kvr::doa_calibration
