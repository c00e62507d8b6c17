// Content-stamped names, cache-relative paths, the key safety rule and store addresses.
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "samples/sample_library.h"
#include "samples/sample_library_internal.h"
#include "sample_test_support.h"

namespace kvr::sample_library {
namespace {

using test::T;
using test::U;

struct TokenCase {
    std::string name;
    std::string stripped;  // equal to name when no token is recognised
};

TEST(HashTokenTest, StripAndTokenFollowTheRule) {
    const std::string upper = "0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef";
    const TokenCase cases[] = {
        {"Kit." + T + ".flac", "Kit.flac"},
        {"Kit_labels." + T + ".txt", "Kit_labels.txt"},
        {"a.b." + T + ".wav", "a.b.wav"},
        {"." + T + ".wav", ".wav"},
        {"Kit." + T + ".part.flac", "Kit." + T + ".part.flac"},            // the token is not before the last extension
        {"Kit." + T, "Kit." + T},                                          // no extension follows
        {"Kit." + T + ".", "Kit." + T + "."},                              // an empty extension is none
        {"Kit." + T.substr(1) + ".flac", "Kit." + T.substr(1) + ".flac"},  // 63 digits
        {"Kit.0" + T + ".flac", "Kit.0" + T + ".flac"},                    // 65 digits
        {"Kit." + upper + ".flac", "Kit." + upper + ".flac"},              // case-sensitive
        {"Kit.flac", "Kit.flac"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(strip_hash_token(c.name), c.stripped);
        const auto token = hash_token_of(c.name);
        if (c.stripped == c.name) {
            EXPECT_FALSE(token.has_value());
        } else {
            ASSERT_TRUE(token.has_value());
            EXPECT_EQ(*token, T);
        }
    }
}

TEST(HashTokenTest, StampedNameInsertsBeforeTheFinalExtension) {
    EXPECT_EQ(stamped_name("Kit.flac", T), "Kit." + T + ".flac");
    EXPECT_EQ(stamped_name("archive.tar.gz", T), "archive.tar." + T + ".gz");
    EXPECT_EQ(stamped_name(".hidden", T), "." + T + ".hidden");
    EXPECT_EQ(stamped_name("Kit", T), "Kit." + T);
    EXPECT_EQ(strip_hash_token(stamped_name("Kit", T)), "Kit." + T);  // no extension: not recognised
    EXPECT_EQ(stamped_name("Kit.flac", "NOT-CHECKED"), "Kit.NOT-CHECKED.flac");
    // Inverse of strip_hash_token for names with an extension.
    for (const char* name : {"Kit.flac", "archive.tar.gz", ".hidden", "Kit_labels.txt"})
        EXPECT_EQ(strip_hash_token(stamped_name(name, T)), name) << name;
}

TEST(HashTokenTest, CacheRelPathStripsTheLastComponentOnly) {
    EXPECT_EQ(cache_rel_path("aec_playback/Echo." + T + ".wav"), "aec_playback/Echo.wav");
    EXPECT_EQ(cache_rel_path("Kit." + T + ".flac"), "Kit.flac");
    EXPECT_EQ(cache_rel_path("x." + T + ".d/Kit." + T + ".flac"), "x." + T + ".d/Kit.flac");
    EXPECT_EQ(cache_rel_path("a/b/Kit.flac"), "a/b/Kit.flac");
    EXPECT_EQ(cache_rel_path("/Kit." + T + ".flac"), "Kit.flac");  // an empty head adds no "/"
}

TEST(SaneRelpathTest, RefusesEverythingThatCouldLeaveTheFolder) {
    const std::string key_tail = "x." + T + ".wav";
    const std::pair<std::string, bool> cases[] = {
        {"Kit." + T + ".flac", true},
        {"aec_playback/" + key_tail, true},
        {"a//" + key_tail, true},
        {".." + key_tail, true},
        {"a/" + key_tail + "/", true},
        {"a..b/" + key_tail, true},
        {"", false},
        {"../" + key_tail, false},
        {"a/../" + key_tail, false},
        {"a/..", false},
        {"/" + key_tail, false},
        {"a\\" + key_tail, false},
        {"C:/" + key_tail, false},
        {"C:" + key_tail, false},
        {"\xC3\xA9:" + key_tail, false},  // the second character, not byte, names a drive
        {"a/./" + key_tail, false},
        {".", false},
        {std::string("a\0b", 3) + key_tail, false},
    };
    for (const auto& [path, safe] : cases) EXPECT_EQ(sane_relpath_(path), safe) << path;
}

TEST(UrlForTest, PercentEncodesUtf8BytesExceptUnreservedAndSlash) {
    const std::string base = "https://store.example.invalid/sample_audio/";
    EXPECT_EQ(url_for_(base, "a b+c/\xC3\xA9~x-y_z.0.wav"), base + "a%20b%2Bc/%C3%A9~x-y_z.0.wav");
    EXPECT_EQ(url_for_(base, "aec_playback/Echo." + T + ".wav"), base + "aec_playback/Echo." + T + ".wav");
    EXPECT_EQ(url_for_(base, "?#%:@!"), base + "%3F%23%25%3A%40%21");
    // Nothing is inserted between base and key.
    EXPECT_EQ(url_for_("https://h/sample_audio", "k.wav"), "https://h/sample_audiok.wav");
}

TEST(RemoteSampleTest, ValueEqualityAndHashing) {
    const RemoteSample a("Kit." + T + ".flac", T);
    const RemoteSample same("Kit." + T + ".flac", T);
    const RemoteSample other_hash("Kit." + T + ".flac", U);
    const RemoteSample other_path("Kat." + T + ".flac", T);
    EXPECT_EQ(a, same);
    EXPECT_NE(a, other_hash);
    EXPECT_NE(a, other_path);
    EXPECT_EQ(std::hash<RemoteSample>{}(a), std::hash<RemoteSample>{}(same));
    const std::unordered_set<RemoteSample> set{a, same, other_hash, other_path};
    EXPECT_EQ(set.size(), 3u);
}

TEST(DefaultBaseUrlTest, IsHttpsAndEndsInTheStoreFolder) {
    EXPECT_TRUE(DEFAULT_BASE_URL.starts_with("https://"));
    EXPECT_TRUE(DEFAULT_BASE_URL.ends_with("/sample_audio/"));
}

}  // namespace
}  // namespace kvr::sample_library
