// The timer's frame and re-arm, main's start-up sequence, and the callbacks that draw nothing.
#include "expect.h"

#include <GL/glut.h>

#include <climits>

// The program's entry point under its own name, declared here so that the start-up test can call
// it with an argv of its own.
int orvandelMain(int, char**);

using namespace expect;

namespace {

class TimerCalls : public CallStreamTest {};
class StartUpCalls : public CallStreamTest {};
class InputCalls : public CallStreamTest {};

TEST_F(TimerCalls, TimerDrawsAWholeFrameThenReArmsItself)
{
    onTimer(0);
    // A whole frame as display(5) records it, then the re-arm after it, delayed 20 and carrying 0.
    EXPECT_PRED_FORMAT2(sameStream, recordedCalls(),
                        cat({display(5), {callWith("glutTimerFunc", onTimer, {20, 0})}}));
}

// glutTimerFunc takes an unsigned delay; a negative interval is taken as 0.
TEST_F(TimerCalls, ReArmUsesTheIntervalSetBeforeIt)
{
    // Each interval set, and the delay the re-arm must then carry; INT_MAX passes through
    // unchanged.
    const struct {
        int set;
        double armed;
    } cases[] = {{35, 35}, {0, 0}, {-1, 0}, {INT_MIN, 0}, {INT_MAX, INT_MAX}};
    for (const auto& c : cases) {
        setTimerInterval(c.set);
        clearRecording();
        // The tick is given 7, yet the expected re-arm carries 0: the value it is called with is
        // not passed on.
        onTimer(7);
        // Filtered to glutTimerFunc calls alone, so there must be exactly one re-arm a tick.
        EXPECT_EQ(recordedCalls("glutTimerFunc"),
                  Stream{callWith("glutTimerFunc", onTimer, {c.armed, 0})})
            << "after setTimerInterval(" << c.set << ")";
        // Checked first so that back() is never called on an empty stream.
        ASSERT_FALSE(recordedCalls().empty());
        EXPECT_EQ(recordedCalls().back().name, "glutTimerFunc")
            << "the re-arm comes after the frame";
    }
}

TEST_F(StartUpCalls, MainSetsUpTheWindowAndCallbacksThenEntersTheLoop)
{
    // Writable arrays, since argv is char** and not const; the null pointer ends argv as a real
    // main's does.
    char program[] = "orvandel";
    char option[] = "-foo";
    char* argv[] = {program, option, nullptr};

    const int result = orvandelMain(2, argv);

    // The expected glutInit carries argc 2 and the program name as its text.
    Call init = call("glutInit", {2});
    init.text = "orvandel";
    Call window = call("glutCreateWindow");
    window.text = "Orvandel - Computer Science";
    // The order is fixed: window set-up, then GL state, then the first tick after 1 ms, the four
    // callbacks, and the main loop last; main must return 0 after it.
    EXPECT_EQ(
        recordedCalls(),
        (Stream{init, call("glutInitDisplayMode", {2}),  // GLUT_DOUBLE | GLUT_RGB, no depth
                call("glutInitWindowPosition", {100, 100}), call("glutInitWindowSize", {640, 480}),
                window, call("glClearColor", {0.9f, 0.9f, 1.0f, 0.0f}),
                call("glViewport", {0, 0, 640, 480}), callWith("glutTimerFunc", onTimer, {1, 0}),
                callWith("glutDisplayFunc", onDisplay), callWith("glutMouseFunc", onMouse),
                callWith("glutMotionFunc", onMotion), callWith("glutKeyboardFunc", onKeyboard),
                call("glutMainLoop")}));
    EXPECT_EQ(result, 0);
}

TEST_F(InputCalls, KeysAndMouseButtonsDrawNothing)
{
    // An ordinary letter, NUL, escape and a byte above 127.
    const unsigned char keys[] = {'a', '\0', '\x1b', 200};
    for (unsigned char key : keys) {
        onKeyboard(key, 10, 20);
        EXPECT_EQ(recordedCalls(), Stream{}) << "onKeyboard(" << int(key) << ")";
    }
    // Each button, pressed and released, at the centre and both edges of a 640-wide window.
    for (int button : {GLUT_LEFT_BUTTON, GLUT_MIDDLE_BUTTON, GLUT_RIGHT_BUTTON})
        for (int state : {GLUT_DOWN, GLUT_UP})
            for (int x : {320, 0, 639}) {
                onMouse(button, state, x, 239);
                EXPECT_EQ(recordedCalls(), Stream{})
                    << "onMouse(" << button << ", " << state << ", " << x << ", 239)";
            }
}

}  // namespace
