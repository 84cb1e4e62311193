// The one-slot key latch and the timer interval setter.
#include "app/app.h"
#include "recorder.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Taken before any test runs: the latch the program starts with, and the initial interval.
const int keyAtStart = takeLastKey();
const int intervalAtStart = timerInterval;

class KeyLatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetViewer();
        clearRecording();
    }
};

}  // namespace

TEST(KeyLatchStart, EmptyBeforeAnyKeyAndIntervalTwenty)
{
    EXPECT_EQ(keyAtStart, -1);
    EXPECT_EQ(intervalAtStart, 20);
}

TEST_F(KeyLatch, TakeEmptiesTheLatch)
{
    onKeyboard('a', 0, 0);
    EXPECT_EQ(takeLastKey(), 'a');
    EXPECT_EQ(takeLastKey(), -1);
    EXPECT_EQ(takeLastKey(), -1);
}

TEST_F(KeyLatch, LaterKeyOverwritesEarlier)
{
    onKeyboard('a', 0, 0);
    onKeyboard('b', 10, 20);
    EXPECT_EQ(takeLastKey(), 'b');
    EXPECT_EQ(takeLastKey(), -1);
}

TEST_F(KeyLatch, CodesLatchedAsZeroTo255)
{
    for (int code : {0, 127, 128, 255}) {
        onKeyboard(static_cast<unsigned char>(code), 0, 0);
        EXPECT_EQ(takeLastKey(), code) << "key code " << code;
    }
}

TEST_F(KeyLatch, KeyMakesNoGlCall)
{
    onKeyboard('q', 100, 100);
    EXPECT_TRUE(recordedCalls().empty()) << "a key press called " << recordedCalls()[0];
}

// Stored as given, negative values included; nothing is called until the next re-arm.
TEST_F(KeyLatch, SetTimerIntervalStoresTheValueUnchanged)
{
    for (int ms : {0, 1, 20, 1000, -1, -20, INT_MIN, INT_MAX}) {
        setTimerInterval(ms);
        EXPECT_EQ(timerInterval, ms);
    }
    EXPECT_TRUE(recordedCalls().empty()) << "setTimerInterval called " << recordedCalls()[0];
}
