// The sample cache index: loading, the exact written form, concurrent and failing writes, and is_cached.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "config/runtime_paths.h"
#include "support/temp_dir.h"
#include "samples/sample_library.h"
#include "samples/sample_library_internal.h"
#include "sample_test_support.h"

namespace kvr::sample_library {
namespace {

using test::T;
using test::U;
using Json = nlohmann::ordered_json;

class CacheIndexTest : public testing::Test {
protected:
    std::filesystem::path write_index(const std::string& bytes) { return dir.write(INDEX_NAME, bytes); }
    std::string index_bytes() const { return test::read_file(dir.path() / INDEX_NAME); }

    test::TempDir dir;
};

TEST_F(CacheIndexTest, AMissingCacheOrIndexIsEmpty) {
    EXPECT_TRUE(load_index(dir.path() / "absent").empty());
    EXPECT_TRUE(load_index(dir.path()).empty());
    EXPECT_FALSE(is_cached(RemoteSample("Kit." + T + ".flac", T), dir.path() / "absent", {}));
}

TEST_F(CacheIndexTest, ContentThatIsNoObjectOfRecordsLoadsEmpty) {
    const std::string good = R"({"Kit.flac": {"bytes": 1, "sha256": "x"}})";
    for (const std::string& content :
         {std::string("[]"), std::string(R"("Kit.flac")"), std::string("12"), std::string("{"), std::string(""),
          "\xFF" + good, std::string("{\"Kit.flac\": {\"bytes\": 1, \"sha256\": \"\xC3(\"}}"), "\xEF\xBB\xBF" + good}) {
        SCOPED_TRACE(content);
        write_index(content);
        EXPECT_TRUE(load_index(dir.path()).empty());
    }
    write_index(good);
    EXPECT_EQ(load_index(dir.path()).size(), 1u);
    // A folder at the index's name reads as no index.
    std::filesystem::remove(dir.path() / INDEX_NAME);
    std::filesystem::create_directory(dir.path() / INDEX_NAME);
    EXPECT_TRUE(load_index(dir.path()).empty());
}

TEST_F(CacheIndexTest, MalformedRecordsAreDroppedAndTheRestKept) {
    write_index(R"({
      "good.flac": {"sha256": "abc", "bytes": 12, "note": {"z": 1, "a": [true, null]}},
      "sha_number.flac": {"sha256": 5, "bytes": 12},
      "string.flac": "abc",
      "float_bytes.flac": {"sha256": "abc", "bytes": 12.0},
      "exp_bytes.flac": {"sha256": "abc", "bytes": 1e3},
      "bool_bytes.flac": {"sha256": "abc", "bytes": true},
      "no_sha.flac": {"bytes": 12},
      "negative.flac": {"sha256": "abc", "bytes": -1}
    })");
    const CacheIndex index = load_index(dir.path());
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index.at("good.flac"),
              Json::parse(R"({"sha256": "abc", "bytes": 12, "note": {"z": 1, "a": [true, null]}})"));
    EXPECT_TRUE(index.contains("negative.flac"));
}

TEST_F(CacheIndexTest, TwoRecordsAreWrittenInTheExactLayout) {
    record_in_index_(dir.path(), "aec_playback/Echo.wav", U, 12);
    record_in_index_(dir.path(), "Kit.flac", T, 5);
    EXPECT_EQ(index_bytes(),
              "{\n"
              "  \"Kit.flac\": {\n"
              "    \"bytes\": 5,\n"
              "    \"sha256\": \"" +
                  T +
                  "\"\n"
                  "  },\n"
                  "  \"aec_playback/Echo.wav\": {\n"
                  "    \"bytes\": 12,\n"
                  "    \"sha256\": \"" +
                  U +
                  "\"\n"
                  "  }\n"
                  "}");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / ".cache_index.json.part"));
    // The Windows form differs in its line ends only.
    const CacheIndex index = load_index(dir.path());
    std::string crlf = index_bytes();
    for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2)) crlf.insert(at, "\r");
    EXPECT_EQ(index_text_(index, true), crlf);
    EXPECT_EQ(index_text_({}, false), "{}");
}

TEST_F(CacheIndexTest, FurtherMembersSurviveARewriteSorted) {
    write_index(R"({"a.flac": {"sha256": "abc", "zeta": {"y": 2, "x": [1, {"b": 1, "a": 2}]}, "bytes": 3}})");
    record_in_index_(dir.path(), "b.flac", T, 4);
    EXPECT_EQ(index_bytes(),
              "{\n  \"a.flac\": {\n    \"bytes\": 3,\n    \"sha256\": \"abc\",\n    \"zeta\": {\n      \"x\": [\n"
              "        1,\n        {\n          \"a\": 2,\n          \"b\": 1\n        }\n      ],\n"
              "      \"y\": 2\n    }\n  },\n"
              "  \"b.flac\": {\n    \"bytes\": 4,\n    \"sha256\": \"" +
                  T + "\"\n  }\n}");
}

TEST_F(CacheIndexTest, RecordingReplacesOneRecordWholeAndKeepsTheOthers) {
    write_index(R"({"a.flac": {"sha256": "old", "bytes": 1, "extra": 1}, "b.flac": {"sha256": "b", "bytes": 2}})");
    record_in_index_(dir.path(), "a.flac", T, 7);
    const CacheIndex index = load_index(dir.path());
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index.at("a.flac"), Json::parse(R"({"bytes": 7, "sha256": ")" + T + "\"}"));
    EXPECT_EQ(index.at("b.flac"), Json::parse(R"({"bytes": 2, "sha256": "b"})"));  // as rewritten: sorted
}

TEST_F(CacheIndexTest, NonAsciiPathsRoundTripThroughEscapes) {
    const std::string name =
        "Musik/Gr\xC3\xBC\xC3\x9F"
        "e \xF0\x9F\x8E\xA4\"q\\.flac";
    record_in_index_(dir.path(), name, T, 1);
    const std::string bytes = index_bytes();
    EXPECT_NE(bytes.find(R"("Musik/Gr\u00fc\u00dfe \ud83c\udfa4\"q\\.flac": {)"), std::string::npos) << bytes;
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    EXPECT_TRUE(load_index(dir.path()).contains(name));
}

TEST_F(CacheIndexTest, RecordingIntoACorruptIndexLeavesThatRecordAlone) {
    write_index("{\"a.flac\": {\"sha256\": \"x\", \"bytes\": 1}");  // truncated
    record_in_index_(dir.path(), "b.flac", T, 2);
    const CacheIndex index = load_index(dir.path());
    ASSERT_EQ(index.size(), 1u);
    EXPECT_TRUE(index.contains("b.flac"));
}

TEST_F(CacheIndexTest, AFailedWriteRaisesReleasesTheLockAndKeepsTheOldIndex) {
    record_in_index_(dir.path(), "a.flac", T, 1);
    const std::string before = index_bytes();
    const auto part = dir.path() / ".cache_index.json.part";
    std::filesystem::create_directory(part);  // the temporary file cannot be created
    EXPECT_THROW(record_in_index_(dir.path(), "b.flac", T, 2), OsError);
    EXPECT_EQ(index_bytes(), before);
    ASSERT_TRUE(index_lock_.try_lock());
    index_lock_.unlock();
    // The next recording proceeds once the obstacle is gone.
    std::filesystem::remove(part);
    record_in_index_(dir.path(), "b.flac", T, 2);
    EXPECT_EQ(load_index(dir.path()).size(), 2u);
}

TEST_F(CacheIndexTest, AMissingCacheFolderRaises) {
    EXPECT_THROW(record_in_index_(dir.path() / "absent", "a.flac", T, 1), OsError);
    ASSERT_TRUE(index_lock_.try_lock());
    index_lock_.unlock();
}

TEST_F(CacheIndexTest, ConcurrentRecordingsKeepEveryRecord) {
    constexpr int THREADS = 8;
    constexpr int PER_THREAD = 12;
    {
        std::vector<std::jthread> writers;
        for (int t = 0; t < THREADS; ++t)
            writers.emplace_back([this, t] {
                for (int i = 0; i < PER_THREAD; ++i)
                    record_in_index_(dir.path(), "t" + std::to_string(t) + "/c" + std::to_string(i) + ".flac", T,
                                     t * 100 + i);
            });
    }
    const CacheIndex index = load_index(dir.path());
    EXPECT_EQ(index.size(), static_cast<std::size_t>(THREADS * PER_THREAD));
    for (int t = 0; t < THREADS; ++t)
        for (int i = 0; i < PER_THREAD; ++i)
            EXPECT_EQ(index.at("t" + std::to_string(t) + "/c" + std::to_string(i) + ".flac").at("bytes"), t * 100 + i);
}

TEST_F(CacheIndexTest, IsCachedComparesHashAndSizeOnly) {
    const RemoteSample entry("aec_playback/Echo." + T + ".wav", T);
    const std::string upper_t = "0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef";
    const auto clip = dir.write("aec_playback/Echo.wav", "12345");
    const auto index_of = [](const std::string& sha, int bytes) {
        return CacheIndex{{"aec_playback/Echo.wav", Json{{"sha256", sha}, {"bytes", bytes}}}};
    };
    EXPECT_TRUE(is_cached(entry, dir.path(), index_of(T, 5)));
    EXPECT_FALSE(is_cached(entry, dir.path(), {}));
    EXPECT_FALSE(is_cached(entry, dir.path(), CacheIndex{{"Echo.wav", Json{{"sha256", T}, {"bytes", 5}}}}));
    EXPECT_FALSE(is_cached(entry, dir.path(), index_of(upper_t, 5)));
    EXPECT_FALSE(is_cached(entry, dir.path(), index_of(U, 5)));
    EXPECT_FALSE(is_cached(entry, dir.path(), index_of(T, 4)));
    EXPECT_FALSE(is_cached(entry, dir.path(), index_of(T, 6)));
    // Other bytes of the same size still count: the file is never read.
    dir.write("aec_playback/Echo.wav", "abcde");
    EXPECT_TRUE(is_cached(entry, dir.path(), index_of(T, 5)));
    std::filesystem::remove(clip);
    EXPECT_FALSE(is_cached(entry, dir.path(), index_of(T, 5)));
}

TEST_F(CacheIndexTest, RecordedClipsAreCachedThroughTheIndexFile) {
    const RemoteSample entry("Kit." + T + ".flac", T);
    dir.write("Kit.flac", std::string(1000, 'k'));
    record_in_index_(dir.path(), cache_rel_path(entry.path()), entry.sha256(), 1000);
    EXPECT_TRUE(is_cached(entry, dir.path(), load_index(dir.path())));
    // A re-published clip (new token, same cache path) is stale until it is recorded again.
    EXPECT_FALSE(is_cached(RemoteSample("Kit." + U + ".flac", U), dir.path(), load_index(dir.path())));
}

TEST(CacheDirTest, IsTheSampleFolderOfTheUserDataFolder) {
    EXPECT_EQ(cache_dir(), runtime_paths::user_data_dir() / "sample_audio");
}

}  // namespace
}  // namespace kvr::sample_library
