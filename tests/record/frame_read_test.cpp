// Taking a frame adds reads to the program's GL calls and nothing else: queries and one
// glReadPixels for a program that keeps GL's defaults; what a program changed is set for the
// read and put back straight after.
#include "frame_read.h"

#include "recorder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using Stream = std::vector<Call>;

Call query(GLenum name) { return call("glGetIntegerv", {double(name)}); }
Call store(GLenum name, int value) { return call("glPixelStorei", {double(name), double(value)}); }
Call readPixels(int y, int w, int h)
{
    return call("glReadPixels", {0, double(y), double(w), double(h), GL_BGRA, GL_UNSIGNED_BYTE});
}

// The queries every frame makes, in order.
Stream queries()
{
    return {call("glGetBooleanv", {GL_DOUBLEBUFFER}),
            query(GL_READ_BUFFER),
            query(GL_PACK_ALIGNMENT),
            query(GL_PACK_ROW_LENGTH),
            query(GL_PACK_SKIP_ROWS),
            query(GL_PACK_SKIP_PIXELS),
            query(GL_PACK_SWAP_BYTES),
            query(GL_PACK_LSB_FIRST)};
}

Stream cat(Stream a, const Stream& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class FrameRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetQueried();
        clearRecording();
    }
    FramePixels frame;
};

TEST_F(FrameRead, OfAProgramOnGlDefaultsIsQueriesAndOneRead)
{
    readFrame(640, 480, 640, 480, frame);
    EXPECT_EQ(recordedCalls(), cat(queries(), {readPixels(0, 640, 480)}));
    ASSERT_EQ(frame.bgra.size(), 640u * 480 * 4);
    EXPECT_EQ(frame.bgra.front(), 0x5a);
    EXPECT_EQ(frame.bgra.back(), 0x5a);
}

TEST_F(FrameRead, PutsBackWhatTheProgramChanged)
{
    setQueried(GL_READ_BUFFER, GL_FRONT);
    setQueried(GL_PACK_ALIGNMENT, 8);
    setQueried(GL_PACK_ROW_LENGTH, 100);
    readFrame(64, 48, 64, 48, frame);
    const Stream expected =
        cat(queries(),
            {call("glReadBuffer", {GL_BACK}), store(GL_PACK_ALIGNMENT, 1),
             store(GL_PACK_ROW_LENGTH, 0), readPixels(0, 64, 48), store(GL_PACK_ALIGNMENT, 8),
             store(GL_PACK_ROW_LENGTH, 100), call("glReadBuffer", {GL_FRONT})});
    EXPECT_EQ(recordedCalls(), expected);
}

TEST_F(FrameRead, OfASingleBufferedProgramReadsWhatIsShown)
{
    setQueried(GL_DOUBLEBUFFER, GL_FALSE);
    setQueried(GL_READ_BUFFER, GL_FRONT);
    readFrame(10, 10, 10, 10, frame);
    EXPECT_EQ(recordedCalls(), cat(queries(), {readPixels(0, 10, 10)}));
}

// The frame keeps its first size: a window grown since gives its top-left corner; one shrunk
// leaves the rest of the frame black.
TEST_F(FrameRead, KeepsTheTopLeftOfAWindowOfAnotherSize)
{
    readFrame(300, 200, 100, 50, frame);
    EXPECT_EQ(recordedCalls().back(), readPixels(150, 100, 50));

    clearRecording();
    readFrame(40, 30, 100, 50, frame);
    EXPECT_EQ(recordedCalls().back(), readPixels(0, 40, 30));
    ASSERT_EQ(frame.bgra.size(), 100u * 50 * 4);
    auto at = [&](int x, int rowFromTop) {
        return frame.bgra[(static_cast<std::size_t>(49 - rowFromTop) * 100 + x) * 4];
    };
    EXPECT_EQ(at(0, 0), 0x5a) << "top left: the window";
    EXPECT_EQ(at(39, 29), 0x5a) << "the window's last pixel";
    EXPECT_EQ(at(40, 0), 0) << "right of the window";
    EXPECT_EQ(at(0, 30), 0) << "below the window";
}

}  // namespace
