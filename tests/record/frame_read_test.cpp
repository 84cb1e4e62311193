// Taking a frame adds reads to the program's GL calls and nothing else: queries and one
// glReadPixels for a program that keeps GL's defaults; what a program changed is set for the
// read and put back straight after.
#include "frame_read.h"

#include "recorder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Stream = std::vector<Call>;

Call query(GLenum name) { return call("glGetIntegerv", {double(name)}); }
Call store(GLenum name, int value) { return call("glPixelStorei", {double(name), double(value)}); }
Call readPixels(int y, int w, int h)
{
    return call("glReadPixels", {0, double(y), double(w), double(h), GL_RGB, GL_UNSIGNED_BYTE});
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
    // A frame's bytes, and one more that no read may reach.
    std::vector<std::uint8_t> frame;
    std::uint8_t* sized(int width, int height)
    {
        frame.assign(frameBytes(width, height) + 1, 0x11);
        return frame.data();
    }
};

TEST_F(FrameRead, OfAProgramOnGlDefaultsIsQueriesAndOneRead)
{
    readFrame(640, 480, 640, 480, sized(640, 480));
    EXPECT_EQ(recordedCalls(), cat(queries(), {readPixels(0, 640, 480)}));
    EXPECT_EQ(frame.front(), 0x5a);
    EXPECT_EQ(frame[640u * 480 * 3 - 1], 0x5a);
    EXPECT_EQ(frame.back(), 0x11) << "three bytes a pixel, packed";
}

TEST_F(FrameRead, PutsBackWhatTheProgramChanged)
{
    setQueried(GL_READ_BUFFER, GL_FRONT);
    setQueried(GL_PACK_ALIGNMENT, 8);
    setQueried(GL_PACK_ROW_LENGTH, 100);
    readFrame(50, 48, 50, 48, sized(50, 48));
    const Stream expected =
        cat(queries(),
            {call("glReadBuffer", {GL_BACK}), store(GL_PACK_ALIGNMENT, 1),
             store(GL_PACK_ROW_LENGTH, 0), readPixels(0, 50, 48), store(GL_PACK_ALIGNMENT, 8),
             store(GL_PACK_ROW_LENGTH, 100), call("glReadBuffer", {GL_FRONT})});
    EXPECT_EQ(recordedCalls(), expected);
}

// Rows of three-byte pixels are read packed: the alignment is left alone only where a row's
// bytes are a multiple of it.
TEST_F(FrameRead, PacksRowsOfAnyWidth)
{
    struct Case {
        int width;
        int alignment;
        bool changed;
    };
    for (const Case& c : {Case{640, 4, false}, Case{64, 8, false}, Case{10, 4, true},
                          Case{10, 2, false}, Case{10, 1, false}, Case{3, 8, true}}) {
        resetQueried();
        clearRecording();
        setQueried(GL_PACK_ALIGNMENT, c.alignment);
        readFrame(c.width, 2, c.width, 2, sized(c.width, 2));
        const Stream changed = {store(GL_PACK_ALIGNMENT, 1), readPixels(0, c.width, 2),
                                store(GL_PACK_ALIGNMENT, c.alignment)};
        EXPECT_EQ(recordedCalls(),
                  cat(queries(), c.changed ? changed : Stream{readPixels(0, c.width, 2)}))
            << c.width << " pixels at alignment " << c.alignment;
    }
}

TEST_F(FrameRead, OfASingleBufferedProgramReadsWhatIsShown)
{
    setQueried(GL_DOUBLEBUFFER, GL_FALSE);
    setQueried(GL_READ_BUFFER, GL_FRONT);
    readFrame(12, 10, 12, 10, sized(12, 10));
    EXPECT_EQ(recordedCalls(), cat(queries(), {readPixels(0, 12, 10)}));
}

// The frame keeps its first size: a window grown since gives its top-left corner; one shrunk
// leaves the rest of the frame black.
TEST_F(FrameRead, KeepsTheTopLeftOfAWindowOfAnotherSize)
{
    readFrame(300, 200, 100, 50, sized(100, 50));
    EXPECT_EQ(recordedCalls().back(), readPixels(150, 100, 50));

    clearRecording();
    readFrame(40, 30, 100, 50, sized(100, 50));
    EXPECT_EQ(recordedCalls().back(), readPixels(0, 40, 30));
    auto at = [&](int x, int rowFromTop) {
        return frame[(static_cast<std::size_t>(49 - rowFromTop) * 100 + x) * 3];
    };
    EXPECT_EQ(at(0, 0), 0x5a) << "top left: the window";
    EXPECT_EQ(at(39, 29), 0x5a) << "the window's last pixel";
    EXPECT_EQ(at(40, 0), 0) << "right of the window";
    EXPECT_EQ(at(0, 30), 0) << "below the window";
    EXPECT_EQ(frame.back(), 0x11) << "nothing past the frame";
}

}  // namespace
