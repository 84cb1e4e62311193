// The matrices that the orbit camera leaves in a real GL context, and the matrix discipline of
// the frame: what drawFrame and drawScene leave behind.
#include "app/app.h"
#include "scene/scene.h"
#include "support/viewer_model.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>

namespace {

using Matrix4 = std::array<double, 16>;  // column-major, as GL returns it
struct Vec3 {
    double x, y, z;
};

const double pi = 3.14159265358979323846;
const double eyeDistance = viewerModel::cameraDistance;

// GL keeps its matrices in single precision and GLU builds the look-at in floats: entries are
// compared within 1e-6 of their size, at least 1. The view's translation column is summed from
// terms of the size of the eye distance, so there the size is at least 700: a zero there may
// come out as a few 1e-5.
const double matrixTolerance = 1e-6;
const double viewTranslationSize = 700;

Matrix4 glMatrix(GLenum which)
{
    Matrix4 m{};
    glGetDoublev(which, m.data());
    return m;
}

double& at(Matrix4& m, int row, int column) { return m[static_cast<size_t>(column * 4 + row)]; }
double at(const Matrix4& m, int row, int column)
{
    return m[static_cast<size_t>(column * 4 + row)];
}

Matrix4 perspective(double fovyDegrees, double aspect, double zNear, double zFar)
{
    const double f = 1 / std::tan(fovyDegrees * pi / 360);
    Matrix4 m{};
    at(m, 0, 0) = f / aspect;
    at(m, 1, 1) = f;
    at(m, 2, 2) = (zFar + zNear) / (zNear - zFar);
    at(m, 2, 3) = 2 * zFar * zNear / (zNear - zFar);
    at(m, 3, 2) = -1;
    return m;
}

Vec3 cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 unit(Vec3 a)
{
    const double n = std::sqrt(dot(a, a));
    return {a.x / n, a.y / n, a.z / n};
}

// The view from eye towards the origin with +y up.
Matrix4 lookAtOrigin(Vec3 eye)
{
    const Vec3 forward = unit({-eye.x, -eye.y, -eye.z});
    const Vec3 side = unit(cross(forward, {0, 1, 0}));
    const Vec3 up = cross(side, forward);
    const Vec3 rows[3] = {side, up, {-forward.x, -forward.y, -forward.z}};
    Matrix4 m{};
    for (int r = 0; r < 3; ++r) {
        at(m, r, 0) = rows[r].x;
        at(m, r, 1) = rows[r].y;
        at(m, r, 2) = rows[r].z;
        at(m, r, 3) = -dot(rows[r], eye);
    }
    at(m, 3, 3) = 1;
    return m;
}

Vec3 eyeAt(double elevation, double azimuth)
{
    return {eyeDistance * std::cos(elevation) * std::sin(azimuth),
            eyeDistance * std::sin(elevation),
            eyeDistance * std::cos(elevation) * std::cos(azimuth)};
}

// The eye of a view matrix [R | t]: -R^T t.
Vec3 eyeOf(const Matrix4& m)
{
    double e[3];
    for (int j = 0; j < 3; ++j)
        e[j] = -(at(m, 0, j) * at(m, 0, 3) + at(m, 1, j) * at(m, 1, 3) + at(m, 2, j) * at(m, 2, 3));
    return {e[0], e[1], e[2]};
}

std::string show(const Matrix4& m)
{
    std::ostringstream out;
    for (int r = 0; r < 4; ++r) {
        out << "\n    ";
        for (int c = 0; c < 4; ++c) out << at(m, r, c) << (c < 3 ? ", " : "");
    }
    return out.str();
}

// Entry by entry within tolerance of the entry's size; translationSize is the least size
// taken for the entries of the last column.
::testing::AssertionResult matrixNear(const Matrix4& actual, const Matrix4& expected,
                                      double tolerance, double translationSize = 1)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const double e = at(expected, r, c);
            const double size = std::fmax(c == 3 ? translationSize : 1.0, std::fabs(e));
            if (std::fabs(at(actual, r, c) - e) <= tolerance * size) continue;
            return ::testing::AssertionFailure()
                   << "entry [" << r << "][" << c << "] is " << at(actual, r, c) << ", expected "
                   << e << "\n  actual:" << show(actual) << "\n  expected:" << show(expected);
        }
    }
    return ::testing::AssertionSuccess();
}

class Camera : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetViewer();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
};

TEST_F(Camera, InitialViewLoadsPerspectiveAndLookAtFromPlusZ)
{
    // Leave the projection current beforehand: the camera must end in GL_MODELVIEW regardless.
    glMatrixMode(GL_PROJECTION);
    glDisable(GL_NORMALIZE);
    setupCamera();

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(glIsEnabled(GL_NORMALIZE), GL_TRUE);
    EXPECT_TRUE(matrixNear(glMatrix(GL_PROJECTION_MATRIX),
                           perspective(viewerModel::fieldOfViewY, viewerModel::aspect,
                                       viewerModel::nearPlane, viewerModel::farPlane),
                           matrixTolerance));
    EXPECT_TRUE(matrixNear(glMatrix(GL_MODELVIEW_MATRIX), lookAtOrigin({0, 0, 700}),
                           matrixTolerance, viewTranslationSize));
}

TEST_F(Camera, SecondFrameLoadsTheSameMatricesAgain)
{
    setupCamera();
    const Matrix4 projection = glMatrix(GL_PROJECTION_MATRIX);
    const Matrix4 view = glMatrix(GL_MODELVIEW_MATRIX);
    // Disturb both stacks' tops; every frame loads them afresh rather than multiplying.
    glMatrixMode(GL_PROJECTION);
    glTranslatef(1, 2, 3);
    glMatrixMode(GL_MODELVIEW);
    glRotatef(30, 0, 1, 0);
    setupCamera();
    EXPECT_EQ(glMatrix(GL_PROJECTION_MATRIX), projection);
    EXPECT_EQ(glMatrix(GL_MODELVIEW_MATRIX), view);
}

// A drag from press to motion, in window pixels, and the angles it must give.
struct DragCase {
    std::string name;
    int pressX, pressY, motionX, motionY;
    double elevation, azimuth;  // radians
};

void PrintTo(const DragCase& c, std::ostream* out)
{
    *out << c.name << ": press (" << c.pressX << ", " << c.pressY << "), motion (" << c.motionX
         << ", " << c.motionY << ")";
}

const double limit = viewerModel::angleLimit;

const DragCase dragCases[] = {
    // Centred press (-20, 39), motion (80, 89): elevation -(89 - 39) * 0.003, azimuth -(80 + 20) *
    // 0.003.
    {"PointerUpAndRight", 300, 200, 400, 150, -0.15, -0.3},
    // Press (-20, 139), motion (-70, -61): the eye rises and swings towards +x.
    {"PointerDownAndLeft", 300, 100, 250, 300, 0.6, 0.15},
    // 600 pixels to the right would be -1.8 radians: held at the limit.
    {"AzimuthHeldAtLimit", 20, 239, 620, 239, 0, -limit},
    // 770 pixels up would be -2.31 radians: held at the limit.
    {"ElevationHeldAtLimit", 320, 470, 321, -300, -limit, -0.003},
};

class CameraDrag : public Camera, public ::testing::WithParamInterface<DragCase> {};

::testing::AssertionResult eyeOnSphere(const Matrix4& view, double elevation, double azimuth)
{
    const Vec3 eye = eyeOf(view);
    const double radius = std::sqrt(dot(eye, eye));
    const double gotElevation = std::asin(eye.y / radius);
    const double gotAzimuth = std::atan2(eye.x, eye.z);
    // The angles pass through float sines and cosines: 1e-5 radians is far below a pixel's 0.003.
    if (std::fabs(radius - eyeDistance) <= 1e-3 && std::fabs(gotElevation - elevation) <= 1e-5 &&
        std::fabs(gotAzimuth - azimuth) <= 1e-5)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "eye at (" << eye.x << ", " << eye.y << ", " << eye.z << "): radius " << radius
           << ", elevation " << gotElevation << ", azimuth " << gotAzimuth
           << "; expected radius 700, elevation " << elevation << ", azimuth " << azimuth;
}

TEST_P(CameraDrag, MotionFrameOrbitsAndReleaseCommits)
{
    const DragCase& c = GetParam();
    const Matrix4 expected = lookAtOrigin(eyeAt(c.elevation, c.azimuth));

    onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, c.pressX, c.pressY);
    onMotion(c.motionX, c.motionY);  // draws a frame; its pop leaves the camera's view
    const Matrix4 dragged = glMatrix(GL_MODELVIEW_MATRIX);
    EXPECT_TRUE(eyeOnSphere(dragged, c.elevation, c.azimuth)) << "during the drag";
    EXPECT_TRUE(matrixNear(dragged, expected, matrixTolerance, viewTranslationSize))
        << "during the drag";

    // The release commits in the next frame; the frame after that keeps the committed view.
    onMouse(GLUT_LEFT_BUTTON, GLUT_UP, 0, 0);
    setupCamera();
    setupCamera();
    EXPECT_TRUE(eyeOnSphere(glMatrix(GL_MODELVIEW_MATRIX), c.elevation, c.azimuth))
        << "after the release";
    EXPECT_EQ(dragMode, dragIdle);
}

INSTANTIATE_TEST_SUITE_P(Drags, CameraDrag, ::testing::ValuesIn(dragCases),
                         [](const ::testing::TestParamInfo<DragCase>& info) {
                             return info.param.name;
                         });

TEST_F(Camera, DrawFrameLeavesTheViewAsItFoundIt)
{
    // An oblique view, so that a stray translation or rotation cannot hide in an identity.
    azimuth = baseAzimuth = 0.4f;
    elevation = baseElevation = -0.2f;
    setupCamera();
    const Matrix4 view = glMatrix(GL_MODELVIEW_MATRIX);
    for (int kind : {1, 2}) {
        drawFrame(kind);
        EXPECT_EQ(glMatrix(GL_MODELVIEW_MATRIX), view) << "after drawFrame(" << kind << ")";
    }
}

TEST_F(Camera, DrawSceneTranslatesTheViewOnlyInsideThePushPopPair)
{
    setupCamera();
    const Matrix4 projection = glMatrix(GL_PROJECTION_MATRIX);
    const Matrix4 view = glMatrix(GL_MODELVIEW_MATRIX);

    glPushMatrix();
    drawScene();
    // The first call draws at x = 5: the view times a translation by (5, 0, 0).
    Matrix4 translated = view;
    for (int r = 0; r < 4; ++r) at(translated, r, 3) += 5 * at(view, r, 0);
    EXPECT_TRUE(
        matrixNear(glMatrix(GL_MODELVIEW_MATRIX), translated, matrixTolerance, viewTranslationSize))
        << "inside the pair";
    EXPECT_EQ(glMatrix(GL_PROJECTION_MATRIX), projection)
        << "the translation must go to the model-view";
    glPopMatrix();

    EXPECT_EQ(glMatrix(GL_MODELVIEW_MATRIX), view) << "after glPopMatrix";
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
}

}  // namespace
