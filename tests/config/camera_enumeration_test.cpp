#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "config/platform_internal.h"
#include "config/platform_support.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;
using platform::AvfDevice;
using platform::CameraSources;
using platform::OsKind;
using platform::UsbIds;
using platform_support::CameraIndexMap;
using platform_support::MacCamera;

// ---- Linux sysfs

class FakeVideo4Linux : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = temp_.path() / "video4linux";
        fs::create_directories(root_);
        temp_.write("video4linux/video0/name", "HD Webcam C270\n");
        temp_.write("video4linux/video1/name", "");  // empty: named after the entry
        temp_.write("video4linux/video10/name", "  Torvu Cam \t\n");
        // Real sysfs entries are links into /sys/devices.
        temp_.write("devices/usb1/video2/name", "DoA Camera\n");
        fs::create_directory_symlink(temp_.path() / "devices/usb1/video2", root_ / "video2");
        temp_.write("video4linux/video5/name", std::string("Cam\xff\xfe"
                                                           "5\n"));   // invalid UTF-8
        fs::create_directories(root_ / "video3" / "name");            // unreadable: a folder
        fs::create_directories(root_ / "video4");                     // no name file
        fs::create_symlink(temp_.path() / "gone", root_ / "video6");  // dangling link
        temp_.write("video4linux/videoX/name", "not a node");
        temp_.write("video4linux/video1a/name", "not a node");
        temp_.write("video4linux/video/name", "not a node");
        temp_.write("video4linux/v4l-subdev0/name", "not a video node");
        temp_.write("video4linux/video99999999999/name", "index beyond int");
    }
    test::TempDir temp_;
    fs::path root_;
};

TEST_F(FakeVideo4Linux, KeysInTextOrderOfTheEntries) {
    const CameraIndexMap<std::string> expected = {
        {0, "HD Webcam C270"}, {1, "video1"}, {10, "Torvu Cam"}, {2, "DoA Camera"}, {5, "Cam\uFFFD\uFFFD5"}};
    EXPECT_EQ(platform::linux_camera_names(root_), expected);

    CameraSources sources;
    sources.video4linux_dir = root_;
    sources.avfoundation_devices = []() -> std::vector<AvfDevice> { throw std::logic_error("not on Linux"); };
    EXPECT_EQ(platform::camera_names_by_index_for(OsKind::Linux, sources), expected);
    EXPECT_TRUE(platform::camera_usb_ids_by_index_for(OsKind::Linux, sources).empty());
    EXPECT_TRUE(platform::camera_is_builtin_by_index_for(OsKind::Linux, sources).empty());
    EXPECT_TRUE(platform::macos_cameras_for(OsKind::Linux, sources).empty());
}

TEST_F(FakeVideo4Linux, UnlistableFolderGivesEmptyMapSilently) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(platform::linux_camera_names(root_ / "missing").empty());
    EXPECT_TRUE(platform::linux_camera_names(root_ / "video0" / "name").empty());  // a file, not a folder
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(CamerasOnThisMachine, NeverFail) {
    // Whatever the machine has (usually nothing here): a map, and empty USB/builtin answers off macOS.
    const auto names = platform_support::camera_names_by_index();
    for (const auto& [index, name] : names) EXPECT_GE(index, 0) << name;
    if (!platform_support::MACOS) {
        EXPECT_TRUE(platform_support::camera_usb_ids_by_index().empty());
        EXPECT_TRUE(platform_support::camera_is_builtin_by_index().empty());
        EXPECT_TRUE(platform_support::macos_cameras().empty());
    }
}

// ---- Windows

TEST(WindowsCameras, PositionalKeysFromDirectShowOrder) {
    CameraSources sources;
    sources.directshow_names = [] { return std::vector<std::string>{"Integrated Camera", "DoA Camera", ""}; };
    const CameraIndexMap<std::string> expected = {{0, "Integrated Camera"}, {1, "DoA Camera"}, {2, ""}};
    EXPECT_EQ(platform::camera_names_by_index_for(OsKind::Windows, sources), expected);
}

TEST(WindowsCameras, EnumerationFailureIsOneLineAndAnEmptyMap) {
    CameraSources sources;
    sources.directshow_names = []() -> std::vector<std::string> {
        throw platform::CameraEnumerationError("CoCreateInstance(SystemDeviceEnum) failed (HRESULT 0x80040154)");
    };
    testing::internal::CaptureStderr();
    EXPECT_TRUE(platform::camera_names_by_index_for(OsKind::Windows, sources).empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[camera] DirectShow enumerate failed: CameraEnumerationError: CoCreateInstance(SystemDeviceEnum) "
              "failed (HRESULT 0x80040154)\n");
}

TEST(WindowsCameras, UsbIdsAndBuiltinAreEmptyWithoutEnumerating) {
    int calls = 0;
    CameraSources sources;
    sources.directshow_names = [&calls] {
        ++calls;
        return std::vector<std::string>{"Cam"};
    };
    sources.avfoundation_devices = [&calls] {
        ++calls;
        return std::vector<AvfDevice>{{"Cam", "0x1410000005ac8600", ""}};
    };
    EXPECT_TRUE(platform::camera_usb_ids_by_index_for(OsKind::Windows, sources).empty());
    EXPECT_TRUE(platform::camera_is_builtin_by_index_for(OsKind::Windows, sources).empty());
    EXPECT_TRUE(platform::macos_cameras_for(OsKind::Windows, sources).empty());
    EXPECT_EQ(calls, 0);
}

// ---- macOS: USB ids

TEST(ParseUsbIds, Table) {
    const std::string sixteen =
        "0x14100000"
        "0c45"
        "64ab";
    const struct {
        const char* what;
        std::string model_id;
        std::string unique_id;
        std::optional<UsbIds> ids;
    } cases[] = {
        {"decimal model ids", "UVC Camera VendorID_3141 ProductID_25771", "", UsbIds{3141, 25771}},
        {"hex model ids", "Apple Camera VendorID_0x106B ProductID_0x1570", "", UsbIds{4203, 5488}},
        {"lower-case hex", "VendorID_0x5ac ProductID_0x8600", "", UsbIds{1452, 0x8600}},
        {"several spaces and tabs", "VendorID_1 \t  ProductID_2", "", UsbIds{1, 2}},
        {"zero is a number", "VendorID_0 ProductID_000", "", UsbIds{0, 0}},
        {"model ids win over unique id", "VendorID_1 ProductID_2", sixteen, UsbIds{1, 2}},
        {"first occurrence counts", "VendorID_7 ProductID_8 VendorID_9 ProductID_10", "", UsbIds{7, 8}},
        {"skips an incomplete first occurrence", "VendorID_x VendorID_3 ProductID_4", "", UsbIds{3, 4}},
        {"no white space between the ids", "VendorID_3ProductID_4", "", std::nullopt},
        {"text after the ids", "VendorID_3 ProductID_4 extra", "", UsbIds{3, 4}},
        {"product id ends at a non-digit", "VendorID_3 ProductID_45abc", "", UsbIds{3, 45}},
        {"0x without hex digits reads as 0", "VendorID_1 ProductID_0xZZ", "", UsbIds{1, 0}},
        {"leading zero refused, falls back", "VendorID_0123 ProductID_4", sixteen, UsbIds{0x0C45, 0x64AB}},
        {"leading zero refused, nothing else", "VendorID_12 ProductID_04", "", std::nullopt},
        {"case-sensitive keys", "vendorid_1 productid_2", "", std::nullopt},
        {"upper-case X is no hex prefix", "VendorID_0X10 ProductID_1", "", std::nullopt},
        {"too large is refused", "VendorID_99999999999 ProductID_1", sixteen, UsbIds{0x0C45, 0x64AB}},
        {"unique id", "", sixteen, UsbIds{0x0C45, 0x64AB}},
        {"unique id with spaces", "no ids", "  " + sixteen + "\n", UsbIds{0x0C45, 0x64AB}},
        {"unique id upper-case hex digits", "", "0x141000000C4564AB", UsbIds{0x0C45, 0x64AB}},
        {"unique id upper-case X", "",
         "0X14100000"
         "0c45"
         "64ab",
         std::nullopt},
        {"unique id 15 digits", "",
         "0x1410000"
         "0c45"
         "64ab",
         std::nullopt},
        {"unique id 17 digits", "",
         "0x141000000"
         "0c45"
         "64ab",
         std::nullopt},
        {"unique id non-hex digit", "",
         "0x1410000g"
         "0c45"
         "64ab",
         std::nullopt},
        {"built-in unique id", "", "0x8020000005ac8514", UsbIds{0x05AC, 0x8514}},
        {"continuity camera", "iPhone15,3", "C8E2A7B5-1A2B-4C3D-9E8F-0123456789AB", std::nullopt},
        {"nothing", "", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::parse_usb_ids_(c.model_id, c.unique_id), c.ids) << c.what;
}

TEST(UsbIdText, UpperCaseAtLeastFourDigits) {
    EXPECT_EQ(platform::usb_id_text(3141, 25771), "VID_0C45&PID_64AB");
    EXPECT_EQ(platform::usb_id_text(4203, 5488), "VID_106B&PID_1570");
    EXPECT_EQ(platform::usb_id_text(1, 0), "VID_0001&PID_0000");
    EXPECT_EQ(platform::usb_id_text(0x12345, 0xABCDE), "VID_12345&PID_ABCDE");
}

// ---- macOS: the camera list

MacCamera camera(int index, std::string name, std::string unique_id, std::string model_id, std::optional<int> vid,
                 std::optional<int> pid, bool builtin) {
    return MacCamera{index, std::move(name), std::move(unique_id), std::move(model_id), vid, pid, builtin};
}

TEST(MacCameras, SortedByUniqueIdWithIdsAndBuiltinFlags) {
    const std::vector<AvfDevice> system_order = {
        {"FaceTime HD Camera", "0x8020000005ac8514", "Apple Camera VendorID_0x106B ProductID_0x1570"},
        {"Torvu DoA Cam", "0x141000000c4564ab", "UVC Camera VendorID_3141 ProductID_25771"},
        {"", "0x1420000012345678", ""},
        {"Ada's iPhone Camera", "C8E2A7B5-1A2B-4C3D-9E8F-0123456789AB", "iPhone15,3"},
    };
    const std::vector<MacCamera> expected = {
        camera(0, "Torvu DoA Cam", "0x141000000c4564ab", "UVC Camera VendorID_3141 ProductID_25771", 3141, 25771,
               false),
        camera(1, "Camera 1", "0x1420000012345678", "", 0x1234, 0x5678, false),
        camera(2, "FaceTime HD Camera", "0x8020000005ac8514", "Apple Camera VendorID_0x106B ProductID_0x1570", 4203,
               5488, true),
        camera(3, "Ada's iPhone Camera", "C8E2A7B5-1A2B-4C3D-9E8F-0123456789AB", "iPhone15,3", std::nullopt,
               std::nullopt, false),
    };
    EXPECT_EQ(platform::macos_cameras_from(system_order), expected);

    CameraSources sources;
    sources.avfoundation_devices = [&] { return system_order; };
    EXPECT_EQ(platform::macos_cameras_for(OsKind::MacOS, sources), expected);
    const CameraIndexMap<std::string> names = {
        {0, "Torvu DoA Cam"}, {1, "Camera 1"}, {2, "FaceTime HD Camera"}, {3, "Ada's iPhone Camera"}};
    EXPECT_EQ(platform::camera_names_by_index_for(OsKind::MacOS, sources), names);
    const CameraIndexMap<std::string> ids = {
        {0, "VID_0C45&PID_64AB"}, {1, "VID_1234&PID_5678"}, {2, "VID_106B&PID_1570"}};
    EXPECT_EQ(platform::camera_usb_ids_by_index_for(OsKind::MacOS, sources), ids);
    const CameraIndexMap<bool> builtin = {{0, false}, {1, false}, {2, true}, {3, false}};
    EXPECT_EQ(platform::camera_is_builtin_by_index_for(OsKind::MacOS, sources), builtin);
}

TEST(MacCameras, BuiltinRules) {
    const struct {
        const char* what;
        AvfDevice device;
        bool builtin;
    } cases[] = {
        {"facetime in any case, no vendor id", {"My FACETIME cam", "", ""}, true},
        {"facetime lower case", {"facetime", "", ""}, true},
        {"vendor 1452 whatever the name", {"USB Cam", "", "VendorID_1452 ProductID_1"}, true},
        {"vendor 4203 in hex", {"USB Cam", "", "VendorID_0x106B ProductID_1"}, true},
        {"apple vendor from the unique id", {"Cam", "0x0000000005ac0001", ""}, true},
        {"other vendor", {"Face Time", "", "VendorID_1453 ProductID_1"}, false},
        {"no ids, plain name", {"Camera", "", ""}, false},
    };
    for (const auto& c : cases) {
        const auto cameras = platform::macos_cameras_from({c.device});
        ASSERT_EQ(cameras.size(), 1u) << c.what;
        EXPECT_EQ(cameras[0].builtin, c.builtin) << c.what;
    }
}

TEST(MacCameras, SortIsStableAndByCodePoint) {
    const std::vector<AvfDevice> devices = {
        {"first empty", "", ""}, {"b", "b", ""},           {"accent", "\xc3\xa9", ""},  // U+00E9 sorts after ASCII
        {"upper", "B", ""},      {"second empty", "", ""},
    };
    std::vector<std::string> order;
    for (const auto& camera : platform::macos_cameras_from(devices)) order.push_back(camera.name);
    EXPECT_EQ(order, (std::vector<std::string>{"first empty", "second empty", "upper", "b", "accent"}));

    // Many equal ids (beyond what an insertion sort would handle alone): the system order within each id.
    std::vector<AvfDevice> many;
    for (int i = 0; i < 64; ++i) many.push_back({std::to_string(i), (i * 7) % 3 == 0 ? "" : "0x1", ""});
    std::vector<int> empty_ids, same_ids;
    for (const auto& camera : platform::macos_cameras_from(many))
        (camera.unique_id.empty() ? empty_ids : same_ids).push_back(std::stoi(camera.name));
    EXPECT_TRUE(std::is_sorted(empty_ids.begin(), empty_ids.end()));
    EXPECT_TRUE(std::is_sorted(same_ids.begin(), same_ids.end()));
    EXPECT_EQ(empty_ids.size() + same_ids.size(), 64u);
}

TEST(MacCameras, EmptyNameAtSortedPositionTwo) {
    const auto cameras =
        platform::macos_cameras_from({{"", "0x3", ""}, {"A", "0x1", ""}, {"B", "0x2", ""}, {"", "0x4", ""}});
    ASSERT_EQ(cameras.size(), 4u);
    EXPECT_EQ(cameras[2].name, "Camera 2");
    EXPECT_EQ(cameras[3].name, "Camera 3");
}

TEST(MacCameras, EnumerationFailureIsReportedAndEveryAnswerEmpty) {
    CameraSources sources;
    sources.avfoundation_devices = []() -> std::vector<AvfDevice> {
        throw platform::CameraEnumerationError("cannot load /usr/lib/libobjc.dylib");
    };
    testing::internal::CaptureStderr();
    EXPECT_TRUE(platform::macos_cameras_for(OsKind::MacOS, sources).empty());
    EXPECT_TRUE(platform::camera_names_by_index_for(OsKind::MacOS, sources).empty());
    EXPECT_TRUE(platform::camera_usb_ids_by_index_for(OsKind::MacOS, sources).empty());
    EXPECT_TRUE(platform::camera_is_builtin_by_index_for(OsKind::MacOS, sources).empty());
    const std::string line =
        "[camera] AVFoundation enumerate failed: CameraEnumerationError: cannot load /usr/lib/libobjc.dylib\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line + line + line + line);
}

TEST(MacCameras, FailureOfAnyExceptionTypeNamesIt) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(platform::macos_cameras_with([]() -> std::vector<AvfDevice> {
                    throw std::runtime_error("objc_msgSend missing");
                }).empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[camera] AVFoundation enumerate failed: runtime_error: objc_msgSend missing\n");
}

}  // namespace
}  // namespace kvr
