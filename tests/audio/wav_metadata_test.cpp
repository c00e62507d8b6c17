// Channel names in a WAV file's iXML chunk: the chunk walk, the reader's edge cases, the writer's exact bytes,
// round trips, and a failed write leaving the file as it was.
#include "audio/wav_metadata.h"
#include "audio/wav_metadata_internal.h"
#include "common/errors.h"

#include "audio/riff_bytes.h"
#include "common/sound_files/sound_file_open.h"
#include "support/error_of.h"
#include "support/temp_dir.h"
#include "support/wav_files.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kvr::wav_metadata {
namespace {

using test::chunk;
using test::riff_wave;
using test::u32le;
using Names = std::vector<std::string>;

const std::string FMT =
    chunk("fmt ", std::string("\x01\x00\x01\x00\x80\xbb\x00\x00\x00\x77\x01\x00\x02\x00\x10\x00", 16));
const std::string DATA = chunk("data", std::string("\x01\x02\x03\x04", 4));

std::string track(const std::string& inner) { return "<TRACK>" + inner + "</TRACK>"; }
std::string named(const std::string& index, const std::string& name) {
    return track("<INTERLEAVE_INDEX>" + index + "</INTERLEAVE_INDEX><NAME>" + name + "</NAME>");
}
// `inner` inside `levels` nested elements.
std::string nest(int levels, const std::string& inner) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += "<a>";
        close += "</a>";
    }
    return open + inner + close;
}
std::string ixml(const std::string& tracks) { return "<BWFXML><TRACK_LIST>" + tracks + "</TRACK_LIST></BWFXML>"; }

std::optional<Names> read_bytes(const test::TempDir& dir, const std::string& bytes) {
    return read_channel_names(dir.write("f.wav", bytes));
}

struct ReaderCase {
    const char* what;
    std::string file;
    std::optional<Names> expected;
};

TEST(WavChannelNames, ReaderEdgeCases) {
    const std::string two = ixml(named("1", "A") + named("2", "B"));
    const std::vector<ReaderCase> cases = {
        {"shorter than 12 bytes", "RIFF\0\0\0\0WAV", std::nullopt},
        {"RF64 form", "RF64" + u32le(0) + "WAVE" + chunk("iXML", two), std::nullopt},
        {"FLAC file", "fLaC\0\0\0\x22" + std::string(40, '\0'), std::nullopt},
        {"no iXML chunk", riff_wave(FMT + DATA), std::nullopt},
        {"plain", riff_wave(FMT + DATA + chunk("iXML", two)), Names{"A", "B"}},
        {"odd chunk before iXML", riff_wave(chunk("odd ", "abc") + chunk("iXML", two)), Names{"A", "B"}},
        {"first of two iXML chunks", riff_wave(chunk("iXML", ixml(named("1", "first"))) + chunk("iXML", two)),
         Names{"first"}},
        {"iXML inside a LIST", riff_wave(chunk("LIST", "INFO" + chunk("iXML", two))), std::nullopt},
        {"size past the end of the file", riff_wave(FMT + "iXML" + u32le(100000) + two), Names{"A", "B"}},
        {"stray bytes after the last chunk", riff_wave(chunk("iXML", two) + "xyz"), Names{"A", "B"}},
        {"payload padded with zeros", riff_wave(chunk("iXML", two + std::string(5, '\0'))), Names{"A", "B"}},
        {"invalid UTF-8 in a name",
         riff_wave(chunk("iXML", ixml(named("1",
                                            "a\xff"
                                            "b") +
                                      named("2", "B")))),
         Names{"a\xef\xbf\xbd"
               "b",
               "B"}},
        {"indexes 3 then 1", riff_wave(chunk("iXML", ixml(named("3", "C") + named("1", "A")))), Names{"A", "", "C"}},
        {"the later of two equal indexes", riff_wave(chunk("iXML", ixml(named("2", "X") + named("2", "Y")))),
         Names{"", "Y"}},
        {"CHANNEL_INDEX only", riff_wave(chunk("iXML", ixml(track("<CHANNEL_INDEX>2</CHANNEL_INDEX><NAME>B</NAME>")))),
         Names{"", "B"}},
        {"INTERLEAVE_INDEX a letter",
         riff_wave(
             chunk("iXML",
                   ixml(track("<INTERLEAVE_INDEX>x</INTERLEAVE_INDEX><CHANNEL_INDEX>1</CHANNEL_INDEX><NAME>B</NAME>") +
                        named("2", "C")))),
         Names{"", "C"}},
        {"empty INTERLEAVE_INDEX falls back",
         riff_wave(
             chunk("iXML",
                   ixml(track("<INTERLEAVE_INDEX></INTERLEAVE_INDEX><CHANNEL_INDEX>1</CHANNEL_INDEX><NAME>B</NAME>")))),
         Names{"B"}},
        {"no index at all", riff_wave(chunk("iXML", ixml(track("<NAME>B</NAME>")))), std::nullopt},
        {"index with spaces and sign", riff_wave(chunk("iXML", ixml(named(" +2 ", "B")))), Names{"", "B"}},
        {"fractional index", riff_wave(chunk("iXML", ixml(named("1.0", "B")))), std::nullopt},
        {"name trimmed", riff_wave(chunk("iXML", ixml(named("1", "  A \n")))), Names{"A"}},
        {"blank name skipped", riff_wave(chunk("iXML", ixml(named("1", "   ") + named("2", "B")))), Names{"", "B"}},
        {"name up to a nested element", riff_wave(chunk("iXML", ixml(named("1", "Ab<i>c</i>d")))), Names{"Ab"}},
        {"entities and CDATA", riff_wave(chunk("iXML", ixml(named("1", "a&amp;<![CDATA[<b>]]>")))), Names{"a&<b>"}},
        {"TRACK as the root", riff_wave(chunk("iXML", named("1", "R"))), Names{"R"}},
        {"TRACK outside TRACK_LIST", riff_wave(chunk("iXML", "<X><Y>" + named("2", "B") + "</Y></X>")), Names{"", "B"}},
        {"declared encoding ignored",
         riff_wave(chunk("iXML", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + ixml(named("1", "\xc3\xa9")))),
         Names{"\xc3\xa9"}},
        {"malformed XML", riff_wave(chunk("iXML", "<BWFXML><TRACK>")), std::nullopt},
        {"index 0 only", riff_wave(chunk("iXML", ixml(named("0", "Z")))), std::nullopt},
        {"index 0 beside a usable one", riff_wave(chunk("iXML", ixml(named("0", "Z") + named("2", "B")))),
         Names{"", "B"}},
        {"huge index skipped", riff_wave(chunk("iXML", ixml(named("4000000000", "Z") + named("1", "A")))), Names{"A"}},
        {"a declared entity", riff_wave(chunk("iXML", "<!DOCTYPE T [<!ENTITY who \"Ann\">]>" + named("1", "&who;"))),
         Names{"Ann"}},
        {"entities expanding far beyond the payload",
         riff_wave(chunk("iXML", "<!DOCTYPE T [<!ENTITY a \"" + std::string(1000, 'a') +
                                     "\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>" + named("1", "&b;&b;&b;"))),
         std::nullopt},
        {"nested as deep as allowed", riff_wave(chunk("iXML", nest(MAX_XML_DEPTH - 2, named("1", "deep")))),
         Names{"deep"}},
        {"nested deeper than allowed", riff_wave(chunk("iXML", nest(MAX_XML_DEPTH - 1, named("1", "deep")))),
         std::nullopt},
        {"largest allowed index", riff_wave(chunk("iXML", ixml(named("65535", "Z")))), std::nullopt},  // checked below
    };
    test::TempDir dir;
    for (const ReaderCase& c : cases) {
        if (std::string(c.what) == "largest allowed index") continue;
        EXPECT_EQ(read_bytes(dir, c.file), c.expected) << c.what;
    }
    const auto largest = read_bytes(dir, cases.back().file);
    ASSERT_TRUE(largest.has_value());
    EXPECT_EQ(largest->size(), 65535U);
    EXPECT_EQ(largest->back(), "Z");
    EXPECT_EQ(read_channel_names(dir / "missing.wav"), std::nullopt);
}

// A document far longer than the parser's own buffers: characters of several bytes throughout, what follows the
// root far past its end, and the check of the document's own entities seeing references far in (where it starts
// is counted in characters of one and two UTF-16 units).
TEST(WavChannelNames, ALongDocumentReadsAsItWouldWhole) {
    std::string tracks;
    Names expected;
    for (int i = 1; i <= 3000; ++i) {
        const std::string name = "\xE5\x90\x8D\xF0\x9F\x8E\xA4 " + std::to_string(i) + " &amp; more";
        tracks += named(std::to_string(i), name);
        expected.push_back("\xE5\x90\x8D\xF0\x9F\x8E\xA4 " + std::to_string(i) + " & more");
    }
    const std::string document = ixml(tracks);
    ASSERT_GT(document.size(), 4u * 65536u);
    const std::string bomb_entities =
        "<!DOCTYPE T [<!ENTITY a \"" + std::string(500, 'a') + "\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>";
    std::string bomb_refs;
    for (int i = 0; i < 600; ++i) bomb_refs += "&b;";
    const struct Case {
        const char* what;
        std::string payload;
        std::optional<Names> expected;
    } cases[] = {
        {"whole", document, expected},
        {"a trailing comment far past the root's end", document + "<!-- " + std::string(200000, 'c') + " -->",
         expected},
        {"stray text far past the root's end", document + std::string(200000, ' ') + "junk", std::nullopt},
        {"entities expanding far beyond the payload, used after a long stretch",
         bomb_entities + ixml(tracks + named("3001", bomb_refs)), std::nullopt},
        {"cut short far in", document.substr(0, document.size() - 40), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(_names_from_ixml(c.payload), c.expected);
    }
}

TEST(WavChannelNames, ChunkWalkYieldsStoredSizesAndRefusesOtherForms) {
    const std::string file = riff_wave(chunk("odd ", "abc") + "data" + u32le(999) + "xy");
    _iter_chunks walk(file);
    const auto first = walk.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id_view(), "odd ");
    EXPECT_EQ(first->payload_start, 20U);
    EXPECT_EQ(first->size, 3U);
    const auto second = walk.next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->payload_start, 32U);
    EXPECT_EQ(second->size, 999U);
    EXPECT_FALSE(walk.next());
    for (const std::string& bad : {std::string("RIFF"), "RIFX" + u32le(4) + "WAVE", "RIFF" + u32le(4) + "AVI "}) {
        EXPECT_EQ(test::error_of([&] { _iter_chunks{bad}; }), "not a RIFF/WAVE file");
    }
}

TEST(WavChannelNames, WriterLaysOutTheExactTextAndKeepsOtherChunks) {
    EXPECT_EQ(
        _ixml_text({"a&<b>\"", ""}),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BWFXML>\n<IXML_VERSION>1.61</IXML_VERSION>\n<TRACK_LIST>\n"
        "<TRACK_COUNT>2</TRACK_COUNT>\n"
        "<TRACK>\n<CHANNEL_INDEX>1</CHANNEL_INDEX>\n<INTERLEAVE_INDEX>1</INTERLEAVE_INDEX>\n<NAME>a&amp;&lt;b&gt;\"</NAME>\n</TRACK>\n"
        "<TRACK>\n<CHANNEL_INDEX>2</CHANNEL_INDEX>\n<INTERLEAVE_INDEX>2</INTERLEAVE_INDEX>\n<NAME></NAME>\n</TRACK>\n"
        "</TRACK_LIST>\n</BWFXML>");
    // Odd chunks keep their pad byte, both old iXML chunks go, a truncated last chunk is copied as found and
    // stray bytes are dropped; the new chunk comes last with the recomputed form size.
    const std::string odd = chunk("odd ", "abc");
    const std::string truncated = "data" + u32le(50) + "xyz";
    const std::string file =
        "RIFF" + u32le(7) + "WAVE" + odd + chunk("iXML", "old") + FMT + chunk("iXML", "<x/>") + truncated;
    const std::string rewritten = _rewritten(file, {"A"});
    const std::string payload = _ixml_text({"A"});
    ASSERT_EQ(payload.size() % 2, 1U);
    const std::string body =
        odd + FMT + truncated + "iXML" + u32le(static_cast<std::uint32_t>(payload.size())) + payload + '\0';
    EXPECT_EQ(rewritten, "RIFF" + u32le(static_cast<std::uint32_t>(body.size() + 4)) + "WAVE" + body);
    EXPECT_EQ(_rewritten(riff_wave(FMT + DATA + "abc"), {}), riff_wave(FMT + DATA + chunk("iXML", _ixml_text({}))));
}

struct RoundTrip {
    Names written;
    std::optional<Names> read;
};

TEST(WavChannelNames, WriteThenReadRoundTrips) {
    const std::vector<RoundTrip> cases = {
        {{"A", "", "C"}, Names{"A", "", "C"}},
        {{"A", ""}, Names{"A"}},
        {{"", ""}, std::nullopt},
        {{}, std::nullopt},
        {{"a & <b> \"q\" 'r'", "\xe2\x80\x94"}, Names{"a & <b> \"q\" 'r'", "\xe2\x80\x94"}},
    };
    test::TempDir dir;
    for (const RoundTrip& c : cases) {
        const std::string path = dir.file("rt.wav");
        test::write_wav(path, 3, 48000, 100);
        write_channel_names(path, c.written);
        EXPECT_EQ(read_channel_names(path), c.read) << testing::PrintToString(c.written);
    }
}

TEST(WavChannelNames, RewrittenFileKeepsItsAudioBitIdentical) {
    test::TempDir dir;
    const std::string path = dir.file("audio.wav");
    const std::vector<float> samples = test::ramp_frames(2, 4801);
    test::write_audio(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, samples);
    write_channel_names(path, {"left", "right"});
    write_channel_names(path, {"L"});
    SF_INFO info{};
    const kvr::sound_file_open::Opened opened = kvr::sound_file_open::open(path.c_str(), SFM_READ, info);
    SNDFILE* f = opened.file;
    ASSERT_NE(f, nullptr) << opened.text;
    std::vector<float> back(samples.size());
    EXPECT_EQ(sf_readf_float(f, back.data(), 4801), 4801);
    sf_close(f);
    EXPECT_EQ(back, samples);
    EXPECT_EQ(read_channel_names(path), Names{"L"});
}

TEST(WavChannelNames, FailedWritesLeaveTheFileByteIdentical) {
    test::TempDir dir;
    const std::string path = dir.file("keep.wav");
    test::write_wav(path, 2, 16000, 2000);
    write_channel_names(path, {"one", "two"});
    const std::string before = test::slurp(path);

    // Not RIFF/WAVE: refused before anything is written.
    const auto flac = dir.write("x.flac", std::string("fLaC") + std::string(60, '\x01'));
    EXPECT_EQ(test::error_of([&] { write_channel_names(flac, {"a"}); }), "not a RIFF/WAVE file");
    EXPECT_EQ(test::slurp(flac), std::string("fLaC") + std::string(60, '\x01'));

    // A write error while the new content goes out (the file size limit of the process, forced here).
    {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = before.size() / 2;
        ::setrlimit(RLIMIT_FSIZE, &small);
        EXPECT_THROW(write_channel_names(path, {"a much longer first name", "two"}), std::filesystem::filesystem_error);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    EXPECT_EQ(test::slurp(path), before);
    EXPECT_EQ(dir.listing(), (std::vector<std::string>{"keep.wav", "x.flac"}));

    // A read-only folder and a read-only file (permissions bind only a user other than root).
    if (::geteuid() != 0) {
        std::filesystem::permissions(path, std::filesystem::perms::owner_read);
        EXPECT_THROW(write_channel_names(path, {"x"}), std::filesystem::filesystem_error);
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        std::filesystem::permissions(dir.path(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_THROW(write_channel_names(path, {"x"}), std::filesystem::filesystem_error);
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
        EXPECT_EQ(test::slurp(path), before);
    }
    EXPECT_THROW(write_channel_names(dir / "missing.wav", {"x"}), std::filesystem::filesystem_error);
}

TEST(WavChannelNames, ReplacedFileKeepsItsPermissions) {
    test::TempDir dir;
    const std::string path = dir.file("perm.wav");
    test::write_wav(path, 1, 16000, 10);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    write_channel_names(path, {"m"});
    EXPECT_EQ(
        std::filesystem::status(path).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
}

}  // namespace
}  // namespace kvr::wav_metadata
