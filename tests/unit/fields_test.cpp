#include <gtest/gtest.h>
#include "exchange/fields.h"
TEST(Fields, Placeholder) { double v = 0; readReal(" 1.5", v); EXPECT_EQ(v, 1.5); }
