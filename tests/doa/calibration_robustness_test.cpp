// Mutated calibration files: every outcome is a usable calibration or the unreadable result, never a crash or an
// escaping exception. OpenCV's own parsers overflow the stack on deep nesting and read past the end of some
// truncated XML, which is what these documents would catch.
#include "doa/doa_calibration.h"

#include "doa_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace kvr::doa_calibration {
namespace {

using doa_test::ScratchDir;
using doa_test::stderr_of;

const std::string JSON_DOCUMENT = R"({
    "mtx": {
        "type_id": "opencv-matrix",
        "rows": 3,
        "cols": 3,
        "dt": "d",
        "data": [ 6.4e+02, 0.0, 639.5, 0.0, 640.0, 359.5, 0.0, 0.0, 1.0 ]
    },
    "dist": {
        "type_id": "opencv-matrix",
        "rows": 4,
        "cols": 1,
        "dt": "d",
        "data": [ -0.018, 0.003, 0.0, 0.0 ]
    },
    "rms": 0.37,
    "frame_convention": "unflipped",
    "n_views": 18,
    "image_width": 1280,
    "image_height": 720
}
)";

const std::string XML_DOCUMENT = R"(<?xml version="1.0"?>
<opencv_storage>
<mtx type_id="opencv-matrix">
  <rows>3</rows>
  <cols>3</cols>
  <dt>d</dt>
  <data>
    640. 0. 639.5 0. 640. 359.5 0. 0. 1.</data></mtx>
<dist type_id="opencv-matrix">
  <rows>4</rows>
  <cols>1</cols>
  <dt>d</dt>
  <data>
    -1.8e-02 3.0e-03 0. 0.</data></dist>
<rms>3.7e-01</rms>
<frame_convention>unflipped</frame_convention>
<!-- measured on raw frames -->
<image_width>1280</image_width>
<image_height>720</image_height>
</opencv_storage>
)";

// Every occurrence of `from` in `text` replaced, one at a time.
std::vector<std::string> each_replacement(const std::string& text, const std::string& from, const std::string& to) {
    std::vector<std::string> out;
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
        out.push_back(std::string(text).replace(at, from.size(), to));
    return out;
}

std::string repeated(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

std::vector<std::string> mutations(const std::string& base, bool xml) {
    std::vector<std::string> out;
    // Every truncation.
    for (std::size_t n = 0; n < base.size(); ++n) out.push_back(base.substr(0, n));
    // Random flips, replacements, deletions and insertions of structural characters (fixed seed).
    std::mt19937 random(xml ? 11u : 7u);
    const std::string structural = xml ? "<>/=\"&;!?- \n.e0" : "{}[]:,\"\\ .e0-\n";
    for (int i = 0; i < 3000; ++i) {
        std::string text = base;
        for (int k = 1 + static_cast<int>(random() % 3); k > 0; --k) {
            const std::size_t at = random() % text.size();
            switch (random() % 4) {
                case 0: text[at] = static_cast<char>(text[at] ^ (1 << (random() % 8))); break;
                case 1: text[at] = structural[random() % structural.size()]; break;
                case 2: text.erase(at, 1 + random() % 6); break;
                default: text.insert(at, 1 + random() % 3, structural[random() % structural.size()]); break;
            }
            if (text.empty()) text = " ";
        }
        out.push_back(text);
    }
    // Type swaps, huge and non-finite numbers, wrong shapes.
    const std::vector<std::pair<std::string, std::vector<std::string>>> swaps =
        xml ? std::vector<std::pair<std::string, std::vector<std::string>>>{
                  {"640.", {"1e308", "1e999", "-1e999", ".Nan", ".Inf", "-.Inf", "nan", "abc", "99999999999999999999999"}},
                  {"<rows>3</rows>", {"<rows>0</rows>", "<rows>-1</rows>", "<rows>2147483648</rows>",
                                      "<rows>1000000000</rows>", "<rows>x</rows>", "<rows></rows>", "<rows>4</rows>"}},
                  {"<cols>1</cols>", {"<cols>0</cols>", "<cols>3</cols>", "<cols>1e10</cols>"}},
                  {"<dt>d</dt>", {"<dt>u</dt>", "<dt>3d</dt>", "<dt>x</dt>", "<dt></dt>", "<dt>dd</dt>", "<dt>2i</dt>"}},
                  {"type_id=\"opencv-matrix\"", {"type_id=\"opencv-nd-matrix\"", "type_id=\"\"", "x=\"y\""}},
                  {"<rms>3.7e-01</rms>", {"<rms>abc</rms>", "<rms><a>1</a></rms>", "<rms>1e999</rms>", "<rms/>"}},
                  {"<image_width>1280</image_width>", {"<image_width>1e300</image_width>", "<image_width>-5</image_width>",
                                                       "<image_width>.Nan</image_width>", "<image_width>w</image_width>"}},
                  {"<data>", {"<data><a>", "<data>\"", "<data>&amp;"}},
              }
            : std::vector<std::pair<std::string, std::vector<std::string>>>{
                  {"0.0", {"1e308", "1e999", "-1e999", "\"x\"", "null", "true", "[]", "{}", "99999999999999999999999",
                           ".Nan", "NaN", "Infinity"}},
                  {"\"rows\": 3", {"\"rows\": 0", "\"rows\": -1", "\"rows\": 2147483648", "\"rows\": 1000000000",
                                   "\"rows\": \"3\"", "\"rows\": null", "\"rows\": 4", "\"rows\": 1e10"}},
                  {"\"cols\": 1", {"\"cols\": 0", "\"cols\": 3", "\"cols\": [1]"}},
                  {"\"dt\": \"d\"", {"\"dt\": \"u\"", "\"dt\": \"3d\"", "\"dt\": \"x\"", "\"dt\": \"\"", "\"dt\": 1",
                                     "\"dt\": \"dd\"", "\"dt\": \"2i\""}},
                  {"\"opencv-matrix\"", {"\"opencv-nd-matrix\"", "\"\"", "7", "null"}},
                  {"0.37", {"\"abc\"", "[0.37]", "{\"a\": 1}", "1e999", "null"}},
                  {"1280", {"1e300", "-5", "\"w\"", "[1280]", "true"}},
                  {"\"unflipped\"", {"1", "[\"unflipped\"]", "{}", repeated("\"", 2)}},
                  {"[ 6.4e+02", {"[ [6.4e+02]", "[ {}, 6.4e+02", "6.4e+02"}},
              };
    for (const auto& [from, tos] : swaps)
        for (const auto& to : tos)
            for (auto& text : each_replacement(base, from, to)) out.push_back(std::move(text));
    // Deep nesting, around a value and as a whole document.
    for (int depth : {10, 40, 1000, 200000}) {
        if (xml) {
            out.push_back(std::string(base).replace(base.find("<rms>"), 5, "<rms>" + repeated("<a>", depth)));
            out.push_back("<?xml version=\"1.0\"?>\n<opencv_storage>" + repeated("<a>", depth) +
                          repeated("</a>", depth) + "</opencv_storage>\n");
        } else {
            out.push_back(
                std::string(base).replace(base.find("0.37"), 4, repeated("[", depth) + "1" + repeated("]", depth)));
            out.push_back("{\"mtx\": " + repeated("{\"a\": ", depth) + "1" + repeated("}", depth) + "}");
        }
    }
    return out;
}

void expect_every_mutation_read_safely(const std::string& base, bool xml) {
    ScratchDir dir;
    const auto path = dir.path() / "doa_camera_calibration.json";
    int usable = 0, unreadable = 0;
    for (const std::string& text : mutations(base, xml)) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        StoredCalibration stored;
        std::optional<cv::Size> size;
        std::string log;
        try {
            log = stderr_of([&] {
                stored = read_calibration(path);
                size = read_calibration_size(path);
            });
        } catch (...) {
            ADD_FAILURE() << "an exception escaped for:\n" << text.substr(0, 300);
            continue;
        }
        const bool nothing = !stored.mtx && !stored.dist && !stored.rms && stored.frame_convention.empty();
        if (!log.empty()) {
            // A failure line means the unreadable result, and only one line per read.
            EXPECT_TRUE(nothing) << text.substr(0, 300);
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
            EXPECT_EQ(log.rfind("[doa-calib] read failed (", 0), 0u) << log;
        }
        if (stored.mtx) {
            for (double v : stored.mtx->val) EXPECT_TRUE(std::isfinite(v)) << text.substr(0, 300);
        }
        if (stored.dist) {
            for (double v : stored.dist->val) EXPECT_TRUE(std::isfinite(v)) << text.substr(0, 300);
        }
        if (size) {
            EXPECT_TRUE(size->width > 0 && size->height > 0);
        }
        (stored.mtx && stored.dist ? usable : unreadable) += 1;
    }
    // The mutations reach both outcomes: some leave the calibration usable, many break it.
    EXPECT_GT(usable, 100);
    EXPECT_GT(unreadable, 1000);
}

TEST(CalibrationRobustness, MutatedJsonDocuments) { expect_every_mutation_read_safely(JSON_DOCUMENT, false); }

TEST(CalibrationRobustness, MutatedXmlDocuments) { expect_every_mutation_read_safely(XML_DOCUMENT, true); }

TEST(CalibrationRobustness, TheUnmutatedDocumentsAreUsable) {
    ScratchDir dir;
    for (const std::string* text : {&JSON_DOCUMENT, &XML_DOCUMENT}) {
        const auto path = dir.write("doa_camera_calibration.json", *text);
        const StoredCalibration stored = read_calibration(path);
        EXPECT_EQ(stored.mtx, cv::Matx33d(640, 0, 639.5, 0, 640, 359.5, 0, 0, 1));
        EXPECT_EQ(stored.dist, cv::Vec4d(-0.018, 0.003, 0, 0));
        EXPECT_EQ(stored.rms, 0.37);
        EXPECT_EQ(stored.frame_convention, "unflipped");
        EXPECT_EQ(read_calibration_size(path), cv::Size(1280, 720));
    }
}

}  // namespace
}  // namespace kvr::doa_calibration
