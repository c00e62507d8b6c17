// Shipped asset paths: asset keys from the registry's display names, the order of photo candidates, manuals,
// and the bundle folder before the source tree.
#include <gtest/gtest.h>

#include "mainwindow/base/asset_paths.h"
#include "mainwindow/base/asset_paths_internal.h"
#include "support/memory_registry.h"
#include "support/temp_dir.h"

namespace kvr::gui {
namespace {

namespace fs = std::filesystem;
using registry_test::KitSpec;
using registry_test::MemoryRegistry;

const std::string SEP = "\xC2\xB7";

TEST(AssetKeys, OneKeyWithoutTheSeparatorTwoForAVariant) {
    MemoryRegistry reg;
    KitSpec variant;
    variant.label = "Tembrel QM400";
    variant.abi_group_name = "Modules Vantrel (Tembrel) " + SEP + " QM400";
    reg.add_kit(variant, variant.label);
    KitSpec plain;
    plain.label = "Orv";
    plain.abi_group_name = "Tabletop Vantrel (Orv)";
    reg.add_kit(plain, plain.label);
    KitSpec dotted;  // a middle dot without the blanks around it is no level separator
    dotted.label = "Dot";
    dotted.abi_group_name = "A" + SEP + "B";
    reg.add_kit(dotted, dotted.label);

    EXPECT_EQ(kit_asset_keys("Tembrel QM400", std::nullopt, *reg),
              (std::vector<std::string>{"Modules Vantrel (Tembrel) " + SEP + " QM400", "Modules Vantrel (Tembrel)"}));
    EXPECT_EQ(kit_asset_keys("Orv", std::nullopt, *reg), std::vector<std::string>{"Tabletop Vantrel (Orv)"});
    EXPECT_EQ(kit_asset_keys("Dot", std::nullopt, *reg), std::vector<std::string>{"A" + SEP + "B"});
    EXPECT_EQ(kit_asset_keys("Unknown kit", std::nullopt, *reg), std::vector<std::string>{"Unknown kit"});
    EXPECT_TRUE(kit_asset_keys("", std::nullopt, *reg).empty());
}

class AssetFiles : public testing::Test {
protected:
    AssetRoots roots() const { return {dir_ / "bundle", dir_ / "source"}; }
    test::TempDir dir_;
};

TEST_F(AssetFiles, TheKeyComesFirstThenTheExtension) {
    const std::vector<std::string> keys = {"Fam " + SEP + " Var", "Fam"};
    EXPECT_EQ(image_path_for_keys_(keys, roots()), std::nullopt);
    dir_.write("bundle/assets/images/Fam.png", "x");
    dir_.write("bundle/assets/images/Fam " + SEP + " Var.jpeg", "x");
    EXPECT_EQ(image_path_for_keys_(keys, roots()), dir_ / "bundle/assets/images" / ("Fam " + SEP + " Var.jpeg"));
    dir_.write("bundle/assets/images/Fam " + SEP + " Var.jpg", "x");
    EXPECT_EQ(image_path_for_keys_(keys, roots()), dir_ / "bundle/assets/images" / ("Fam " + SEP + " Var.jpg"));
    dir_.write("bundle/assets/images/Fam " + SEP + " Var.png", "x");
    EXPECT_EQ(image_path_for_keys_(keys, roots()), dir_ / "bundle/assets/images" / ("Fam " + SEP + " Var.png"));
}

TEST_F(AssetFiles, TheBundleCopyBeatsTheSourceTreeCopyAndNothingIsCached) {
    EXPECT_EQ(_bundled_path("icon.ico", roots()), std::nullopt);
    dir_.write("source/icon.ico", "x");
    EXPECT_EQ(_bundled_path("icon.ico", roots()), dir_ / "source/icon.ico");
    dir_.write("bundle/icon.ico", "x");
    EXPECT_EQ(_bundled_path("icon.ico", roots()), dir_ / "bundle/icon.ico");
    EXPECT_EQ(_bundled_path("icon.ico", {std::nullopt, dir_ / "source"}), dir_ / "source/icon.ico")
        << "a development run searches the source tree alone";
    dir_.write("source/assets/manuals/Fam.pdf", "x");
    EXPECT_EQ(manual_path_for_keys_({"Fam " + SEP + " Var", "Fam"}, roots()), dir_ / "source/assets/manuals/Fam.pdf");
    EXPECT_EQ(manual_path_for_keys_({"Other"}, roots()), std::nullopt);
}

TEST_F(AssetFiles, AnEmptyManualNameTouchesNoFile) {
    dir_.write("bundle/assets/manuals/.pdf", "a file that a lookup of the empty name would find");
    EXPECT_EQ(manual_path("", roots()), std::nullopt);
    EXPECT_EQ(manual_path(std::nullopt, roots()), std::nullopt);
    EXPECT_EQ(manual_path(std::string(""), roots()), std::nullopt);
    EXPECT_EQ(manual_path(std::string("")), std::nullopt);
}

}  // namespace
}  // namespace kvr::gui
