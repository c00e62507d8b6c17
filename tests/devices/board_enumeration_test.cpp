// The audio side of the board identity: the Windows walk over a scripted device tree, and the Linux lookup
// over a scripted sysfs.
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "devices/usb_identity_internal.h"
#include "device_fakes/fake_device_tree.h"

namespace kvr::usb_identity {
namespace {

using detail::SPDRP_DEVICEDESC;
using detail::SPDRP_FRIENDLYNAME;
using Node = test::FakeDeviceTree::Node;

const std::string A = "aaaaaaaa-0000000a";
const std::string B = "bbbbbbbb-0000000b";

std::string torvu_id(const std::string& iserial) { return "USB\\VID_16C0&PID_0498\\" + iserial; }

// A board's USB device (node `usb`) with its audio devnode (`audio`) below a hub.
void add_board(test::FakeDeviceTree& tree, detail::DevInst usb, detail::DevInst audio, const std::string& iserial,
               std::optional<std::string> friendly, std::optional<std::string> desc = std::nullopt) {
    tree.nodes[usb] = Node{torvu_id(iserial), 1, std::nullopt, std::nullopt};
    tree.nodes[audio] = Node{"USB\\VID_16C0&PID_0498&MI_00\\7&1", usb, std::move(friendly), std::move(desc)};
}

TEST(TorvuEnumeration, InstanceIdPattern) {
    const struct {
        const char* id;
        std::optional<std::string> serial;
    } cases[] = {
        {"USB\\VID_16C0&PID_0498\\1A2B3C4D-5E6F7A8B-0007-01", "1A2B3C4D-5E6F7A8B-0007-01"},
        {"usb\\vid_16c0&pid_0498\\abc", "abc"},
        {"USB\\VID_16C0&PID_0498\\", std::nullopt},
        {"USB\\VID_16C0&PID_0498", std::nullopt},
        {"USB\\VID_16C0&PID_0498&MI_00\\7&1", std::nullopt},
        {"USB\\VID_16C0&PID_0499\\X", std::nullopt},
        {"HID\\VID_16C0&PID_0498\\X", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(detail::torvu_instance_serial(c.id), c.serial) << c.id;
}

TEST(TorvuEnumeration, OneBoardWithTwoInterfacesIsMappedAndOrderedOnce) {
    test::FakeDeviceTree tree;
    add_board(tree, 10, 11, "AAAAAAAA-0000000A-0001-01", "Kelvarinth Raw");
    tree.nodes[20] = Node{"HDAUDIO\\FUNC_01&VEN_10EC\\4&1", 1, "Speakers", std::nullopt};
    tree.nodes[1] = Node{"USB\\ROOT_HUB30\\4&2", std::nullopt, std::nullopt, std::nullopt};
    tree.devnodes = {20, 11};
    tree.interfaces = {20, 11, 11};
    const auto maps = detail::windows_audio_maps(tree);
    EXPECT_EQ(maps.name_map, (NameMap{{"kelvarinth raw", A}}));
    EXPECT_EQ(maps.ks_order, std::vector{A});
    EXPECT_EQ(tree.lists_destroyed, 1);

    test::FakeDeviceTree empty;
    EXPECT_TRUE(detail::windows_audio_maps(empty).name_map.empty());
    EXPECT_EQ(empty.lists_destroyed, 1);
}

TEST(TorvuEnumeration, SharedNameIsDroppedForGoodAndOrderKeepsBoth) {
    test::FakeDeviceTree tree;
    add_board(tree, 10, 11, "AAAAAAAA-0000000A-0001-01", "Kelvarinth Raw");
    add_board(tree, 20, 21, "BBBBBBBB-0000000B-0001-01", "Kelvarinth Raw");
    tree.nodes[31] = Node{"SWD\\X", 10, "KELVARINTH RAW", std::nullopt};  // board A again, same name folded
    tree.nodes[41] = Node{"SWD\\Y", 20, "Kelvarinth Raw B", std::nullopt};
    tree.devnodes = {11, 21, 31, 41};
    tree.interfaces = {21, 11, 21, std::nullopt, 11};
    const auto maps = detail::windows_audio_maps(tree);
    EXPECT_EQ(maps.name_map, (NameMap{{"kelvarinth raw b", B}}));
    EXPECT_EQ(maps.ks_order, (std::vector{B, A}));
}

TEST(TorvuEnumeration, NamesFromFriendlyNameThenDeviceDesc) {
    test::FakeDeviceTree tree;
    add_board(tree, 10, 11, "AAAAAAAA-0000000A-0001-01", "", "Described A");  // empty name read: skipped
    add_board(tree, 20, 21, "BBBBBBBB-0000000B-0001-01", std::nullopt, "Described B");
    add_board(tree, 30, 31, "old-firmware-serial", "Old Board");
    tree.devnodes = {11, 21, 31};
    const auto maps = detail::windows_audio_maps(tree);
    EXPECT_EQ(maps.name_map, (NameMap{{"described b", B}}));
    EXPECT_EQ(tree.properties_read, (std::vector{SPDRP_FRIENDLYNAME, SPDRP_FRIENDLYNAME, SPDRP_DEVICEDESC}));
}

TEST(TorvuEnumeration, ParentWalkExaminesSixNodes) {
    for (const int depth : {0, 5, 6}) {
        test::FakeDeviceTree tree;
        // Node 100 + depth is the Torvu USB device; nodes below it have ids that fail to read or do not match.
        tree.nodes[100 + depth] = Node{torvu_id("AAAAAAAA-0000000A"), std::nullopt, std::nullopt, std::nullopt};
        for (int level = 0; level < depth; ++level)
            tree.nodes[100 + level] = Node{level % 2 ? std::optional<std::string>("SWD\\N") : std::nullopt,
                                           static_cast<detail::DevInst>(101 + level), std::nullopt, std::nullopt};
        const auto serial = detail::win_instance_serial(tree, 100);
        if (depth <= 5)
            EXPECT_EQ(serial, "AAAAAAAA-0000000A") << depth;
        else
            EXPECT_EQ(serial, std::nullopt) << depth;
    }
    test::FakeDeviceTree orphan;
    orphan.nodes[5] = Node{"SWD\\N", std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(detail::win_instance_serial(orphan, 5), std::nullopt);
}

TEST(TorvuEnumeration, ListIsDestroyedOnEveryPath) {
    test::FakeDeviceTree invalid;
    invalid.list_valid = false;
    const auto maps = detail::windows_audio_maps(invalid);
    EXPECT_TRUE(maps.name_map.empty() && maps.ks_order.empty());
    EXPECT_EQ(invalid.lists_destroyed, 0) << "nothing was created";

    test::FakeDeviceTree failing;
    add_board(failing, 10, 11, "AAAAAAAA-0000000A-0001-01", "Kelvarinth Raw");
    failing.devnodes = {11, 11};
    failing.throw_at_devnode = 1;
    EXPECT_THROW(detail::windows_audio_maps(failing), std::runtime_error);
    EXPECT_EQ(failing.lists_created, 1);
    EXPECT_EQ(failing.lists_destroyed, 1);
}

// A sysfs tree: <root>/class/sound/card<N>/device links into <root>/devices/...
class FakeSysfs {
public:
    std::filesystem::path sound() const { return dir_.path() / "class" / "sound"; }

    // A USB device folder with the given entries (an absent entry is not written).
    std::filesystem::path usb_device(const std::string& path, std::optional<std::string> vid,
                                     std::optional<std::string> pid, std::optional<std::string> serial) {
        const auto folder = dir_.path() / "devices" / path;
        std::filesystem::create_directories(folder);
        if (vid) dir_.write(folder / "idVendor", *vid + "\n");
        if (pid) dir_.write(folder / "idProduct", *pid + "\n");
        if (serial) dir_.write(folder / "serial", *serial + "\n");
        return folder;
    }

    // Card `card`'s device link to `target` (created).
    void card(int card, const std::filesystem::path& target) {
        std::filesystem::create_directories(target);
        const auto link_dir = sound() / ("card" + std::to_string(card));
        std::filesystem::create_directories(link_dir);
        std::filesystem::create_directory_symlink(target, link_dir / "device");
    }

private:
    test::TempDir dir_;
};

TEST(TorvuEnumeration, LinuxCardResolvesToTheTorvuAncestorsSerial) {
    FakeSysfs sysfs;
    const auto torvu = sysfs.usb_device("usb1/1-1", "16c0", "0498", " 1A2B3C4D-5E6F7A8B-0007-01 ");
    sysfs.card(2, torvu / "1-1:1.0");
    const auto other = sysfs.usb_device("usb1/1-1/1-1.2", "046d", "0a44", "1A2B3C4D-5E6F7A8B-0007-01");
    sysfs.card(3, other / "1-1.2:1.0");
    const auto no_serial = sysfs.usb_device("usb2/2-1", "16C0", "0498", std::nullopt);
    sysfs.card(4, no_serial / "2-1:1.0");
    const auto deep = sysfs.usb_device("usb3/3-1", "16c0", "0498", "BBBBBBBB-0000000B");
    sysfs.card(5, deep / "a/b/c/d/e/f/g");    // the device is the eighth folder examined
    sysfs.card(6, deep / "a/b/c/d/e/f/g/h");  // the ninth: out of reach
    const struct {
        const char* name;
        std::optional<std::string> uid;
    } cases[] = {
        {"Kelvarinth Raw: USB Audio (hw:2,0)", "1a2b3c4d-5e6f7a8b"},
        {"x (hw:9,0) then (hw:2,0)", std::nullopt},  // the first form names card 9, which does not exist
        {"Kelvarinth Raw: USB Audio (hw:\u0662,0)", "1a2b3c4d-5e6f7a8b"},
        {"Other maker (hw:3,0)", std::nullopt},
        {"No serial (hw:4,0)", std::nullopt},
        {"Deep (hw:5,1)", "bbbbbbbb-0000000b"},
        {"Too deep (hw:6,1)", std::nullopt},
        {"No card form hw:2,0", std::nullopt},
        {"(hw:2,)", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(detail::linux_uid_for_name(c.name, sysfs.sound()), c.uid) << c.name;
}

}  // namespace
}  // namespace kvr::usb_identity
