// The drag state machine and the camera angles it drives: centring of window positions, the
// transitions of dragMode, the drag arithmetic, the angle limits and the commit after release.
#include "app/app.h"
#include "recorder.h"
#include "scene/scene.h"
#include "support/viewer_model.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <climits>

namespace {

// Read before any test runs: the values the program starts with.
const Point pressAtStart = pressPoint;
const Point dragAtStart = dragPoint;
const int modeAtStart = dragMode;
const float anglesAtStart[4] = {azimuth, baseAzimuth, elevation, baseElevation};

const float limit = static_cast<float>(viewerModel::angleLimit);

void leftDown(int x, int y) { onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, x, y); }
void leftUp(int x, int y) { onMouse(GLUT_LEFT_BUTTON, GLUT_UP, x, y); }
// A timer or repaint frame.
void frame() { onDisplay(); }

// Window pixel of a centred position.
int pixelX(int cx) { return cx + viewerModel::centreX; }
int pixelY(int cy) { return viewerModel::centreY - cy; }

// The live angle of a drag, formed in double precision and stored as a float.
float dragged(float base, float drag, float press)
{
    return static_cast<float>(base - (drag - press) * viewerModel::dragRadiansPerPixel);
}

class Drag : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetViewer();
        clearRecording();
    }

    void setBase(float az, float el)
    {
        baseAzimuth = azimuth = az;
        baseElevation = elevation = el;
    }

    void expectAngles(float az, float el, const char* when)
    {
        EXPECT_EQ(azimuth, az) << when;
        EXPECT_EQ(elevation, el) << when;
    }

    void expectBase(float az, float el, const char* when)
    {
        EXPECT_EQ(baseAzimuth, az) << when;
        EXPECT_EQ(baseElevation, el) << when;
    }
};

}  // namespace

TEST(DragStart, EverythingStartsAtZero)
{
    EXPECT_EQ(modeAtStart, dragIdle);
    for (const Point& p : {pressAtStart, dragAtStart}) {
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_EQ(p.z, 0.0f);
    }
    for (float a : anglesAtStart) EXPECT_EQ(a, 0.0f);
}

// (x - 320, 239 - y), worked without overflow for any int position.
TEST_F(Drag, PositionsAreCentredOnPixel320By239)
{
    const struct {
        int x, y;
        long long cx, cy;
    } cases[] = {
        {320, 239, 0, 0},
        {0, 0, -320, 239},
        {639, 0, 319, 239},
        {0, 479, -320, -240},
        {639, 479, 319, -240},
        {-1, 480, -321, -241},
        {INT_MIN, INT_MAX, -2147483968LL, -2147483408LL},
        {INT_MAX, INT_MIN, 2147483327LL, 2147483887LL},
    };
    for (const auto& c : cases) {
        const float cx = static_cast<float>(c.cx);
        const float cy = static_cast<float>(c.cy);
        pressPoint = dragPoint = {5, 5, 0};
        leftDown(c.x, c.y);
        EXPECT_EQ(pressPoint.x, cx) << "press at (" << c.x << ", " << c.y << ")";
        EXPECT_EQ(pressPoint.y, cy) << "press at (" << c.x << ", " << c.y << ")";
        EXPECT_EQ(pressPoint.z, 0.0f);
        onMotion(c.x, c.y);
        EXPECT_EQ(dragPoint.x, cx) << "motion at (" << c.x << ", " << c.y << ")";
        EXPECT_EQ(dragPoint.y, cy) << "motion at (" << c.x << ", " << c.y << ")";
        EXPECT_EQ(dragPoint.z, 0.0f);
    }
}

TEST_F(Drag, TransitionsFromEveryState)
{
    const struct {
        const char* event;
        void (*run)();
        int to[4];  // the state after the event, from state 0, 1, 2 and 3
    } events[] = {
        {"left down off centre", [] { leftDown(321, 239); }, {1, 1, 1, 1}},
        {"left down at a corner", [] { leftDown(0, 479); }, {1, 1, 1, 1}},
        {"left down on pixel (320, 239)", [] { leftDown(320, 239); }, {0, 1, 2, 3}},
        {"left up", [] { leftUp(10, 10); }, {3, 3, 3, 3}},
        {"motion", [] { onMotion(400, 100); }, {2, 2, 2, 2}},
        {"frame", [] { frame(); }, {0, 1, 2, 0}},
        {"middle down", [] { onMouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 10, 10); }, {0, 1, 2, 3}},
        {"middle up", [] { onMouse(GLUT_MIDDLE_BUTTON, GLUT_UP, 10, 10); }, {0, 1, 2, 3}},
        {"right down", [] { onMouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 10, 10); }, {0, 1, 2, 3}},
        {"right up", [] { onMouse(GLUT_RIGHT_BUTTON, GLUT_UP, 10, 10); }, {0, 1, 2, 3}},
    };
    for (const auto& e : events) {
        for (int from = 0; from < 4; ++from) {
            dragMode = from;
            e.run();
            EXPECT_EQ(dragMode, e.to[from]) << e.event << " from state " << from;
        }
    }
}

// A release ends the drag wherever it happens and does not touch the press point.
TEST_F(Drag, ReleaseSetsReleasedWhateverThePosition)
{
    const struct {
        int x, y;
    } positions[] = {{320, 239}, {0, 0}, {639, 479}, {-5, 100000}, {INT_MIN, INT_MAX}};
    leftDown(330, 229);
    for (const auto& p : positions) {
        dragMode = dragPressed;
        leftUp(p.x, p.y);
        EXPECT_EQ(dragMode, dragReleased) << "release at (" << p.x << ", " << p.y << ")";
        EXPECT_EQ(pressPoint.x, 10.0f);
        EXPECT_EQ(pressPoint.y, 10.0f);
    }
}

TEST_F(Drag, OtherButtonsChangeNothingAndNoButtonDraws)
{
    setBase(0.25f, -0.5f);
    pressPoint = {7, 8, 0};
    dragMode = dragDragging;
    for (int button : {GLUT_MIDDLE_BUTTON, GLUT_RIGHT_BUTTON}) {
        for (int state : {GLUT_DOWN, GLUT_UP}) {
            onMouse(button, state, 0, 0);
            EXPECT_EQ(pressPoint.x, 7.0f) << "button " << button << ", state " << state;
            EXPECT_EQ(pressPoint.y, 8.0f) << "button " << button << ", state " << state;
            EXPECT_EQ(dragMode, dragDragging) << "button " << button << ", state " << state;
        }
    }
    expectAngles(0.25f, -0.5f, "after other buttons");
    expectBase(0.25f, -0.5f, "after other buttons");
    leftDown(0, 0);
    leftUp(0, 0);
    EXPECT_TRUE(recordedCalls().empty()) << "a button event drew: " << recordedCalls()[0];
}

TEST_F(Drag, MotionDrawsOneFrameAtOnce)
{
    onMotion(400, 100);
    EXPECT_EQ(recordedCalls("glutSwapBuffers").size(), 1u);
    EXPECT_EQ(sceneOffset, 5) << "the motion frame advances the picture one step";
}

// Live angle = committed angle - (drag - press) * 0.003, in double, stored as a float.
TEST_F(Drag, DragArithmetic)
{
    const struct {
        float baseAz, baseEl;
        int pressX, pressY, dragX, dragY;  // centred positions
    } cases[] = {
        {0, 0, 10, 0, 110, 100},
        {0, 0, -37, 12, -100, -200},
        {0.25f, 0.25f, 0, 0, 11, 11},  // float arithmetic would give 0.217000008 here
        {-0.7f, 1.0f, 300, -200, 324, -170},
        {0.1f, 0.3f, -320, 239, -100, 150},  // from the top-left corner pixel
    };
    for (const auto& c : cases) {
        SetUp();
        setBase(c.baseAz, c.baseEl);
        leftDown(pixelX(c.pressX), pixelY(c.pressY));
        onMotion(pixelX(c.dragX), pixelY(c.dragY));
        const float az =
            dragged(c.baseAz, static_cast<float>(c.dragX), static_cast<float>(c.pressX));
        const float el =
            dragged(c.baseEl, static_cast<float>(c.dragY), static_cast<float>(c.pressY));
        EXPECT_EQ(azimuth, az) << "press (" << c.pressX << ", " << c.pressY << "), drag ("
                               << c.dragX << ", " << c.dragY << "), base " << c.baseAz;
        EXPECT_EQ(elevation, el) << "press (" << c.pressX << ", " << c.pressY << "), drag ("
                                 << c.dragX << ", " << c.dragY << "), base " << c.baseEl;
        EXPECT_EQ(dragMode, dragDragging);
        expectBase(c.baseAz, c.baseEl, "a drag does not commit");
    }
}

// Worked by hand: 100 pixels is 0.3 radians; a drag right or up lowers the angle.
TEST_F(Drag, DragArithmeticByHand)
{
    leftDown(pixelX(10), pixelY(0));
    onMotion(pixelX(110), pixelY(100));
    expectAngles(-0.3f, -0.3f, "100 pixels right and up");

    onMotion(pixelX(9), pixelY(-1));
    expectAngles(0.003f, 0.003f, "1 pixel left and down");

    SetUp();
    setBase(0.5f, -0.5f);
    leftDown(pixelX(10), pixelY(0));
    onMotion(pixelX(110), pixelY(-100));
    expectAngles(0.2f, -0.2f, "from committed 0.5 and -0.5");
}

// Beyond 0.45 pi an angle holds at the float limit; it moves again as soon as the value worked
// afresh from the press point is back inside, not after undoing the excess.
TEST_F(Drag, LimitsHoldAndReleaseOnTheWayBack)
{
    const struct {
        int dx, dy;  // from the press point, in pixels
        float az, el;
    } path[] = {
        {600, -600, -limit, limit},
        {472, -472, -limit, limit},                            // 1.416 is beyond
        {471, -471, dragged(0, 471, 0), dragged(0, -471, 0)},  // 1.413 is inside
        {100, 0, -0.3f, 0},
        {-472, 472, limit, -limit},
        {-100000, 100000, limit, -limit},
        {-471, 471, dragged(0, -471, 0), dragged(0, 471, 0)},
    };
    leftDown(pixelX(10), pixelY(-20));
    for (const auto& p : path) {
        onMotion(pixelX(10 + p.dx), pixelY(-20 + p.dy));
        EXPECT_EQ(azimuth, p.az) << "drag by (" << p.dx << ", " << p.dy << ")";
        EXPECT_EQ(elevation, p.el) << "drag by (" << p.dx << ", " << p.dy << ")";
    }
    // Held at the float nearest 0.45 pi, not at a value rounded some other way.
    onMotion(pixelX(10 - 1000), pixelY(-20 + 1000));
    EXPECT_EQ(static_cast<double>(azimuth), 1.4137166738510132);
    EXPECT_EQ(static_cast<double>(elevation), -1.4137166738510132);
}

TEST_F(Drag, LimitAppliesToCommittedPlusDrag)
{
    setBase(1.2f, -1.2f);
    leftDown(pixelX(0), pixelY(0));
    onMotion(pixelX(-100), pixelY(100));  // 1.2 + 0.3 and -1.2 - 0.3
    expectAngles(limit, -limit, "committed near the limit");
}

// The frame after a release commits the live angles of the last motion; the release position
// plays no part. The next drag starts from there.
TEST_F(Drag, CommitOnTheFrameAfterRelease)
{
    leftDown(pixelX(10), pixelY(-10));
    frame();
    EXPECT_EQ(dragMode, dragPressed);
    onMotion(pixelX(110), pixelY(100));
    const float az = azimuth, el = elevation;
    EXPECT_EQ(az, -0.3f);
    EXPECT_EQ(el, dragged(0, 100, -10));
    leftUp(pixelX(500), pixelY(-300));
    expectBase(0, 0, "release before the frame");
    frame();
    EXPECT_EQ(dragMode, dragIdle);
    expectBase(az, el, "after the commit");
    expectAngles(az, el, "after the commit");
    frame();
    expectAngles(az, el, "idle frame after the commit");

    leftDown(pixelX(10), pixelY(-10));
    onMotion(pixelX(20), pixelY(-10));
    expectAngles(dragged(az, 20, 10), el, "second drag from the committed view");
}

// The commit takes the live angles as they stand, limits included, without working them again.
TEST_F(Drag, CommitKeepsTheLimitedAngles)
{
    leftDown(pixelX(0), pixelY(0));
    onMotion(pixelX(-1000), pixelY(1000));
    leftUp(0, 0);
    frame();
    expectBase(limit, -limit, "committed at the limits");
}

TEST_F(Drag, ClickWithoutMotionKeepsTheView)
{
    setBase(0.4f, -0.2f);
    leftDown(100, 100);
    frame();
    leftUp(100, 100);
    frame();
    EXPECT_EQ(dragMode, dragIdle);
    expectAngles(0.4f, -0.2f, "after the click");
    expectBase(0.4f, -0.2f, "after the click");
}

// Up and down again before a frame: the new press wins and the drag is lost.
TEST_F(Drag, ReleaseThenPressBeforeAFrameLosesTheDrag)
{
    setBase(0.1f, 0.1f);
    leftDown(pixelX(10), pixelY(10));
    onMotion(pixelX(110), pixelY(110));
    leftUp(0, 0);
    leftDown(pixelX(-50), pixelY(-50));
    frame();
    EXPECT_EQ(dragMode, dragPressed);
    expectAngles(0.1f, 0.1f, "lost drag");
    expectBase(0.1f, 0.1f, "lost drag");

    onMotion(pixelX(-40), pixelY(-50));
    expectAngles(dragged(0.1f, -40, -50), 0.1f, "next drag from the new press point");
}

// A press on the centre pixel leaves state 3 standing, so the drag is committed after all.
TEST_F(Drag, CentrePixelPressAfterReleaseStillCommits)
{
    leftDown(pixelX(10), pixelY(10));
    onMotion(pixelX(110), pixelY(110));
    const float az = azimuth, el = elevation;
    leftUp(0, 0);
    leftDown(320, 239);
    EXPECT_EQ(dragMode, dragReleased);
    frame();
    EXPECT_EQ(dragMode, dragIdle);
    expectBase(az, el, "committed");
    expectAngles(-0.3f, -0.3f, "committed");
}

// Motion with another button held turns the view from the last press point, (0, 0) before any
// press; only a left release commits, so the view goes back at the next left press.
TEST_F(Drag, MotionWithoutLeftPressIsNeverCommitted)
{
    onMouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 0, 0);
    onMotion(pixelX(100), pixelY(100));
    expectAngles(-0.3f, -0.3f, "measured from (0, 0)");
    frame();
    onMouse(GLUT_RIGHT_BUTTON, GLUT_UP, 0, 0);
    frame();
    EXPECT_EQ(dragMode, dragDragging);
    expectAngles(-0.3f, -0.3f, "the view stays");
    expectBase(0, 0, "never committed");

    leftDown(pixelX(5), pixelY(5));
    frame();
    expectAngles(0, 0, "next left press brings back the committed view");
}

// In state 2 a centre-pixel press moves the press point to (0, 0) and the next frame works the
// angles from there and the last motion point.
TEST_F(Drag, CentrePixelPressWhileDraggingRemeasures)
{
    leftDown(pixelX(10), pixelY(-10));
    leftUp(pixelX(10), pixelY(-10));
    frame();
    onMotion(pixelX(100), pixelY(100));
    expectAngles(dragged(0, 100, 10), dragged(0, 100, -10), "from the earlier press point");
    leftDown(320, 239);
    EXPECT_EQ(dragMode, dragDragging);
    frame();
    expectAngles(-0.3f, -0.3f, "from (0, 0)");
}

// The centring is worked in 64 bits; the limits keep any far position within range.
TEST_F(Drag, FarPositionsGiveLimitedAngles)
{
    const struct {
        int pressX, pressY, dragX, dragY;  // window pixels
        float az, el;
    } cases[] = {
        {320, 239, INT_MAX, INT_MAX, -limit, limit},
        {320, 239, INT_MIN, INT_MIN, limit, -limit},
        {320, 239, INT_MIN, INT_MAX, limit, limit},
        {320, 239, INT_MAX, INT_MIN, -limit, -limit},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, -limit, limit},
        {INT_MAX, INT_MAX, INT_MIN, INT_MIN, limit, -limit},
        {INT_MAX, INT_MIN, INT_MAX, INT_MIN, 0, 0},
        {320, 239, 100000, -100000, -limit, -limit},
    };
    for (const auto& c : cases) {
        SetUp();
        leftDown(c.pressX, c.pressY);
        onMotion(c.dragX, c.dragY);
        EXPECT_EQ(azimuth, c.az) << "press (" << c.pressX << ", " << c.pressY << "), drag ("
                                 << c.dragX << ", " << c.dragY << ")";
        EXPECT_EQ(elevation, c.el) << "press (" << c.pressX << ", " << c.pressY << "), drag ("
                                   << c.dragX << ", " << c.dragY << ")";
    }
}
