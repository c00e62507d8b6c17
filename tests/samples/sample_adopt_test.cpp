// Adopting a local copy into the sample cache.
#include <gtest/gtest.h>

#include <stdexcept>

#include "transfer_test_support.h"

namespace kvr::sample_library {
namespace {

using test::clip_bytes;
using test::read_file;

class AdoptTest : public testing::Test {
protected:
    std::filesystem::path cache() const { return dir.path() / "cache"; }
    std::filesystem::path source(const std::string& bytes) const { return dir.write("mirror/Kit.flac", bytes); }

    test::TempDir dir;
};

TEST(Sha256Test, KnownDigestsInOneGoAndInPieces) {
    EXPECT_EQ(sha256_hex_(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex_("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    Sha256 pieces;
    pieces.update("a", 1);
    pieces.update("bc", 2);
    EXPECT_EQ(pieces.hex(), sha256_hex_("abc"));
}

TEST_F(AdoptTest, PiecesOfAtMostOneChunkAreReportedAndRecorded) {
    const std::pair<std::size_t, std::vector<std::int64_t>> cases[] = {
        {262144, {262144}}, {262145, {262144, 1}}, {1, {1}}, {0, {}}};
    for (const auto& [size, expected] : cases) {
        SCOPED_TRACE(size);
        const std::string bytes = clip_bytes(size, static_cast<unsigned>(size));
        const RemoteSample entry = test::entry_for("Kit.flac", bytes);
        std::vector<std::int64_t> pieces;
        const auto dest = adopt(source(bytes), entry, cache(), [&](std::int64_t n) { pieces.push_back(n); });
        EXPECT_EQ(dest, cache() / "Kit.flac");
        EXPECT_EQ(pieces, expected);
        EXPECT_EQ(read_file(dest), bytes);
        EXPECT_FALSE(std::filesystem::exists(cache() / "Kit.flac.part"));
        EXPECT_EQ(load_index(cache()).at("Kit.flac"),
                  (nlohmann::ordered_json{{"bytes", size}, {"sha256", entry.sha256()}}));
    }
}

TEST_F(AdoptTest, OtherContentIsRefusedAndTheCacheKeptAsItWas) {
    const std::string old_bytes = clip_bytes(1000, 1);
    adopt(source(old_bytes), test::entry_for("Kit.flac", old_bytes), cache());
    const std::string old_index = read_file(cache() / INDEX_NAME);
    std::string bytes = clip_bytes(2000, 2);
    const RemoteSample entry = test::entry_for("Kit.flac", bytes);
    bytes[1234] ^= 0x20;
    const auto src = source(bytes);
    try {
        adopt(src, entry, cache());
        ADD_FAILURE() << "adopted a copy that does not match";
    } catch (const SampleDownloadError& error) {
        EXPECT_EQ(std::string(error.what()), src.string() + " does not match " + entry.path());
        EXPECT_FALSE(error.not_found());
    }
    EXPECT_FALSE(std::filesystem::exists(cache() / "Kit.flac.part"));
    EXPECT_EQ(read_file(cache() / "Kit.flac"), old_bytes);
    EXPECT_EQ(read_file(cache() / INDEX_NAME), old_index);
}

TEST_F(AdoptTest, AMissingSourceRemovesALeftoverPart) {
    const RemoteSample entry = test::entry_for("Kit.flac", "bytes");
    dir.write("cache/Kit.flac.part", "left by an earlier attempt");
    const auto missing = dir.path() / "mirror" / "absent.flac";
    int calls = 0;
    try {
        adopt(missing, entry, cache(), [&](std::int64_t) { ++calls; });
        ADD_FAILURE() << "adopted a missing file";
    } catch (const SampleDownloadError& error) {
        EXPECT_EQ(std::string(error.what()), "could not copy " + missing.string() +
                                                 ": [Errno 2] No such file or directory: '" + missing.string() + "'");
        EXPECT_FALSE(error.not_found());
        EXPECT_TRUE(error.cause());
    }
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(std::filesystem::exists(cache() / "Kit.flac.part"));
}

TEST_F(AdoptTest, CancelIsTestedBeforeEveryReadTheFinalOneIncluded) {
    const std::string bytes = clip_bytes(2 * 262144);
    const RemoteSample entry = test::entry_for("aec_playback/Echo.wav", bytes);
    CancelFlag cancel{true};
    int calls = 0;
    EXPECT_THROW(adopt(
                     source(bytes), entry, cache(), [&](std::int64_t) { ++calls; }, &cancel),
                 SampleDownloadCancelled);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(std::filesystem::is_directory(cache() / "aec_playback"));
    EXPECT_FALSE(std::filesystem::exists(cache() / "aec_playback" / "Echo.wav.part"));

    cancel.store(false);
    std::int64_t total = 0;
    const auto progress = [&](std::int64_t n) {
        if ((total += n) == static_cast<std::int64_t>(bytes.size())) cancel.store(true);
    };
    EXPECT_THROW(adopt(source(bytes), entry, cache(), progress, &cancel), SampleDownloadCancelled);
    EXPECT_FALSE(std::filesystem::exists(cache() / "aec_playback" / "Echo.wav"));
    EXPECT_FALSE(std::filesystem::exists(cache() / INDEX_NAME));

    cancel.store(false);
    EXPECT_EQ(adopt(source(bytes), entry, cache(), {}, &cancel), cache() / "aec_playback" / "Echo.wav");
}

TEST_F(AdoptTest, AWriteFailingAtTheStartOrMidCopyLeavesNoPartAndNamesThePart) {
    const std::string bytes = clip_bytes(4 * 262144 + 17);
    const RemoteSample entry = test::entry_for("Kit.flac", bytes);
    const auto src = source(bytes);
    const auto part = cache() / "Kit.flac.part";
    // The cap on the file's size, and the bytes of the whole chunks written and reported before it.
    const std::pair<rlim_t, std::int64_t> cases[] = {{0, 0}, {262144, 262144}, {3 * 262144 + 5, 3 * 262144}};
    for (const auto& [cap, whole_chunks] : cases) {
        SCOPED_TRACE(cap);
        std::int64_t reported = 0;
        try {
            const test::FileSizeLimit limit(cap);
            adopt(src, entry, cache(), [&](std::int64_t n) { reported += n; });
            ADD_FAILURE() << "adopted although the part could not be written";
        } catch (const SampleDownloadError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "could not copy " + src.string() + ": [Errno 27] File too large: '" + part.string() + "'");
            EXPECT_FALSE(error.not_found());
        }
        EXPECT_EQ(reported, whole_chunks);
        EXPECT_FALSE(std::filesystem::exists(part));
        EXPECT_FALSE(std::filesystem::exists(cache() / "Kit.flac"));
        EXPECT_FALSE(std::filesystem::exists(cache() / INDEX_NAME));
    }
    EXPECT_EQ(read_file(adopt(src, entry, cache())), bytes);
}

TEST_F(AdoptTest, ACancelMidCopyStopsTheDigestAndRemovesThePart) {
    const std::string bytes = clip_bytes(40 * 262144);
    const RemoteSample entry = test::entry_for("Kit.flac", bytes);
    CancelFlag cancel{false};
    int calls = 0;
    EXPECT_THROW(adopt(
                     source(bytes), entry, cache(), [&](std::int64_t) { cancel.store(++calls == 3); }, &cancel),
                 SampleDownloadCancelled);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(std::filesystem::exists(cache() / "Kit.flac.part"));
    EXPECT_FALSE(std::filesystem::exists(cache() / "Kit.flac"));
}

TEST_F(AdoptTest, AnEmptySourceMatchesOnlyTheDigestOfEmptyContent) {
    EXPECT_THROW(adopt(source(""), test::entry_for("Kit.flac", "x"), cache()), SampleDownloadError);
    EXPECT_FALSE(std::filesystem::exists(cache() / "Kit.flac"));
}

TEST_F(AdoptTest, AnErrorOfTheProgressCallbackPassesUnchanged) {
    const std::string bytes = clip_bytes(10);
    EXPECT_THROW(adopt(source(bytes), test::entry_for("Kit.flac", bytes), cache(),
                       [](std::int64_t) { throw std::logic_error("callback"); }),
                 std::logic_error);
    EXPECT_FALSE(std::filesystem::exists(cache() / "Kit.flac"));
}

}  // namespace
}  // namespace kvr::sample_library
