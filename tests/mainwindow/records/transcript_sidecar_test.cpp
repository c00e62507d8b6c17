// Transcript sidecars: where they are found, the source spans of every row, and the talker's sentences of the
// whole file or of one span.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "mainwindow/records/label_sections.h"
#include "mainwindow/records/transcript_sidecar.h"
#include "mainwindow/records/transcript_sidecar_internal.h"
#include "support/temp_dir.h"

namespace kvr::gui {
namespace {

namespace fs = std::filesystem;
using Span = std::optional<std::pair<long long, long long>>;

void write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

class TranscriptSidecar : public ::testing::Test {
protected:
    std::string wav(const std::string& name = "take.wav") {
        write(dir_.path() / name, "");
        return (dir_.path() / name).string();
    }
    void sidecar(const std::string& text, const std::string& name = "take_transcript.txt") {
        write(dir_.path() / name, text);
    }
    test::TempDir dir_;
};

TEST(TranscriptLabel, SplitsAtTheFirstColon) {
    const struct {
        const char* label;
        const char* source;
        const char* content;
    } cases[] = {
        {"talker: Hello there", "talker", "Hello there"},
        {"  hats  :  a: b : c ", "hats", "a: b : c"},
        {"front_left", "front_left", ""},
        {" noise bed ", "noise bed", ""},
        {":only content", "", "only content"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(_transcript_label(c.label), std::make_pair(std::string(c.source), std::string(c.content)));
    }
}

TEST_F(TranscriptSidecar, NoSidecarGivesNoSpansAndNoText) {
    const std::string path = wav();
    EXPECT_TRUE(load_source_spans(path, 48000).empty());
    EXPECT_EQ(transcript_text(path, std::nullopt, 48000), std::nullopt);
}

TEST_F(TranscriptSidecar, DutTakesAndContentTokensFindTheirSidecar) {
    const std::string hex_a(64, 'a'), hex_b(64, 'b');
    const struct {
        const char* name;
        std::string recording;
        std::string sidecar_name;
        bool found;
    } cases[] = {
        {"a measurement take reads <base>_transcript.txt", "m1_dut.wav", "m1_transcript.txt", true},
        {"a sidecar keeping _dut is not found", "m2_dut.wav", "m2_dut_transcript.txt", false},
        {"a token on the recording only", "s1." + hex_a + ".wav", "s1_transcript.txt", true},
        {"a token of its own on the sidecar", "s2." + hex_a + ".wav", "s2_transcript." + hex_b + ".txt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = wav(c.recording);
        sidecar("1\t2\ttalker: found it\n", c.sidecar_name);
        EXPECT_EQ(transcript_text(path, std::nullopt, 1000).has_value(), c.found);
        EXPECT_EQ(load_source_spans(path, 1000).size(), c.found ? 1u : 0u);
    }
}

TEST_F(TranscriptSidecar, SourceSpansForEveryRowUnsortedWithTiesToEven) {
    sidecar(
        "2.5\t3.5\ttalker: second\n"
        "0.0\t10.0\tfront_left\n"
        "4.0\t1.0\trear_right: reversed\n"
        "bad\t1\thats: skipped\n"
        "0.5\t1.5\thats:a:b\n"
        "1\t2\n");
    const auto spans = load_source_spans(wav(), 1);
    const std::vector<std::tuple<std::string, long long, long long>> expected{
        {"talker", 2, 4}, {"front_left", 0, 10}, {"rear_right", 4, 1}, {"hats", 0, 2}};
    ASSERT_EQ(spans.size(), expected.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::make_tuple(spans[i].name, spans[i].start, spans[i].end), expected[i]);
    }
    EXPECT_EQ(load_source_spans(wav(), 48000)[0].start, 120000);
}

TEST_F(TranscriptSidecar, SentencesAreTalkerWordsWithoutTagsInTimeOrder) {
    const struct {
        const char* name;
        std::string text;
        std::optional<std::string> expected;
    } cases[] = {
        {"rows out of order come out in time order, ties by end then text",
         "5\t6\ttalker: third\n1\t3\ttalker: second\n1\t2\thats: first\n5\t6\ttalker: fourth [x]\n",
         "first second fourth third"},
        {"a tag between two words leaves one space", "0\t1\ttalker: one[breath]two  [a [b] c]\n", "one two c]"},
        {"white space and line breaks collapse", "0\t1\ttalker:   spaced\u3000 out  \n", "spaced out"},
        {"a bare talker label counts for nothing", "0\t1\ttalker\n", std::nullopt},
        {"tags only is no talker row", "0\t1\ttalker: [noise] [laugh]\n2\t3\tfront_left: music\n", std::nullopt},
        {"sources are matched exactly", "0\t1\tHats: not a talker\n0\t1\tTalker: nor this\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sidecar(c.text);
        EXPECT_EQ(transcript_text(wav(), std::nullopt, 1000), c.expected);
    }
}

TEST_F(TranscriptSidecar, SpansSelectRowsByTheirMiddle) {
    sidecar("0\t2\ttalker: middle on the start\n2\t4\ttalker: middle inside\n4\t8\ttalker: middle on the end\n");
    const std::string path = wav();
    // Middles at rate 10: 10, 30, 60.
    EXPECT_EQ(transcript_text(path, Span{{10, 60}}, 10), "middle on the start middle inside");
    EXPECT_EQ(transcript_text(path, Span{{60, 100}}, 10), "middle on the end");
    EXPECT_EQ(transcript_text(path, Span{{100, 200}}, 10), "") << "talker words, none in the span";
    EXPECT_EQ(transcript_text(path, std::nullopt, 10), "middle on the start middle inside middle on the end");
}

TEST_F(TranscriptSidecar, NonUtf8SidecarRaisesToTheCaller) {
    sidecar("0\t1\ttalker: caf\xe9\n");
    const std::string path = wav();
    EXPECT_THROW(transcript_text(path, std::nullopt, 1000), LabelDecodeError);
    EXPECT_THROW(load_source_spans(path, 1000), LabelDecodeError);
}

}  // namespace
}  // namespace kvr::gui
