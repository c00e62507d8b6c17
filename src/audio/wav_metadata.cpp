#include "audio/wav_metadata.h"

#include "audio/wav_metadata_internal.h"
#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/file_replace.h"
#include "common/text_forms.h"
#include "common/unicode.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QXmlStreamEntityDeclaration>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <fstream>
#include <map>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace kvr::wav_metadata {
namespace {

constexpr std::string_view NOT_RIFF_WAVE = "not a RIFF/WAVE file";

// The piece of an iXML payload the XML reader is handed at a time: it holds one piece decoded (twice its bytes).
constexpr std::size_t IXML_FEED_BYTES = std::size_t{256} << 10;

std::uint32_t read_u32le(std::string_view data, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + i]));
    };
    return byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
}

void append_u32le(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The whole file, or a filesystem_error naming it. Read into a buffer of the file's size, so that reading
// takes no more memory than the file.
std::string read_whole_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        throw std::filesystem::filesystem_error("cannot read file", path,
                                                std::make_error_code(std::errc::no_such_file_or_directory));
    }
    const std::streamoff size = in.tellg();
    if (size < 0)
        throw std::filesystem::filesystem_error("cannot read file", path, std::make_error_code(std::errc::io_error));
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    in.read(bytes.data(), size);
    if (in.gcount() != size)
        throw std::filesystem::filesystem_error("cannot read file", path, std::make_error_code(std::errc::io_error));
    return bytes;
}

// Python's int() of an index text, restricted to what a track index can be: surrounding white space, an
// optional sign, ASCII digits with single underscores between them. Absent when it does not parse; values
// beyond MAX_TRACK_INDEX come back as MAX_TRACK_INDEX + 1 (unusable, never built into a list).
std::optional<long long> parse_index(const std::string& raw) {
    const std::string text = text_forms::strip(raw);
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    if (pos == text.size()) return std::nullopt;
    long long value = 0;
    bool previous_digit = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '_' && previous_digit && pos + 1 < text.size()) {
            previous_digit = false;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        previous_digit = true;
        value = std::min(value * 10 + (c - '0'), MAX_TRACK_INDEX + 1);
    }
    if (!previous_digit) return std::nullopt;
    return negative ? -value : value;
}

// What the stream parse keeps of one open TRACK element (kept small: documents may nest thousands of them):
// which of its first NAME, INTERLEAVE_INDEX and CHANNEL_INDEX children were seen, and where their leading
// texts are collected (allocated only once one of them appears).
enum Field { NAME_FIELD = 0, INTERLEAVE_FIELD = 1, CHANNEL_FIELD = 2 };
using FieldTexts = std::array<std::string, 3>;
struct TrackState {
    long long ordinal = 0;
    int depth = 0;
    int texts = -1;          // slot in the field texts, or -1
    unsigned char seen = 0;  // bit per Field
};

struct Pair {
    long long ordinal;
    long long index;
    std::string name;
};

std::optional<Pair> finish_track(const TrackState& track, FieldTexts* texts) {
    if (texts == nullptr) return std::nullopt;
    const std::string& interleave = (*texts)[INTERLEAVE_FIELD];
    const std::optional<long long> index = parse_index(!interleave.empty() ? interleave : (*texts)[CHANNEL_FIELD]);
    if (!index) return std::nullopt;
    std::string name = text_forms::strip((*texts)[NAME_FIELD]);
    if (name.empty()) return std::nullopt;
    return Pair{track.ordinal, *index, std::move(name)};
}

// How many characters the references to the document's own entities in `rest` (UTF-8) expand to, saturating
// just above `limit`: checked before the parser expands them, so a few bytes of references cannot grow into
// gigabytes of text. Every other byte counts one.
std::size_t declared_entity_expansion(std::string_view rest, const QXmlStreamEntityDeclarations& declarations,
                                      std::size_t limit) {
    QHash<QString, const QXmlStreamEntityDeclaration*> by_name;
    std::size_t longest_name = 0;  // in UTF-8 bytes: no reference to a declared entity is longer
    for (const QXmlStreamEntityDeclaration& declaration : declarations) {
        by_name.insert(declaration.name().toString(), &declaration);
        longest_name = std::max(longest_name, static_cast<std::size_t>(declaration.name().toUtf8().size()));
    }
    std::map<QString, std::size_t> memo;
    std::function<std::size_t(const QXmlStreamEntityDeclaration&, int)> expansion_of;
    // Characters of `text` with every reference to a declared entity replaced by its expansion.
    const auto expanded_length = [&](QStringView text, int depth) -> std::size_t {
        std::size_t total = 0;
        for (qsizetype i = 0; i < text.size() && total <= limit; ++i) {
            const qsizetype end = text[i] == u'&' ? text.indexOf(u';', i) : -1;
            const auto found = end > i ? by_name.constFind(text.mid(i + 1, end - i - 1).toString()) : by_name.cend();
            if (found == by_name.cend()) {
                ++total;
                continue;
            }
            total += expansion_of(**found, depth);
            i = end;
        }
        return std::min(total, limit + 1);
    };
    expansion_of = [&](const QXmlStreamEntityDeclaration& declaration, int depth) -> std::size_t {
        const QString name = declaration.name().toString();
        if (!memo.contains(name)) {
            memo[name] = limit + 1;  // a reference cycle or a chain too deep counts as too much
            if (depth < 16) memo[name] = expanded_length(declaration.value(), depth + 1);
        }
        return memo[name];
    };
    std::size_t total = 0;
    for (std::size_t i = 0; i < rest.size() && total <= limit; ++i) {
        const std::size_t end =
            rest[i] == '&' ? rest.substr(i + 1, longest_name + 1).find(';') : std::string_view::npos;
        const auto found = end != std::string_view::npos && end > 0
                               ? by_name.constFind(QString::fromUtf8(rest.data() + i + 1, static_cast<qsizetype>(end)))
                               : by_name.cend();
        if (found == by_name.cend()) {
            ++total;
            continue;
        }
        total += expansion_of(**found, 0);
        i += end + 1;
    }
    return std::min(total, limit + 1);
}

// Where the text after its first `units` UTF-16 code units begins in `text` (valid UTF-8), in bytes.
std::size_t byte_offset_of(std::string_view text, std::uint64_t units) {
    std::size_t at = 0;
    for (std::uint64_t seen = 0; at < text.size() && seen < units;) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        seen += length == 4 ? 2 : 1;
        at += length;
    }
    return std::min(at, text.size());
}

}  // namespace

_iter_chunks::_iter_chunks(std::string_view data) : data_(data) {
    if (data.size() < 12 || data.substr(0, 4) != "RIFF" || data.substr(8, 4) != "WAVE") {
        throw InvalidValueError(std::string(NOT_RIFF_WAVE));
    }
}

std::optional<ChunkRef> _iter_chunks::next() {
    if (position_ > data_.size() || data_.size() - position_ < 8) return std::nullopt;
    ChunkRef chunk;
    std::memcpy(chunk.id.data(), data_.data() + position_, 4);
    chunk.payload_start = position_ + 8;
    chunk.size = read_u32le(data_, position_ + 4);
    position_ += 8 + static_cast<std::size_t>(chunk.size) + (chunk.size & 1U);
    return chunk;
}

std::optional<std::vector<std::string>> _names_from_ixml(std::string_view payload) {
    while (!payload.empty() && payload.back() == '\0') payload.remove_suffix(1);
    // Parsed as text: a declared encoding is ignored (the encoding is locked to UTF-8 before the parse starts).
    // The reader is handed the payload's own bytes a piece at a time, so that it decodes one piece at a time
    // (handed the whole, it would hold the whole text decoded, twice the payload's bytes); a payload that is not
    // UTF-8 is replaced by its repaired copy first. Collected text is capped so that entity expansion cannot grow
    // it far beyond the payload.
    std::string repaired;
    if (!unicode::is_valid_utf8(payload)) {
        repaired = text_forms::utf8_replace_invalid(payload);
        payload = repaired;
    }
    const std::size_t text_budget = 4 * payload.size() + 4096;
    std::size_t collected = 0;
    QXmlStreamReader xml;
    xml.addData(QString());  // locks the encoding; adds nothing
    std::size_t fed = 0;
    const auto feed = [&] {
        const std::size_t piece = std::min(IXML_FEED_BYTES, payload.size() - fed);
        xml.addData(QByteArray::fromRawData(payload.data() + fed, static_cast<qsizetype>(piece)));
        fed += piece;
    };
    feed();
    std::vector<TrackState> open_tracks;  // innermost last
    std::vector<FieldTexts> field_texts;  // slots of the open tracks that have a field child; freed as they close
    // The field the innermost open element collects its leading text into, or none.
    struct Collector {
        bool active = false;
        int depth = 0;
        int texts = 0;
        Field field = NAME_FIELD;
    };
    Collector collector;
    std::vector<Pair> pairs;
    long long ordinal = 0;
    int depth = 0;
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // The end of the pieces so far: the parse resumes with the next one (past the last, it is an error).
        if (token == QXmlStreamReader::Invalid && xml.error() == QXmlStreamReader::PrematureEndOfDocumentError &&
            fed < payload.size()) {
            feed();
            continue;
        }
        if (xml.atEnd()) break;
        if (token == QXmlStreamReader::DTD && !xml.entityDeclarations().isEmpty()) {
            const std::string_view rest =
                payload.substr(byte_offset_of(payload, static_cast<std::uint64_t>(xml.characterOffset())));
            if (declared_entity_expansion(rest, xml.entityDeclarations(), text_budget) > text_budget)
                return std::nullopt;
        } else if (token == QXmlStreamReader::StartElement) {
            if (++depth > MAX_XML_DEPTH) return std::nullopt;
            collector.active = false;  // leading text ends where a nested element starts
            const QStringView name = xml.name();
            if (!open_tracks.empty() && open_tracks.back().depth == depth - 1) {
                const std::optional<Field> field = name == u"NAME"               ? std::optional(NAME_FIELD)
                                                   : name == u"INTERLEAVE_INDEX" ? std::optional(INTERLEAVE_FIELD)
                                                   : name == u"CHANNEL_INDEX"    ? std::optional(CHANNEL_FIELD)
                                                                                 : std::nullopt;
                TrackState& track = open_tracks.back();
                if (field && (track.seen & (1U << *field)) == 0) {
                    track.seen |= static_cast<unsigned char>(1U << *field);
                    if (track.texts < 0) {
                        track.texts = static_cast<int>(field_texts.size());
                        field_texts.emplace_back();
                    }
                    collector = Collector{true, depth, track.texts, *field};
                }
            }
            if (name == u"TRACK") open_tracks.push_back(TrackState{ordinal++, depth, -1, 0});
        } else if (token == QXmlStreamReader::Characters) {
            if (collector.active && collector.depth == depth) {
                const std::string piece = xml.text().toString().toStdString();
                collected += piece.size();
                if (collected > text_budget) return std::nullopt;
                field_texts[static_cast<std::size_t>(collector.texts)][collector.field] += piece;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (collector.active && collector.depth == depth) collector.active = false;
            if (!open_tracks.empty() && open_tracks.back().depth == depth) {
                const TrackState track = open_tracks.back();
                open_tracks.pop_back();
                // Slots are taken in nesting order, so the closing track's slot is the last one.
                FieldTexts* texts = track.texts >= 0 ? &field_texts[static_cast<std::size_t>(track.texts)] : nullptr;
                if (auto pair = finish_track(track, texts)) pairs.push_back(std::move(*pair));
                if (texts != nullptr) field_texts.pop_back();
            }
            --depth;
        }
    }
    if (xml.hasError()) return std::nullopt;
    // Nested tracks finish before their parents: place the names in document order of the tracks.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.ordinal < b.ordinal; });
    long long largest = 0;
    for (const Pair& pair : pairs) {
        if (pair.index <= MAX_TRACK_INDEX) largest = std::max(largest, pair.index);
    }
    if (largest < 1) return std::nullopt;
    std::vector<std::string> names(static_cast<std::size_t>(largest));
    for (Pair& pair : pairs) {
        if (pair.index >= 1 && pair.index <= MAX_TRACK_INDEX)
            names[static_cast<std::size_t>(pair.index - 1)] = std::move(pair.name);
    }
    return names;
}

std::optional<std::vector<std::string>> read_channel_names(const std::filesystem::path& path) noexcept {
    // The same walk as _iter_chunks, by seeking: only chunk headers and the iXML payload are read, so that
    // opening a long recording does not read its samples.
    try {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) return std::nullopt;
        const std::streamoff end = in.tellg();
        if (end < 12) return std::nullopt;
        const auto size = static_cast<std::uint64_t>(end);
        const auto read_at = [&in](std::uint64_t at, std::size_t count) {
            std::string bytes(count, '\0');
            in.seekg(static_cast<std::streamoff>(at));
            in.read(bytes.data(), static_cast<std::streamsize>(count));
            if (in.gcount() != static_cast<std::streamsize>(count)) throw std::runtime_error("short read");
            return bytes;
        };
        const std::string riff = read_at(0, 12);
        if (riff.compare(0, 4, "RIFF") != 0 || riff.compare(8, 4, "WAVE") != 0) return std::nullopt;
        for (std::uint64_t position = 12; position <= size && size - position >= 8;) {
            const std::string header = read_at(position, 8);
            const std::uint32_t chunk_size = read_u32le(header, 4);
            if (header.compare(0, 4, "iXML") == 0) {
                const std::uint64_t start = std::min<std::uint64_t>(position + 8, size);
                const std::uint64_t length = std::min<std::uint64_t>(chunk_size, size - start);
                // A chunk past the cap is not read at all: its names are ignored, and the log says so once.
                if (length > MAX_IXML_BYTES) {
                    diagnostic("[wav-metadata] " + path.filename().string() + ": its iXML chunk holds " +
                               std::to_string(length) + " bytes, more than " + std::to_string(MAX_IXML_BYTES) +
                               "; its channel names are ignored");
                    return std::nullopt;
                }
                return _names_from_ixml(read_at(start, static_cast<std::size_t>(length)));
            }
            position += 8 + static_cast<std::uint64_t>(chunk_size) + (chunk_size & 1U);
        }
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

std::string _ixml_text(const std::vector<std::string>& names) {
    const auto escaped = [](const std::string& name) {
        std::string out;
        for (const char c : name) {
            if (c == '&')
                out += "&amp;";
            else if (c == '<')
                out += "&lt;";
            else if (c == '>')
                out += "&gt;";
            else
                out.push_back(c);
        }
        return out;
    };
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BWFXML>\n<IXML_VERSION>1.61</IXML_VERSION>\n"
        "<TRACK_LIST>\n<TRACK_COUNT>" +
        std::to_string(names.size()) + "</TRACK_COUNT>\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string index = std::to_string(i + 1);
        text += "<TRACK>\n<CHANNEL_INDEX>" + index + "</CHANNEL_INDEX>\n<INTERLEAVE_INDEX>" + index +
                "</INTERLEAVE_INDEX>\n<NAME>" + escaped(names[i]) + "</NAME>\n</TRACK>\n";
    }
    text += "</TRACK_LIST>\n</BWFXML>";
    return text;
}

std::string _rewritten(std::string_view data, const std::vector<std::string>& names) {
    const std::string payload = _ixml_text(names);
    std::string body;
    _iter_chunks walk(data);
    while (const std::optional<ChunkRef> chunk = walk.next()) {
        if (chunk->id_view() == "iXML") continue;
        const std::size_t begin = chunk->payload_start - 8;
        const std::size_t end =
            std::min<std::size_t>(chunk->payload_start + chunk->size + (chunk->size & 1U), data.size());
        body.append(data.substr(begin, end - begin));
    }
    body += "iXML";
    append_u32le(body, payload.size());
    body += payload;
    if (payload.size() % 2 == 1) body.push_back('\0');
    if (payload.size() > std::numeric_limits<std::uint32_t>::max() ||
        body.size() + 4 > std::numeric_limits<std::uint32_t>::max()) {
        throw InvalidValueError("rewritten WAV file would exceed the 32-bit RIFF size");
    }
    std::string file = "RIFF";
    append_u32le(file, body.size() + 4);
    file += "WAVE";
    file += body;
    return file;
}

void write_channel_names(const std::filesystem::path& path, const std::vector<std::string>& names) {
    const std::string data = read_whole_file(path);
    file_replace::replace_contents(path, _rewritten(data, names));
}

}  // namespace kvr::wav_metadata
