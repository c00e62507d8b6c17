// Export discovery of native plugin files (PE and ELF), from the file's bytes alone.
#include "plugins/native_exports_internal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>

#include "plugins/plugin_error.h"

namespace kvr::plugin_native {

namespace fs = std::filesystem;
using plugin::PluginError;

namespace {

// Offsets are sums of file-supplied values of up to 64 bits: computed in 128 bits they never wrap.
using Offset = unsigned __int128;

// A failure inside a parser's guarded block; its text becomes the {reason} of the listing's message.
struct ParseFailure {
    std::string reason;
};

std::string offset_text(Offset v) {
    if (v == 0) return "0";
    std::string s;
    while (v != 0) {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    }
    return s;
}

// Little-endian reads over the whole file, each checked to lie wholly inside it.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}

    std::size_t size() const { return data_.size(); }

    std::uint64_t uint(Offset off, int width) const {
        if (off + static_cast<Offset>(width) > static_cast<Offset>(data_.size()))
            throw ParseFailure{"truncated file: a " + std::to_string(width) + "-byte field at offset " +
                               offset_text(off) + " lies past the end of the file (" + std::to_string(data_.size()) +
                               " bytes)"};
        std::uint64_t v = 0;
        const std::size_t at = static_cast<std::size_t>(off);
        for (int i = width - 1; i >= 0; --i) v = (v << 8) | data_[at + static_cast<std::size_t>(i)];
        return v;
    }
    std::uint8_t u8(Offset off) const { return static_cast<std::uint8_t>(uint(off, 1)); }
    std::uint16_t u16(Offset off) const { return static_cast<std::uint16_t>(uint(off, 2)); }
    std::uint32_t u32(Offset off) const { return static_cast<std::uint32_t>(uint(off, 4)); }
    std::uint64_t u64(Offset off) const { return uint(off, 8); }

    // The NUL-terminated name at `off`, bytes of 0x80 and above each replaced by U+FFFD.
    std::string name(Offset off) const {
        if (off >= static_cast<Offset>(data_.size()))
            throw ParseFailure{"a name at offset " + offset_text(off) + " starts past the end of the file (" +
                               std::to_string(data_.size()) + " bytes)"};
        const std::size_t start = static_cast<std::size_t>(off);
        const void* nul = std::memchr(data_.data() + start, 0, data_.size() - start);
        if (nul == nullptr)
            throw ParseFailure{"the name at offset " + std::to_string(start) + " has no terminating NUL byte"};
        const std::size_t end = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - data_.data());
        std::string out;
        out.reserve(end - start);
        for (std::size_t i = start; i < end; ++i) {
            if (data_[i] < 0x80)
                out.push_back(static_cast<char>(data_[i]));
            else
                out += "\xEF\xBF\xBD";
        }
        return out;
    }

    bool starts_with(std::string_view magic) const {
        return data_.size() >= magic.size() && std::memcmp(data_.data(), magic.data(), magic.size()) == 0;
    }

private:
    std::span<const std::uint8_t> data_;
};

std::string file_name(const fs::path& path) { return path.filename().string(); }

PluginError exports_error(const fs::path& path, const std::string& reason) {
    return PluginError("couldn't read exports of " + file_name(path) + ": " + reason,
                       plugin::PluginFailure::NotAModule);
}

std::string hex_lower(std::uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(v));
    return buf;
}

struct PeSection {
    std::uint32_t virtual_size = 0;
    std::uint32_t virtual_address = 0;
    std::uint32_t raw_size = 0;  // read, never used: the mapping test goes by VirtualSize only
    std::uint32_t raw_pointer = 0;
};

constexpr std::uint32_t SHT_DYNSYM = 11;
constexpr int STB_GLOBAL = 1;
constexpr int STB_WEAK = 2;
constexpr Offset ELF_SECTION_HEADER_BYTES = 64;

struct ElfSection {
    std::uint32_t sh_name = 0;
    std::uint32_t sh_type = 0;
    std::uint64_t sh_flags = 0;
    std::uint64_t sh_addr = 0;
    std::uint64_t sh_offset = 0;
    std::uint64_t sh_size = 0;
    std::uint32_t sh_link = 0;
    std::uint32_t sh_info = 0;
    std::uint64_t sh_addralign = 0;
    std::uint64_t sh_entsize = 0;
};

}  // namespace

std::vector<std::string> list_pe_exports(const fs::path& path, std::span<const std::uint8_t> data) {
    const Reader r(data);
    try {
        if (!r.starts_with("MZ")) throw ParseFailure{"not a PE image (no MZ header)"};
        const Offset pe = r.u32(60);
        // A signature cut short by the end of the file is simply no signature.
        bool signature = pe + 4 <= static_cast<Offset>(r.size());
        if (signature) {
            const std::size_t at = static_cast<std::size_t>(pe);
            signature = data[at] == 'P' && data[at + 1] == 'E' && data[at + 2] == 0 && data[at + 3] == 0;
        }
        if (!signature) throw ParseFailure{"not a PE image (no PE signature)"};
        const Offset opt = pe + 24;
        const bool pe32_plus = r.u16(opt) == 0x20B;
        const std::uint32_t exp_rva = r.u32(opt + (pe32_plus ? 112 : 96));
        if (exp_rva == 0) return {};
        const std::uint16_t nsec = r.u16(pe + 6);
        const Offset sec0 = opt + r.u16(pe + 20);
        std::vector<PeSection> secs;
        secs.reserve(nsec);
        for (std::uint32_t i = 0; i < nsec; ++i) {
            const Offset at = sec0 + static_cast<Offset>(40) * i + 8;
            secs.push_back({r.u32(at), r.u32(at + 4), r.u32(at + 8), r.u32(at + 12)});
        }
        auto rva2off = [&secs](std::uint32_t rva) -> Offset {
            for (const PeSection& s : secs) {
                const std::uint64_t lo = s.virtual_address;
                const std::uint64_t hi = lo + s.virtual_size;
                if (lo <= rva && rva < hi) return static_cast<Offset>(s.raw_pointer) + (rva - lo);
            }
            throw ParseFailure{"RVA 0x" + hex_lower(rva) + " outside all sections"};
        };
        const Offset e = rva2off(exp_rva);
        const std::uint32_t n_names = r.u32(e + 24);
        const Offset names_off = rva2off(r.u32(e + 32));
        std::vector<std::string> out;
        for (std::uint32_t i = 0; i < n_names; ++i) {
            const std::uint32_t name_rva = r.u32(names_off + static_cast<Offset>(4) * i);
            out.push_back(r.name(rva2off(name_rva)));
        }
        return out;
    } catch (const ParseFailure& f) {
        throw exports_error(path, f.reason);
    }
}

std::vector<std::string> list_elf_exports(const fs::path& path, std::span<const std::uint8_t> data) {
    const Reader r(data);
    try {
        if (r.u8(4) != 2) throw ParseFailure{"only 64-bit ELF plugins are supported"};
        const std::uint64_t e_shoff = r.u64(40);
        const std::uint16_t e_shentsize = r.u16(58);
        const std::uint16_t e_shnum = r.u16(60);
        if (e_shoff == 0 || e_shnum == 0) throw ParseFailure{"no section headers"};
        // Every header is read as its full 64 bytes, whatever e_shentsize says.
        auto section = [&](std::uint64_t i) {
            const Offset at = static_cast<Offset>(e_shoff) + static_cast<Offset>(i) * e_shentsize;
            r.uint(at, 1);  // the start must lie inside the file before the fields are read
            if (at + ELF_SECTION_HEADER_BYTES > static_cast<Offset>(r.size()))
                throw ParseFailure{"truncated file: section header " + std::to_string(i) + " at offset " +
                                   offset_text(at) + " runs past the end of the file (" + std::to_string(r.size()) +
                                   " bytes)"};
            ElfSection s;
            s.sh_name = r.u32(at);
            s.sh_type = r.u32(at + 4);
            s.sh_flags = r.u64(at + 8);
            s.sh_addr = r.u64(at + 16);
            s.sh_offset = r.u64(at + 24);
            s.sh_size = r.u64(at + 32);
            s.sh_link = r.u32(at + 40);
            s.sh_info = r.u32(at + 44);
            s.sh_addralign = r.u64(at + 48);
            s.sh_entsize = r.u64(at + 56);
            return s;
        };
        std::optional<ElfSection> dynsym;
        for (std::uint32_t i = 0; i < e_shnum && !dynsym; ++i) {
            ElfSection s = section(i);
            if (s.sh_type == SHT_DYNSYM) dynsym = s;
        }
        if (!dynsym) return {};
        const std::uint64_t sym_off = dynsym->sh_offset;
        const std::uint64_t sym_size = dynsym->sh_size;
        const std::uint64_t sym_entsize = dynsym->sh_entsize;
        if (sym_entsize == 0) throw ParseFailure{"zero-sized .dynsym entries"};
        const Offset str_off = section(dynsym->sh_link).sh_offset;
        // The count comes from the file; every read below is checked, so a corrupt count ends in a failed
        // read once the symbols run past the end of the file.
        const std::uint64_t count = sym_size / sym_entsize;
        std::vector<std::string> out;
        for (std::uint64_t j = 0; j < count; ++j) {
            const Offset at = static_cast<Offset>(sym_off) + static_cast<Offset>(j) * sym_entsize;
            const std::uint32_t st_name = r.u32(at);
            const std::uint8_t st_info = r.u8(at + 4);
            (void)r.u8(at + 5);  // st_other: read, not used
            const std::uint16_t st_shndx = r.u16(at + 6);
            if (st_shndx == 0 || st_name == 0) continue;
            const int binding = st_info >> 4;
            if (binding != STB_GLOBAL && binding != STB_WEAK) continue;
            out.push_back(r.name(str_off + st_name));
        }
        return out;
    } catch (const ParseFailure& f) {
        throw exports_error(path, f.reason);
    }
}

std::vector<std::string> list_plugin_exports(const fs::path& path) {
    std::vector<std::uint8_t> data;
    {
        const std::string name = file_name(path);
        auto fail = [&name](int err) {
            return PluginError("couldn't read " + name + ": " + std::generic_category().message(err),
                               plugin::PluginFailure::Unreadable);
        };
        errno = 0;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr) throw fail(errno ? errno : EIO);
        std::uint8_t buf[65536];
        for (;;) {
            errno = 0;
            const std::size_t n = std::fread(buf, 1, sizeof buf, f);
            data.insert(data.end(), buf, buf + n);
            if (n < sizeof buf) {
                if (std::ferror(f)) {
                    const int err = errno ? errno : EIO;
                    std::fclose(f);
                    throw fail(err);
                }
                break;
            }
        }
        std::fclose(f);
    }
    const Reader r(data);
    if (r.starts_with("MZ")) return list_pe_exports(path, data);
    if (r.starts_with("\x7F"
                      "ELF"))
        return list_elf_exports(path, data);
    throw PluginError(file_name(path) + ": not a native plugin (expected a PE DLL or an ELF shared object)",
                      plugin::PluginFailure::NotAModule);
}

}  // namespace kvr::plugin_native
