#include "mainwindow/records/transcript_sidecar.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <tuple>

#include "common/text_forms.h"
#include "common/unicode.h"
#include "mainwindow/records/label_sections.h"
#include "mainwindow/records/label_sections_internal.h"
#include "mainwindow/records/transcript_sidecar_internal.h"

namespace kvr::gui {

namespace {

constexpr const char* SIDECAR_SUFFIX = "_transcript.txt";

// The sidecar's rows; none when nothing exists at the path the naming rule gives.
std::optional<std::vector<LabelRow>> sidecar_rows(const std::string& wav_path) {
    const std::string path = _label_file_path_for(wav_path, SIDECAR_SUFFIX);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    return _parse_label_file(path);
}

// Every tag replaced by one space (tags do not nest: an opening bracket pairs with the next closing one).
std::string without_tags(std::string_view content) {
    std::string out;
    std::size_t at = 0;
    while (at < content.size()) {
        if (content[at] == '[') {
            const std::size_t close = content.find(']', at + 1);
            if (close != std::string_view::npos) {
                out += ' ';
                at = close + 1;
                continue;
            }
        }
        out += content[at++];
    }
    return out;
}

// The pieces between runs of white space (Python's definition), joined by single spaces.
std::string collapse_space(std::string_view text) {
    const std::u32string points = unicode::decode_utf8(text);
    std::u32string out;
    bool pending_space = false;
    for (char32_t c : points) {
        if (unicode::is_python_space(c)) {
            pending_space = !out.empty();
            continue;
        }
        if (pending_space) out += U' ';
        pending_space = false;
        out += c;
    }
    return unicode::encode_utf8(out);
}

struct Sentence {
    double start;
    double end;
    std::string text;
};

// A total order on times (a time that is not a number sorts last), so the sort is well defined for any sidecar.
bool time_less(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return !std::isnan(a) && std::isnan(b);
    return a < b;
}

}  // namespace

std::pair<std::string, std::string> _transcript_label(std::string_view label) {
    const std::size_t colon = label.find(':');
    if (colon == std::string_view::npos) return {text_forms::strip(label), std::string()};
    return {text_forms::strip(label.substr(0, colon)), text_forms::strip(label.substr(colon + 1))};
}

std::vector<ambisonics::SourceSpan> load_source_spans(const std::string& wav_path, int sample_rate) {
    const std::optional<std::vector<LabelRow>> rows = sidecar_rows(wav_path);
    std::vector<ambisonics::SourceSpan> spans;
    if (!rows) return spans;
    for (const LabelRow& row : *rows) {
        spans.push_back({_transcript_label(row.name).first, text_forms::round_half_even_to_int(row.start * sample_rate),
                         text_forms::round_half_even_to_int(row.end * sample_rate)});
    }
    return spans;
}

std::optional<std::string> transcript_text(const std::string& wav_path,
                                           const std::optional<std::pair<long long, long long>>& span,
                                           int sample_rate) {
    const std::optional<std::vector<LabelRow>> rows = sidecar_rows(wav_path);
    if (!rows) return std::nullopt;
    std::vector<Sentence> sentences;
    for (const LabelRow& row : *rows) {
        const auto [source, content] = _transcript_label(row.name);
        if (std::find(TRANSCRIPT_TALKERS.begin(), TRANSCRIPT_TALKERS.end(), source) == TRANSCRIPT_TALKERS.end())
            continue;
        std::string sentence = collapse_space(without_tags(content));
        if (!sentence.empty()) sentences.push_back({row.start, row.end, std::move(sentence)});
    }
    if (sentences.empty()) return std::nullopt;
    std::stable_sort(sentences.begin(), sentences.end(), [](const Sentence& a, const Sentence& b) {
        if (time_less(a.start, b.start)) return true;
        if (time_less(b.start, a.start)) return false;
        if (time_less(a.end, b.end)) return true;
        if (time_less(b.end, a.end)) return false;
        return a.text < b.text;
    });
    std::string joined;
    bool first = true;
    for (const Sentence& s : sentences) {
        if (span) {
            const double middle = (s.start + s.end) / 2.0 * sample_rate;
            if (!(static_cast<double>(span->first) <= middle && middle < static_cast<double>(span->second))) continue;
        }
        if (!first) joined += ' ';
        joined += s.text;
        first = false;
    }
    return joined;
}

}  // namespace kvr::gui
