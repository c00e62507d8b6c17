// The audio side of the board identity: the Windows device-tree walk over the DeviceTree interface, and the
// Linux sysfs lookup from an ALSA card to the USB device above it.
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "common/text_forms.h"
#include "devices/torvu.h"
#include "devices/usb_identity_internal.h"

namespace kvr::usb_identity::detail {

namespace {

// "USB\VID_16C0&PID_0498\" with the ids as four upper-case hex digits.
std::string torvu_instance_prefix() {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "USB\\VID_%04X&PID_%04X\\", torvu::TORVU_VID, torvu::TORVU_PID);
    return prefix;
}

// Destroys the device-information list when the enumeration ends, whichever way it ends.
class ListGuard {
public:
    explicit ListGuard(DeviceTree& tree) : tree_(tree) {}
    ListGuard(const ListGuard&) = delete;
    ListGuard& operator=(const ListGuard&) = delete;
    ~ListGuard() { tree_.destroy_list(); }

private:
    DeviceTree& tree_;
};

std::optional<std::string> board_of(DeviceTree& tree, DevInst node) {
    const auto serial = win_instance_serial(tree, node);
    return serial ? stable_uid(*serial) : std::nullopt;
}

// The name of the current devnode: its FriendlyName, else its DeviceDesc; the first read that succeeds decides,
// even with an empty text.
std::optional<std::string> devnode_name(DeviceTree& tree) {
    for (const auto property : {SPDRP_FRIENDLYNAME, SPDRP_DEVICEDESC}) {
        if (auto name = tree.device_property(property)) return name;
    }
    return std::nullopt;
}

void map_names(DeviceTree& tree, NameMap& name_map) {
    std::set<std::string> dropped;
    for (std::uint32_t index = 0;; ++index) {
        const auto node = tree.enum_device(index);
        if (!node) break;
        const auto uid = board_of(tree, *node);
        if (!uid) continue;
        const auto name = devnode_name(tree);
        if (!name || name->empty()) continue;
        std::string key = normalize_name(*name);
        if (dropped.count(key)) continue;
        const auto entry =
            std::find_if(name_map.begin(), name_map.end(), [&](const auto& e) { return e.first == key; });
        if (entry == name_map.end()) {
            name_map.emplace_back(std::move(key), *uid);
        } else if (entry->second != *uid) {
            // Two boards share this name: it stays out for the rest of the enumeration.
            name_map.erase(entry);
            dropped.insert(std::move(key));
        }
    }
}

void order_boards(DeviceTree& tree, std::vector<std::string>& ks_order) {
    for (std::uint32_t index = 0; tree.enum_interface(index); ++index) {
        const auto node = tree.interface_devnode();
        if (!node) continue;
        const auto uid = board_of(tree, *node);
        // A board registers several interfaces on its devnode: only its first places it.
        if (uid && std::find(ks_order.begin(), ks_order.end(), *uid) == ks_order.end()) ks_order.push_back(*uid);
    }
}

// ---- Linux

// The card number of the first "(hw:<digits>,<digits>)" in the name (Unicode decimal digits).
std::optional<long long> alsa_card(std::string_view pa_name) {
    const auto text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(pa_name.data(), static_cast<int32_t>(pa_name.size())));
    const icu::UnicodeString opener(u"(hw:");
    for (int32_t at = text.indexOf(opener); at >= 0; at = text.indexOf(opener, at + 1)) {
        int32_t i = at + opener.length();
        long long card = 0;
        int32_t digits = 0;
        for (; i < text.length() && u_charType(text.char32At(i)) == U_DECIMAL_DIGIT_NUMBER && digits < 18;
             i = text.moveIndex32(i, 1), ++digits)
            card = card * 10 + u_charDigitValue(text.char32At(i));
        if (digits == 0 || i >= text.length() || text.charAt(i) != u',') continue;
        int32_t j = i + 1;
        const int32_t device_start = j;
        while (j < text.length() && u_charType(text.char32At(j)) == U_DECIMAL_DIGIT_NUMBER) j = text.moveIndex32(j, 1);
        if (j > device_start && j < text.length() && text.charAt(j) == u')') return card;
    }
    return std::nullopt;
}

std::optional<std::string> read_entry(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text_forms::strip(content.str());
}

// A trimmed hexadecimal sysfs value ("16c0", optionally "0x16c0").
std::optional<long> read_hex_entry(const std::filesystem::path& file) {
    auto text = read_entry(file);
    if (!text) return std::nullopt;
    std::string_view digits = *text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    long value = 0;
    for (const char c : digits) {
        const int nibble = c >= '0' && c <= '9'   ? c - '0'
                           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                  : -1;
        if (nibble < 0) return std::nullopt;
        value = value * 16 + nibble;
    }
    return value;
}

constexpr int SYSFS_WALK_LEVELS = 8;

}  // namespace

std::optional<std::string> torvu_instance_serial(std::string_view instance_id) {
    static const std::string prefix = torvu_instance_prefix();
    if (instance_id.size() <= prefix.size()) return std::nullopt;
    if (text_forms::ascii_lower(instance_id.substr(0, prefix.size())) != text_forms::ascii_lower(prefix))
        return std::nullopt;
    return std::string(instance_id.substr(prefix.size()));
}

std::optional<std::string> win_instance_serial(DeviceTree& tree, DevInst devinst) {
    DevInst node = devinst;
    for (int step = 0; step < PARENT_WALK_NODES; ++step) {
        // A failed id read does not end the walk; only a missing parent does.
        if (const auto id = tree.device_id(node)) {
            if (auto serial = torvu_instance_serial(*id)) return serial;
        }
        const auto parent = tree.parent(node);
        if (!parent) return std::nullopt;
        node = *parent;
    }
    return std::nullopt;
}

AudioMaps windows_audio_maps(DeviceTree& tree) {
    AudioMaps maps;
    if (!tree.open_audio_list()) return maps;
    ListGuard guard(tree);
    map_names(tree, maps.name_map);
    order_boards(tree, maps.ks_order);
    return maps;
}

#if !defined(_WIN32)
AudioMaps windows_audio_maps() {
    throw std::runtime_error("the Windows device-setup libraries are not available on this system");
}
#endif

std::optional<std::string> linux_uid_for_name(std::string_view pa_name, const std::filesystem::path& sys_sound) {
    try {
        const auto card = alsa_card(pa_name);
        if (!card) return std::nullopt;
        std::error_code error;
        auto dir = std::filesystem::canonical(sys_sound / ("card" + std::to_string(*card)) / "device", error);
        if (error) return std::nullopt;
        for (int level = 0; level < SYSFS_WALK_LEVELS; ++level) {
            const auto vid = read_hex_entry(dir / "idVendor");
            const auto pid = vid ? read_hex_entry(dir / "idProduct") : std::nullopt;
            if (vid && pid) {
                // The first directory with USB ids decides: another maker's card is never labelled.
                if (*vid != torvu::TORVU_VID || *pid != torvu::TORVU_PID) return std::nullopt;
                const auto serial = read_entry(dir / "serial");
                return serial ? stable_uid(*serial) : std::nullopt;
            }
            if (dir == dir.root_path()) return std::nullopt;
            dir = dir.parent_path();
        }
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace kvr::usb_identity::detail
