#pragma once
// Internals of the board identity, reachable from tests: the name normalization, the two audio-side tiers and
// the resolution order over them, the Windows device-tree walk over an interface (the SetupAPI and
// Configuration Manager binding sits in the Windows build only) and the Linux sysfs lookup.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/serial_port.h"
#include "devices/usb_identity.h"

namespace kvr::usb_identity::detail {

// ---- names

// Trimmed (Unicode white space) and fully case-folded (the sharp s folds to "ss").
std::string normalize_name(std::string_view name);
// Without one leading "<digits>-<white space>" (Unicode digits and white space): the "N- " disambiguator.
std::string strip_num_prefix(std::string_view name);
// Without one trailing "<white space>(<no parentheses>)" that ends the text.
std::string strip_pin_suffix(std::string_view name);

// ---- tiers

// The name tier: the board of the first name variant found in `name_map`, then in the map of number-stripped
// keys (a stripped key claimed by two boards is unusable); none otherwise.
std::optional<std::string> win_lookup(const NameMap& name_map, std::string_view pa_name);

// The positional tier: ks_order[ordinal] when every board is seen exactly once on both sides (the lengths of
// `ks_order`, `total` and `uids` agree and `ks_order` holds the set `uids`) and 0 <= ordinal < total.
std::optional<std::string> win_positional(const std::vector<std::string>& ks_order,
                                          const std::vector<std::string>& uids, std::optional<long long> ordinal,
                                          std::optional<long long> total);

// The resolution order over the tiers: the single-board rule, the name tier, the positional tier, the
// cross-check against `uids`. Any failure inside gives none.
using Tier = std::function<std::optional<std::string>()>;
std::optional<std::string> resolve_board_id(const std::vector<std::string>& uids, const Tier& name_tier,
                                            const Tier& positional_tier) noexcept;

// ---- the Windows audio side

struct AudioMaps {
    NameMap name_map;
    std::vector<std::string> ks_order;
};

using DevInst = std::uint32_t;

inline constexpr char KSCATEGORY_AUDIO[] = "{6994AD04-93EF-11D0-A3CC-00A0C9223196}";
inline constexpr std::uint32_t DIGCF_PRESENT = 0x02;
inline constexpr std::uint32_t DIGCF_DEVICEINTERFACE = 0x10;
inline constexpr std::uint32_t SPDRP_FRIENDLYNAME = 12;
inline constexpr std::uint32_t SPDRP_DEVICEDESC = 0;
inline constexpr std::uint32_t MAX_DEVICE_ID_LEN = 200;
inline constexpr std::uint32_t NAME_BUFFER_CHARS = 512;
inline constexpr std::uint32_t NAME_BUFFER_BYTES = NAME_BUFFER_CHARS * 2;        // 1024
inline constexpr std::uint32_t DETAIL_BUFFER_BYTES = 8 + NAME_BUFFER_CHARS * 2;  // 1032
// The devnode itself and at most five ancestors are examined for the Torvu USB device.
inline constexpr int PARENT_WALK_NODES = 6;

// The device tree as the enumeration sees it: one KSCATEGORY_AUDIO device-information list at a time, with
// the record of the devnode and of the interface last enumerated. Implementations throw only for failures
// that must end the enumeration.
class DeviceTree {
public:
    virtual ~DeviceTree() = default;
    // Creates the list of present KSCATEGORY_AUDIO interfaces; false for a null or invalid handle.
    virtual bool open_audio_list() = 0;
    // The devnode at `index` of the list, made the current devnode record; none past the end.
    virtual std::optional<DevInst> enum_device(std::uint32_t index) = 0;
    // A registry property (SPDRP_*) of the current devnode record: the buffer's text up to its terminator
    // (possibly empty), or none when the read fails.
    virtual std::optional<std::string> device_property(std::uint32_t property) = 0;
    // Makes the interface at `index` the current interface record; false past the end.
    virtual bool enum_interface(std::uint32_t index) = 0;
    // The devnode of the current interface (its detail call), made the current devnode record; none on failure.
    virtual std::optional<DevInst> interface_devnode() = 0;
    // The device instance id of a devnode, or none when the read fails.
    virtual std::optional<std::string> device_id(DevInst node) = 0;
    // The parent of a devnode, or none when it has none.
    virtual std::optional<DevInst> parent(DevInst node) = 0;
    // Destroys the list created by open_audio_list().
    virtual void destroy_list() noexcept = 0;
};

// The iSerial (third segment) of a Torvu USB instance id "USB\VID_16C0&PID_0498\<iSerial>" (any case); none
// for any other id.
std::optional<std::string> torvu_instance_serial(std::string_view instance_id);

// The raw iSerial of the Torvu USB device that is `devinst` or one of its five nearest ancestors, or none.
std::optional<std::string> win_instance_serial(DeviceTree& tree, DevInst devinst);

// Both views of the present KSCATEGORY_AUDIO devnodes with a Torvu ancestor: the name map (a name claimed by
// two boards is dropped for good) and the boards in interface order, each once. The list is destroyed on every
// path after its creation; failures propagate.
AudioMaps windows_audio_maps(DeviceTree& tree);

// Over the system's device tree: throws std::runtime_error off Windows, where the device-setup libraries
// cannot be reached.
AudioMaps windows_audio_maps();

// ---- the Linux audio side (built, not consulted by board_id_for)

inline constexpr char SYS_SOUND[] = "/sys/class/sound";

// The board id of the Torvu board behind an ALSA device name holding "(hw:<card>,<dev>)", through
// <sys_sound>/card<card>/device and its nearest ancestor (within eight levels) that carries USB ids; none for
// another maker's device, a missing serial or anything unreadable.
std::optional<std::string> linux_uid_for_name(std::string_view pa_name,
                                              const std::filesystem::path& sys_sound = SYS_SOUND);

// ---- snapshot over injected sources

BoardSnapshot snapshot(const serial::PortLister& lister, const std::function<AudioMaps()>& audio_maps) noexcept;

}  // namespace kvr::usb_identity::detail
