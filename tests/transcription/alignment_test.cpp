#include "transcription/alignment.h"

#include "transcription/alignment_internal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kvr::transcription {
namespace {

using Spans = std::vector<AlignedSpan>;

TEST(DisplayWords, TypedFormsMapOntoNormalizedWords) {
    using Words = std::optional<std::vector<std::string>>;
    struct Case {
        const char* name;
        std::string text;
        Words want;
    };
    const Case cases[] = {
        {"hyphen and glued punctuation", "Well-known, isn't it?",
         std::vector<std::string>{"Well", "known", "isn't", "it?"}},
        {"standalone punctuation glued to the word before", "Hello , world !",
         std::vector<std::string>{"Hello ,", "world !"}},
        {"leading punctuation dropped", "\xe2\x80\x94 Hello", std::vector<std::string>{"Hello"}},
        {"special tokens dropped", "<|en|> Hello <|endoftext|>", std::vector<std::string>{"Hello"}},
        {"dotted abbreviation", "U.S.A. rocks", std::vector<std::string>{"U", "S", "A", "rocks"}},
        {"token inside a piece", "foo<|x|>bar", std::nullopt},
        {"empty text", "", std::vector<std::string>{}},
        {"combining mark splits a typed word", "cafe\xcc\x81 ok", std::vector<std::string>{"cafe\xcc\x81", "ok"}},
    };
    for (const auto& c : cases) EXPECT_EQ(detail::display_words(c.text), c.want) << c.name;
}

TEST(AlignWords, SpansAndMarksOfTheWordAlignment) {
    struct Case {
        const char* name;
        std::string ref, hyp;
        Spans want;
        std::string marked;
    };
    const Case cases[] = {
        {"worked example",
         "The quick brown fox jumps over the lazy dog.",
         "the quick brown fox jump over lazy dog now",
         {{"equal", "The quick brown fox", "the quick brown fox"},
          {"substitute", "jumps", "jump"},
          {"equal", "over", "over"},
          {"delete", "the", ""},
          {"equal", "lazy dog.", "lazy dog"},
          {"insert", "", "now"}},
         "the quick brown fox {+jump+}[-jumps-] over [-the-] lazy dog {+now+}"},
        {"no display words falls back to normalized words",
         "foo<|x|>bar",
         "foo bar",
         {{"equal", "foo bar", "foo bar"}},
         "foo bar"},
        {"empty hypothesis", "The cat sat.", "", {{"delete", "The cat sat.", ""}}, "[-The cat sat.-]"},
        {"hypothesis of tokens only",
         "The cat sat.",
         "<|endoftext|>",
         {{"delete", "The cat sat.", ""}},
         "[-The cat sat.-]"},
        {"tie keeps a hit",
         "a b",
         "b c",
         {{"delete", "a", ""}, {"equal", "b", "b"}, {"insert", "", "c"}},
         "[-a-] b {+c+}"},
        {"unicode word without display words",
         "\xc4\xb0stanbul \xc3\x9c"
         "BER",
         "istanbul \xc3\xbc"
         "ber",
         // "İstanbul" has no display words (one typed piece, two normalized words): all plain.
         {{"delete", "i", ""},
          {"substitute", "stanbul", "istanbul"},
          {"equal",
           "\xc3\xbc"
           "ber",
           "\xc3\xbc"
           "ber"}},
         "[-i-] {+istanbul+}[-stanbul-] \xc3\xbc"
         "ber"},
        {"unicode words keep their typed form",
         "\xc3\x9c"
         "BER Stra\xc3\x9f"
         "e.",
         "\xc3\xbc"
         "ber strasse",
         {{"equal",
           "\xc3\x9c"
           "BER",
           "\xc3\xbc"
           "ber"},
          {"substitute",
           "Stra\xc3\x9f"
           "e.",
           "strasse"}},
         "\xc3\xbc"
         "ber {+strasse+}[-Stra\xc3\x9f"
         "e.-]"},
    };
    for (const auto& c : cases) {
        const Spans got = align_words(c.ref, c.hyp);
        EXPECT_EQ(got, c.want) << c.name;
        EXPECT_EQ(mark_alignment(got), c.marked) << c.name;
    }
}

TEST(AlignChars, SpansKeepSpacesAndMergeTouchingChanges) {
    struct Case {
        const char* name;
        std::string ref, hyp;
        Spans want;
        std::string marked;
    };
    const Case cases[] = {
        {"one substituted letter",
         "hello world",
         "hallo world",
         {{"equal", "h", "h", ""}, {"substitute", "e", "a", ""}, {"equal", "llo world", "llo world", ""}},
         "h{+a+}[-e-]llo world"},
        {"spacing costs nothing", "ice cream", "icecream", {{"equal", "ice cream", "icecream", ""}}, "icecream"},
        {"inserted word keeps its space",
         "a b",
         "a b c",
         {{"equal", "a b", "a b", ""}, {"insert", "", "c", " "}},
         "a b {+c+}"},
        {"insert and substitutions merge", "abc", "xyzw", {{"substitute", "abc", "xyzw", ""}}, "{+xyzw+}[-abc-]"},
        {"delete then substitute starting a reference word",
         "ab cd",
         "xy",
         {{"substitute", "ab cd", "xy", ""}},
         "{+xy+}[-ab cd-]"},
        {"empty hypothesis", "The cat", "", {{"delete", "the cat", "", ""}}, "[-the cat-]"},
        {"devanagari characters",
         "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87",
         "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8",
         {{"equal", "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8", "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8", ""},
          {"delete", "\xe0\xa4\xa4", "", " "}},
         "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8 [-\xe0\xa4\xa4-]"},
        {"separated changes stay apart",
         "ab cd",
         "xb cy",
         {{"substitute", "a", "x", ""}, {"equal", "b c", "b c", ""}, {"substitute", "d", "y", ""}},
         "{+x+}[-a-]b c{+y+}[-d-]"},
    };
    for (const auto& c : cases) {
        const Spans got = align_chars(c.ref, c.hyp);
        EXPECT_EQ(got, c.want) << c.name;
        EXPECT_EQ(mark_alignment(got), c.marked) << c.name;
    }
}

TEST(AlignWords, EmptyReferenceIsRefusedByBothLevels) {
    for (const char* ref : {"", "!!!", "<|endoftext|>"}) {
        EXPECT_THROW(align_words(ref, "x"), TranscriptionError) << ref;
        EXPECT_THROW(align_chars(ref, "x"), TranscriptionError) << ref;
    }
}

TEST(MarkAlignment, SeparatorsAndEmptyParts) {
    EXPECT_EQ(mark_alignment({}), "");
    // The first part never gets its separator; a span whose part is empty adds nothing, separator included.
    const Spans spans{{"equal", "", "", " "},
                      {"insert", "", "a", " "},
                      {"equal", "x", "", "~"},
                      {"delete", "b", "", "-"},
                      {"substitute", "c", "d", ""}};
    EXPECT_EQ(mark_alignment(spans), "{+a+}-[-b-]{+d+}[-c-]");
}

}  // namespace
}  // namespace kvr::transcription
