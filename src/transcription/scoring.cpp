#include "transcription/scoring.h"

#include "transcription/definitions.h"
#include "transcription/scoring_internal.h"
#include "transcription/unicode_internal.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace kvr::transcription {

namespace detail {

namespace {

enum class Op : unsigned char { Equal, Substitute, Delete, Insert };

// Alignments cost (edits, -hits), compared lexicographically: one integer edits * weight - hits, with a weight
// above any possible hit count.
using Score = long long;

// Cells up to which the full table of back-pointers is kept (one byte each); longer inputs are split in half
// recursively (Hirschberg) so memory stays linear.
constexpr std::size_t FULL_TABLE_CELLS = std::size_t{1} << 24;

struct Aligner {
    const std::uint32_t* a;  // reference
    const std::uint32_t* b;  // hypothesis
    Score weight;
    std::vector<Op>& ops;

    // Scores of aligning a[a0, a1) against every prefix b[b0, b0 + j), j = 0 .. b1 - b0 (forward), or of
    // a[a0, a1) against every suffix of b[b0, b1) of length j (backward), in the last row.
    std::vector<Score> last_row(std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1, bool backward) const {
        const std::size_t n = a1 - a0;
        const std::size_t m = b1 - b0;
        std::vector<Score> prev(m + 1);
        std::vector<Score> cur(m + 1);
        for (std::size_t j = 0; j <= m; ++j) prev[j] = static_cast<Score>(j) * weight;
        for (std::size_t i = 1; i <= n; ++i) {
            const std::uint32_t ai = backward ? a[a1 - i] : a[a0 + i - 1];
            cur[0] = static_cast<Score>(i) * weight;
            for (std::size_t j = 1; j <= m; ++j) {
                const std::uint32_t bj = backward ? b[b1 - j] : b[b0 + j - 1];
                const Score diag = prev[j - 1] + (ai == bj ? -1 : weight);
                const Score del = prev[j] + weight;
                const Score ins = cur[j - 1] + weight;
                cur[j] = std::min({diag, del, ins});
            }
            std::swap(prev, cur);
        }
        return prev;
    }

    void full_table(std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1) {
        const std::size_t n = a1 - a0;
        const std::size_t m = b1 - b0;
        std::vector<Op> dir((n + 1) * (m + 1), Op::Equal);
        std::vector<Score> prev(m + 1);
        std::vector<Score> cur(m + 1);
        for (std::size_t j = 0; j <= m; ++j) {
            prev[j] = static_cast<Score>(j) * weight;
            dir[j] = Op::Insert;
        }
        for (std::size_t i = 1; i <= n; ++i) {
            cur[0] = static_cast<Score>(i) * weight;
            dir[i * (m + 1)] = Op::Delete;
            const std::uint32_t ai = a[a0 + i - 1];
            for (std::size_t j = 1; j <= m; ++j) {
                const bool same = ai == b[b0 + j - 1];
                Score best = prev[j - 1] + (same ? -1 : weight);
                Op op = same ? Op::Equal : Op::Substitute;
                // Ties keep the earlier choice: match or substitution, then deletion, then insertion.
                if (prev[j] + weight < best) {
                    best = prev[j] + weight;
                    op = Op::Delete;
                }
                if (cur[j - 1] + weight < best) {
                    best = cur[j - 1] + weight;
                    op = Op::Insert;
                }
                cur[j] = best;
                dir[i * (m + 1) + j] = op;
            }
            std::swap(prev, cur);
        }
        std::vector<Op> path;
        std::size_t i = n;
        std::size_t j = m;
        while (i > 0 || j > 0) {
            const Op op = dir[i * (m + 1) + j];
            path.push_back(op);
            if (op == Op::Delete) {
                --i;
            } else if (op == Op::Insert) {
                --j;
            } else {
                --i;
                --j;
            }
        }
        ops.insert(ops.end(), path.rbegin(), path.rend());
    }

    void solve(std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1) {
        const std::size_t n = a1 - a0;
        const std::size_t m = b1 - b0;
        if (n == 0) {
            ops.insert(ops.end(), m, Op::Insert);
            return;
        }
        if (m == 0) {
            ops.insert(ops.end(), n, Op::Delete);
            return;
        }
        if (n == 1 || (n + 1) * (m + 1) <= FULL_TABLE_CELLS) {
            full_table(a0, a1, b0, b1);
            return;
        }
        const std::size_t mid = a0 + n / 2;
        const std::vector<Score> fwd = last_row(a0, mid, b0, b1, false);
        const std::vector<Score> bwd = last_row(mid, a1, b0, b1, true);
        std::size_t split = 0;
        Score best = std::numeric_limits<Score>::max();
        for (std::size_t k = 0; k <= m; ++k) {
            const Score total = fwd[k] + bwd[m - k];
            if (total < best) {
                best = total;
                split = k;
            }
        }
        solve(a0, mid, b0, b0 + split);
        solve(mid, a1, b0 + split, b1);
    }
};

const char* kind_name(Op op) {
    switch (op) {
        case Op::Equal: return "equal";
        case Op::Substitute: return "substitute";
        case Op::Delete: return "delete";
        case Op::Insert: return "insert";
    }
    return "equal";
}

const std::string EMPTY_REFERENCE = "the reference text is empty after normalization";

}  // namespace

TokenAlignment align_tokens(const std::vector<std::uint32_t>& ref, const std::vector<std::uint32_t>& hyp) {
    const std::size_t n = ref.size();
    const std::size_t m = hyp.size();
    // A shared suffix always belongs to a best alignment, and walking back from the end takes it as matches
    // anyway; aligning only what precedes it saves time and memory on long, similar texts.
    std::size_t suffix = 0;
    while (suffix < n && suffix < m && ref[n - 1 - suffix] == hyp[m - 1 - suffix]) ++suffix;

    std::vector<Op> ops;
    ops.reserve(n + m);
    Aligner aligner{ref.data(), hyp.data(), static_cast<Score>(n + m + 1), ops};
    aligner.solve(0, n - suffix, 0, m - suffix);
    ops.insert(ops.end(), suffix, Op::Equal);

    TokenAlignment result;
    std::size_t i = 0;
    std::size_t j = 0;
    for (std::size_t k = 0; k < ops.size();) {
        const Op op = ops[k];
        AlignmentRun run{kind_name(op), i, i, j, j};
        for (; k < ops.size() && ops[k] == op; ++k) {
            switch (op) {
                case Op::Equal:
                    ++i;
                    ++j;
                    ++result.hits;
                    break;
                case Op::Substitute:
                    ++i;
                    ++j;
                    ++result.substitutions;
                    break;
                case Op::Delete:
                    ++i;
                    ++result.deletions;
                    break;
                case Op::Insert:
                    ++j;
                    ++result.insertions;
                    break;
            }
        }
        run.ref_end = i;
        run.hyp_end = j;
        result.runs.push_back(std::move(run));
    }
    const long long errors = result.substitutions + result.deletions + result.insertions;
    const long long ref_len = result.hits + result.substitutions + result.deletions;
    result.wer = ref_len > 0 ? static_cast<double>(errors) / static_cast<double>(ref_len) : 0.0;
    result.mer =
        errors + result.hits > 0 ? static_cast<double>(errors) / static_cast<double>(errors + result.hits) : 0.0;
    return result;
}

std::u32string normalize(std::u32string_view text) {
    const std::u32string lowered = unicode::lower(text);
    // Recognizer tokens: "<|", no "|", "|>", found left to right without overlap.
    std::u32string untokened;
    untokened.reserve(lowered.size());
    for (std::size_t i = 0; i < lowered.size();) {
        if (lowered[i] == U'<' && i + 1 < lowered.size() && lowered[i + 1] == U'|') {
            const std::size_t bar = lowered.find(U'|', i + 2);
            if (bar != std::u32string::npos && bar + 1 < lowered.size() && lowered[bar + 1] == U'>') {
                untokened.push_back(U' ');
                i = bar + 2;
                continue;
            }
        }
        untokened.push_back(lowered[i]);
        ++i;
    }
    // Other characters than word characters, whitespace and "'" become spaces; whitespace runs become one
    // space; the ends are trimmed.
    std::u32string out;
    out.reserve(untokened.size());
    bool pending_space = false;
    for (char32_t c : untokened) {
        if (!unicode::is_word_char(c) && c != U'\'') {
            pending_space = true;  // a whitespace character, or one that becomes a space
            continue;
        }
        if (pending_space && !out.empty()) out.push_back(U' ');
        pending_space = false;
        out.push_back(c);
    }
    return out;
}

std::vector<std::string> split_words(std::string_view normalized) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < normalized.size()) {
        std::size_t space = normalized.find(' ', start);
        if (space == std::string_view::npos) space = normalized.size();
        if (space > start) words.emplace_back(normalized.substr(start, space - start));
        start = space + 1;
    }
    return words;
}

WordPath process_words(std::string_view reference, std::string_view hypothesis) {
    const std::string ref_norm = normalize_text(reference);
    const std::string hyp_norm = normalize_text(hypothesis);
    if (ref_norm.empty()) throw TranscriptionError(EMPTY_REFERENCE);
    WordPath path;
    path.ref_words = split_words(ref_norm);
    path.hyp_words = split_words(hyp_norm);
    std::unordered_map<std::string, std::uint32_t> ids;
    auto to_ids = [&ids](const std::vector<std::string>& words) {
        std::vector<std::uint32_t> out;
        out.reserve(words.size());
        for (const auto& w : words) {
            out.push_back(ids.emplace(w, static_cast<std::uint32_t>(ids.size())).first->second);
        }
        return out;
    };
    const std::vector<std::uint32_t> ref_ids = to_ids(path.ref_words);
    const std::vector<std::uint32_t> hyp_ids = to_ids(path.hyp_words);
    path.alignment = align_tokens(ref_ids, hyp_ids);
    return path;
}

CharTokens char_tokens(std::string_view text) {
    const std::u32string normalized = normalize(unicode::decode_utf8(text));
    CharTokens tokens;
    bool gap = false;
    for (char32_t c : normalized) {
        if (unicode::is_python_space(c)) {
            gap = true;
            continue;
        }
        tokens.spaced.push_back(gap && !tokens.chars.empty());
        tokens.chars.push_back(c);
        gap = false;
    }
    return tokens;
}

CharPath process_chars(std::string_view reference, std::string_view hypothesis) {
    CharPath path;
    path.ref = char_tokens(reference);
    path.hyp = char_tokens(hypothesis);
    if (path.ref.chars.empty()) throw TranscriptionError(EMPTY_REFERENCE);
    const std::vector<std::uint32_t> ref_ids(path.ref.chars.begin(), path.ref.chars.end());
    const std::vector<std::uint32_t> hyp_ids(path.hyp.chars.begin(), path.hyp.chars.end());
    path.alignment = align_tokens(ref_ids, hyp_ids);
    return path;
}

}  // namespace detail

std::string normalize_text(std::string_view text) {
    return unicode::encode_utf8(detail::normalize(unicode::decode_utf8(text)));
}

ScoreRecord score(std::string_view reference, std::string_view hypothesis) {
    const detail::WordPath words = detail::process_words(reference, hypothesis);
    const auto n_ref = static_cast<long long>(words.ref_words.size());
    const auto n_hyp = static_cast<long long>(words.hyp_words.size());
    const long long hits = words.alignment.hits;
    const double wip = (n_ref == 0 || n_hyp == 0) ? 0.0
                                                  : static_cast<double>(hits * hits) /
                                                        (static_cast<double>(n_ref) * static_cast<double>(n_hyp));
    const detail::CharPath chars = detail::process_chars(reference, hypothesis);

    ScoreRecord record;
    record.wer = words.alignment.wer * 100.0;
    record.mer = words.alignment.mer * 100.0;
    record.wil = (1.0 - wip) * 100.0;
    record.wip = wip * 100.0;
    record.hits = hits;
    record.substitutions = words.alignment.substitutions;
    record.deletions = words.alignment.deletions;
    record.insertions = words.alignment.insertions;
    record.reference_words = n_ref;
    record.hypothesis_words = n_hyp;
    record.cer = chars.alignment.wer * 100.0;
    record.characters.hits = chars.alignment.hits;
    record.characters.substitutions = chars.alignment.substitutions;
    record.characters.deletions = chars.alignment.deletions;
    record.characters.insertions = chars.alignment.insertions;
    record.characters.reference_characters = static_cast<long long>(chars.ref.chars.size());
    record.characters.hypothesis_characters = static_cast<long long>(chars.hyp.chars.size());
    return record;
}

nlohmann::ordered_json score_to_json(const ScoreRecord& record) {
    nlohmann::ordered_json characters = nlohmann::ordered_json::object();
    characters["hits"] = record.characters.hits;
    characters["substitutions"] = record.characters.substitutions;
    characters["deletions"] = record.characters.deletions;
    characters["insertions"] = record.characters.insertions;
    characters["reference_characters"] = record.characters.reference_characters;
    characters["hypothesis_characters"] = record.characters.hypothesis_characters;
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["wer"] = record.wer;
    out["mer"] = record.mer;
    out["wil"] = record.wil;
    out["wip"] = record.wip;
    out["hits"] = record.hits;
    out["substitutions"] = record.substitutions;
    out["deletions"] = record.deletions;
    out["insertions"] = record.insertions;
    out["reference_words"] = record.reference_words;
    out["hypothesis_words"] = record.hypothesis_words;
    out["cer"] = record.cer;
    out["characters"] = std::move(characters);
    return out;
}

}  // namespace kvr::transcription
