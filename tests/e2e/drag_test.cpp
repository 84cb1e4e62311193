// Turning the view with the mouse, as a user does it: left-button drags orbit the camera by
// 0.003 rad a pixel, a release keeps the view, the next drag starts from it; input that is not
// a left drag leaves the view alone; the angles stop at +/- 0.45 pi. Every check compares the
// whole grey reference frame on the screen with where the camera model puts it (within 2 px;
// a view 0.01 rad off misses by more), once the face has left the window.
#include "e2e/viewer_test.h"

#include <X11/keysym.h>

#include <ostream>
#include <string>

namespace {

class Drag : public ViewerTest {};

struct DragCase {
    const char* name;
    int fromX, fromY, toX, toY;
};

// Shown in test listings in place of the bytes of the record.
void PrintTo(const DragCase& c, std::ostream* out) { *out << c.name; }

class OneDrag : public ViewerTest, public ::testing::WithParamInterface<DragCase> {};

// Right lowers the azimuth (the eye swings to -x); up lowers the elevation (the eye moves down).
const DragCase oneDrags[] = {
    {"RightwardSwingsTheEyeTowardsMinusX", 200, 300, 300, 300},
    {"UpwardMovesTheEyeDown", 400, 350, 400, 270},
    {"LeftwardAndDownwardTurnsBothWays", 500, 100, 430, 150},
};

TEST_P(OneDrag, TurnsTheViewWhileHeldAndKeepsItAfterTheRelease)
{
    const DragCase& c = GetParam();
    const View expected = dragged({0, 0}, c.toX - c.fromX, c.toY - c.fromY);
    ASSERT_TRUE(showsView({0, 0})) << "before the drag";

    leftDrag(c.fromX, c.fromY, c.toX, c.toY, false);
    EXPECT_TRUE(showsView(expected)) << "button held at the end of the drag";
    releaseButton(viewer_, 1);
    EXPECT_TRUE(keepsView(expected)) << "after the release";
}

INSTANTIATE_TEST_SUITE_P(Drag, OneDrag, ::testing::ValuesIn(oneDrags),
                         [](const ::testing::TestParamInfo<DragCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Drag, NextDragStartsFromTheCommittedView)
{
    ASSERT_TRUE(showsView({0, 0}));
    leftDrag(150, 200, 210, 160);
    const View first = dragged({0, 0}, 60, -40);
    ASSERT_TRUE(keepsView(first)) << "after the first drag";

    leftDrag(500, 100, 420, 190);
    const View second = dragged(first, -80, 90);
    EXPECT_TRUE(keepsView(second)) << "after the second drag";

    // A drag that ends where it started returns to the committed view.
    leftDrag(300, 400, 250, 380, false);
    EXPECT_TRUE(showsView(dragged(second, -50, -20)));
    movePointer(viewer_, 300, 400);
    releaseButton(viewer_, 1);
    EXPECT_TRUE(keepsView(second)) << "after a drag back to its start";
}

TEST_F(Drag, ClicksOtherButtonsAndKeysLeaveTheView)
{
    ASSERT_TRUE(showsView({0, 0}));
    leftDrag(200, 300, 240, 270);
    const View committed = dragged({0, 0}, 40, -30);
    ASSERT_TRUE(keepsView(committed));

    // A left click without motion, here and elsewhere; presses of the middle and right buttons
    // and of the wheel; keys, ordinary and special.
    movePointer(viewer_, 100, 400);
    for (unsigned button : {1u, 1u, 2u, 3u, 4u, 5u}) {
        pressButton(viewer_, button);
        releaseButton(viewer_, button);
    }
    movePointer(viewer_, 520, 60);
    pressButton(viewer_, 1);
    releaseButton(viewer_, 1);
    for (unsigned long key :
         {XK_a, XK_Z, XK_space, XK_Return, XK_Escape, XK_Left, XK_Up, XK_F1, XK_Delete})
        tapKey(viewer_, key);
    EXPECT_TRUE(keepsView(committed)) << "after the clicks and keys";

    // The next drag still starts from the committed view: the input above was handled before
    // it, and changed nothing that a drag builds on.
    leftDrag(300, 200, 250, 220);
    EXPECT_TRUE(keepsView(dragged(committed, -50, 20))) << "after a drag that follows";
    EXPECT_EQ(viewerEnded(viewer_), "");
}

// A drag far beyond a limit, back to a point still beyond it, then back within it.
struct LimitCase {
    const char* name;
    int fromX, fromY;
    int farX, farY;        // window pixels, outside the window where the screen allows
    int beyondX, beyondY;  // 480 pixels from the press: 1.44 rad, still beyond the limit
    int withinX, withinY;  // 400 pixels from the press: 1.2 rad
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class AngleLimit : public ViewerTest, public ::testing::WithParamInterface<LimitCase> {};

// The window's top-left corner is at (100, 100) on a 1280x1024 screen: the pointer reaches
// window x -100..1179 and y -100..923.
const LimitCase limitCases[] = {
    {"AzimuthBelowMinusLimit", 40, 250, 1179, 250, 520, 250, 440, 250},
    {"AzimuthAboveLimit", 600, 250, -100, 250, 120, 250, 200, 250},
    {"ElevationAboveLimit", 330, 20, 330, 923, 330, 500, 330, 420},
    {"ElevationBelowMinusLimit", 330, 460, 330, -100, 330, -20, 330, 60},
};

TEST_P(AngleLimit, HoldsTheViewAtTheLimitUntilThePointerIsBackWithinIt)
{
    const LimitCase& c = GetParam();
    ASSERT_TRUE(showsView({0, 0}));

    leftDrag(c.fromX, c.fromY, c.farX, c.farY, false);
    const View atLimit = dragged({0, 0}, c.farX - c.fromX, c.farY - c.fromY);
    EXPECT_TRUE(showsView(atLimit)) << "dragged far beyond the limit";

    movePointer(viewer_, c.beyondX, c.beyondY);
    EXPECT_TRUE(showsView(atLimit)) << "back, but still beyond the limit";

    movePointer(viewer_, c.withinX, c.withinY);
    const View within = dragged({0, 0}, c.withinX - c.fromX, c.withinY - c.fromY);
    EXPECT_TRUE(showsView(within)) << "back within the limit";

    releaseButton(viewer_, 1);
    EXPECT_TRUE(keepsView(within)) << "after the release";
}

INSTANTIATE_TEST_SUITE_P(Drag, AngleLimit, ::testing::ValuesIn(limitCases),
                         [](const ::testing::TestParamInfo<LimitCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
