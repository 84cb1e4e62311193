// The fixture of the end-to-end tests: a private X server and a freshly started viewer for
// every test, and checks of what the viewer shows that wait for it to catch up with the input.
#pragma once

#include "e2e/axes_view.h"
#include "e2e/viewer_session.h"
#include "support/xvfb.h"

#include <gtest/gtest.h>

// The view after dragging from the committed view base by (dx, dy) window pixels (y down): a
// drag to the right lowers the azimuth, a drag upwards lowers the elevation; both limited.
View dragged(View base, int dx, int dy);

class ViewerTest : public XvfbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Once the input sent so far has been handled, the window shows the reference frame seen
    // from view. Waits, frame by frame, for the face to be out of view first.
    ::testing::AssertionResult showsView(View view);
    // As showsView, and every screenshot over the next frames shows the same.
    ::testing::AssertionResult keepsView(View view, int frames = 24);
    // A left-button drag from one window pixel to another, with one motion event, released
    // unless release is false.
    void leftDrag(int fromX, int fromY, int toX, int toY, bool release = true);

    ViewerSession viewer_;
};
