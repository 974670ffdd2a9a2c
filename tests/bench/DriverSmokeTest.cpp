// Placeholder so the test tree builds; replaced by the driver tests.
#include <gtest/gtest.h>

TEST(Build, Links) { SUCCEED(); }
