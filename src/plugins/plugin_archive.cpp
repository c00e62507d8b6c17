// Plugin archives: checking and unpacking .zip and .tar.bz2 plugin deliveries with libarchive.
#include "plugins/plugin_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "common/signal_cleanup.h"
#include "common/stale_files.h"
#include "common/system_library.h"
#include "common/text_forms.h"
#include "plugins/plugin_archive_internal.h"
#include "plugins/plugin_error.h"
#include "plugins/plugin_native.h"
#include "plugins/system_archive.h"
#include "plugins/system_crypto.h"

namespace kvr::plugin_archive {

namespace fs = std::filesystem;
using plugin::PluginError;

namespace {

constexpr std::string_view ZIP = ".zip";

// The process's extraction root. Heap-allocated and never destroyed, so the exit clean-up can still use it
// whatever order static objects go in.
struct Session {
    std::mutex mutex;
    std::optional<fs::path> root;
};

Session& session() {
    static Session* s = new Session;
    return *s;
}

void cleanup_at_exit() { cleanup(); }

std::atomic<std::uint64_t> g_max_unpacked{MAX_UNPACKED_BYTES};

std::string unpack_cap_text() {
    return "its members unpack to more than " + std::to_string(max_unpacked_bytes()) + " bytes";
}

std::string errno_text(int err) { return std::generic_category().message(err); }

// An extraction failure: its text is the {reason} of the "could not extract" message.
struct ExtractError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Owns a libarchive reader over bytes in memory. Made only once libarchive has been opened (open_archive).
struct Reader {
    const system_archive::LibArchive& la = system_archive::libarchive();
    archive* a = nullptr;
    Reader() : a(la.read_new()) {
        if (a == nullptr) throw std::bad_alloc();
    }
    ~Reader() { la.read_free(a); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    std::string error() const {
        const char* e = la.error_string(a);
        return e ? e : "unknown error";
    }
};

// A reader of the right kind opened over `data`. Returns the libarchive status of opening.
int open_reader(Reader& r, std::span<const std::uint8_t> data, bool zip) {
    if (zip) {
        r.la.support_format_zip(r.a);
    } else {
        r.la.support_filter_bzip2(r.a);
        r.la.support_format_tar(r.a);
    }
    // libarchive never writes through this pointer.
    return r.la.open_memory(r.a, const_cast<std::uint8_t*>(data.data()), data.size());
}

std::string entry_name(const system_archive::LibArchive& la, archive_entry* e) {
    if (const char* n = la.entry_pathname_utf8(e)) return n;
    if (const char* n = la.entry_pathname(e)) return n;
    return "";
}

Entry describe(const system_archive::LibArchive& la, archive_entry* e, bool zip) {
    Entry out;
    out.name = entry_name(la, e);
    const auto type = la.entry_filetype(e);
    const bool hardlink = la.entry_hardlink(e) != nullptr;
    if (zip) {
        out.is_dir = (!out.name.empty() && out.name.back() == '/') || type == AE_IFDIR;
        // A zip member that the archive marks as a symbolic link is no regular file: it would unpack as a
        // link, and a plugin archive has no honest reason to carry one.
        out.is_file = !out.is_dir && type == AE_IFREG && !hardlink;
    } else {
        out.is_dir = type == AE_IFDIR && !hardlink;
        out.is_file = type == AE_IFREG && !hardlink;
    }
    if (la.entry_size_is_set(e)) out.size = static_cast<std::uint64_t>(std::max<la_int64_t>(0, la.entry_size(e)));
    return out;
}

// The components of a member name, or none when it would leave the extraction folder.
std::optional<MemberPath> parse_member(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!name.empty() && name.front() == '/') return std::nullopt;
    if (name.find(':') != std::string::npos) return std::nullopt;
    MemberPath parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        std::string part = name.substr(start, slash - start);
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = slash + 1;
    }
    return parts;
}

fs::path join(const fs::path& base, const MemberPath& member) {
    fs::path p = base;
    for (const std::string& c : member) p /= c;
    return p;
}

// Python's Path.suffix of one component: from its last dot, unless that dot starts or ends the name.
std::string component_suffix(const std::string& name) {
    const std::size_t i = name.rfind('.');
    if (i == std::string::npos || i == 0 || i + 1 == name.size()) return "";
    return name.substr(i);
}

// Writes every member below `dest` (which must exist). Only folders and regular files are written, at the
// checked member paths; files are opened without following links and the written bytes are capped.
void extract_into(std::span<const std::uint8_t> data, bool zip, const fs::path& dest) {
    Reader r;
    if (open_reader(r, data, zip) != ARCHIVE_OK) throw ExtractError(r.error());
    std::uint64_t written = 0;
    std::vector<char> buf(1 << 16);
    for (;;) {
        archive_entry* e = nullptr;
        const int rc = r.la.next_header(r.a, &e);
        if (rc == ARCHIVE_EOF) break;
        if (rc < ARCHIVE_WARN) throw ExtractError(r.error());
        const Entry entry = describe(r.la, e, zip);
        const std::optional<MemberPath> member = parse_member(entry.name);
        if (!member) throw ExtractError("member " + text_forms::quoted(entry.name) + " lies outside the folder");
        const fs::path target = join(dest, *member);
        if (entry.is_dir) {
            fs::create_directories(target);
            continue;
        }
        if (!entry.is_file) throw ExtractError("member " + text_forms::quoted(entry.name) + " is not a regular file");
        if (member->empty()) throw ExtractError("member " + text_forms::quoted(entry.name) + " has no file name");
        fs::create_directories(target.parent_path());
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) throw ExtractError(errno_text(errno));
        try {
            for (;;) {
                const la_ssize_t n = r.la.read_data(r.a, buf.data(), buf.size());
                if (n == 0) break;
                if (n < 0) throw ExtractError(r.error());
                written += static_cast<std::uint64_t>(n);
                if (written > max_unpacked_bytes()) throw ExtractError(unpack_cap_text());
                const char* p = buf.data();
                std::size_t left = static_cast<std::size_t>(n);
                while (left > 0) {
                    const ssize_t w = ::write(fd, p, left);
                    if (w < 0) {
                        if (errno == EINTR) continue;
                        throw ExtractError(errno_text(errno));
                    }
                    p += w;
                    left -= static_cast<std::size_t>(w);
                }
            }
            // Ordinary permission bits only (never set-id or sticky); the owner can always read and write.
            const mode_t mode = (r.la.entry_perm(e) & 0777) | 0600;
            if (::fchmod(fd, mode) != 0) throw ExtractError(errno_text(errno));
        } catch (...) {
            ::close(fd);
            throw;
        }
        if (::close(fd) != 0) throw ExtractError(errno_text(errno));
    }
}

// Removes a folder tree, ignoring every error.
void remove_quietly(const fs::path& p) noexcept {
    std::error_code ec;
    fs::remove_all(p, ec);
}

}  // namespace

std::uint64_t max_unpacked_bytes() { return g_max_unpacked.load(); }
void set_max_unpacked_bytes(std::uint64_t bytes) { g_max_unpacked.store(bytes); }

// ---- suffixes ---------------------------------------------------------------------------------------------

std::optional<std::string> archive_suffix(const fs::path& path) {
    const std::string name = text_forms::ascii_lower(path.filename().string());
    for (std::string_view s : ARCHIVE_SUFFIXES)
        if (name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) return std::string(s);
    return std::nullopt;
}

bool is_plugin_archive(const fs::path& path) { return archive_suffix(path).has_value(); }

// ---- checks -----------------------------------------------------------------------------------------------

std::string member_text(const MemberPath& path) {
    std::string s;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i) s += "/";
        s += path[i];
    }
    return s;
}

OpenedArchive open_archive(std::span<const std::uint8_t> data, const std::string& suffix, const std::string& label) {
    const bool zip = suffix == ZIP;
    auto refuse = [&](const std::string& error) {
        return PluginError(label + (zip ? ": not a zip archive (" : ": not a .tar.bz2 archive (") + error + ")",
                           plugin::PluginFailure::DamagedArchive);
    };
    // The system libraries an archive needs (libarchive, and libcrypto for its digest) are opened here, before
    // any check: a missing one fails this archive's load.
    try {
        system_archive::libarchive();
        system_crypto::require();
    } catch (const system_library::SystemLibraryError& e) {
        throw PluginError(label + ": " + e.what());
    }
    Reader r;
    if (open_reader(r, data, zip) != ARCHIVE_OK) throw refuse(r.error());
    OpenedArchive out;
    std::uint64_t declared = 0;
    for (;;) {
        archive_entry* e = nullptr;
        const int rc = r.la.next_header(r.a, &e);
        if (!zip && r.la.filter_code(r.a, 0) != ARCHIVE_FILTER_BZIP2) throw refuse("not bzip2-compressed data");
        if (rc == ARCHIVE_EOF) break;
        if (rc < ARCHIVE_WARN) throw refuse(r.error());
        out.entries.push_back(describe(r.la, e, zip));
        // Refused while listing, before a compressed bomb is decompressed any further.
        declared += out.entries.back().size.value_or(0);
        if (declared > max_unpacked_bytes())
            throw PluginError(label + ": refusing archive -- " + unpack_cap_text(),
                              plugin::PluginFailure::MembersTooLarge);
        if (out.entries.size() > MAX_MEMBERS)
            throw PluginError(
                label + ": refusing archive -- it has more than " + std::to_string(MAX_MEMBERS) + " members",
                plugin::PluginFailure::TooManyMembers);
        if (r.la.data_skip(r.a) < ARCHIVE_WARN) throw refuse(r.error());
    }
    out.extract_all = [data, zip](const fs::path& dest) { extract_into(data, zip, dest); };
    return out;
}

std::vector<MemberPath> member_paths(const std::vector<Entry>& entries, const std::string& label) {
    std::vector<MemberPath> out;
    for (const Entry& e : entries) {
        auto outside = [&] {
            return PluginError(label + ": refusing archive member " + text_forms::quoted(e.name) +
                                   " -- it would extract outside the plugin folder",
                               plugin::PluginFailure::MemberOutside);
        };
        if (e.is_dir) {
            // Folders hold no plugin, but one that leaves the extraction folder is refused all the same.
            if (!parse_member(e.name)) throw outside();
            continue;
        }
        if (!e.is_file)
            throw PluginError(
                label + ": refusing archive member " + text_forms::quoted(e.name) + " -- not a regular file",
                plugin::PluginFailure::DamagedArchive);
        std::optional<MemberPath> m = parse_member(e.name);
        if (!m) throw outside();
        out.push_back(std::move(*m));
    }
    return out;
}

MemberPath pick_plugin_member(const std::vector<MemberPath>& members, const std::string& label) {
    for (std::string_view suffix : PLUGIN_SUFFIXES) {
        std::vector<MemberPath> found;
        for (const MemberPath& m : members)
            if (!m.empty() && text_forms::ascii_lower(component_suffix(m.back())) == suffix) found.push_back(m);
        if (found.empty()) continue;
        std::sort(found.begin(), found.end());
        if (found.size() > 1) {
            std::string paths;
            for (std::size_t i = 0; i < found.size(); ++i) paths += (i ? ", " : "") + member_text(found[i]);
            throw PluginError(label + ": must contain exactly one " + std::string(suffix) + " plugin; found " +
                                  std::to_string(found.size()) + ": " + paths,
                              plugin::PluginFailure::DamagedArchive);
        }
        return found.front();
    }
    throw PluginError(label + ": contains no .kvp2 / .kvp plugin", plugin::PluginFailure::DamagedArchive);
}

fs::path fresh_dir(const fs::path& base) {
    std::error_code ec;
    auto taken = [&ec](const fs::path& p) { return fs::exists(fs::symlink_status(p, ec)); };
    if (!taken(base)) return base;
    const std::string name = base.filename().string();
    for (int k = 2;; ++k) {
        fs::path candidate = base.parent_path() / (name + "-" + std::to_string(k));
        if (!taken(candidate)) return candidate;
    }
}

// ---- the extraction root ------------------------------------------------------------------------------------

namespace {

// A signal ends the process: the folder goes, the native plugins mapped from it stay mapped (code of theirs may
// still run on other threads until the process ends; the mapping outlives the removed files).
void remove_root_on_signal() noexcept {
    try {
        if (const std::optional<fs::path> root = session_root()) remove_quietly(*root);
    } catch (...) {}
}

}  // namespace

fs::path session_dir() {
    Session& s = session();
    std::lock_guard lock(s.mutex);
    if (s.root) return *s.root;
    remove_roots_of_ended_processes();
    std::string tmpl = (fs::temp_directory_path() / ("kvr_plugin_" + std::to_string(::getpid()) + "_XXXXXX")).string();
    // mkdtemp makes the folder with mode 0700: private to the user.
    if (::mkdtemp(tmpl.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "cannot make the plugin extraction folder");
    s.root = fs::canonical(tmpl);
    std::atexit(cleanup_at_exit);
    signal_cleanup::on_ending_signal(remove_root_on_signal);
    return *s.root;
}

std::optional<long long> root_owner(const std::string& name) {
    constexpr std::string_view head = "kvr_plugin_";
    if (!name.starts_with(head)) return std::nullopt;
    const std::size_t underscore = name.find('_', head.size());
    // mkdtemp's six random characters follow.
    if (underscore == std::string::npos || name.size() - underscore - 1 != 6) return std::nullopt;
    return stale_files::pid_from_text(std::string_view(name).substr(head.size(), underscore - head.size()));
}

void remove_roots_of_ended_processes() noexcept {
    try {
        std::error_code ec;
        const fs::path temp = fs::temp_directory_path(ec);
        if (!ec) stale_files::remove_left_by_ended_writers(temp, root_owner, stale_files::Kind::folders);
    } catch (...) {}
}

std::optional<fs::path> session_root() {
    Session& s = session();
    std::lock_guard lock(s.mutex);
    return s.root;
}

void cleanup() noexcept {
    try {
        const std::optional<fs::path> root = session_root();
        if (!root) return;
        try {
            for (const std::shared_ptr<plugin_native::Plugin>& p : plugin_native::open_plugins()) {
                const fs::path& dll = p->dll_path();
                const auto [r_end, d_end] = std::mismatch(root->begin(), root->end(), dll.begin(), dll.end());
                if (r_end != root->end() || d_end == dll.end()) continue;  // not below the root
                try {
                    p->close();
                } catch (...) {}
            }
        } catch (...) {}
        // Plugins nobody references are already gone (C++ destroys them with their last owner), so every
        // module mapped from the root has been unmapped by now unless a stream still holds it.
        remove_quietly(*root);
    } catch (...) {}
}

std::string sha256_hex(std::span<const std::uint8_t> data) { return system_crypto::sha256_hex(data); }

// ---- extraction ---------------------------------------------------------------------------------------------

fs::path extract_plugin_archive(const fs::path& archive, bool force_reload) {
    // Links resolved where the system lets us look; a path it refuses to resolve is taken as it is.
    std::error_code resolve_ec;
    fs::path src = fs::weakly_canonical(fs::absolute(archive), resolve_ec);
    if (resolve_ec) src = fs::absolute(archive).lexically_normal();
    const std::string label = src.filename().string();
    const std::optional<std::string> suffix = archive_suffix(src);
    if (!suffix) {
        std::string kinds;
        for (std::size_t i = 0; i < ARCHIVE_SUFFIXES.size(); ++i)
            kinds += (i ? ", " : "") + std::string(ARCHIVE_SUFFIXES[i]);
        throw PluginError(label + ": not a plugin archive (expected one of " + kinds + ")",
                          plugin::PluginFailure::NotAModule);
    }

    std::vector<std::uint8_t> data;
    {
        auto fail = [&label](int err) {
            return PluginError(label + ": " + errno_text(err), plugin::PluginFailure::Unreadable);
        };
        const int fd = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw fail(errno);
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int err = errno;
            ::close(fd);
            throw fail(err);
        }
        if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > MAX_ARCHIVE_BYTES) {
            ::close(fd);
            throw PluginError(label + ": refusing archive -- the file is larger than " +
                                  std::to_string(MAX_ARCHIVE_BYTES >> 20) + " MiB",
                              plugin::PluginFailure::TooLarge);
        }
        std::uint8_t buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0) {
                if (errno == EINTR) continue;
                const int err = errno;
                ::close(fd);
                throw fail(err);
            }
            if (n == 0) break;
            data.insert(data.end(), buf, buf + n);
            if (data.size() > MAX_ARCHIVE_BYTES) {
                ::close(fd);
                throw PluginError(label + ": refusing archive -- the file is larger than " +
                                      std::to_string(MAX_ARCHIVE_BYTES >> 20) + " MiB",
                                  plugin::PluginFailure::TooLarge);
            }
        }
        ::close(fd);
    }

    // Every check runs before anything is written.
    OpenedArchive opened = open_archive(data, *suffix, label);
    const std::vector<MemberPath> members = member_paths(opened.entries, label);
    const MemberPath member = pick_plugin_member(members, label);
    std::uint64_t declared = 0;
    for (const Entry& e : opened.entries) declared += e.size.value_or(0);
    if (declared > max_unpacked_bytes())
        throw PluginError(label + ": refusing archive -- " + unpack_cap_text(), plugin::PluginFailure::TooLarge);

    const std::string digest = sha256_hex(data).substr(0, 12);
    const std::string file_label = src.filename().string();
    const std::string stem = file_label.substr(0, file_label.size() - suffix->size());
    fs::path dest = session_dir() / (stem + "-" + digest);
    fs::path target = join(dest, member);
    std::error_code ec;
    if (!force_reload && fs::is_regular_file(fs::symlink_status(target, ec))) return target;
    dest = fresh_dir(dest);
    target = join(dest, member);

    // Unpacked into a scratch folder first and renamed into place whole, so a failed extraction never leaves
    // a folder that a later load would take for a finished one.
    auto could_not = [&](const std::string& reason) {
        return PluginError(label + ": could not extract to " + dest.string() + ": " + reason,
                           plugin::PluginFailure::NotUnpacked);
    };
    std::string scratch = (session_dir() / ".extract-XXXXXX").string();
    if (::mkdtemp(scratch.data()) == nullptr) throw could_not(errno_text(errno));
    try {
        opened.extract_all(scratch);
        fs::rename(scratch, dest);
    } catch (const fs::filesystem_error& e) {
        remove_quietly(scratch);
        throw could_not(e.code().message());
    } catch (const std::exception& e) {
        remove_quietly(scratch);
        throw could_not(e.what());
    }
    return target;
}

}  // namespace kvr::plugin_archive
