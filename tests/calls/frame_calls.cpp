// One whole frame in order, the face's offset from frame to frame, and the orbit camera's view
// as gluLookAt receives it.
#include "expect.h"

#include <GL/glut.h>

#include <cmath>
#include <cstddef>
#include <iterator>

using namespace expect;

namespace {

class FrameCalls : public CallStreamTest {};

struct Eye {
    double x, y, z;
};

// The eye on the sphere of radius 700, in float steps with the float sine and cosine.
Eye eyeAt(float elevation, float azimuth)
{
    const float r = static_cast<float>(viewerModel::cameraDistance);
    const float ey = std::sin(elevation) * r;
    const float h = std::cos(elevation) * r;
    const float ex = std::sin(azimuth) * h;
    const float ez = std::cos(azimuth) * h;
    return {ex, ey, ez};
}

// The angle a drag of `pixels` turns from 0, worked in double and kept as a float.
float dragAngle(double pixels)
{
    return static_cast<float>(0.0 - pixels * viewerModel::dragRadiansPerPixel);
}

Call lookAt(Eye e) { return call("gluLookAt", {e.x, e.y, e.z, 0, 0, 0, 0, 1, 0}); }

TEST_F(FrameCalls, FrameStartsWithTheClearAndTheCameraLookingDownMinusZ)
{
    onDisplay();
    EXPECT_EQ(slice(recordedCalls(), 0, 8),
              (Stream{call("glClear", {double(GL_COLOR_BUFFER_BIT)}),
                      call("glMatrixMode", {double(GL_PROJECTION)}), call("glLoadIdentity"),
                      call("gluPerspective", {40, 1.3333333333333333, 100, 1300}),
                      call("glMatrixMode", {double(GL_MODELVIEW)}),
                      call("glEnable", {double(GL_NORMALIZE)}), call("glLoadIdentity"),
                      call("gluLookAt", {0, 0, 700, 0, 0, 0, 0, 1, 0})}));
}

// Frame kind 1, the face between push and pop, frame kind 2, then the swap.
TEST_F(FrameCalls, WholeFrameDrawsTheFaceInsideThePushPopBetweenTheTwoFrameKinds)
{
    onDisplay();
    EXPECT_PRED_FORMAT2(sameStream, recordedCalls(), display(5));
}

TEST_F(FrameCalls, FaceOffsetRisesPastFiftyOnceThenFalls)
{
    const float offsets[] = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 50, 45};
    Stream expected;
    for (float x : offsets) expected.push_back(call("glTranslatef", {x, 0, 0}));
    for (std::size_t i = 0; i < std::size(offsets); ++i) onDisplay();
    EXPECT_EQ(recordedCalls("glTranslatef"), expected);
    EXPECT_EQ(recordedCalls("glutSwapBuffers").size(), std::size(offsets));
}

TEST_F(FrameCalls, DragTurnsTheViewInTheMotionFrameAndReleaseKeepsIt)
{
    onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 320 + 100, 239);
    EXPECT_EQ(recordedCalls(), Stream{}) << "a press draws nothing";
    onDisplay();
    EXPECT_EQ(recordedCalls("gluLookAt"), Stream{lookAt({0, 0, 700})})
        << "a press alone keeps the view";

    clearRecording();
    onMotion(320 + 200, 239);
    const Eye turned = eyeAt(0, dragAngle(100));
    // The motion event draws its frame at once: the face's second step, seen from the new eye.
    EXPECT_PRED_FORMAT2(sameStream, recordedCalls(), display(10, turned.x, turned.y, turned.z));

    clearRecording();
    onMouse(GLUT_LEFT_BUTTON, GLUT_UP, 320 + 250, 239);
    EXPECT_EQ(recordedCalls(), Stream{}) << "a release draws nothing";
    onDisplay();  // commits
    onDisplay();  // idle, from the committed angles
    EXPECT_EQ(recordedCalls("gluLookAt"), (Stream{lookAt(turned), lookAt(turned)}));
}

// Drags of 6, 11, 23 and 25 pixels are ones where the float sine and cosine give another eye than
// the double ones rounded to float.
TEST_F(FrameCalls, ViewFollowsEveryMotionEventFromThePressPoint)
{
    onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 320 + 100, 239);
    onMotion(320 + 100 + 6, 239);
    onMotion(320 + 100 + 11, 239 - 25);  // up as well
    onMotion(320 + 100, 239 - 23);       // straight up
    onMotion(320 + 100, 239);            // back to the press point
    EXPECT_EQ(recordedCalls("gluLookAt"),
              (Stream{lookAt(eyeAt(0, dragAngle(6))), lookAt(eyeAt(dragAngle(25), dragAngle(11))),
                      lookAt(eyeAt(dragAngle(23), 0)), lookAt({0, 0, 700})}));
}

}  // namespace
