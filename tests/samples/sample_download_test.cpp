// Verified downloads and size queries against the local HTTPS store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <stdexcept>

#include "transfer_test_support.h"

namespace kvr::sample_library {
namespace {

using test::clip_bytes;
using test::read_file;
using testing::HasSubstr;
using Reply = test::HttpsStore::Reply;

class DownloadTest : public test::TransferTest {
protected:
    // The SampleDownloadError that downloading `entry` raises (fails the test when it raises none).
    SampleDownloadError failure_of(const RemoteSample& entry) {
        try {
            download(entry, cache());
        } catch (const SampleDownloadError& error) {
            return error;
        }
        ADD_FAILURE() << "no SampleDownloadError for " << entry.path();
        return SampleDownloadError("");
    }
    // Kit.flac stamped with the digest of `bytes`, answered by `reply`.
    RemoteSample publish_reply(const std::string& bytes, Reply reply) {
        const RemoteSample entry = test::entry_for("Kit.flac", bytes);
        store.serve(url_for_("", entry.path()), std::move(reply));
        return entry;
    }
    bool part_exists(const std::string& rel) const { return std::filesystem::exists(cache() / (rel + ".part")); }
};

TEST_F(DownloadTest, AVerifiedClipLandsUnderItsStrippedNameWithItsRecord) {
    const std::string bytes = clip_bytes(3 * 262144 + 17);
    const RemoteSample entry = publish("Kit.flac", bytes);
    std::vector<std::int64_t> chunks;
    const auto dest = download(entry, cache(), std::nullopt, [&](std::int64_t n) { chunks.push_back(n); });
    EXPECT_EQ(dest, cache() / "Kit.flac");
    EXPECT_EQ(read_file(dest), bytes);
    EXPECT_FALSE(part_exists("Kit.flac"));
    for (const auto n : chunks) EXPECT_TRUE(n >= 1 && n <= 262144) << n;
    EXPECT_EQ(std::accumulate(chunks.begin(), chunks.end(), std::int64_t{0}), static_cast<std::int64_t>(bytes.size()));
    const CacheIndex index = load_index(cache());
    EXPECT_EQ(index.at("Kit.flac"), (nlohmann::ordered_json{{"bytes", bytes.size()}, {"sha256", entry.sha256()}}));
    EXPECT_TRUE(is_cached(entry, cache(), index));
    EXPECT_EQ(store.requests(), std::vector<std::string>{"GET /sample_audio/" + entry.path()});
}

TEST_F(DownloadTest, KeysInFoldersAndOddCharactersAreAddressedAndStored) {
    const RemoteSample echo = publish("aec_playback/Echo 1+\xC3\xA9.wav", clip_bytes(1000));
    EXPECT_EQ(download(echo, cache()), cache() / "aec_playback" / "Echo 1+\xC3\xA9.wav");
    EXPECT_THAT(store.requests().back(), HasSubstr("/sample_audio/aec_playback/Echo%201%2B%C3%A9."));
}

TEST_F(DownloadTest, ErrorStatusesFailWithTheirCode) {
    for (const int status : {404, 403, 500}) {
        SCOPED_TRACE(status);
        const RemoteSample entry = test::entry_for("Kit.flac", "content");
        store.serve(url_for_("", entry.path()), Reply(status, "error page"));
        const SampleDownloadError error = failure_of(entry);
        EXPECT_EQ(std::string(error.what()),
                  "download failed for " + entry.path() + ": HTTP " + std::to_string(status));
        EXPECT_EQ(error.not_found(), status == 404);
        EXPECT_TRUE(error.cause());
        EXPECT_FALSE(part_exists("Kit.flac"));
        EXPECT_TRUE(std::filesystem::is_directory(cache()));  // the folders stay
    }
    // A key the store does not hold at all.
    EXPECT_TRUE(failure_of(test::entry_for("Missing.flac", "x")).not_found());
}

TEST_F(DownloadTest, TamperedContentLeavesAnOlderCopyAndItsRecordAlone) {
    const RemoteSample old_entry = publish("Kit.flac", clip_bytes(5000, 1));
    download(old_entry, cache());
    const std::string old_index = read_file(cache() / INDEX_NAME);
    const std::string bytes = clip_bytes(6000, 2);
    const RemoteSample entry = publish_reply(bytes, Reply(200, bytes, Reply::Length::Exact, /*tamper=*/true));
    const SampleDownloadError error = failure_of(entry);
    EXPECT_EQ(std::string(error.what()), "integrity check failed for " + entry.path() + " (6000 bytes received)");
    EXPECT_TRUE(error.not_found());
    EXPECT_FALSE(part_exists("Kit.flac"));
    EXPECT_EQ(read_file(cache() / "Kit.flac"), clip_bytes(5000, 1));
    EXPECT_EQ(read_file(cache() / INDEX_NAME), old_index);
}

TEST_F(DownloadTest, APartThatCannotBeWrittenFailsWithItsErrorAndIsRemoved) {
    const std::string bytes = clip_bytes(3 * 262144);
    const RemoteSample entry = publish("Kit.flac", bytes);
    const auto part = cache() / "Kit.flac.part";
    for (const rlim_t cap : {rlim_t{0}, rlim_t{100000}}) {
        SCOPED_TRACE(cap);
        const test::FileSizeLimit limit(cap);
        const SampleDownloadError error = failure_of(entry);
        EXPECT_EQ(std::string(error.what()),
                  "download failed for " + entry.path() + ": [Errno 27] File too large: '" + part.string() + "'");
        EXPECT_FALSE(error.not_found());
        EXPECT_FALSE(part_exists("Kit.flac"));
        EXPECT_FALSE(std::filesystem::exists(cache() / "Kit.flac"));
    }
}

TEST_F(DownloadTest, AnEmptyBodyIsHashedAsEmptyContent) {
    const RemoteSample entry = publish_reply("not empty", Reply(200, ""));
    EXPECT_EQ(std::string(failure_of(entry).what()),
              "integrity check failed for " + entry.path() + " (0 bytes received)");
    EXPECT_FALSE(part_exists("Kit.flac"));
    const RemoteSample empty = publish("Empty.txt", "");
    EXPECT_EQ(read_file(download(empty, cache())), "");
    EXPECT_EQ(load_index(cache()).at("Empty.txt").at("bytes"), 0);
}

TEST_F(DownloadTest, AStalledTransferTimesOut) {
    FETCH_TIMEOUT_S_.store(1);
    const std::string bytes = clip_bytes(100000);
    const RemoteSample entry = publish_reply(bytes, Reply::stalled(bytes, 1000));
    const SampleDownloadError error = failure_of(entry);
    EXPECT_THAT(std::string(error.what()), testing::StartsWith("download failed for " + entry.path() + ": "));
    EXPECT_THAT(std::string(error.what()), HasSubstr("too slow"));
    EXPECT_FALSE(error.not_found());
    EXPECT_FALSE(part_exists("Kit.flac"));
}

TEST_F(DownloadTest, ADroppedConnectionFailsAndARetryStartsOver) {
    const std::string bytes = clip_bytes(400000);
    const RemoteSample entry = publish_reply(bytes, Reply::dropped(bytes, 300000));
    const SampleDownloadError error = failure_of(entry);
    EXPECT_FALSE(error.not_found());
    EXPECT_FALSE(part_exists("Kit.flac"));
    store.serve_file(url_for_("", entry.path()), bytes);
    EXPECT_EQ(read_file(download(entry, cache())), bytes);
}

TEST_F(DownloadTest, ACancelSetBeforeTheCallStillSendsTheRequestAndOpensThePart) {
    const RemoteSample entry = publish("Kit.flac", clip_bytes(1000));
    CancelFlag cancel{true};
    int calls = 0;
    EXPECT_THROW(download(
                     entry, cache(), std::nullopt, [&](std::int64_t) { ++calls; }, &cancel),
                 SampleDownloadCancelled);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(store.requests().size(), 1u);
    EXPECT_FALSE(part_exists("Kit.flac"));
    EXPECT_FALSE(std::filesystem::exists(cache() / "Kit.flac"));
    EXPECT_FALSE(std::filesystem::exists(cache() / INDEX_NAME));
    // The part is opened before the cancel test: a folder in its way turns the cancel into a file failure.
    std::filesystem::create_directories(cache() / "Kit.flac.part");
    EXPECT_THROW(download(entry, cache(), std::nullopt, {}, &cancel), SampleDownloadError);
}

TEST_F(DownloadTest, ACancelSetDuringTheLastChunkIsSeenAtTheEndOfTheBody) {
    const std::string bytes = clip_bytes(2 * 262144);
    const RemoteSample entry = publish("Kit.flac", bytes);
    CancelFlag cancel{false};
    std::int64_t total = 0;
    const auto progress = [&](std::int64_t n) {
        total += n;
        if (total == static_cast<std::int64_t>(bytes.size())) cancel.store(true);
    };
    EXPECT_THROW(download(entry, cache(), std::nullopt, progress, &cancel), SampleDownloadCancelled);
    EXPECT_EQ(total, static_cast<std::int64_t>(bytes.size()));
    EXPECT_FALSE(part_exists("Kit.flac"));
    EXPECT_FALSE(std::filesystem::exists(cache() / "Kit.flac"));
}

TEST_F(DownloadTest, AnErrorOfTheProgressCallbackPassesUnchanged) {
    const RemoteSample entry = publish("Kit.flac", clip_bytes(1000));
    EXPECT_THROW(download(entry, cache(), std::nullopt, [](std::int64_t) { throw std::logic_error("callback"); }),
                 std::logic_error);
    EXPECT_FALSE(std::filesystem::exists(cache() / "Kit.flac"));
}

// The manifest records no sizes, so every download is bounded by one cap: an announced length above it is
// refused before any byte is written, and a body without a length stops as soon as it
// passes the cap, long before the end of an endless body. A file of exactly the cap still arrives.
TEST_F(DownloadTest, AFileLargerThanASampleMayBeIsStoppedWithItsReason) {
    constexpr std::int64_t cap = 4 * 262144;
    MAX_SAMPLE_BYTES_.store(cap);
    const std::string exact = clip_bytes(cap, 3);
    const std::string big = clip_bytes(6 * cap, 4);
    struct Case {
        const char* what;
        Reply reply;
        std::int64_t most_received;  // the progress callback's total may not pass it
    };
    const std::vector<Case> cases = {
        {"announced", Reply(200, big, Reply::Length::Exact), 0},
        {"unannounced", Reply(200, big, Reply::Length::Absent), cap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RemoteSample entry = publish_reply(big, c.reply);
        std::int64_t received = 0;
        try {
            download(entry, cache(), std::nullopt, [&](std::int64_t n) { received += n; });
            ADD_FAILURE() << "no error";
        } catch (const SampleDownloadError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "download failed for " + entry.path() +
                          ": the file is larger than 1048576 bytes, the most a sample may have");
            EXPECT_FALSE(error.not_found());
        }
        EXPECT_LE(received, c.most_received);
        EXPECT_FALSE(part_exists("Kit.flac"));
        EXPECT_FALSE(std::filesystem::exists(cache() / "Kit.flac"));
    }
    for (const auto length : {Reply::Length::Exact, Reply::Length::Absent}) {
        const RemoteSample entry = publish_reply(exact, Reply(200, exact, length));
        EXPECT_EQ(read_file(download(entry, cache())), exact);
    }
}

// Only an https:// store address is used (the scheme in any letter case); another scheme is refused before
// anything is sent or created, by the download and by the size query alike.
TEST_F(DownloadTest, OnlyAnHttpsStoreAddressIsUsed) {
    const RemoteSample entry = publish("Kit.flac", clip_bytes(1000));
    const std::string host_and_path = "127.0.0.1:" + std::to_string(store.port()) + "/sample_audio/";
    for (const std::string scheme : {"http://", "ftp://", "file://", "", "https:/", "httpss://"}) {
        const std::string base = scheme + host_and_path;
        SCOPED_TRACE(base);
        try {
            download(entry, cache(), base);
            ADD_FAILURE() << "no error";
        } catch (const SampleDownloadError& error) {
            EXPECT_EQ(std::string(error.what()), "download failed for " + entry.path() +
                                                     ": the sample store's address must start with https://, not '" +
                                                     base + "'");
            EXPECT_FALSE(error.not_found());
        }
        EXPECT_EQ(content_length(entry, base, 1.0), std::nullopt);
    }
    EXPECT_TRUE(store.requests().empty());
    EXPECT_FALSE(std::filesystem::exists(cache()));
    EXPECT_EQ(read_file(download(entry, cache(), "HTTPS://" + host_and_path)), clip_bytes(1000));
    EXPECT_EQ(content_length(entry, "HttpS://" + host_and_path, 5.0), 1000);
}

// A download killed half-way leaves "<dest>.part"; the next attempt removes it, whether it succeeds or fails
// before a byte arrives. An interruption by the caller's own callback leaves its part too, and is cleaned the
// same way.
TEST_F(DownloadTest, ThePartOfAKilledAttemptIsRemovedByTheNextOne) {
    const std::string bytes = clip_bytes(3 * 262144);
    const RemoteSample entry = publish("Kit.flac", bytes);
    std::filesystem::create_directories(cache());
    const auto leave_part = [&] {
        std::ofstream(cache() / "Kit.flac.part", std::ios::binary) << clip_bytes(5 * 262144, 9);
    };

    leave_part();
    store.serve(url_for_("", entry.path()), Reply(503, "busy"));
    EXPECT_THROW(download(entry, cache()), SampleDownloadError);
    EXPECT_FALSE(part_exists("Kit.flac"));

    leave_part();
    EXPECT_THROW(download(entry, cache(), "https://127.0.0.1:1/sample_audio/"), SampleDownloadError);  // refused
    EXPECT_FALSE(part_exists("Kit.flac"));

    store.serve_file(url_for_("", entry.path()), bytes);
    EXPECT_THROW(download(entry, cache(), std::nullopt, [](std::int64_t) { throw std::logic_error("stop"); }),
                 std::logic_error);
    EXPECT_TRUE(part_exists("Kit.flac"));
    EXPECT_EQ(read_file(download(entry, cache())), bytes);
    EXPECT_FALSE(part_exists("Kit.flac"));

    leave_part();
    const std::filesystem::path copy = dir.write("copy.flac", bytes);
    EXPECT_EQ(read_file(adopt(copy, entry, cache())), bytes);
    EXPECT_FALSE(part_exists("Kit.flac"));
}

TEST_F(DownloadTest, ContentLengthReadsTheHeaderOfAHeadRequest) {
    const RemoteSample entry = publish("Kit.flac", clip_bytes(12345));
    EXPECT_EQ(content_length(entry), 12345);
    EXPECT_EQ(store.requests().back(), "HEAD /sample_audio/" + entry.path());
    const auto answer = [&](Reply reply) {
        store.serve(url_for_("", entry.path()), reply);
        return content_length(entry, std::nullopt, 1.0);
    };
    EXPECT_EQ(answer(Reply(200, "abc", Reply::Length::Absent)), std::nullopt);
    EXPECT_EQ(answer(Reply(200, "abc", Reply::Length::NotNumeric)), std::nullopt);
    EXPECT_EQ(answer(Reply(500, "abc")), std::nullopt);
    EXPECT_EQ(answer(Reply(404, "abc")), std::nullopt);
    EXPECT_EQ(answer(Reply::stalled("abc", 0)), std::nullopt);
    EXPECT_EQ(content_length(entry, "https://127.0.0.1:1/sample_audio/", 1.0), std::nullopt);  // refused
}

}  // namespace
}  // namespace kvr::sample_library
