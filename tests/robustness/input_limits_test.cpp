// Window input far outside the window, a long stream of motion events, and timer intervals of
// zero or less: the angles stay within their limits, the eye stays on its sphere, nothing
// grows from frame to frame and the timer always re-arms.
#include "robust.h"

#include <GL/glut.h>

#include <climits>
#include <cstdint>

using namespace expect;
using namespace robust;

namespace {

const float limit = 1.4137167f;  // 0.45 pi as a float

// The frame holds one gluLookAt, with a finite eye 700 from the origin.
::testing::AssertionResult eyeOnItsSphere(const Stream& frame)
{
    Stream look;
    for (const Call& c : frame)
        if (c.name == "gluLookAt") look.push_back(c);
    if (look.size() != 1)
        return ::testing::AssertionFailure() << look.size() << " gluLookAt calls in the frame";
    const double x = look[0].args[0], y = look[0].args[1], z = look[0].args[2];
    const double r = std::sqrt(x * x + y * y + z * z);
    if (!std::isfinite(r) || std::fabs(r - 700.0) > 1e-3)
        return ::testing::AssertionFailure()
               << "eye (" << x << ", " << y << ", " << z << ") at distance " << r << ", not 700";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult withinLimits(float angle)
{
    if (std::isfinite(angle) && angle >= -limit && angle <= limit)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "angle " << angle << " outside +-" << limit;
}

class InputLimits : public RobustTest {};

// A press and a drag anywhere in int: the centring cannot wrap, so each angle leaves 0 in the
// direction of the drag and is held at the limit; a drag back onto the press point is 0.
TEST_F(InputLimits, FarPositionsHoldTheAnglesAndKeepTheEyeOnItsSphere)
{
    const int far[] = {INT_MIN, -1000000, 1000000, INT_MAX};
    for (int pressX : far)
        for (int pressY : far)
            for (int dragX : far)
                for (int dragY : far) {
                    SetUp();
                    onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, pressX, pressY);
                    onMotion(dragX, dragY);
                    // Window y grows downwards, so a drag down (larger y) raises the eye.
                    const float az = dragX > pressX ? -limit : dragX < pressX ? limit : 0.0f;
                    const float el = dragY > pressY ? limit : dragY < pressY ? -limit : 0.0f;
                    EXPECT_EQ(azimuth, az) << "press (" << pressX << ", " << pressY << "), drag ("
                                           << dragX << ", " << dragY << ")";
                    EXPECT_EQ(elevation, el) << "press (" << pressX << ", " << pressY << "), drag ("
                                             << dragX << ", " << dragY << ")";
                    EXPECT_TRUE(eyeOnItsSphere(recordedCalls()))
                        << "press (" << pressX << ", " << pressY << "), drag (" << dragX << ", "
                        << dragY << ")";
                    // The centred positions keep their signs: no 32-bit wrap.
                    EXPECT_EQ(pressPoint.x < 0, pressX < 320) << "press x " << pressX;
                    EXPECT_EQ(pressPoint.y > 0, pressY < 239) << "press y " << pressY;
                }
}

// The limited angles are what a release commits, and the next drag starts from them.
TEST_F(InputLimits, CommittedLimitsStayLimitedOnTheNextDrag)
{
    onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, INT_MAX, INT_MAX);
    onMotion(INT_MIN, INT_MIN);
    onMouse(GLUT_LEFT_BUTTON, GLUT_UP, INT_MAX, INT_MIN);
    onDisplay();
    EXPECT_EQ(baseAzimuth, limit);
    EXPECT_EQ(baseElevation, -limit);
    onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, INT_MIN, INT_MIN);
    onMotion(INT_MAX, INT_MAX);
    EXPECT_TRUE(withinLimits(azimuth));
    EXPECT_TRUE(withinLimits(elevation));
    // From +limit, a drag of about 4.3e9 pixels in the other direction is held at -limit.
    EXPECT_EQ(azimuth, -limit);
    EXPECT_EQ(elevation, limit);
}

// 50 000 motion events over the whole int range, each with its frame: every frame has the same
// calls in number, the angles stay within limits, the face falls by 5 a frame after its turn,
// and the free store holds as many blocks after the last frame as after the first.
TEST_F(InputLimits, FiftyThousandMotionEventsGrowNothing)
{
    onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 100, 400);
    std::uint32_t state = 12345u;  // a fixed linear congruential sequence: the same every run
    auto nextPosition = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>(static_cast<std::int32_t>(state));
    };
    std::size_t callsPerFrame = 0;
    long liveAfterFirstFrame = 0;
    for (int n = 1; n <= 50000; ++n) {
        clearRecording();
        const int offsetBefore = sceneOffset;
        // Every tenth event is a modest drag near the window, so the angles also move freely.
        const bool near = n % 10 == 0;
        onMotion(near ? 320 + n % 400 - 200 : nextPosition(),
                 near ? 239 - n % 300 + 150 : nextPosition());
        if (n == 1) callsPerFrame = recordedCalls().size();
        ASSERT_EQ(recordedCalls().size(), callsPerFrame) << "frame " << n;
        ASSERT_TRUE(withinLimits(azimuth)) << "frame " << n;
        ASSERT_TRUE(withinLimits(elevation)) << "frame " << n;
        if (n > 11) {
            ASSERT_EQ(sceneOffset, offsetBefore - 5) << "frame " << n;
        }
        if (n % 1000 == 0) {
            ASSERT_TRUE(eyeOnItsSphere(recordedCalls())) << "frame " << n;
        }
        clearRecording();
        if (n == 1) liveAfterFirstFrame = allocationCounts().live;
        ASSERT_EQ(allocationCounts().live, liveAfterFirstFrame) << "blocks alive after frame " << n;
    }
    EXPECT_EQ(sceneOffset, 110 - 5 * 50000);
    EXPECT_EQ(sceneStep, -5);
    EXPECT_EQ(dragMode, dragDragging);
}

// A delay of zero or less re-arms at 0 ms, frame after frame; the interval itself is kept.
TEST_F(InputLimits, TimerIntervalsOfZeroOrLessReArmAtZero)
{
    for (int interval : {0, -1, -20, INT_MIN + 1, INT_MIN}) {
        setTimerInterval(interval);
        for (int frame = 0; frame < 3; ++frame) {
            clearRecording();
            onTimer(0);
            ASSERT_FALSE(recordedCalls().empty());
            EXPECT_EQ(recordedCalls().back(), callWith("glutTimerFunc", onTimer, {0, 0}))
                << "interval " << interval << ", frame " << frame;
            EXPECT_EQ(recordedCalls("glutSwapBuffers").size(), 1u) << "interval " << interval;
        }
        EXPECT_EQ(timerInterval, interval);
    }
}

}  // namespace
