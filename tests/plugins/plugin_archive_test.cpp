// Plugin archives: .zip and .tar.bz2 archives made here with libarchive; the checks that refuse an archive
// before anything is written (paths leaving the folder, links, several or no plugins, size), extraction
// folders and their reuse, a failed extraction, loading the native kit plugin out of both kinds, and the exit
// clean-up.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "native_test_support.h"
#include "refusal_kind.h"
#include "support/error_of.h"
#include "plugins/plugin_archive.h"
#include "plugins/plugin_archive_internal.h"
#include "plugins/plugin_native.h"

namespace kvr::plugin_archive {
namespace {

namespace fs = std::filesystem;
using native_test::ScratchDir;

enum class Kind { File, Dir, Symlink, Hardlink };

struct Member {
    std::string name;
    std::string data;  // file contents, or the link target
    Kind kind = Kind::File;
};

// Writes an archive of `members` in order: a zip when `zip`, else a bzip2-compressed tar (`bzip2` false: an
// uncompressed tar).
void make_archive(const fs::path& path, const std::vector<Member>& members, bool zip, bool bzip2 = true) {
    archive* a = archive_write_new();
    if (zip) {
        archive_write_set_format_zip(a);
    } else {
        archive_write_set_format_pax_restricted(a);
        if (bzip2) archive_write_add_filter_bzip2(a);
    }
    ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK) << archive_error_string(a);
    for (const Member& m : members) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, m.name.c_str());
        switch (m.kind) {
            case Kind::File:
                archive_entry_set_filetype(e, AE_IFREG);
                archive_entry_set_perm(e, 0644);
                archive_entry_set_size(e, static_cast<la_int64_t>(m.data.size()));
                break;
            case Kind::Dir:
                archive_entry_set_filetype(e, AE_IFDIR);
                archive_entry_set_perm(e, 0755);
                break;
            case Kind::Symlink:
                archive_entry_set_filetype(e, AE_IFLNK);
                archive_entry_set_perm(e, 0777);
                archive_entry_set_symlink(e, m.data.c_str());
                break;
            case Kind::Hardlink:
                archive_entry_set_filetype(e, AE_IFREG);
                archive_entry_set_perm(e, 0644);
                archive_entry_set_hardlink(e, m.data.c_str());
                archive_entry_set_size(e, 0);
                break;
        }
        ASSERT_EQ(archive_write_header(a, e), ARCHIVE_OK) << archive_error_string(a);
        if (m.kind == Kind::File && !m.data.empty()) {
            ASSERT_EQ(archive_write_data(a, m.data.data(), m.data.size()), static_cast<la_ssize_t>(m.data.size()));
        }
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}

std::string file_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string error_of(const std::function<void()>& f) { return test::error_of(f, "<no error>"); }
using plugin_test::refusal_kind;
using K = plugin::PluginFailure;

// Entries directly in the extraction root (none when it was never made).
std::vector<std::string> root_entries() {
    std::vector<std::string> out;
    if (const auto root = session_root())
        for (const auto& e : fs::directory_iterator(*root)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(PluginArchive, Suffixes) {
    const struct {
        const char* name;
        std::optional<std::string> suffix;
    } rows[] = {{"Kit.ZIP", ".zip"},          {"kit.tar.bz2", ".tar.bz2"}, {"KIT.TAR.BZ2", ".tar.bz2"},
                {"kit.tar.gz", std::nullopt}, {"kit.bz2", std::nullopt},   {"kit.kvp", std::nullopt}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(archive_suffix(fs::path("/some/where") / r.name), r.suffix);
        EXPECT_EQ(is_plugin_archive(r.name), r.suffix.has_value());
        if (!r.suffix) {  // refused by name alone: the file does not even exist
            EXPECT_EQ(error_of([&] { extract_plugin_archive(fs::path("/no/such/dir") / r.name); }),
                      std::string(r.name) + ": not a plugin archive (expected one of .tar.bz2, .zip)");
            EXPECT_EQ(refusal_kind([&] { extract_plugin_archive(fs::path("/no/such/dir") / r.name); }), K::NotAModule);
        }
    }
}

TEST(PluginArchive, RefusesBeforeWritingAnything) {
    ScratchDir dir;
    const std::string kvp2 = "wasm bytes";
    struct Row {
        const char* what;
        std::vector<Member> members;
        std::string message_after_label;
        bool zip_too = true;
        std::string zip_message = "";  // when the zip reader shows the name otherwise
        K kind = K::MemberOutside;
    };
    const std::vector<Row> rows = {
        {"dot-dot",
         {{"../x.kvp2", kvp2}},
         ": refusing archive member '../x.kvp2' -- it would extract outside the plugin folder"},
        {"absolute",
         {{"/x.kvp2", kvp2}},
         ": refusing archive member '/x.kvp2' -- it would extract outside the plugin folder"},
        {"drive",
         {{"C:x.kvp2", kvp2}},
         ": refusing archive member 'C:x.kvp2' -- it would extract outside the plugin folder"},
        {"backslashes",
         {{"a\\..\\..\\x.kvp2", kvp2}},
         ": refusing archive member 'a\\\\..\\\\..\\\\x.kvp2' -- it would extract outside the plugin folder",
         true,
         // libarchive's zip reader turns the backslashes of names stored on Windows into slashes.
         ": refusing archive member 'a/../../x.kvp2' -- it would extract outside the plugin folder"},
        {"not the plugin file",
         {{"pkg/x.kvp2", kvp2}, {"pkg/../../etc/evil.txt", "x"}},
         ": refusing archive member 'pkg/../../etc/evil.txt' -- it would extract outside the plugin folder"},
        {"folder leaving",
         {{"../up/", "", Kind::Dir}, {"x.kvp2", kvp2}},
         ": refusing archive member '../up/' -- it would extract outside the plugin folder",
         false},
        {"symlink",
         {{"pkg/x.kvp2", kvp2}, {"pkg/link", "/etc/passwd", Kind::Symlink}},
         ": refusing archive member 'pkg/link' -- not a regular file",
         true,
         "",
         K::DamagedArchive},
        {"hardlink",
         {{"pkg/x.kvp2", kvp2}, {"pkg/hard", "pkg/x.kvp2", Kind::Hardlink}},
         ": refusing archive member 'pkg/hard' -- not a regular file",
         false,
         "",
         K::DamagedArchive},
        {"two wasm plugins",
         {{"b/y.kvp2", kvp2}, {"a/x.kvp2", kvp2}, {"c/z.kvp", "n"}},
         ": must contain exactly one .kvp2 plugin; found 2: a/x.kvp2, b/y.kvp2",
         true,
         "",
         K::DamagedArchive},
        {"two native plugins",
         {{"x.kvp", "n"}, {"y.KVP", "n"}},
         ": must contain exactly one .kvp plugin; found 2: x.kvp, y.KVP",
         true,
         "",
         K::DamagedArchive},
        {"readme only",
         {{"README.txt", "hello"}, {".kvp", "only a suffix"}},
         ": contains no .kvp2 / .kvp plugin",
         true,
         "",
         K::DamagedArchive},
        {"empty", {}, ": contains no .kvp2 / .kvp plugin", true, "", K::DamagedArchive},
    };
    const std::vector<std::string> before = root_entries();
    for (const Row& r : rows)
        for (bool zip : {false, true}) {
            if (zip && !r.zip_too) continue;
            const std::string name = std::string("case") + (zip ? ".zip" : ".tar.bz2");
            SCOPED_TRACE(std::string(r.what) + " " + name);
            const fs::path path = dir / name;
            fs::remove(path);
            make_archive(path, r.members, zip);
            const std::string& expected = zip && !r.zip_message.empty() ? r.zip_message : r.message_after_label;
            EXPECT_EQ(error_of([&] { extract_plugin_archive(path); }), name + expected);
            EXPECT_EQ(refusal_kind([&] { extract_plugin_archive(path); }), r.kind);
            EXPECT_EQ(root_entries(), before) << "something was extracted";
        }
    EXPECT_FALSE(fs::exists("/etc/evil.txt"));
}

TEST(PluginArchive, RefusesWhatIsNoArchiveOfItsKind) {
    ScratchDir dir;
    make_archive(dir / "real.zip", {{"x.kvp2", "w"}}, true);
    make_archive(dir / "real.tar.bz2", {{"x.kvp2", "w"}}, false);
    make_archive(dir / "plain.tar", {{"x.kvp2", "w"}}, false, /*bzip2=*/false);
    fs::copy_file(dir / "real.tar.bz2", dir / "tar.zip");
    fs::copy_file(dir / "real.zip", dir / "zip.tar.bz2");
    fs::copy_file(dir / "plain.tar", dir / "plain.tar.bz2");
    native_test::write_bytes(dir / "garbage.zip", {1, 2, 3});
    const struct {
        const char* name;
        std::string prefix;
        K kind;
    } rows[] = {{"tar.zip", "tar.zip: not a zip archive (", K::DamagedArchive},
                {"zip.tar.bz2", "zip.tar.bz2: not a .tar.bz2 archive (", K::DamagedArchive},
                {"plain.tar.bz2", "plain.tar.bz2: not a .tar.bz2 archive (", K::DamagedArchive},
                {"garbage.zip", "garbage.zip: not a zip archive (", K::DamagedArchive},
                {"missing.zip", "missing.zip: No such file or directory", K::Unreadable}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string m = error_of([&] { extract_plugin_archive(dir / r.name); });
        EXPECT_EQ(m.rfind(r.prefix, 0), 0u) << m;
        EXPECT_EQ(refusal_kind([&] { extract_plugin_archive(dir / r.name); }), r.kind);
    }
}

TEST(PluginArchive, RefusesArchivesBeyondTheSizeCap) {
    ScratchDir dir;
    make_archive(dir / "big.tar.bz2", {{"x.kvp2", std::string(5000, 'a')}}, false);
    make_archive(dir / "big.zip", {{"x.kvp2", std::string(5000, 'a')}}, true);
    set_max_unpacked_bytes(4096);
    const std::vector<std::string> before = root_entries();
    for (const char* name : {"big.tar.bz2", "big.zip"}) {
        EXPECT_EQ(error_of([&] { extract_plugin_archive(dir / name); }),
                  std::string(name) + ": refusing archive -- its members unpack to more than 4096 bytes");
        EXPECT_EQ(refusal_kind([&] { extract_plugin_archive(dir / name); }), K::MembersTooLarge);
    }
    EXPECT_EQ(root_entries(), before);
    set_max_unpacked_bytes(MAX_UNPACKED_BYTES);
}

TEST(PluginArchive, ExtractsIntoFoldersNamedByContent) {
    ScratchDir dir;
    // Contents of their own, so no earlier extraction of this process (a repeated run) is found.
    static int run = 0;
    const std::string module = "module " + std::to_string(::getpid()) + "-" + std::to_string(++run) + "-" +
                               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    make_archive(dir / "Flat.ZIP", {{"kvblock_vantrel_kits.kvp2", module}}, true);
    const fs::path flat = extract_plugin_archive(dir / "Flat.ZIP");
    const std::string digest = sha256_hex(native_test::read_bytes(dir / "Flat.ZIP")).substr(0, 12);
    EXPECT_EQ(flat, *session_root() / ("Flat-" + digest) / "kvblock_vantrel_kits.kvp2");
    EXPECT_EQ(file_text(flat), module);
    EXPECT_EQ(session_root()->filename().string().rfind("kvr_plugin_" + std::to_string(::getpid()) + "_", 0), 0u);
    EXPECT_EQ(root_owner(session_root()->filename().string()), ::getpid());
    EXPECT_EQ(fs::status(*session_root()).permissions() & fs::perms::all, fs::perms::owner_all);

    make_archive(dir / "delivery.tar.bz2",
                 {{"pkg/", "", Kind::Dir},
                  {"pkg/x.kvp2", module},
                  {"pkg/README.pdf", "pdf"},
                  {"pkg/third_party/THIRD_PARTY_LICENSES.txt", "licences"}},
                 false);
    const fs::path delivery = extract_plugin_archive(dir / "delivery.tar.bz2");
    EXPECT_EQ(delivery.filename(), "x.kvp2");
    EXPECT_EQ(delivery.parent_path().filename(), "pkg");
    EXPECT_EQ(file_text(delivery.parent_path() / "README.pdf"), "pdf");
    EXPECT_EQ(file_text(delivery.parent_path() / "third_party" / "THIRD_PARTY_LICENSES.txt"), "licences");

    // A .kvp wins over the DLLs beside it; a bare DLL is taken when nothing else is there.
    make_archive(dir / "native.zip", {{"pkg/dep.dll", "d"}, {"pkg/x.kvp", module}}, true);
    EXPECT_EQ(extract_plugin_archive(dir / "native.zip").filename(), "x.kvp");
    make_archive(dir / "dll.zip", {{"lib.DLL", module}}, true);
    EXPECT_EQ(extract_plugin_archive(dir / "dll.zip").filename(), "lib.DLL");

    // The same bytes again: the earlier extraction, untouched. Forced: a fresh folder each time.
    fs::last_write_time(flat, fs::file_time_type{});
    EXPECT_EQ(extract_plugin_archive(dir / "Flat.ZIP"), flat);
    EXPECT_EQ(fs::last_write_time(flat), fs::file_time_type{});
    const fs::path forced2 = extract_plugin_archive(dir / "Flat.ZIP", true);
    const fs::path forced3 = extract_plugin_archive(dir / "Flat.ZIP", true);
    EXPECT_EQ(forced2.parent_path().filename(), "Flat-" + digest + "-2");
    EXPECT_EQ(forced3.parent_path().filename(), "Flat-" + digest + "-3");
    EXPECT_EQ(file_text(flat), module);  // the first folder was never rewritten

    // Other bytes under the same name, and the same bytes under another name, each get a folder.
    fs::copy_file(dir / "Flat.ZIP", dir / "Other.zip");
    EXPECT_EQ(extract_plugin_archive(dir / "Other.zip").parent_path().filename(), "Other-" + digest);
    fs::remove(dir / "Flat.ZIP");
    make_archive(dir / "Flat.ZIP", {{"kvblock_vantrel_kits.kvp2", module + " v2"}}, true);
    const fs::path changed = extract_plugin_archive(dir / "Flat.ZIP");
    EXPECT_NE(changed.parent_path(), flat.parent_path());
    EXPECT_EQ(file_text(changed), module + " v2");
}

TEST(PluginArchive, AFailedExtractionLeavesNoFolder) {
    ScratchDir dir;
    // Every member passes the checks, but "pkg/a" cannot be both a file and a folder.
    make_archive(dir / "clash.zip", {{"pkg/a", "file"}, {"pkg/a/x.kvp2", "w"}}, true);
    const std::vector<std::string> before = root_entries();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::string m = error_of([&] { extract_plugin_archive(dir / "clash.zip"); });
        EXPECT_EQ(m.rfind("clash.zip: could not extract to " + session_root()->string() + "/clash-", 0), 0u) << m;
        EXPECT_EQ(refusal_kind([&] { extract_plugin_archive(dir / "clash.zip"); }), K::NotUnpacked);
        EXPECT_EQ(root_entries(), before);  // neither the folder nor a scratch folder is left
    }
}

// The native kit plugin packed with a dependency beside it, in both archive kinds: unpacked, loaded and run.
TEST(PluginArchive, LoadsTheNativeKitPluginFromBothKinds) {
    ScratchDir dir;
    const std::vector<std::uint8_t> kvp = native_test::read_bytes(native_test::demo_kits_kvp());
    const std::string kvp_text(kvp.begin(), kvp.end());
    for (bool zip : {true, false}) {
        const fs::path archive = dir / (zip ? "demo_kits.zip" : "demo_kits.tar.bz2");
        make_archive(archive,
                     {{"demo/kvblock_demo_kits.kvp", kvp_text}, {"demo/libdep.dll", "dep"}, {"demo/README", "r"}}, zip);
        const fs::path target = extract_plugin_archive(archive);
        SCOPED_TRACE(target.string());
        EXPECT_EQ(native_test::read_bytes(target), kvp);
        const auto plugins = plugin_native::load_plugins(target);
        ASSERT_EQ(plugins.size(), 6u);
        EXPECT_EQ(plugins[0]->dll_path(), target);
        auto s = plugins[0]->open_stream();
        std::vector<float> a(128, 0.5f), b(128, -0.25f);
        std::vector<std::span<const float>> cols{a, b};
        const plugin::SampleFrames out = s->chunk(cols);
        EXPECT_EQ(out.data, a);
    }
}

// The plugins the exit test keeps referenced until the process ends: held from a global, so a leak checker
// sees them as reachable rather than lost.
const void* volatile plugins_alive_at_exit = nullptr;

// At normal exit the native plugins loaded from the extraction root are closed and the root deleted.
TEST(PluginArchiveDeathTest, ExitCleanUpRemovesTheRoot) {
    // A child of its own (re-executed, not forked), so it makes its own extraction root.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchDir dir{fs::path(KVR_TEST_BINARY_DIR) / "archive_exit_clean_up"};
    const fs::path report = dir / "root.txt";
    make_archive(dir / "solo.zip", {{"solo.kvp", file_text(native_test::solo_kvp())}}, true);
    EXPECT_EXIT(
        {
            const fs::path target = extract_plugin_archive(dir / "solo.zip");
            // Still referenced at exit (never destroyed): the clean-up must close them itself.
            plugins_alive_at_exit = new auto(plugin_native::load_plugins(target));
            std::ofstream(report) << session_root()->string();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string root = file_text(report);
    ASSERT_FALSE(root.empty());
    EXPECT_FALSE(fs::exists(root)) << root;
}

// A process killed before its exit clean-up leaves its extraction root in the temporary folder; the next
// process removes it (at its start, or when it makes its own root) once no process runs under the id in its
// name. A root of a running process, one whose name carries no id, and other names stay.
TEST(PluginArchive, RootsOfEndedProcessesAreRemovedAndRunningOnesKept) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const fs::path temp = fs::temp_directory_path();
    const fs::path ended = temp / ("kvr_plugin_" + std::to_string(child) + "_Ab3dEf");
    const fs::path running = temp / ("kvr_plugin_" + std::to_string(::getppid()) + "_Ab3dEf");
    const fs::path unnamed = temp / ("kvr_plugin_" + std::to_string(child) + "_long_suffix");
    for (const fs::path& root : {ended, running, unnamed}) {
        fs::create_directories(root / "kit-0123456789ab");
        std::ofstream(root / "kit-0123456789ab" / "kit.kvp2") << "module";
    }
    remove_roots_of_ended_processes();
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_TRUE(fs::exists(running / "kit-0123456789ab" / "kit.kvp2"));
    EXPECT_TRUE(fs::exists(unnamed));
    fs::remove_all(running);
    fs::remove_all(unnamed);
    EXPECT_EQ(root_owner("kvr_plugin_123_Ab3dEf"), 123);
    for (const char* other : {"kvr_plugin_Ab3dEf", "kvr_plugin_x1_Ab3dEf", "kvr_plugin_123_Ab3dE", "other_123_Ab3dEf"})
        EXPECT_EQ(root_owner(other), std::nullopt) << other;
}

}  // namespace
}  // namespace kvr::plugin_archive
