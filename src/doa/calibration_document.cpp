// The gate in front of OpenCV's FileStorage parsers: only well-formed, shallow JSON and XML documents pass.
// OpenCV 4.6 recurses once per nesting level (a deep document overflows the stack) and reads past the end of
// some truncated XML documents, so a calibration file is checked with a parser of our own first.
#include "doa/doa_calibration_internal.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <string>

#include "common/json_reader.h"

namespace kvr::doa_calibration::detail {

namespace {

constexpr int MAX_DEPTH = 32;

// ---- JSON: the common reader, then the nesting and the numbers of the value it gives ----

// Why `value`, at nesting level `depth` (the top-level object is 1), cannot go to FileStorage, if it cannot.
std::optional<std::string> json_value_problem(const nlohmann::ordered_json& value, int depth) {
    if (value.is_number_float() && !std::isfinite(value.get<double>()))
        return std::string("not a well-formed JSON document (a number that is not finite)");
    if (!value.is_structured()) return std::nullopt;
    if (depth > MAX_DEPTH) return "nested deeper than " + std::to_string(MAX_DEPTH) + " levels";
    for (const auto& item : value) {
        if (auto problem = json_value_problem(item, depth + 1)) return problem;
    }
    return std::nullopt;
}

// The document with FileStorage's words for non-finite reals (.Nan, .Inf, -.Inf, +.Inf) outside strings turned
// into zeros of the same length, so that the reader checks its structure; FileStorage still reads the words.
std::string with_finite_words(std::string_view document) {
    std::string text(document);
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (in_string) {
            if (text[i] == '\\')
                ++i;
            else if (text[i] == '"')
                in_string = false;
            continue;
        }
        if (text[i] == '"') {
            in_string = true;
            continue;
        }
        for (std::string_view word : {".Nan", ".Inf", "-.Inf", "+.Inf"}) {
            if (std::string_view(text).substr(i).starts_with(word)) {
                text.replace(i, word.size(), std::string(word.size(), ' ').replace(0, 1, "0"));
                i += word.size() - 1;
                break;
            }
        }
    }
    return text;
}

std::optional<std::string> json_problem(std::string_view document) {
    nlohmann::ordered_json value;
    try {
        value = json_reader::parse(with_finite_words(document));
    } catch (const json_reader::JsonParseError& error) {
        return "not a well-formed JSON document (" + error.reason() + ")";
    }
    return json_value_problem(value, 1);
}

// ---- XML: the subset FileStorage writes (a declaration, comments, elements with double-quoted attributes,
// text with the predefined and numeric character references), checked for well-formedness ----

class XmlCheck {
public:
    explicit XmlCheck(std::string_view text) : s_(text) {}

    // Empty when the whole text is one well-formed document.
    std::optional<std::string> run() {
        if (!skip_past("?>")) return fail("an unterminated XML declaration");
        if (!misc()) return problem_;
        if (!at('<')) return fail("no root element");
        if (!element(1)) return problem_;
        if (!misc()) return problem_;
        if (i_ != s_.size()) return fail("text after the root element");
        return std::nullopt;
    }

private:
    std::optional<std::string> fail(const std::string& what) {
        if (!problem_) problem_ = "not a well-formed XML document (" + what + " at byte " + std::to_string(i_) + ")";
        return problem_;
    }
    bool failed(const std::string& what) {
        fail(what);
        return false;
    }
    bool at(char c) const { return i_ < s_.size() && s_[i_] == c; }
    bool at(std::string_view p) const { return s_.substr(i_).starts_with(p); }
    static bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    void skip_space() {
        while (i_ < s_.size() && space(s_[i_])) ++i_;
    }
    bool skip_past(std::string_view end) {
        const auto p = s_.find(end, i_);
        if (p == std::string_view::npos) return false;
        i_ = p + end.size();
        return true;
    }
    static bool name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
    static bool name_char(char c) { return name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
    std::optional<std::string_view> name() {
        if (i_ >= s_.size() || !name_start(s_[i_])) return std::nullopt;
        const std::size_t start = i_;
        while (i_ < s_.size() && name_char(s_[i_])) ++i_;
        return s_.substr(start, i_ - start);
    }
    // White space and comments between the parts of the document.
    bool misc() {
        for (;;) {
            skip_space();
            if (!at("<!--")) return true;
            if (!skip_past("-->")) return failed("an unterminated comment");
        }
    }
    // "&lt;", "&gt;", "&amp;", "&quot;", "&apos;", "&#digits;" or "&#xhex;" at the current '&'.
    bool reference() {
        const auto end = s_.find(';', i_);
        if (end == std::string_view::npos || end - i_ > 12) return failed("a bad character reference");
        const std::string_view ref = s_.substr(i_ + 1, end - i_ - 1);
        bool ok = ref == "lt" || ref == "gt" || ref == "amp" || ref == "quot" || ref == "apos";
        if (!ok && ref.size() > 1 && ref[0] == '#') {
            const bool hex = ref[1] == 'x';
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            ok = !digits.empty();
            for (char c : digits)
                ok = ok && ((c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))));
        }
        if (!ok) return failed("a bad character reference");
        i_ = end + 1;
        return true;
    }
    bool attributes() {
        for (;;) {
            const std::size_t before = i_;
            skip_space();
            if (at('>') || at("/>")) return true;
            if (i_ == before) return failed("a malformed tag");
            if (!name()) return failed("a malformed attribute");
            skip_space();
            if (!at('=')) return failed("an attribute without a value");
            ++i_;
            skip_space();
            if (!at('"')) return failed("an attribute value without double quotes");
            ++i_;
            while (i_ < s_.size() && s_[i_] != '"') {
                if (s_[i_] == '<') return failed("'<' in an attribute value");
                if (s_[i_] == '&') {
                    if (!reference()) return false;
                } else {
                    ++i_;
                }
            }
            if (!at('"')) return failed("an unterminated attribute value");
            ++i_;
        }
    }
    // One element from its '<' to the end of its closing tag; `depth` counts the root as 1.
    bool element(int depth) {
        if (depth > MAX_DEPTH) return failed("elements nested deeper than " + std::to_string(MAX_DEPTH) + " levels");
        ++i_;  // '<'
        const auto tag = name();
        if (!tag) return failed("a malformed start tag");
        if (!attributes()) return false;
        if (at("/>")) {
            i_ += 2;
            return true;
        }
        ++i_;  // '>'
        for (;;) {
            if (i_ >= s_.size()) return failed("an unclosed element");
            if (at("</")) {
                i_ += 2;
                const auto closing = name();
                if (!closing || *closing != *tag) return failed("a mismatched closing tag");
                skip_space();
                if (!at('>')) return failed("a malformed closing tag");
                ++i_;
                return true;
            }
            if (at("<!--")) {
                if (!skip_past("-->")) return failed("an unterminated comment");
            } else if (at('<')) {
                if (!element(depth + 1)) return false;
            } else if (at('&')) {
                if (!reference()) return false;
            } else if (at('>')) {
                return failed("a stray '>'");
            } else {
                ++i_;
            }
        }
    }

    std::string_view s_;
    std::size_t i_ = 0;
    std::optional<std::string> problem_;
};

}  // namespace

std::optional<std::string> calibration_document_problem(std::string_view document) {
    if (document.find('\0') != std::string_view::npos) return "a NUL byte in the document";
    // The formats FileStorage tells apart by the first bytes (no leading white space).
    if (document.starts_with("{")) return json_problem(document);
    if (document.starts_with("<?xml")) return XmlCheck(document).run();
    return "neither a JSON nor an XML document";
}

}  // namespace kvr::doa_calibration::detail
