#pragma once
// The identity of Torvu boards: the board id taken from the factory-fused unique id in a board's USB serial
// number, and the resolution of a capture row of the input-device list to the board behind it. A wrong label
// is worse than none: every ambiguous or failing lookup gives no board id, and nothing here throws to its
// caller. No state between calls: take one snapshot() per rebuild of the device list and resolve every row
// from it. Called on the GUI thread; a snapshot is immutable, so sharing one across threads is safe too.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvr::usb_identity {

// The board id of an iSerial: the first 17 characters "xxxxxxxx-xxxxxxxx", lower-cased, of the trimmed serial
// when it starts with 8 hex digits, a hyphen and 8 hex digits followed by a hyphen or its end; none otherwise.
std::optional<std::string> stable_uid(std::optional<std::string_view> iserial);

// The last four characters of the board id of a board id or whole iSerial (labels only); none when it has none.
std::optional<std::string> short_board_id(std::optional<std::string_view> uid_or_iserial);

// Normalized audio-device name -> board id, in insertion order.
using NameMap = std::vector<std::pair<std::string, std::string>>;

// One enumeration of the connected boards. Nothing changes it after construction.
class BoardSnapshot {
public:
    // `uids`: the board ids seen on the serial-console side (distinct, ascending), stored as given.
    // `name_map` and `ks_order`: the audio side (Windows only); absent counts as empty.
    explicit BoardSnapshot(std::vector<std::string> uids, std::optional<NameMap> name_map = std::nullopt,
                           std::optional<std::vector<std::string>> ks_order = std::nullopt);

    const std::vector<std::string>& uids() const { return uids_; }
    const NameMap& name_map() const { return name_map_; }
    // Board ids in kernel-streaming interface order, each once.
    const std::vector<std::string>& ks_order() const { return ks_order_; }

    // The board id of the board behind one capture row, or none. `pa_name`: the audio library's device name;
    // `hostapi_name`: accepted, not used; `wdmks_ordinal`: the row's 0-based index among the Torvu
    // kernel-streaming capture rows (none for other rows); `wdmks_total`: the number of such rows. Never throws.
    std::optional<std::string> board_id_for(std::string_view pa_name, std::string_view hostapi_name = {},
                                            std::optional<long long> wdmks_ordinal = std::nullopt,
                                            std::optional<long long> wdmks_total = std::nullopt) const noexcept;

private:
    std::vector<std::string> uids_;
    NameMap name_map_;
    std::vector<std::string> ks_order_;
};

// Enumerates the connected boards once (serial consoles; on Windows also the kernel-streaming audio devices).
// A failed listing or enumeration gives empty parts; never throws.
BoardSnapshot snapshot();

}  // namespace kvr::usb_identity
