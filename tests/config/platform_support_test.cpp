#include "config/platform_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "config/platform_internal.h"
#include "config/version.h"

#if defined(KVR_TEST_HAVE_OPENCV)
#include <opencv2/videoio.hpp>
#endif
#if defined(__linux__) || defined(__APPLE__)
#include <sys/utsname.h>
#endif

namespace kvr {
namespace {

using platform::OsKind;

std::vector<std::string> as_strings(std::span<const std::string_view> views) { return {views.begin(), views.end()}; }

struct ColumnCase {
    OsKind os;
    const char* os_label;
    const char* raw_hostapi;
    const char* output_hostapi;
    std::vector<std::string> blocklist;
    bool excludes_duplex;
    bool phantom_probe;
    int backend;
    bool vid_pid;
    bool dll_plugins;
    bool mac_stream_flags;
};

const std::vector<ColumnCase>& columns() {
    static const std::vector<ColumnCase> cases = {
        {OsKind::Windows,
         "Windows",
         "Windows WDM-KS",
         "Windows WASAPI",
         {"stereo mix", "loopback", "what u hear", "what you hear", "wave out", "output"},
         true,
         true,
         700,
         true,
         true,
         false},
        {OsKind::MacOS,
         "macOS",
         "Core Audio",
         "Core Audio",
         {"blackhole", "soundflower", "loopback audio", "ishowu", "multi-output"},
         false,
         false,
         1200,
         true,
         false,
         true},
        {OsKind::Linux,
         "Linux",
         "ALSA",
         "ALSA",
         {"monitor of ", ".monitor", "loopback"},
         false,
         false,
         200,
         false,
         true,
         false},
    };
    return cases;
}

TEST(PlatformColumns, EveryDecisionPerSystem) {
    for (const auto& c : columns()) {
        SCOPED_TRACE(c.os_label);
        EXPECT_EQ(platform::os_label_for(c.os), c.os_label);
        EXPECT_EQ(platform::raw_capture_hostapi_for(c.os), c.raw_hostapi);
        EXPECT_EQ(platform::preferred_output_hostapi_for(c.os), c.output_hostapi);
        EXPECT_EQ(as_strings(platform::input_name_blocklist_for(c.os)), c.blocklist);
        EXPECT_EQ(platform::input_excludes_duplex_for(c.os), c.excludes_duplex);
        EXPECT_EQ(platform::supports_phantom_pin_probe_for(c.os), c.phantom_probe);
        EXPECT_EQ(platform::opencv_capture_backend_for(c.os), c.backend);
        EXPECT_EQ(platform::supports_camera_vid_pid_match_for(c.os), c.vid_pid);
        EXPECT_EQ(platform::supports_dll_plugins_for(c.os), c.dll_plugins);
        const auto extra = platform::raw_input_extra_settings_for(c.os);
        ASSERT_EQ(extra.has_value(), c.mac_stream_flags);
        if (extra) {
            EXPECT_EQ(extra->flags, 3u);  // change device parameters | fail if conversion required
        }
    }
}

TEST(PlatformColumns, PublicConstantsAreTheBuildSystemsColumn) {
    const int set = int(platform_support::WINDOWS) + int(platform_support::MACOS) + int(platform_support::LINUX);
    EXPECT_EQ(set, 1);
    const auto& c = columns()[platform::BUILD_OS == OsKind::Windows ? 0 : platform::BUILD_OS == OsKind::MacOS ? 1 : 2];
    EXPECT_EQ(platform::current_profile().os, c.os);
    EXPECT_EQ(platform_support::OS_LABEL, c.os_label);
    EXPECT_EQ(platform_support::RAW_CAPTURE_HOSTAPI, c.raw_hostapi);
    EXPECT_EQ(platform_support::PREFERRED_OUTPUT_HOSTAPI, c.output_hostapi);
    EXPECT_EQ(as_strings(platform_support::INPUT_NAME_BLOCKLIST), c.blocklist);
    EXPECT_EQ(platform_support::input_excludes_duplex(), c.excludes_duplex);
    EXPECT_EQ(platform_support::supports_phantom_pin_probe(), c.phantom_probe);
    EXPECT_EQ(platform_support::opencv_capture_backend(), c.backend);
    EXPECT_EQ(platform_support::supports_camera_vid_pid_match(), c.vid_pid);
    EXPECT_EQ(platform_support::supports_dll_plugins(), c.dll_plugins);
    EXPECT_EQ(platform_support::raw_input_extra_settings().has_value(), c.mac_stream_flags);
    if (platform_support::LINUX) {
        EXPECT_TRUE(platform_support::is_raw_capture_device("USB Audio: - (hw:1,0)", "ALSA"));
        EXPECT_FALSE(platform_support::is_raw_capture_device("pulse", "ALSA"));
    }
}

#if defined(KVR_TEST_HAVE_OPENCV)
TEST(PlatformColumns, CaptureBackendsAreOpenCvsIdentifiers) {
    EXPECT_EQ(platform::CAP_DSHOW, int(cv::CAP_DSHOW));
    EXPECT_EQ(platform::CAP_AVFOUNDATION, int(cv::CAP_AVFOUNDATION));
    EXPECT_EQ(platform::CAP_V4L2, int(cv::CAP_V4L2));
}
#endif

TEST(RawCaptureDevice, Table) {
    const struct {
        OsKind os;
        std::optional<std::string_view> name;
        std::optional<std::string_view> hostapi;
        bool raw;
    } cases[] = {
        {OsKind::Windows, "Microphone (Torvu)", "Windows WDM-KS", true},
        {OsKind::Windows, "anything", "  Windows WDM-KS\t", true},
        {OsKind::Windows, "anything", "windows wdm-ks", true},
        {OsKind::Windows, std::nullopt, "WINDOWS WDM-KS", true},
        {OsKind::Windows, "Microphone (Torvu)", "Windows WASAPI", false},
        {OsKind::Windows, "Microphone (Torvu)", "MME", false},
        {OsKind::Windows, "Microphone (Torvu)", std::nullopt, false},
        {OsKind::Windows, "Mic (hw:0,0)", "ALSA", false},
        {OsKind::Linux, "USB Audio: - (hw:0,0)", "ALSA", true},
        {OsKind::Linux, "Torvu (hw:12,3) capture", "ALSA", true},
        {OsKind::Linux, "Torvu (hw:12,3) capture", " alsa ", true},
        {OsKind::Linux, "USB Audio: - (HW:0,0)", "ALSA", false},
        {OsKind::Linux, "USB Audio: - hw:0,0", "ALSA", false},
        {OsKind::Linux, "default", "ALSA", false},
        {OsKind::Linux, "pulse", "ALSA", false},
        {OsKind::Linux, "sysdefault", "ALSA", false},
        {OsKind::Linux, std::nullopt, "ALSA", false},
        {OsKind::Linux, "USB Audio: - (hw:0,0)", "JACK Audio Connection Kit", false},
        {OsKind::Linux, "USB Audio: - (hw:0,0)", std::nullopt, false},
        {OsKind::MacOS, "MacBook Pro Microphone", "Core Audio", true},
        {OsKind::MacOS, std::nullopt, "Core Audio", true},
        {OsKind::MacOS, "BlackHole 2ch", "core audio", true},
        {OsKind::MacOS, "Mic (hw:0,0)", "ALSA", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::is_raw_capture_device_for(c.os, c.name, c.hostapi), c.raw)
            << platform::os_label_for(c.os) << " name=" << c.name.value_or("<none>")
            << " hostapi=" << c.hostapi.value_or("<none>");
    }
}

TEST(RawCaptureDevice, AlsaHardwareNodeScanner) {
    const struct {
        std::string_view name;
        bool found;
    } cases[] = {
        {"(hw:0,0)", true},         {"x (hw:123,45) y", true},
        {"(hw:(hw:0,0)", true},  // a failed start is followed by a real one
        {"(hw:1,2 (hw:3,4)", true}, {"(hw:,0)", false},
        {"(hw:0,)", false},         {"(hw:0,0", false},
        {"(hw:0;0)", false},        {"(hw:1a,0)", false},
        {"(hw:0,0 )", false},       {"( hw:0,0)", false},
        {"(hw:-1,0)", false},       {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::contains_alsa_hw_node_(c.name), c.found) << c.name;
}

TEST(Arch, MapsReportedNames) {
    const struct {
        std::string_view reported;
        std::string_view arch;
    } cases[] = {
        {"AMD64", "x64"},   {"amd64", "x64"},   {"x86_64", "x64"},      {"X86_64", "x64"},
        {"ARM64", "arm64"}, {"arm64", "arm64"}, {"aarch64", "arm64"},   {"armv7l", "armv7l"},
        {"x86", "x86"},     {"i686", "i686"},   {"PPC64LE", "ppc64le"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::arch_for(c.reported), c.arch) << c.reported;
}

TEST(Arch, ConstantIsTheRunningMachine) {
    EXPECT_EQ(platform_support::ARCH, platform::arch_for(platform::current_profile().machine));
#if defined(__linux__) || defined(__APPLE__)
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(platform_support::ARCH, platform::arch_for(names.machine));
#endif
#if defined(__x86_64__)
    EXPECT_EQ(platform_support::ARCH, "x64");
#elif defined(__aarch64__)
    EXPECT_EQ(platform_support::ARCH, "arm64");
#endif
}

TEST(Version, TextAndResourceNumber) {
    EXPECT_STREQ(version::VERSION, "2026.11.6");
    EXPECT_STREQ(version::FILE_VERSION, "2026.11.6.0");
    EXPECT_EQ(std::string(version::FILE_VERSION), std::string(version::VERSION) + ".0");
    // The executables' version resource comes from the CMake project version.
    EXPECT_STREQ(version::FILE_VERSION, KVR_TEST_PROJECT_VERSION);
}

#if defined(__linux__)
TEST(Footprint, ConfigPullsInNoGuiAudioOrCameraLibrary) {
    // This program links kvr_config alone: none of these may be mapped into it.
    std::ifstream maps("/proc/self/maps");
    ASSERT_TRUE(maps.good());
    std::string line;
    while (std::getline(maps, line)) {
        for (const char* forbidden : {"libQt6Widgets", "libQt6Gui", "libportaudio", "libopencv"})
            EXPECT_EQ(line.find(forbidden), std::string::npos) << line;
    }
}
#endif

}  // namespace
}  // namespace kvr
