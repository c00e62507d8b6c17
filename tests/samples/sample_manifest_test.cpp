// Parsing, finding and loading the sample manifest.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/errors.h"
#include "config/runtime_paths.h"
#include "support/temp_dir.h"
#include "samples/sample_library.h"
#include "samples/sample_library_internal.h"
#include "sample_test_support.h"

namespace kvr::sample_library {
namespace {

using test::T;
using test::U;
using testing::HasSubstr;

const std::string GOOD = "Kit." + T + ".flac";

// A manifest of format 1 whose "files" array holds the given JSON elements.
std::string manifest_with(const std::vector<std::string>& elements) {
    std::string files;
    for (const auto& element : elements) files += (files.empty() ? "" : ", ") + element;
    return R"({"format_version": 1, "files": [)" + files + "]}";
}

std::string json_text(const std::string& key) { return "\"" + key + "\""; }

// The message parse_manifest refuses `text` with, or "" when it accepts it.
std::string refusal(const std::string& text) {
    try {
        parse_manifest(text);
    } catch (const InvalidValueError& error) {
        return error.what();
    }
    return "";
}

TEST(ParseManifestTest, KeepsOrderAndFirstPlaceOfARepeatedKey) {
    const std::string echo = "aec_playback/Echo." + U + ".wav";
    const Manifest manifest = parse_manifest(
        manifest_with({json_text(GOOD), json_text(echo), json_text(GOOD), json_text("a//x." + T + ".wav")}));
    ASSERT_EQ(manifest.size(), 3u);
    auto it = manifest.begin();
    EXPECT_EQ(it->first, GOOD);
    EXPECT_EQ(it->second, RemoteSample(GOOD, T));
    EXPECT_EQ((++it)->second, RemoteSample(echo, U));
    EXPECT_EQ((++it)->first, "a//x." + T + ".wav");
}

TEST(ParseManifestTest, AbsentOrEmptyFilesGiveAnEmptyManifest) {
    EXPECT_TRUE(parse_manifest(R"({"format_version": 1})").empty());
    EXPECT_TRUE(parse_manifest(R"({"format_version": 1, "files": [], "other": {"x": 1}})").empty());
    EXPECT_TRUE(parse_manifest(R"({"format_version": 1.0, "files": []})").empty());
}

TEST(ParseManifestTest, UnsafeKeysRefuseTheWholeManifest) {
    const std::string tail = "x." + T + ".wav";
    const std::pair<std::string, std::string> cases[] = {
        {json_text("../" + tail), "'../" + tail + "'"},
        {json_text("/" + tail), "'/" + tail + "'"},
        {json_text("a\\\\" + tail), "'a\\\\" + tail + "'"},
        {json_text("C:/" + tail), "'C:/" + tail + "'"},
        {json_text("C:" + tail), "'C:" + tail + "'"},
        {json_text("a/./" + tail), "'a/./" + tail + "'"},
        {json_text(""), "''"},
        {"12", "12"},
        {"2.5", "2.5"},
        {"null", "None"},
        {"true", "True"},
        {R"(["k"])", "['k']"},
        {json_text("a\\u0000" + tail), "'a\\x00" + tail + "'"},
        {json_text("it's/../" + tail), "\"it's/../" + tail + "\""},
    };
    for (const auto& [element, literal] : cases) {
        SCOPED_TRACE(element);
        EXPECT_EQ(refusal(manifest_with({json_text(GOOD), element})), "malformed manifest entry: " + literal);
    }
    // The first offending element is named.
    EXPECT_EQ(refusal(manifest_with({"1", "2"})), "malformed manifest entry: 1");
}

TEST(ParseManifestTest, KeysWithoutATokenInTheirLastComponentAreRefused) {
    const std::string upper = "0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef";
    for (const std::string& key : {std::string("Kit.flac"), "Kit." + T, "Kit." + T + ".part.flac",
                                   "Kit." + upper + ".flac", "x." + T + ".d/Kit.flac"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(refusal(manifest_with({json_text(GOOD), json_text(key)})),
                  "manifest entry without hash token: '" + key + "'");
    }
}

TEST(ParseManifestTest, RootVersionAndFilesAreChecked) {
    const std::string files = R"(, "files": [")" + GOOD + R"("]})";
    EXPECT_EQ(refusal("[1, 2]"), "manifest root is not an object");
    EXPECT_EQ(refusal(R"("text")"), "manifest root is not an object");
    EXPECT_EQ(refusal(R"({"format_version": 2)" + files), "unsupported manifest format_version: 2");
    EXPECT_EQ(refusal(R"({"format_version": 0)" + files), "unsupported manifest format_version: 0");
    EXPECT_EQ(refusal(R"({"format_version": "1")" + files), "unsupported manifest format_version: '1'");
    EXPECT_EQ(refusal(R"({"format_version": null)" + files), "unsupported manifest format_version: None");
    EXPECT_EQ(refusal(R"({"format_version": true)" + files), "unsupported manifest format_version: True");
    EXPECT_EQ(refusal(R"({"files": [")" + GOOD + R"("]})"), "unsupported manifest format_version: None");
    for (const char* files_value : {"3", R"("Kit.flac")", R"({"a": 1})"}) {
        SCOPED_TRACE(files_value);
        EXPECT_THAT(refusal(R"({"format_version": 1, "files": )" + std::string(files_value) + "}"), HasSubstr("files"));
    }
}

TEST(ParseManifestTest, TextThatIsNotJsonIsAnInvalidValue) {
    for (const char* text : {"", "{", "{\"format_version\": 1,}", "\xEF\xBB\xBF{\"format_version\": 1}"}) {
        SCOPED_TRACE(text);
        EXPECT_NE(refusal(text), "");
    }
}

class LoadManifestTest : public testing::Test {
protected:
    void TearDown() override { log_().set_level(std::nullopt); }
    test::TempDir dir;
};

TEST_F(LoadManifestTest, NoManifestGivesEmptyAndOnlyAnInfoLine) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(load_manifest_from_(std::nullopt).empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    log_().set_level(log_channel::Level::Info);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(load_manifest_from_(std::nullopt).empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "no sample_audio.manifest.json found -- Samples menu is local-only\n");
}

TEST_F(LoadManifestTest, AGoodManifestLoadsWithoutALine) {
    const auto file = dir.write(MANIFEST_NAME, manifest_with({json_text(GOOD)}));
    testing::internal::CaptureStderr();
    const Manifest manifest = load_manifest_from_(file);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(manifest.size(), 1u);
    EXPECT_EQ(manifest.at(GOOD), RemoteSample(GOOD, T));
}

TEST_F(LoadManifestTest, AnUnusableManifestGivesOneWarningAndEmpty) {
    const std::pair<std::string, std::string> cases[] = {
        {manifest_with({json_text(GOOD), "12"}), "malformed manifest entry: 12"},
        {R"({"format_version": 2})", "unsupported manifest format_version: 2"},
        {"\xFF{}", "not valid UTF-8"},
        {"{", "expected a member name at byte 1"},
    };
    for (const auto& [content, reason] : cases) {
        SCOPED_TRACE(reason);
        const auto file = dir.write(MANIFEST_NAME, content);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(load_manifest_from_(file).empty());
        const std::string lines = testing::internal::GetCapturedStderr();
        const std::string prefix = "ignoring unusable " + file.string() + ": ";
        EXPECT_TRUE(lines.starts_with(prefix)) << lines;
        EXPECT_THAT(lines, HasSubstr(reason));
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
        EXPECT_TRUE(lines.ends_with("\n"));
    }
}

TEST_F(LoadManifestTest, AManifestThatCannotBeReadCarriesTheSystemError) {
    const auto folder = dir.path() / "folder";
    std::filesystem::create_directories(folder);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(load_manifest_from_(folder).empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ignoring unusable " + folder.string() + ": [Errno 21] Is a directory: '" + folder.string() + "'\n");
}

TEST_F(LoadManifestTest, TheBundleManifestWinsOverTheDevelopmentFolder) {
    const auto bundle = dir.path() / "bundle";
    const auto root = dir.path() / "root";
    std::filesystem::create_directories(bundle);
    std::filesystem::create_directories(root);
    EXPECT_EQ(manifest_path_in_(bundle, root), std::nullopt);
    const auto dev = dir.write(std::filesystem::path("root") / MANIFEST_NAME, "{}");
    EXPECT_EQ(manifest_path_in_(bundle, root), dev);
    EXPECT_EQ(manifest_path_in_(std::nullopt, root), dev);
    const auto shipped = dir.write(std::filesystem::path("bundle") / MANIFEST_NAME, "{}");
    EXPECT_EQ(manifest_path_in_(bundle, root), shipped);
    // A folder at the name is no manifest; a link to a file is one.
    std::filesystem::remove(shipped);
    std::filesystem::create_directory(shipped);
    EXPECT_EQ(manifest_path_in_(bundle, root), dev);
    std::filesystem::remove(shipped);
    std::filesystem::create_symlink(dev, shipped);
    EXPECT_EQ(manifest_path_in_(bundle, root), shipped);
}

TEST(ManifestPathTest, AShippedBuildLooksBesideTheExecutable) {
    // The test programs are built as shipped builds: both places are the executable's folder.
    if (auto bundle = runtime_paths::bundle_dir()) {
        EXPECT_EQ(application_root_(), *bundle);
    } else {
        EXPECT_TRUE(std::filesystem::exists(application_root_() / "CMakeLists.txt"));
    }
}

}  // namespace
}  // namespace kvr::sample_library
