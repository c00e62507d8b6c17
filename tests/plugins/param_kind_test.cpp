// Parameter kinds and their text forms (one table, read both ways), and the ABI's applied codes and their labels.
#include "plugins/param_config.h"
#include "plugins/plugin_abi.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace kvr::plugin_params {
namespace {

TEST(ParamKind, TextFormsReadBothWays) {
    struct Case {
        ParamKind kind;
        const char* text;
        bool ranged;
    };
    const Case cases[] = {{ParamKind::Float, "float", true},
                          {ParamKind::Int, "int", true},
                          {ParamKind::Uint, "uint", true},
                          {ParamKind::Enum, "enum", false},
                          {ParamKind::Blob, "blob", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(kind_text(c.kind), c.text);
        EXPECT_EQ(kind_from_text(c.text), c.kind) << c.text;
        EXPECT_EQ(has_range(c.kind), c.ranged) << c.text;
        std::ostringstream printed;
        printed << c.kind;
        EXPECT_EQ(printed.str(), c.text);
    }
    EXPECT_EQ(kind_text(ParamKind::Unknown), "");
    EXPECT_FALSE(has_range(ParamKind::Unknown));
    for (const char* other : {"", "Float", "double", "blob ", "int32"})
        EXPECT_EQ(kind_from_text(other), ParamKind::Unknown) << other;
    EXPECT_EQ(ParamDesc{}.kind, ParamKind::Unknown);
}

}  // namespace
}  // namespace kvr::plugin_params

namespace kvr::plugin_abi {
namespace {

// The ABI's applied codes and the labels both loaders give them, from the one table; any other code reads
// "static", and only "creation" makes a value an argument of create().
TEST(ParamApplied, EveryCodeHasOneLabelAndUnknownCodesReadStatic) {
    const std::pair<std::int64_t, std::string_view> cases[] = {{ABI_PARAM_APPLIED_CREATION, "creation"},
                                                               {ABI_PARAM_APPLIED_STATIC, "static"},
                                                               {ABI_PARAM_APPLIED_DYNAMIC, "dynamic"},
                                                               {3, "static"},
                                                               {9, "static"},
                                                               {-1, "static"},
                                                               {255, "static"}};
    for (const auto& [code, label] : cases) EXPECT_EQ(applied_label(code), label) << code;
    EXPECT_EQ(applied_label(ParamApplied::dynamic), "dynamic");
    plugin_params::ParamDesc p;
    for (const auto& [code, label] : cases) {
        p.applied = std::string(label);
        EXPECT_EQ(applied_at_creation(p), code == ABI_PARAM_APPLIED_CREATION) << code;
    }
}

}  // namespace
}  // namespace kvr::plugin_abi
