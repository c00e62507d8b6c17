// The video stack behind its loader: the module is looked for beside the program first, then in the build
// tree's bundle folder; nothing of it is loaded until the first use, which brings in OpenCV's video I/O and
// image codecs; once loaded, it writes, reads and encodes as OpenCV does; and the staged GUI program starts
// without those libraries.
#include "video/video_stack.h"

#include <gtest/gtest.h>
#include <link.h>
#include <opencv2/videoio.hpp>  // the capture property ids
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "video/video_stack_internal.h"

namespace kvr::video {
namespace {

namespace fs = std::filesystem;

TEST(VideoStackModule, IsLookedForBesideTheProgramThenInTheBuildTree) {
    test::TempDir dir;
    const fs::path program = dir / "program", bundle = dir / "bundle";
    fs::create_directories(program);
    fs::create_directories(bundle);
    const std::string name = "kvr_video.so";
    struct Case {
        const char* label;
        bool in_program_dir, in_bundle;
        bool program_dir_known, build_tree_given;
        std::optional<fs::path> expected;
    };
    const Case cases[] = {
        {"beside the program, also in the build tree", true, true, true, true, program / name},
        {"only in the build tree", false, true, true, true, bundle / name},
        {"in neither: the program's folder is named", false, false, true, true, program / name},
        {"a program from the bundle itself", true, false, true, false, program / name},
        {"a staged program without it", false, false, true, false, program / name},
        {"the program's folder unknown", false, true, false, true, bundle / name},
        {"nowhere to look", false, false, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(program / name);
        fs::remove(bundle / name);
        if (c.in_program_dir) dir.write("program/" + name, "module");
        if (c.in_bundle) dir.write("bundle/" + name, "module");
        const std::string bundle_text = bundle.string();
        EXPECT_EQ(module_file_for_(c.program_dir_known ? std::optional<fs::path>(program) : std::nullopt,
                                   c.build_tree_given ? bundle_text.c_str() : nullptr, name),
                  c.expected);
    }
    // A folder of the module's name is not the module.
    fs::create_directory(program / name);
    dir.write("bundle/" + name, "module");
    EXPECT_EQ(module_file_for_(program, bundle.c_str(), name), bundle / name);
}

// Whether a shared object whose file name starts with `prefix` is loaded in this process.
bool has_loaded(const std::string& prefix) {
    struct Search {
        const std::string& prefix;
        bool found = false;
    } search{prefix};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (fs::path(name).filename().string().rfind(s->prefix, 0) == 0) s->found = true;
            return 0;
        },
        &search);
    return search.found;
}

// Runs `body` in a child process (a fresh one: nothing of the video stack loaded by another test) and returns
// its exit status; the body answers 0 when every check held, else the number of the first that failed.
int in_fresh_process(int (*body)()) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(VideoStackModule, TheFirstUseLoadsTheModuleAndOpenCvVideoWithIt) {
    const int status = in_fresh_process([] {
        if (is_loaded() || has_loaded("kvr_video") || has_loaded("libopencv_videoio") ||
            has_loaded("libopencv_imgcodecs"))
            return 1;  // loaded before any use
        std::vector<unsigned char> jpeg;
        if (!encode_jpeg(cv::Mat(16, 16, CV_8UC3, cv::Scalar(10, 200, 30)), 90, jpeg)) return 2;
        if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return 3;  // a JPEG's start of image
        if (!is_loaded() || !has_loaded("kvr_video") || !has_loaded("libopencv_videoio") ||
            !has_loaded("libopencv_imgcodecs"))
            return 4;
        return 0;
    });
    EXPECT_EQ(status, 0);
}

TEST(VideoStackModule, WritesReadsAndEncodesAsOpenCvDoes) {
    test::TempDir dir;
    const std::string file = dir.file("take.avi");
    const cv::Size size(64, 48);
    {
        const std::unique_ptr<Writer> writer = make_writer();
        EXPECT_FALSE(writer->is_opened());
        ASSERT_TRUE(writer->open(file, fourcc('M', 'J', 'P', 'G'), 25.0, size, true));
        ASSERT_TRUE(writer->is_opened());
        for (int i = 0; i < 5; ++i) writer->write(cv::Mat(size, CV_8UC3, cv::Scalar(40 * i, 100, 200)));
        writer->release();
        writer->release();  // idempotent
        EXPECT_FALSE(writer->is_opened());
    }
    const std::unique_ptr<Capture> capture = open_file(file);
    ASSERT_TRUE(capture->is_opened());
    EXPECT_EQ(capture->get(cv::CAP_PROP_FRAME_COUNT), 5.0);
    EXPECT_EQ(capture->get(cv::CAP_PROP_FRAME_WIDTH), 64.0);
    EXPECT_EQ(capture->get(cv::CAP_PROP_FPS), 25.0);
    EXPECT_TRUE(capture->set(cv::CAP_PROP_POS_FRAMES, 3.0));
    cv::Mat frame;
    ASSERT_TRUE(capture->read(frame));
    EXPECT_EQ(frame.size(), size);
    EXPECT_NEAR(frame.at<cv::Vec3b>(10, 10)[0], 120, 8);  // the fourth frame's blue, through JPEG
    ASSERT_TRUE(capture->read(frame));
    EXPECT_FALSE(capture->read(frame));  // past the last frame
    EXPECT_TRUE(frame.empty());
    capture->release();
    EXPECT_FALSE(capture->is_opened());

    EXPECT_FALSE(open_file(dir.file("absent.avi"))->is_opened());
    EXPECT_EQ(fourcc('M', 'J', 'P', 'G'), 0x47504A4D);
    // An image the encoder refuses is OpenCV's own error, passed through.
    std::vector<unsigned char> jpeg;
    EXPECT_THROW(encode_jpeg(cv::Mat(4, 4, CV_64FC(7)), 90, jpeg), cv::Exception);
}

// The libraries `program` needs to start, as the dynamic loader lists them.
std::string needed_libraries(const std::string& program) {
    std::string text;
    if (std::FILE* ldd = popen(("ldd '" + program + "' 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, ldd)) > 0;) text.append(buffer, n);
        pclose(ldd);
    }
    return text;
}

TEST(VideoStackModule, TheStagedProgramsStartWithoutOpenCvVideoAndCodecs) {
    for (const char* program : {KVR_TEST_GUI_PROGRAM, KVR_TEST_CLI_PROGRAM}) {
        SCOPED_TRACE(program);
        const std::string needed = needed_libraries(program);
        ASSERT_NE(needed.find("libc.so"), std::string::npos) << needed;
        EXPECT_EQ(needed.find("libopencv_videoio"), std::string::npos);
        EXPECT_EQ(needed.find("libopencv_imgcodecs"), std::string::npos);
        EXPECT_EQ(needed.find("kvr_video"), std::string::npos);
    }
    // The module is staged beside the GUI program.
    EXPECT_TRUE(fs::is_regular_file(fs::path(KVR_TEST_GUI_PROGRAM).parent_path() / "kvr_video.so"));
}

}  // namespace
}  // namespace kvr::video
