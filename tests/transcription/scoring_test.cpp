#include "transcription/scoring.h"

#include "transcription/definitions.h"
#include "transcription/scoring_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace kvr::transcription {
namespace {

TEST(NormalizeText, FoldsToComparedForm) {
    struct Case {
        const char* name;
        std::string in;
        std::string want;
    };
    const Case cases[] = {
        {"case and punctuation", "Hello, World!", "hello world"},
        {"whitespace runs", "\t Hello\n\n  World \r\n", "hello world"},
        {"special tokens", "<|startoftranscript|>Hi there<|endoftext|>", "hi there"},
        {"token between words", "Hi<|en|>there", "hi there"},
        {"token spanning lines", "a<|multi\nline token|>b", "a b"},
        {"empty token", "<||>x", "x"},
        {"no closing marker", "<|open", "open"},
        {"bar inside token", "<|a|b|>", "a b"},
        {"ascii apostrophe kept", "don't", "don't"},
        {"typographic apostrophe splits", "don\xe2\x80\x99t", "don t"},
        {"hyphen splits", "well-known", "well known"},
        {"underscore is a word char", "foo_bar", "foo_bar"},
        {"digits stay", "5 km", "5 km"},
        {"vulgar fraction is numeric", "\xc2\xbd cup", "\xc2\xbd cup"},
        {"roman numeral lower-cased", "\xe2\x85\xab", "\xe2\x85\xbb"},
        {"precomposed e acute", "Caf\xc3\xa9", "caf\xc3\xa9"},
        {"combining acute becomes space", "cafe\xcc\x81", "cafe"},
        {"devanagari marks", "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87",
         "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8 \xe0\xa4\xa4"},
        {"dotted capital I", "\xc4\xb0stanbul", "i stanbul"},
        {"final sigma", "\xce\x9f\xce\x94\xce\x9f\xce\xa3", "\xce\xbf\xce\xb4\xce\xbf\xcf\x82"},
        {"medial sigma", "\xce\xa3\xce\x9f", "\xcf\x83\xce\xbf"},
        {"sharp s unchanged",
         "STRA\xc3\x9f"
         "E",
         "stra\xc3\x9f"
         "e"},
        {"no-break and ideographic spaces",
         "a\xc2\xa0"
         "b\xe3\x80\x80"
         "c",
         "a b c"},
        {"next line control", "x\xc2\x85y", "x y"},
        {"zero width space is a format char",
         "a\xe2\x80\x8b"
         "b",
         "a b"},
        {"emoji", "hi \xf0\x9f\x91\x8b there", "hi there"},
        {"invalid utf-8 byte",
         "a\xff"
         "b",
         "a b"},
        {"empty", "", ""},
        {"only punctuation", " ... !!! ", ""},
        {"cjk unspaced", "\xe6\x88\x91\xe7\x88\xb1\xe5\x8c\x97\xe4\xba\xac",
         "\xe6\x88\x91\xe7\x88\xb1\xe5\x8c\x97\xe4\xba\xac"},
    };
    for (const auto& c : cases) EXPECT_EQ(normalize_text(c.in), c.want) << c.name;
}

TEST(CharTokens, DropSpacesAndFlagWordStarts) {
    const auto t = detail::char_tokens("  Ab, c  de ");
    EXPECT_EQ(t.chars, U"abcde");
    EXPECT_EQ(t.spaced, (std::vector<bool>{false, false, true, true, false}));
    const auto deva = detail::char_tokens("\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87");
    EXPECT_EQ(deva.chars, U"\u0928\u092E\u0938\u0924");
    EXPECT_EQ(deva.spaced, (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(detail::char_tokens("!!").chars.empty());
}

struct ScoreCase {
    const char* name;
    std::string ref;
    std::string hyp;
    ScoreRecord want;
};

ScoreRecord make(double wer, double mer, double wil, double wip, long long h, long long s, long long d, long long i,
                 long long nr, long long nh, double cer, CharacterCounts chars) {
    ScoreRecord r;
    r.wer = wer;
    r.mer = mer;
    r.wil = wil;
    r.wip = wip;
    r.hits = h;
    r.substitutions = s;
    r.deletions = d;
    r.insertions = i;
    r.reference_words = nr;
    r.hypothesis_words = nh;
    r.cer = cer;
    r.characters = chars;
    return r;
}

TEST(Score, ExactFigures) {
    const ScoreCase cases[] = {
        {"empty hypothesis", "the cat sat", "",
         make(100.0, 100.0, 100.0, 0.0, 0, 0, 3, 0, 3, 0, 100.0, {0, 0, 9, 0, 9, 0})},
        {"hypothesis of punctuation only", "the cat sat", " ?! ",
         make(100.0, 100.0, 100.0, 0.0, 0, 0, 3, 0, 3, 0, 100.0, {0, 0, 9, 0, 9, 0})},
        {"case and punctuation only", "Hello, World!", "hello world",
         make(0.0, 0.0, 0.0, 100.0, 2, 0, 0, 0, 2, 2, 0.0, {10, 0, 0, 0, 10, 10})},
        {"one insertion", "the cat sat", "the cat sat down",
         make(33.33333333333333, 25.0, 25.0, 75.0, 3, 0, 0, 1, 3, 4, 44.44444444444444, {9, 0, 0, 4, 9, 13})},
        {"wer above 100", "a", "a b c",
         make(200.0, 66.66666666666666, 66.66666666666667, 33.33333333333333, 1, 0, 0, 2, 1, 3, 200.0,
              {1, 0, 0, 2, 1, 3})},
        {"spacing is free for characters", "ice cream", "icecream",
         make(100.0, 100.0, 100.0, 0.0, 0, 1, 1, 0, 2, 1, 0.0, {8, 0, 0, 0, 8, 8})},
        {"digits are not words spelled out", "five km", "5 km",
         make(50.0, 50.0, 75.0, 25.0, 1, 1, 0, 0, 2, 2, 66.66666666666666, {2, 1, 3, 0, 6, 3})},
        {"unspaced chinese", "\xe6\x88\x91\xe7\x88\xb1\xe5\x8c\x97\xe4\xba\xac\xe5\xa4\xa9\xe5\xae\x89\xe9\x97\xa8",
         "\xe6\x88\x91\xe7\x88\xb1\xe5\x8c\x97\xe4\xba\xac\xe5\xa4\xa9\xe5\xae\x89\xe4\xbb\xac",
         make(100.0, 100.0, 100.0, 0.0, 0, 1, 0, 0, 1, 1, 14.285714285714285, {6, 1, 0, 0, 7, 7})},
        {"tie resolved towards hits", "a b", "b c",
         make(100.0, 66.66666666666666, 75.0, 25.0, 1, 0, 1, 1, 2, 2, 100.0, {1, 0, 1, 1, 2, 2})},
        {"dotted capital I splits a word", "\xc4\xb0stanbul", "istanbul",
         make(100.0, 100.0, 100.0, 0.0, 0, 1, 1, 0, 2, 1, 0.0, {8, 0, 0, 0, 8, 8})},
        {"final and medial sigma differ", "\xce\x9f\xce\x94\xce\x9f\xce\xa3", "\xce\xbf\xce\xb4\xce\xbf\xcf\x83",
         make(100.0, 100.0, 100.0, 0.0, 0, 1, 0, 0, 1, 1, 25.0, {3, 1, 0, 0, 4, 4})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScoreRecord got = score(c.ref, c.hyp);
        EXPECT_EQ(got.wer, c.want.wer);
        EXPECT_EQ(got.mer, c.want.mer);
        EXPECT_EQ(got.wil, c.want.wil);
        EXPECT_EQ(got.wip, c.want.wip);
        EXPECT_EQ(got.hits, c.want.hits);
        EXPECT_EQ(got.substitutions, c.want.substitutions);
        EXPECT_EQ(got.deletions, c.want.deletions);
        EXPECT_EQ(got.insertions, c.want.insertions);
        EXPECT_EQ(got.reference_words, c.want.reference_words);
        EXPECT_EQ(got.hypothesis_words, c.want.hypothesis_words);
        EXPECT_EQ(got.cer, c.want.cer);
        EXPECT_EQ(got.characters, c.want.characters);
    }
}

TEST(Score, JsonInReportOrder) {
    const std::string doc = score_to_json(score("the cat sat", "the cat sat down")).dump();
    EXPECT_EQ(doc,
              "{\"wer\":33.33333333333333,\"mer\":25.0,\"wil\":25.0,\"wip\":75.0,\"hits\":3,"
              "\"substitutions\":0,\"deletions\":0,\"insertions\":1,\"reference_words\":3,"
              "\"hypothesis_words\":4,\"cer\":44.44444444444444,\"characters\":{\"hits\":9,"
              "\"substitutions\":0,\"deletions\":0,\"insertions\":4,\"reference_characters\":9,"
              "\"hypothesis_characters\":13}}");
}

TEST(Score, EmptyReferenceIsRefused) {
    for (const char* ref : {"", "   \n", "!!!", "<|endoftext|>", "\xe2\x80\x94 ?"}) {
        try {
            score(ref, "anything");
            ADD_FAILURE() << "no error for reference " << ref;
        } catch (const TranscriptionError& e) {
            EXPECT_STREQ(e.what(), "the reference text is empty after normalization") << ref;
        }
    }
}

// Independent references for the aligner: the Levenshtein distance, and the most hits among alignments of
// that distance.
std::pair<long long, long long> best_cost_and_hits(const std::vector<std::uint32_t>& a,
                                                   const std::vector<std::uint32_t>& b) {
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::vector<std::pair<long long, long long>>> d(n + 1,
                                                                std::vector<std::pair<long long, long long>>(m + 1));
    for (std::size_t i = 0; i <= n; ++i) d[i][0] = {static_cast<long long>(i), 0};
    for (std::size_t j = 0; j <= m; ++j) d[0][j] = {static_cast<long long>(j), 0};
    auto better = [](std::pair<long long, long long> x, std::pair<long long, long long> y) {
        return x.first < y.first || (x.first == y.first && x.second > y.second);
    };
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            const bool same = a[i - 1] == b[j - 1];
            std::pair<long long, long long> best{d[i - 1][j - 1].first + (same ? 0 : 1),
                                                 d[i - 1][j - 1].second + (same ? 1 : 0)};
            std::pair<long long, long long> del{d[i - 1][j].first + 1, d[i - 1][j].second};
            std::pair<long long, long long> ins{d[i][j - 1].first + 1, d[i][j - 1].second};
            if (better(del, best)) best = del;
            if (better(ins, best)) best = ins;
            d[i][j] = best;
        }
    }
    return d[n][m];
}

void expect_valid_alignment(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                            const detail::TokenAlignment& al, const std::string& label) {
    std::size_t i = 0, j = 0;
    long long h = 0, s = 0, del = 0, ins = 0;
    std::string prev_kind;
    for (const auto& run : al.runs) {
        ASSERT_EQ(run.ref_start, i) << label;
        ASSERT_EQ(run.hyp_start, j) << label;
        ASSERT_NE(run.kind, prev_kind) << label << ": runs not maximal";
        prev_kind = run.kind;
        const std::size_t nr = run.ref_end - run.ref_start, nh = run.hyp_end - run.hyp_start;
        if (run.kind == "equal" || run.kind == "substitute") {
            ASSERT_EQ(nr, nh) << label;
            ASSERT_GT(nr, 0u) << label;
            for (std::size_t k = 0; k < nr; ++k) {
                ASSERT_EQ(a[i + k] == b[j + k], run.kind == "equal") << label;
            }
            (run.kind == "equal" ? h : s) += static_cast<long long>(nr);
        } else if (run.kind == "delete") {
            ASSERT_EQ(nh, 0u) << label;
            ASSERT_GT(nr, 0u) << label;
            del += static_cast<long long>(nr);
        } else {
            ASSERT_EQ(run.kind, "insert") << label;
            ASSERT_EQ(nr, 0u) << label;
            ASSERT_GT(nh, 0u) << label;
            ins += static_cast<long long>(nh);
        }
        i = run.ref_end;
        j = run.hyp_end;
    }
    EXPECT_EQ(i, a.size()) << label;
    EXPECT_EQ(j, b.size()) << label;
    EXPECT_EQ(h, al.hits) << label;
    EXPECT_EQ(s, al.substitutions) << label;
    EXPECT_EQ(del, al.deletions) << label;
    EXPECT_EQ(ins, al.insertions) << label;
}

TEST(AlignTokens, MinimalCostMostHitsOnRandomLists) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 400; ++trial) {
        std::uniform_int_distribution<int> len(trial % 2 ? 1 : 0, 9);
        std::uniform_int_distribution<std::uint32_t> tok(0, 2);
        std::vector<std::uint32_t> a(static_cast<std::size_t>(std::max(1, len(rng))));
        std::vector<std::uint32_t> b(static_cast<std::size_t>(len(rng)));
        for (auto& t : a) t = tok(rng);
        for (auto& t : b) t = tok(rng);
        const std::string label = "trial " + std::to_string(trial);
        const auto al = detail::align_tokens(a, b);
        expect_valid_alignment(a, b, al, label);
        const auto [cost, hits] = best_cost_and_hits(a, b);
        EXPECT_EQ(al.substitutions + al.deletions + al.insertions, cost) << label;
        EXPECT_EQ(al.hits, hits) << label;
    }
}

TEST(AlignTokens, LongInputsSplitRecursivelyStayOptimal) {
    // 6000 x 5000 tokens is past the full back-pointer table, so the linear-memory split runs.
    std::mt19937 rng(11);
    std::uniform_int_distribution<std::uint32_t> tok(0, 40);
    std::vector<std::uint32_t> a(6000);
    for (auto& t : a) t = tok(rng);
    std::vector<std::uint32_t> b;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const int r = static_cast<int>(rng() % 10);
        if (r == 0) continue;  // deletion
        if (r == 1)
            b.push_back(tok(rng));  // substitution or luck
        else
            b.push_back(a[k]);
        if (r == 2) b.push_back(tok(rng));  // insertion
    }
    b.resize(std::min<std::size_t>(b.size(), 5000));
    const auto al = detail::align_tokens(a, b);
    expect_valid_alignment(a, b, al, "long");
    // Cost by a plain two-row Levenshtein.
    std::vector<long long> prev(b.size() + 1), cur(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) prev[j] = static_cast<long long>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        cur[0] = static_cast<long long>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            cur[j] = std::min({prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1), prev[j] + 1, cur[j - 1] + 1});
        }
        std::swap(prev, cur);
    }
    EXPECT_EQ(al.substitutions + al.deletions + al.insertions, prev[b.size()]);
}

TEST(AlignTokens, EmptyHypothesisIsOneDeleteRun) {
    const auto al = detail::align_tokens({1, 2, 3}, {});
    ASSERT_EQ(al.runs.size(), 1u);
    EXPECT_EQ(al.runs[0], (detail::AlignmentRun{"delete", 0, 3, 0, 0}));
    EXPECT_EQ(al.wer, 1.0);
    EXPECT_EQ(al.mer, 1.0);
}

TEST(AlignTokens, TiesResolveTheSameWayEveryTime) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> a, b;
        std::vector<detail::AlignmentRun> want;
    };
    const Case cases[] = {
        // Two substitutions or a deletion, a hit and an insertion: the hit wins.
        {"hits preferred", {0, 1}, {1, 2}, {{"delete", 0, 1, 0, 0}, {"equal", 1, 2, 0, 1}, {"insert", 2, 2, 1, 2}}},
        // Walking back from the end, substitutions are taken before the leftover insertion.
        {"insertion at the front", {0, 1, 2}, {3, 4, 5, 6}, {{"insert", 0, 0, 0, 1}, {"substitute", 0, 3, 1, 4}}},
        {"deletion at the front", {0, 1, 2, 3}, {4, 5, 6}, {{"delete", 0, 1, 0, 0}, {"substitute", 1, 4, 0, 3}}},
        {"repeated token", {7, 7}, {7}, {{"delete", 0, 1, 0, 0}, {"equal", 1, 2, 0, 1}}},
        {"repeated token at the end",
         {7, 8, 8},
         {7, 8},
         {{"equal", 0, 1, 0, 1}, {"delete", 1, 2, 1, 1}, {"equal", 2, 3, 1, 2}}},
    };
    for (const auto& c : cases) {
        const auto first = detail::align_tokens(c.a, c.b);
        EXPECT_EQ(first.runs, c.want) << c.name;
        EXPECT_EQ(detail::align_tokens(c.a, c.b).runs, first.runs) << c.name;
    }
}

}  // namespace
}  // namespace kvr::transcription
