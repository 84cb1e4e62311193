/*
 * Keeps the orbit camera's state, which the GLUT mouse callbacks write and setupCamera reads once
 * a frame from onDisplay. A press stores its centred position, motion stores the pointer and draws
 * at once, and setupCamera offsets the live angles from the committed base angles by the drag
 * distance. A release commits the live angles only at the next frame.
 */
#include "app/app.h"

#include "core/glut.h"

#include <cmath>

Point pressPoint = {0, 0, 0};
Point dragPoint = {0, 0, 0};
int dragMode = dragIdle;
float azimuth = 0;
float baseAzimuth = 0;
float elevation = 0;
float baseElevation = 0;

void resetCamera()
{
    pressPoint = dragPoint = {0, 0, 0};
    dragMode = dragIdle;
    azimuth = baseAzimuth = 0;
    elevation = baseElevation = 0;
}

namespace {

// Window pixels to coordinates centred on the centre pixel, y up. Worked in 64 bits so that
// positions far outside the window cannot overflow.
float centredX(int x) { return static_cast<float>(static_cast<long long>(x) - centrePixelX); }
float centredY(int y) { return static_cast<float>(centrePixelY - static_cast<long long>(y)); }

}  // namespace

void onMouse(int button, int state, int x, int y)
{
    if (button != GLUT_LEFT_BUTTON) return;
    // Any non-down state of the left button counts as a release, even with no drag; the commit
    // that follows then stores angles already equal to the base.
    if (state != GLUT_DOWN) {
        dragMode = dragReleased;
        return;
    }
    pressPoint.x = centredX(x);
    pressPoint.y = centredY(y);
    // A press on the centre pixel leaves the drag state as it was.
    if (pressPoint.x != 0 || pressPoint.y != 0) dragMode = dragPressed;
}

void onMotion(int x, int y)
{
    dragPoint.x = centredX(x);
    dragPoint.y = centredY(y);
    dragMode = dragDragging;
    onDisplay();
}

void setupCamera()
{
    // Example: press at x 320, drag to x 420: the x offset is 100, so azimuth is baseAzimuth minus
    // 0.3 rad, then held within plus or minus angleLimit.
    if (dragMode == dragDragging) {
        elevation =
            static_cast<float>(baseElevation - (dragPoint.y - pressPoint.y) * dragSensitivity);
        azimuth = static_cast<float>(baseAzimuth - (dragPoint.x - pressPoint.x) * dragSensitivity);
        if (elevation > angleLimitExact) elevation = angleLimit;
        if (elevation < -angleLimitExact) elevation = -angleLimit;
        if (azimuth > angleLimitExact) azimuth = angleLimit;
        if (azimuth < -angleLimitExact) azimuth = -angleLimit;
    } else if (dragMode == dragReleased) {
        baseElevation = elevation;
        baseAzimuth = azimuth;
        dragMode = dragIdle;
    } else {
        elevation = baseElevation;
        azimuth = baseAzimuth;
    }

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfViewY, aspectRatio, nearPlane, farPlane);

    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_NORMALIZE);
    glLoadIdentity();

    // The eye sits on a sphere of radius cameraDistance about the origin; with both angles 0 it is
    // at (0, 0, 700), looking down -z.
    const float ey = std::sin(elevation) * cameraDistance;
    const float h = std::cos(elevation) * cameraDistance;
    const float ex = std::sin(azimuth) * h;
    const float ez = std::cos(azimuth) * h;
    gluLookAt(ex, ey, ez, 0, 0, 0, 0, 1, 0);
}
