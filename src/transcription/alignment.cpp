#include "transcription/alignment.h"

#include "transcription/alignment_internal.h"
#include "transcription/scoring.h"
#include "transcription/scoring_internal.h"
#include "transcription/unicode_internal.h"

namespace kvr::transcription {

namespace {

// Pieces of a text between runs of whitespace, none empty.
std::vector<std::u32string> whitespace_pieces(const std::u32string& text) {
    std::vector<std::u32string> pieces;
    std::u32string current;
    for (char32_t c : text) {
        if (unicode::is_python_space(c)) {
            if (!current.empty()) pieces.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    return pieces;
}

// Cuts a piece at every run of characters that are neither word characters nor "'" (the runs are dropped).
std::vector<std::u32string> cut_word_pieces(const std::u32string& piece) {
    std::vector<std::u32string> parts;
    std::u32string current;
    for (char32_t c : piece) {
        if (unicode::is_word_char(c) || c == U'\'') {
            current.push_back(c);
        } else if (!current.empty()) {
            parts.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

std::vector<std::string> words_of(std::string_view text) { return detail::split_words(normalize_text(text)); }

std::string join_range(const std::vector<std::string>& words, std::size_t start, std::size_t end) {
    std::string out;
    for (std::size_t i = start; i < end; ++i) {
        if (i > start) out.push_back(' ');
        out += words[i];
    }
    return out;
}

std::string char_range_text(const detail::CharTokens& tokens, std::size_t start, std::size_t end) {
    std::u32string out;
    for (std::size_t i = start; i < end; ++i) {
        if (i > start && tokens.spaced[i]) out.push_back(U' ');
        out.push_back(tokens.chars[i]);
    }
    return unicode::encode_utf8(out);
}

}  // namespace

namespace detail {

std::optional<std::vector<std::string>> display_words(std::string_view text) {
    const std::vector<std::string> normalized = words_of(text);
    std::vector<std::string> out;
    for (const std::u32string& piece32 : whitespace_pieces(unicode::decode_utf8(text))) {
        const std::string piece = unicode::encode_utf8(piece32);
        const std::size_t n_words = words_of(piece).size();
        if (n_words == 0) {
            // Punctuation standing alone stays visible on the word before it; recognizer tokens and leading
            // punctuation disappear.
            if (!out.empty() && piece.find("<|") == std::string::npos) out.back() += " " + piece;
        } else if (n_words == 1) {
            out.push_back(piece);
        } else {
            std::vector<std::string> kept;
            for (const std::u32string& part : cut_word_pieces(piece32)) {
                std::string part8 = unicode::encode_utf8(part);
                if (!normalize_text(part8).empty()) kept.push_back(std::move(part8));
            }
            if (kept.size() != n_words) return std::nullopt;
            out.insert(out.end(), kept.begin(), kept.end());
        }
    }
    if (out.size() != normalized.size()) return std::nullopt;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::vector<std::string> w = words_of(out[i]);
        if (w.size() != 1 || w[0] != normalized[i]) return std::nullopt;
    }
    return out;
}

}  // namespace detail

std::vector<AlignedSpan> align_words(std::string_view reference, std::string_view hypothesis) {
    const detail::WordPath path = detail::process_words(reference, hypothesis);
    auto shown = [](std::string_view text, const std::vector<std::string>& words) {
        std::optional<std::vector<std::string>> display = detail::display_words(text);
        return (display && display->size() == words.size()) ? *display : words;
    };
    const std::vector<std::string> ref_words = shown(reference, path.ref_words);
    const std::vector<std::string> hyp_words = shown(hypothesis, path.hyp_words);
    std::vector<AlignedSpan> spans;
    spans.reserve(path.alignment.runs.size());
    for (const auto& run : path.alignment.runs) {
        spans.push_back(AlignedSpan{run.kind, join_range(ref_words, run.ref_start, run.ref_end),
                                    join_range(hyp_words, run.hyp_start, run.hyp_end), " "});
    }
    return spans;
}

std::vector<AlignedSpan> align_chars(std::string_view reference, std::string_view hypothesis) {
    const detail::CharPath path = detail::process_chars(reference, hypothesis);
    std::vector<AlignedSpan> spans;
    for (const auto& run : path.alignment.runs) {
        const bool has_ref = run.ref_end > run.ref_start;
        const bool has_hyp = run.hyp_end > run.hyp_start;
        const bool ref_spaced = has_ref && path.ref.spaced[run.ref_start];
        const bool spaced = has_hyp ? static_cast<bool>(path.hyp.spaced[run.hyp_start]) : ref_spaced;
        AlignedSpan span{run.kind, char_range_text(path.ref, run.ref_start, run.ref_end),
                         char_range_text(path.hyp, run.hyp_start, run.hyp_end), spaced ? " " : ""};
        if (!spans.empty() && spans.back().kind != "equal" && span.kind != "equal" && span.sep.empty()) {
            // Changed runs that touch without a space between them show as one change.
            AlignedSpan& prev = spans.back();
            std::string ref = prev.ref;
            if (ref_spaced && !prev.ref.empty()) ref += " ";
            ref += span.ref;
            std::string hyp = prev.hyp + span.hyp;
            prev.kind = (!ref.empty() && !hyp.empty()) ? "substitute" : (!hyp.empty() ? "insert" : "delete");
            prev.ref = std::move(ref);
            prev.hyp = std::move(hyp);
        } else {
            spans.push_back(std::move(span));
        }
    }
    return spans;
}

std::string mark_alignment(const std::vector<AlignedSpan>& spans) {
    std::string out;
    bool first = true;
    for (const auto& span : spans) {
        std::string part;
        if (span.kind == "equal") {
            part = span.hyp;
        } else {
            if (!span.hyp.empty()) part += "{+" + span.hyp + "+}";
            if (!span.ref.empty()) part += "[-" + span.ref + "-]";
        }
        if (part.empty()) continue;
        if (!first) out += span.sep;
        out += part;
        first = false;
    }
    return out;
}

}  // namespace kvr::transcription
