// The motion rule of the animated drawing: one rise, one turn past 50, an endless fall that
// comes to rest at the least int.
#include "app/app.h"
#include "recorder.h"
#include "scene/scene.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Read before any test runs: the values the program starts with.
const int stepAtStart = sceneStep;
const int offsetAtStart = sceneOffset;

class Motion : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetViewer();
        clearRecording();
    }

    // One drawScene call; checks that it translates once, along x, by the new offset.
    int drawOnce()
    {
        clearRecording();
        drawScene();
        const std::vector<Call> translations = recordedCalls("glTranslatef");
        EXPECT_EQ(translations.size(), 1u) << "one translation per call";
        if (!translations.empty()) {
            EXPECT_EQ(translations[0],
                      call("glTranslatef", {static_cast<float>(sceneOffset), 0, 0}))
                << "drawn offset differs from the new sceneOffset " << sceneOffset;
        }
        return sceneOffset;
    }
};

}  // namespace

TEST(MotionStart, StepFiveOffsetZero)
{
    EXPECT_EQ(stepAtStart, 5);
    EXPECT_EQ(offsetAtStart, 0);
}

// Call 10 leaves 50, which does not turn; call 11 goes on to 55 and only call 12 negates.
TEST_F(Motion, FirstFifteenCalls)
{
    const struct {
        int offset, step;
    } expected[15] = {{5, 5},  {10, 5}, {15, 5}, {20, 5},  {25, 5},  {30, 5},  {35, 5}, {40, 5},
                      {45, 5}, {50, 5}, {55, 5}, {50, -5}, {45, -5}, {40, -5}, {35, -5}};
    for (int n = 1; n <= 15; ++n) {
        EXPECT_EQ(drawOnce(), expected[n - 1].offset) << "after call " << n;
        EXPECT_EQ(sceneStep, expected[n - 1].step) << "after call " << n;
    }
}

// From call 12 on the offset is 110 - 5n and never turns back.
TEST_F(Motion, EndlessFallAfterTheTurn)
{
    for (int n = 1; n <= 200; ++n) {
        const int offset = drawOnce();
        if (n >= 12) {
            ASSERT_EQ(offset, 110 - 5 * n) << "after call " << n;
            ASSERT_EQ(sceneStep, -5) << "after call " << n;
        }
        if (n == 22) {
            EXPECT_EQ(offset, 0);
        }
        if (n == 62) {
            EXPECT_EQ(offset, -200);
        }
        if (n == 130) {
            EXPECT_EQ(offset, -540);  // the whole picture is out of the window
        }
    }
}

// Near the least int the sum would overflow; the offset rests there instead.
TEST_F(Motion, FarEndRestsAtLeastInt)
{
    sceneStep = -5;
    sceneOffset = INT_MIN + 7;
    EXPECT_EQ(drawOnce(), INT_MIN + 2);
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(drawOnce(), INT_MIN) << "call " << n << " at the far end";
        const std::vector<Call> translations = recordedCalls("glTranslatef");
        ASSERT_FALSE(translations.empty());
        EXPECT_EQ(translations[0].args[0], -2147483648.0);
        EXPECT_EQ(sceneStep, -5);
    }
}
