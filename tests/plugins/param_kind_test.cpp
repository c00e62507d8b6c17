// Parameter kinds and their text forms: one table, read both ways.
#include "plugins/param_config.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kvr::plugin_params {
namespace {

TEST(ParamKind, TextFormsReadBothWays) {
    struct Case {
        ParamKind kind;
        const char* text;
        bool ranged;
    };
    const Case cases[] = {{ParamKind::Float, "float", true}, {ParamKind::Int, "int", true},
                          {ParamKind::Uint, "uint", true},   {ParamKind::Enum, "enum", false},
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
