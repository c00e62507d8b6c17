// The manifest half of the sample library: content-stamped names, the key safety rule, store addresses, and
// finding, reading and validating the manifest shipped with the release.
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "common/errors.h"
#include "common/json_reader.h"
#include "common/json_writer.h"
#include "common/text_forms.h"
#include "config/runtime_paths.h"
#include "samples/sample_library.h"
#include "samples/sample_library_internal.h"

#ifndef KVR_SAMPLES_BASE_URL
#error "KVR_SAMPLES_BASE_URL must name the sample store's folder"
#endif

namespace kvr::sample_library {

const std::string_view DEFAULT_BASE_URL = KVR_SAMPLES_BASE_URL;

namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t TOKEN_DIGITS = 64;
// The byte-order mark as UTF-8.
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

bool is_token_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Position of the content token's "." in `name`, or npos. The token can only stand right before the last
// ".", which must be followed by at least one character (the final extension).
std::size_t token_position(std::string_view name) {
    const std::size_t last_dot = name.rfind('.');
    if (last_dot == std::string_view::npos || last_dot + 1 == name.size()) return std::string_view::npos;
    if (last_dot < TOKEN_DIGITS + 1) return std::string_view::npos;
    const std::size_t start = last_dot - TOKEN_DIGITS - 1;
    if (name[start] != '.') return std::string_view::npos;
    for (std::size_t i = start + 1; i < last_dot; ++i)
        if (!is_token_digit(name[i])) return std::string_view::npos;
    return start;
}

std::string_view last_component(std::string_view key) {
    const std::size_t slash = key.rfind('/');
    return slash == std::string_view::npos ? key : key.substr(slash + 1);
}

// Bytes taken by the UTF-8 character that starts with `lead` (1 for anything that starts no sequence).
std::size_t utf8_sequence_length(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

bool equals_format_version(const Json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>() == MANIFEST_FORMAT_VERSION;
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() == MANIFEST_FORMAT_VERSION;
    if (value.is_number_float()) return value.get<double>() == MANIFEST_FORMAT_VERSION;
    return false;
}

// The literal form of a JSON value in messages: None, True, False, decimal numbers, quoted texts.
std::string literal(const Json* value) {
    return value ? json_writer::py_repr(*value) : std::string(text_forms::NONE_TEXT);
}

Json parse_json(std::string_view text) {
    if (text.starts_with(UTF8_BOM))
        throw InvalidValueError("Unexpected UTF-8 BOM (decode using utf-8-sig): line 1 column 1 (char 0)");
    try {
        return json_reader::parse(text);
    } catch (const json_reader::JsonParseError& error) {
        throw InvalidValueError(error.reason());
    }
}

}  // namespace

// ---- Content-stamped names

std::string strip_hash_token(std::string_view name) {
    const std::size_t start = token_position(name);
    std::string out(name);
    if (start != std::string_view::npos) out.erase(start, TOKEN_DIGITS + 1);
    return out;
}

std::optional<std::string> hash_token_of(std::string_view name) {
    const std::size_t start = token_position(name);
    if (start == std::string_view::npos) return std::nullopt;
    return std::string(name.substr(start + 1, TOKEN_DIGITS));
}

std::string stamped_name(std::string_view name, std::string_view sha256) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::string(name) + "." + std::string(sha256);
    return std::string(name.substr(0, dot)) + "." + std::string(sha256) + std::string(name.substr(dot));
}

std::string cache_rel_path(std::string_view remote_path) {
    const std::size_t slash = remote_path.rfind('/');
    if (slash == std::string_view::npos) return strip_hash_token(remote_path);
    const std::string_view head = remote_path.substr(0, slash);
    const std::string stripped = strip_hash_token(remote_path.substr(slash + 1));
    return head.empty() ? stripped : std::string(head) + "/" + stripped;
}

// ---- Key safety and store addresses

bool sane_relpath_(std::string_view path) {
    if (path.empty()) return false;
    // A NUL would cut the path short in every file call that takes a C string.
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    if (path.front() == '/') return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view piece = path.substr(start, end - start);
        if (piece == "." || piece == "..") return false;
        start = end + 1;
    }
    // The second character (not byte) names a drive: C:/x and C:x.
    const std::size_t second = utf8_sequence_length(static_cast<unsigned char>(path.front()));
    return !(second < path.size() && path[second] == ':');
}

std::string url_for_(std::string_view base_url, std::string_view rel_path) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string url(base_url);
    for (const char ch : rel_path) {
        const auto byte = static_cast<unsigned char>(ch);
        const bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~' ||
                          byte == '/';
        if (kept) {
            url += ch;
        } else {
            url += '%';
            url += HEX[byte >> 4];
            url += HEX[byte & 0xF];
        }
    }
    return url;
}

// ---- Paths and files

std::filesystem::path utf8_path_(std::string_view text) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string path_text_(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

OsError::OsError(int error, const std::filesystem::path& file)
    : std::system_error(error, std::generic_category()),
      text_("[Errno " + std::to_string(error) + "] " + code().message() + ": " + text_forms::quoted(path_text_(file))) {
}

std::FILE* open_file_(const std::filesystem::path& file, const char* mode) {
#if defined(_WIN32)
    const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
    return ::_wfopen(file.c_str(), wide_mode.c_str());
#else
    return std::fopen(file.c_str(), mode);
#endif
}

std::string read_bytes_(const std::filesystem::path& file, const capped_read::FileKind& kind) {
    try {
        return capped_read::read_file(file, kind);
    } catch (const std::filesystem::filesystem_error& e) {
        throw OsError(e.code().value() != 0 ? e.code().value() : EIO, file);
    }
}

// ---- The manifest

std::optional<std::filesystem::path> manifest_path_in_(const std::optional<std::filesystem::path>& bundle_dir,
                                                       const std::filesystem::path& app_root) {
    const auto usable = [](const std::filesystem::path& candidate) {
        std::error_code ec;
        return std::filesystem::is_regular_file(candidate, ec);
    };
    if (bundle_dir && usable(*bundle_dir / MANIFEST_NAME)) return *bundle_dir / MANIFEST_NAME;
    if (usable(app_root / MANIFEST_NAME)) return app_root / MANIFEST_NAME;
    return std::nullopt;
}

std::filesystem::path application_root_() {
    const auto dirs = runtime_paths::data_dirs();
    return dirs.empty() ? std::filesystem::path() : dirs.front();
}

std::optional<std::filesystem::path> manifest_path() {
    return manifest_path_in_(runtime_paths::bundle_dir(), application_root_());
}

Manifest parse_manifest(std::string_view text) {
    const Json root = parse_json(text);
    if (!root.is_object()) throw InvalidValueError("manifest root is not an object");
    const auto version = root.find("format_version");
    const Json* version_value = version == root.end() ? nullptr : &*version;
    if (!version_value || !equals_format_version(*version_value))
        throw InvalidValueError("unsupported manifest format_version: " + literal(version_value));

    Manifest manifest;
    const auto files = root.find("files");
    if (files == root.end()) return manifest;
    if (!files->is_array()) throw InvalidValueError("manifest \"files\" is not a list: " + literal(&*files));
    for (const Json& element : *files) {
        if (!element.is_string() || !sane_relpath_(element.get_ref<const std::string&>()))
            throw InvalidValueError("malformed manifest entry: " + literal(&element));
        const std::string& key = element.get_ref<const std::string&>();
        auto token = hash_token_of(last_component(key));
        if (!token) throw InvalidValueError("manifest entry without hash token: " + literal(&element));
        manifest.emplace(key, RemoteSample(key, std::move(*token)));
    }
    return manifest;
}

Manifest load_manifest_from_(const std::optional<std::filesystem::path>& manifest_file) {
    if (!manifest_file) {
        log_().info("no " + std::string(MANIFEST_NAME) + " found -- Samples menu is local-only");
        return {};
    }
    try {
        const std::string bytes = read_bytes_(*manifest_file, capped_read::SAMPLE_MANIFEST);
        if (text_forms::utf8_replace_invalid(bytes) != bytes)
            throw InvalidValueError("the manifest is not valid UTF-8 text");
        return parse_manifest(bytes);
    } catch (const std::exception& error) {
        log_().warning("ignoring unusable " + path_text_(*manifest_file) + ": " + error.what());
    }
    return {};
}

Manifest load_manifest() { return load_manifest_from_(manifest_path()); }

log_channel::LogChannel& log_() {
    static log_channel::LogChannel channel("sample_library");
    return channel;
}

}  // namespace kvr::sample_library
