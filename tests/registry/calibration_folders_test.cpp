// The Generalized Beamformer calibration folders: a user folder with a subfolder that cannot be read still
// yields the calibrations of the rest of the tree.
#include "registry/template_kits.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/calibration_fixture.h"
#include "fake_iface.h"
#include "support/memory_registry.h"

namespace kvr::kit_registry {
namespace {

namespace fs = std::filesystem;
using registry_test::calibration;

// Drops the effective user to nobody while alive when running as root (who reads any folder), so that a
// folder without permissions is unreadable here too; false when that is not possible.
class UnprivilegedScope {
public:
    UnprivilegedScope() : was_root_(::geteuid() == 0) { ok_ = !was_root_ || ::seteuid(65534) == 0; }
    ~UnprivilegedScope() {
        if (was_root_ && ok_) (void)::seteuid(0);
    }
    bool ok() const { return ok_; }

private:
    bool was_root_;
    bool ok_ = true;
};

TEST(CalibrationFolders, AnUnreadableSubfolderKeepsTheOthers) {
    const fs::path root = fs::path(testing::TempDir()) / ("kvr_ziz_folders_" + std::to_string(::getpid()));
    const fs::path user = root / "ziz_calibrations";
    fs::create_directories(user / "a_locked");
    fs::create_directories(user / "b_vendor" / "deeper");
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    ziz_calib::write(calibration("Hidden", {0, 1}), user / "a_locked" / "hidden.ziz");
    ziz_calib::write(calibration("Vendor Pair", {0, 1}), user / "b_vendor" / "deeper" / "pair.ziz");
    ziz_calib::write(calibration("Top Pair", {2, 3}), user / "top.ziz");
    ::chmod((user / "a_locked").c_str(), 0);

    registry_test::MemoryRegistry reg;
    reg.set_bundled({kit_registry_test::make_iface("Generalized Beamformer \xC2\xB7 Calibration (2 mics)",
                                                   "Calibrated Beam", "1.0")});
    reg.set_ziz_dirs([] { return std::vector<fs::path>{}; }, [&] { return user; });
    std::vector<std::string> listed, labels;
    {
        UnprivilegedScope unprivileged;
        if (!unprivileged.ok()) GTEST_SKIP() << "cannot drop privileges to make a folder unreadable";
        for (const auto& [path, builtin] : reg->ziz_kits().ziz_calibration_files())
            listed.push_back(fs::relative(path, user).string());
        reg->register_bundled_ziz();
        labels = reg.plugin_kit_labels();
    }
    ::chmod((user / "a_locked").c_str(), 0700);
    fs::remove_all(root);
    EXPECT_EQ(listed, (std::vector<std::string>{"b_vendor/deeper/pair.ziz", "top.ziz"}));
    EXPECT_EQ(labels, (std::vector<std::string>{"Generalized Beamformer \xC2\xB7 Top Pair",
                                                "Generalized Beamformer \xC2\xB7 Vendor Pair"}));
}

}  // namespace
}  // namespace kvr::kit_registry
