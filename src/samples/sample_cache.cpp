// The per-user sample cache and its index: which clips it holds current copies of, answered without reading
// them, and the one writer of the index file.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "common/errors.h"
#include "common/json_reader.h"
#include "common/json_writer.h"
#include "common/text_forms.h"
#include "config/platform_support.h"
#include "config/runtime_paths.h"
#include "samples/sample_library.h"
#include "samples/sample_library_internal.h"

namespace kvr::sample_library {

std::mutex index_lock_;

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

bool is_index_record(const Json& value) {
    if (!value.is_object()) return false;
    const auto sha = value.find("sha256");
    const auto bytes = value.find("bytes");
    // A JSON boolean is no integer, and neither is a number written with a fraction or an exponent.
    return sha != value.end() && sha->is_string() && bytes != value.end() &&
           (bytes->is_number_integer() || bytes->is_number_unsigned());
}

// A copy whose objects list their members sorted by name, at every level. UTF-8 byte order is code-point order.
Json sorted_copy(const Json& value, int depth = 0) {
    if (depth > json_reader::MAX_DEPTH) throw InvalidValueError("maximum recursion depth exceeded");
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json& item : value) out.push_back(sorted_copy(item, depth + 1));
        return out;
    }
    if (!value.is_object()) return value;
    std::vector<std::string> names;
    for (auto it = value.begin(); it != value.end(); ++it) names.push_back(it.key());
    std::sort(names.begin(), names.end());
    Json out = Json::object();
    for (const std::string& name : names) out[name] = sorted_copy(value.at(name), depth + 1);
    return out;
}

void write_file(const std::filesystem::path& file, std::string_view bytes) {
    errno = 0;
    std::FILE* stream = open_file_(file, "wb");
    if (!stream) throw OsError(errno ? errno : EIO, file);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    int error = written ? 0 : (errno ? errno : EIO);
    if (std::fclose(stream) != 0 && !error) error = errno ? errno : EIO;
    if (error) throw OsError(error, file);
}

}  // namespace

std::filesystem::path cache_dir() { return runtime_paths::user_data_dir() / "sample_audio"; }

CacheIndex load_index(const std::filesystem::path& cache) {
    CacheIndex index;
    try {
        const std::string bytes = read_bytes_(cache / INDEX_NAME, capped_read::SAMPLE_MANIFEST);
        if (bytes.starts_with(UTF8_BOM) || text_forms::utf8_replace_invalid(bytes) != bytes) return index;
        const Json root = json_reader::parse(bytes);
        if (!root.is_object()) return index;
        for (auto it = root.begin(); it != root.end(); ++it)
            if (is_index_record(it.value())) index.emplace(it.key(), it.value());
    } catch (const std::exception&) {
        // A missing, unreadable or unparsable file reads as an empty index.
        index.clear();
    }
    return index;
}

std::string index_text_(const CacheIndex& index, bool windows_line_ends) {
    Json document = Json::object();
    for (const auto& [name, record] : index) document[name] = sorted_copy(record);
    const std::string text = json_writer::dump(document, json_writer::indented(2));
    if (!windows_line_ends) return text;
    // Strings in the document carry their line feeds escaped: every raw one ends a line.
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 8);
    for (const char ch : text) {
        if (ch == '\n') crlf += '\r';
        crlf += ch;
    }
    return crlf;
}

void record_in_index_(const std::filesystem::path& cache, std::string_view rel_path, std::string_view sha256,
                      std::int64_t n_bytes) {
    std::lock_guard<std::mutex> hold(index_lock_);
    CacheIndex index = load_index(cache);
    index[std::string(rel_path)] = Json{{"sha256", std::string(sha256)}, {"bytes", n_bytes}};
    const std::filesystem::path index_file = cache / INDEX_NAME;
    const std::filesystem::path part_file = cache / (std::string(INDEX_NAME) + ".part");
    write_file(part_file, index_text_(index, platform_support::WINDOWS));
    std::error_code ec;
    std::filesystem::rename(part_file, index_file, ec);
    if (ec) throw OsError(ec.value(), index_file);
}

bool is_cached(const RemoteSample& entry, const std::filesystem::path& cache, const CacheIndex& index) {
    const std::string rel = cache_rel_path(entry.path());
    const auto found = index.find(rel);
    if (found == index.end() || !is_index_record(found->second)) return false;
    const Json& record = found->second;
    if (record.at("sha256").get_ref<const std::string&>() != entry.sha256()) return false;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(cache / utf8_path_(rel), ec);
    if (ec) return false;
    const Json& bytes = record.at("bytes");
    if (bytes.is_number_unsigned()) return size == bytes.get<std::uint64_t>();
    const std::int64_t recorded = bytes.get<std::int64_t>();
    return recorded >= 0 && size == static_cast<std::uintmax_t>(recorded);
}

}  // namespace kvr::sample_library
