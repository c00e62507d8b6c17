#include "common/text_forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kvr::text_forms;

TEST(FloatRepr, PythonForms) {
    struct Case { double v; const char* want; };
    const Case cases[] = {
        {1.0, "1.0"}, {0.1, "0.1"}, {1e-05, "1e-05"}, {1e16, "1e+16"}, {1e15, "1000000000000000.0"},
        {0.0001, "0.0001"}, {-0.0, "-0.0"}, {123.456, "123.456"}, {1.5e300, "1.5e+300"},
        {std::numeric_limits<double>::infinity(), "inf"}, {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"}, {5e-324, "5e-324"}, {0.30000000000000004, "0.30000000000000004"},
        {1.2345678901234568e+17, "1.2345678901234568e+17"}, {100.0, "100.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(float_repr(c.v), c.want) << c.want;
}
