/*
 * Builds and links against the vector maths; makeVector gives w = 1.
 */
#include "math/vecmath.h"
#include <gtest/gtest.h>
TEST(Smoke, Builds) { EXPECT_EQ(makeVector(2, 3, 4).w, 1.0f); }
