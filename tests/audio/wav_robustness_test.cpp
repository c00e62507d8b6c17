// The channel-name reader over hostile WAV files: truncations, sizes past the end, huge indexes, entity
// expansion, invalid UTF-8, deep nesting, other form headers and random edits. It never throws or crashes, and
// its peak heap use stays within a small multiple of the file's size (measured by counting every allocation of
// this test program; not available under the sanitizers, which own malloc).
#include "audio/wav_metadata.h"
#include "audio/wav_metadata_internal.h"

#include "audio/riff_bytes.h"
#include "calibrator/byte_mutations.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KVR_COUNT_ALLOCATIONS 0
#else
#define KVR_COUNT_ALLOCATIONS 1
#endif

#if KVR_COUNT_ALLOCATIONS
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
}

namespace {
std::atomic<long long> live_bytes{0};
std::atomic<long long> peak_bytes{0};

void note_allocated(void* p) {
    if (p == nullptr) return;
    const long long now = live_bytes.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                          static_cast<long long>(malloc_usable_size(p));
    long long peak = peak_bytes.load();
    while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {}
}
void note_freed(void* p) {
    if (p != nullptr) live_bytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
}
}  // namespace

extern "C" {
void* malloc(size_t n) {
    void* p = __libc_malloc(n);
    note_allocated(p);
    return p;
}
void* calloc(size_t n, size_t size) {
    void* p = __libc_calloc(n, size);
    note_allocated(p);
    return p;
}
void* realloc(void* old, size_t n) {
    note_freed(old);
    void* p = __libc_realloc(old, n);
    note_allocated(p != nullptr ? p : (n == 0 ? nullptr : old));
    return p;
}
void free(void* p) {
    note_freed(p);
    __libc_free(p);
}
void* memalign(size_t alignment, size_t n) {
    void* p = __libc_memalign(alignment, n);
    note_allocated(p);
    return p;
}
void* aligned_alloc(size_t alignment, size_t n) { return memalign(alignment, n); }
int posix_memalign(void** out, size_t alignment, size_t n) {
    *out = memalign(alignment, n);
    return *out == nullptr ? 12 : 0;
}
}
#endif

namespace kvr::wav_metadata {
namespace {

using test::chunk;
using test::riff_wave;
using test::u32le;

// The peak heap growth while reading `path` (0 when allocations are not counted).
long long peak_growth_reading(const std::filesystem::path& path) {
#if KVR_COUNT_ALLOCATIONS
    const long long baseline = live_bytes.load();
    peak_bytes.store(baseline);
    (void)read_channel_names(path);
    return peak_bytes.load() - baseline;
#else
    (void)read_channel_names(path);
    return 0;
#endif
}

std::string valid_payload() {
    std::string tracks;
    for (int i = 1; i <= 8; ++i) {
        tracks += "<TRACK><CHANNEL_INDEX>" + std::to_string(i) + "</CHANNEL_INDEX><INTERLEAVE_INDEX>" +
                  std::to_string(i) + "</INTERLEAVE_INDEX><NAME>mic " + std::to_string(i) + "</NAME></TRACK>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><BWFXML><TRACK_LIST><TRACK_COUNT>8</TRACK_COUNT>" + tracks +
           "</TRACK_LIST></BWFXML>";
}

std::vector<std::string> hostile_files() {
    const std::string fmt = chunk("fmt ", std::string(16, '\x01'));
    const std::string good = riff_wave(fmt + chunk("data", std::string(64, '\0')) + chunk("iXML", valid_payload()));
    std::vector<std::string> files;
    for (std::size_t cut = 0; cut < good.size(); cut += 7) files.push_back(good.substr(0, cut));
    files.push_back(riff_wave(fmt + "iXML" + u32le(0xFFFFFFFF) + valid_payload()));
    files.push_back(riff_wave("data" + u32le(0xFFFFFFF0) + std::string(16, '\0')));
    files.push_back(
        riff_wave(chunk("iXML",
                        "<T><TRACK><INTERLEAVE_INDEX>4000000000</INTERLEAVE_INDEX><NAME>x</NAME></TRACK>"
                        "<TRACK><INTERLEAVE_INDEX>99999999999999999999999999</INTERLEAVE_INDEX><NAME>y</NAME></TRACK>"
                        "<TRACK><INTERLEAVE_INDEX>-4000000000</INTERLEAVE_INDEX><NAME>z</NAME></TRACK></T>")));
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE T [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
    for (int level = 1; level < 10; ++level) {
        const std::string prev(1, static_cast<char>('a' + level - 1));
        laughs += "<!ENTITY " + std::string(1, static_cast<char>('a' + level)) + " \"";
        for (int k = 0; k < 10; ++k) laughs += "&" + prev + ";";
        laughs += "\">";
    }
    laughs += "]><TRACK><INTERLEAVE_INDEX>1</INTERLEAVE_INDEX><NAME>&j;&j;&j;</NAME></TRACK>";
    files.push_back(riff_wave(chunk("iXML", laughs)));
    std::string flat = "<?xml version=\"1.0\"?><!DOCTYPE T [<!ENTITY a \"" + std::string(4000, 'a') +
                       "\">]><TRACK><INTERLEAVE_INDEX>1</INTERLEAVE_INDEX><NAME>";
    for (int k = 0; k < 2000; ++k) flat += "&a;";
    files.push_back(riff_wave(chunk("iXML", flat + "</NAME></TRACK>")));
    files.push_back(riff_wave(chunk(
        "iXML",
        "<T>" + std::string("<TRACK><NAME>\xff\xfe\xc3</NAME><INTERLEAVE_INDEX>1\xe2\x82</INTERLEAVE_INDEX></TRACK>") +
            "</T>")));
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "<TRACK>";
    files.push_back(riff_wave(chunk("iXML", deep)));
    files.push_back(riff_wave(chunk("iXML", deep + "<INTERLEAVE_INDEX>1</INTERLEAVE_INDEX><NAME>n</NAME>")));
    files.push_back("RF64" + u32le(0xFFFFFFFF) + "WAVE" + chunk("ds64", std::string(28, '\0')) +
                    chunk("iXML", valid_payload()));
    files.push_back("fLaC" + std::string(38, '\x10') + chunk("iXML", valid_payload()));
    std::mt19937 rng(4242);
    const std::string alphabet = "<>/&;#xX0123456789\"'=![]\x00\xff TRACKNAME";
    for (int round = 0; round < 400; ++round) files.push_back(calibrator::test::mutate_bytes(good, rng, alphabet, 6));
    return files;
}

TEST(WavChannelNamesRobustness, HostileFilesGiveAListOrNothingWithinBoundedMemory) {
    test::TempDir dir;
    long long worst_ratio_case = 0;
    for (const std::string& bytes : hostile_files()) {
        const auto path = dir.write("hostile.wav", bytes);
        const auto names = read_channel_names(path);
        if (names) {
            EXPECT_LE(names->size(), static_cast<std::size_t>(MAX_TRACK_INDEX));
        }
        const long long growth = peak_growth_reading(path);
        const long long bound = 8 * static_cast<long long>(bytes.size()) + 512 * 1024;
        EXPECT_LE(growth, bound) << "file of " << bytes.size() << " bytes";
        worst_ratio_case = std::max(worst_ratio_case, growth - 8 * static_cast<long long>(bytes.size()));
    }
    RecordProperty("worst_growth_beyond_8x", std::to_string(worst_ratio_case));
}

// A chunk past the cap is not read: a 300 MB iXML chunk (a sparse file) gives no names and costs nothing like its
// size, while one at the cap still names its tracks.
TEST(WavChannelNamesRobustness, AnIxmlChunkPastItsCapIsNotRead) {
    test::TempDir dir;
    constexpr std::uint64_t HUGE_CHUNK = 300'000'000;
    const std::string head = riff_wave(chunk("fmt ", std::string(16, '\x01')) + chunk("data", std::string(64, '\0')));
    const auto huge =
        dir.write("huge_ixml.wav", head + "iXML" + u32le(static_cast<std::uint32_t>(HUGE_CHUNK)) + valid_payload());
    std::filesystem::resize_file(huge, head.size() + 8 + HUGE_CHUNK);
    EXPECT_FALSE(read_channel_names(huge));
    EXPECT_LE(peak_growth_reading(huge), 100LL << 20);

    const std::string payload = valid_payload();
    const std::string at_cap = payload + std::string(MAX_IXML_BYTES - payload.size(), ' ');
    const auto full = dir.write("full_ixml.wav", riff_wave(chunk("iXML", at_cap)));
    const auto names = read_channel_names(full);
    ASSERT_TRUE(names);
    EXPECT_EQ(names->size(), 8u);
    EXPECT_EQ(names->front(), "mic 1");
    const auto over = dir.write("over_ixml.wav", riff_wave(chunk("iXML", at_cap + " ")));
    EXPECT_FALSE(read_channel_names(over));
}

// A long document under the cap: beyond the names it gives, reading it takes about its own bytes, never the whole
// text decoded beside them (twice the payload's bytes in UTF-16).
TEST(WavChannelNamesRobustness, ALongDocumentCostsItsBytesBeyondTheNamesItGives) {
#if !KVR_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are not counted under the sanitizers";
#else
    test::TempDir dir;
    std::string tracks;
    for (int i = 1; i <= 12000; ++i)
        tracks += "<TRACK><INTERLEAVE_INDEX>" + std::to_string(i) + "</INTERLEAVE_INDEX><NAME>" +
                  std::string(300, static_cast<char>('a' + i % 26)) + "</NAME></TRACK>\n";
    const std::string payload = "<?xml version=\"1.0\"?><BWFXML><TRACK_LIST>" + tracks + "</TRACK_LIST></BWFXML>";
    ASSERT_GT(payload.size(), std::size_t{4} << 20);
    const auto path = dir.write("long_ixml.wav", riff_wave(chunk("iXML", payload)));
    const long long baseline = live_bytes.load();
    peak_bytes.store(baseline);
    const auto names = read_channel_names(path);
    const long long kept = live_bytes.load() - baseline;  // the names themselves
    const long long beyond = peak_bytes.load() - baseline - kept;
    ASSERT_TRUE(names);
    ASSERT_EQ(names->size(), 12000u);
    EXPECT_EQ(names->back(), std::string(300, static_cast<char>('a' + 12000 % 26)));
    EXPECT_LE(beyond, static_cast<long long>(payload.size()) * 3 / 2 + (1LL << 20))
        << "payload of " << payload.size() << " bytes, names of " << kept;
#endif
}

}  // namespace
}  // namespace kvr::wav_metadata
