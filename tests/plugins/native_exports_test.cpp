// Export discovery from the bytes of ELF and PE files: images built here (well-formed and malformed, every
// refusal of the listing) and the native test plugin built from the kit module's C source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "native_test_support.h"
#include "plugins/native_exports_internal.h"
#include "plugins/plugin_error.h"

namespace kvr::plugin_native {
namespace {

using Bytes = std::vector<std::uint8_t>;
using native_test::ScratchDir;
namespace fs = std::filesystem;

void put(Bytes& b, std::size_t off, std::uint64_t v, int width) {
    if (b.size() < off + static_cast<std::size_t>(width)) b.resize(off + static_cast<std::size_t>(width), 0);
    for (int i = 0; i < width; ++i) b[off + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct Sym {
    std::string name;
    int binding = 1;  // 1 global, 2 weak, 0 local
    int type = 2;     // 2 function, 1 object
    int shndx = 7;    // 0: undefined
};

// A 64-bit ELF object: header, .dynstr, .dynsym (with the null symbol first), section headers [null, dynstr,
// dynsym]. `with_dynsym` false gives the dynsym header another type.
Bytes make_elf(const std::vector<Sym>& syms, bool with_dynsym = true) {
    Bytes b(64, 0);
    b[0] = 0x7F, b[1] = 'E', b[2] = 'L', b[3] = 'F', b[4] = 2, b[5] = 1, b[6] = 1;
    const std::size_t str_off = b.size();
    std::vector<std::uint32_t> name_off;
    b.push_back(0);
    for (const Sym& s : syms) {
        name_off.push_back(static_cast<std::uint32_t>(b.size() - str_off));
        b.insert(b.end(), s.name.begin(), s.name.end());
        b.push_back(0);
    }
    const std::size_t str_size = b.size() - str_off;
    while (b.size() % 8) b.push_back(0);
    const std::size_t sym_off = b.size();
    b.resize(b.size() + 24, 0);  // the null symbol
    for (std::size_t i = 0; i < syms.size(); ++i) {
        const std::size_t at = b.size();
        b.resize(at + 24, 0);
        put(b, at, name_off[i], 4);
        b[at + 4] = static_cast<std::uint8_t>((syms[i].binding << 4) | syms[i].type);
        put(b, at + 6, static_cast<std::uint64_t>(syms[i].shndx), 2);
    }
    const std::size_t sym_size = b.size() - sym_off;
    const std::size_t shoff = b.size();
    b.resize(shoff + 3 * 64, 0);
    put(b, shoff + 64 + 4, 3, 4);  // .dynstr: SHT_STRTAB
    put(b, shoff + 64 + 24, str_off, 8);
    put(b, shoff + 64 + 32, str_size, 8);
    put(b, shoff + 128 + 4, with_dynsym ? 11 : 2, 4);  // .dynsym (or .symtab)
    put(b, shoff + 128 + 24, sym_off, 8);
    put(b, shoff + 128 + 32, sym_size, 8);
    put(b, shoff + 128 + 40, 1, 4);  // sh_link -> .dynstr
    put(b, shoff + 128 + 56, 24, 8);
    put(b, 40, shoff, 8);
    put(b, 58, 64, 2);
    put(b, 60, 3, 2);
    return b;
}
constexpr std::size_t ELF_DYNSYM_HDR_FROM_END = 64;  // the dynsym header is the last one

// A PE image with one section (VirtualAddress 0x1000, raw data at 0x200) holding the export directory, the
// name pointer table and the names.
Bytes make_pe(const std::vector<std::string>& names, bool pe32_plus = true, bool with_exports = true) {
    Bytes b(0x200, 0);
    b[0] = 'M', b[1] = 'Z';
    const std::size_t pe = 64;
    put(b, 60, pe, 4);
    b[pe] = 'P', b[pe + 1] = 'E';
    put(b, pe + 6, 1, 2);  // NumberOfSections
    const std::size_t soh = pe32_plus ? 240 : 224;
    put(b, pe + 20, soh, 2);  // SizeOfOptionalHeader
    const std::size_t opt = pe + 24;
    put(b, opt, pe32_plus ? 0x20B : 0x10B, 2);
    if (with_exports) put(b, opt + (pe32_plus ? 112 : 96), 0x1000, 4);
    const std::size_t sec0 = opt + soh;
    // Export directory at raw 0x200 / RVA 0x1000; name table at +40; names after.
    Bytes data(40, 0);
    put(data, 24, names.size(), 4);
    put(data, 32, 0x1000 + 40, 4);
    const std::size_t names_at = 40 + 4 * names.size();
    data.resize(names_at, 0);
    for (std::size_t i = 0; i < names.size(); ++i) {
        put(data, 40 + 4 * i, 0x1000 + data.size(), 4);
        data.insert(data.end(), names[i].begin(), names[i].end());
        data.push_back(0);
    }
    put(b, sec0 + 8, data.size(), 4);   // VirtualSize
    put(b, sec0 + 12, 0x1000, 4);       // VirtualAddress
    put(b, sec0 + 16, data.size(), 4);  // SizeOfRawData
    put(b, sec0 + 20, 0x200, 4);        // PointerToRawData
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

using Expect = std::variant<std::vector<std::string>, std::string>;  // names, or the exact message
struct Case {
    const char* what;
    std::string file;
    Bytes bytes;
    Expect expect;
    bool prefix_only = false;  // the message only has to start with the expected text
};

TEST(NativeExports, ListsOrRefusesImagesBuiltHere) {
    const std::string reads = "couldn't read exports of ";
    std::vector<Case> cases;
    cases.push_back(
        {"empty file", "x.kvp", {}, "x.kvp: not a native plugin (expected a PE DLL or an ELF shared object)"});
    cases.push_back(
        {"one byte", "x.kvp", {'M'}, "x.kvp: not a native plugin (expected a PE DLL or an ELF shared object)"});
    cases.push_back({"text",
                     "x.kvp",
                     {'h', 'i', '!', '\n'},
                     "x.kvp: not a native plugin (expected a PE DLL or an ELF shared object)"});
    cases.push_back({"ELF magic alone", "x.kvp", {0x7F, 'E', 'L', 'F'}, reads + "x.kvp: ", true});
    {
        Bytes b = make_elf({{"a"}});
        b[4] = 1;
        cases.push_back({"32-bit ELF", "x.kvp", b, reads + "x.kvp: only 64-bit ELF plugins are supported"});
    }
    {
        Bytes b = make_elf({{"a"}});
        put(b, 40, 0, 8);
        cases.push_back({"e_shoff 0", "x.kvp", b, reads + "x.kvp: no section headers"});
        b = make_elf({{"a"}});
        put(b, 60, 0, 2);
        cases.push_back({"e_shnum 0", "x.kvp", b, reads + "x.kvp: no section headers"});
    }
    cases.push_back({"no dynsym", "x.kvp", make_elf({{"a"}}, false), std::vector<std::string>{}});
    cases.push_back({"symbol filter", "x.kvp",
                     make_elf({{"import", 1, 2, 0},
                               {"local", 0, 2, 7},
                               {"weak_def", 2, 2, 7},
                               {"kvblock_x_get_abi_interface", 1, 2, 7},
                               {"data_object", 1, 1, 7},
                               {"unique", 10, 2, 7},
                               {"init", 1, 2, 7}}),
                     std::vector<std::string>{"weak_def", "kvblock_x_get_abi_interface", "data_object", "init"}});
    cases.push_back(
        {"ELF named .dll", "x.dll", make_elf({{"get_abi_interface"}}), std::vector<std::string>{"get_abi_interface"}});
    cases.push_back({"name byte 0xE9", "x.kvp", make_elf({{"caf\xE9"}}), std::vector<std::string>{"caf\xEF\xBF\xBD"}});
    {
        Bytes b = make_elf({{"a"}});
        put(b, b.size() - ELF_DYNSYM_HDR_FROM_END + 56, 0, 8);
        cases.push_back({"zero entsize", "x.kvp", b, reads + "x.kvp: zero-sized .dynsym entries"});
    }
    {
        Bytes b = make_elf({{"a"}});
        put(b, 40, 0xFFFFFFFFFFFFFFF0ull, 8);
        cases.push_back({"e_shoff near 2^64", "x.kvp", b, reads + "x.kvp: ", true});
    }
    {
        Bytes b = make_elf({{"a"}});
        put(b, b.size() - ELF_DYNSYM_HDR_FROM_END + 32, 0xFFFFFFFFFFFFFFF0ull, 8);  // sh_size
        cases.push_back({"huge symbol count", "x.kvp", b, reads + "x.kvp: ", true});
    }
    {
        Bytes b = make_elf({{"a"}});
        put(b, b.size() - ELF_DYNSYM_HDR_FROM_END + 24, 0x7FFFFFFF0ull, 8);  // sh_offset past the end
        cases.push_back({"dynsym past the end", "x.kvp", b, reads + "x.kvp: ", true});
    }
    {
        Bytes b = make_elf({{"a"}});
        put(b, b.size() - ELF_DYNSYM_HDR_FROM_END + 40, 0xFFFF, 4);  // sh_link past the section table
        cases.push_back({"string table link out of range", "x.kvp", b, reads + "x.kvp: ", true});
    }
    {
        Bytes b = make_elf({{"a"}});
        // .dynstr placed at the very end of the file: the name has no terminator inside the file.
        const std::size_t dynstr_hdr = b.size() - 2 * 64;
        b.push_back('z');
        b.push_back('z');
        put(b, dynstr_hdr + 24, b.size() - 2, 8);  // the symbol's name (offset 1) is the last byte
        cases.push_back({"name without NUL", "x.kvp", b, reads + "x.kvp: ", true});
    }
    cases.push_back({"PE32+", "x.dll", make_pe({"b_get_abi_interface", "a_get_abi_interface_v2", "init"}),
                     std::vector<std::string>{"b_get_abi_interface", "a_get_abi_interface_v2", "init"}});
    cases.push_back({"PE32", "x.dll", make_pe({"one"}, false), std::vector<std::string>{"one"}});
    cases.push_back({"PE named .so", "x.so", make_pe({"one"}), std::vector<std::string>{"one"}});
    cases.push_back({"no export table", "x.dll", make_pe({"one"}, true, false), std::vector<std::string>{}});
    {
        Bytes b = make_pe({});
        put(b, 0x200 + 32, 0, 4);
        cases.push_back({"no names, AddressOfNames 0", "x.dll", b, reads + "x.dll: RVA 0x0 outside all sections"});
    }
    {
        Bytes b = make_pe({"one"});
        put(b, 64 + 24 + 112, 0x1a2b0, 4);
        cases.push_back({"export RVA outside", "x.dll", b, reads + "x.dll: RVA 0x1a2b0 outside all sections"});
    }
    {
        Bytes b = make_pe({"one"});
        put(b, 60, 0x7FFFFFF0, 4);
        cases.push_back({"e_lfanew past the end", "x.dll", b, reads + "x.dll: not a PE image (no PE signature)"});
        b.resize(0x40);
        put(b, 60, 0x3E, 4);  // the signature would run past the end of the file
        cases.push_back({"signature cut short", "x.dll", b, reads + "x.dll: not a PE image (no PE signature)"});
    }
    cases.push_back({"MZ alone", "x.dll", {'M', 'Z'}, reads + "x.dll: ", true});
    {
        Bytes b = make_pe({"one"});
        put(b, 0x200 + 24, 0xFFFFFFFF, 4);  // NumberOfNames
        cases.push_back({"huge name count", "x.dll", b, reads + "x.dll: ", true});
        b = make_pe({"one"});
        put(b, 64 + 6, 0xFFFF, 2);  // NumberOfSections far beyond the file
        cases.push_back({"huge section count", "x.dll", b, reads + "x.dll: ", true});
    }

    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = dir / c.file;
        native_test::write_bytes(path, c.bytes);
        if (const auto* names = std::get_if<std::vector<std::string>>(&c.expect)) {
            EXPECT_EQ(list_plugin_exports(path), *names);
            continue;
        }
        const std::string& message = std::get<std::string>(c.expect);
        try {
            list_plugin_exports(path);
            ADD_FAILURE() << "no error";
        } catch (const plugin::PluginError& e) {
            const std::string got = e.what();
            if (c.prefix_only) {
                EXPECT_EQ(got.rfind(message, 0), 0u) << got;
                EXPECT_GT(got.size(), message.size()) << "a reason follows";
            } else {
                EXPECT_EQ(got, message);
            }
        }
    }
}

TEST(NativeExports, RefusesWhatCannotBeRead) {
    ScratchDir dir;
    fs::create_directories(dir / "folder.kvp");
    struct Row {
        fs::path path;
        std::string message;
    } rows[] = {
        {dir / "missing.kvp", "couldn't read missing.kvp: No such file or directory"},
        {dir / "folder.kvp", "couldn't read folder.kvp: Is a directory"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path.string());
        try {
            list_plugin_exports(r.path);
            ADD_FAILURE() << "no error";
        } catch (const plugin::PluginError& e) {
            EXPECT_EQ(std::string(e.what()), r.message);
        }
    }
    // The PE parser given something else refuses on its own.
    const Bytes elf = make_elf({{"a"}});
    try {
        list_pe_exports("x.dll", elf);
        ADD_FAILURE() << "no error";
    } catch (const plugin::PluginError& e) {
        EXPECT_EQ(std::string(e.what()), "couldn't read exports of x.dll: not a PE image (no MZ header)");
    }
}

TEST(NativeExports, ListsTheAccessorsOfTheNativeKitModule) {
    std::vector<std::string> names = list_plugin_exports(native_test::demo_kits_kvp());
    std::vector<std::string> abi;
    for (const std::string& n : names)
        if (n.find("get_abi_interface") != std::string::npos) abi.push_back(n);
    std::sort(abi.begin(), abi.end());  // the dynamic symbol table keeps hash order
    EXPECT_EQ(abi,
              (std::vector<std::string>{"kvblock_demo_01_get_abi_interface", "kvblock_demo_02_get_abi_interface",
                                        "kvblock_demo_03_get_abi_interface", "kvblock_demo_04_get_abi_interface",
                                        "kvblock_demo_05_get_abi_interface", "kvblock_demo_06_get_abi_interface"}));
}

}  // namespace
}  // namespace kvr::plugin_native
