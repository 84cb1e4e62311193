// Reference frame and animated face: the literal geometry and the drawing order in the stream.
#include "expect.h"

using namespace expect;

namespace {

class SceneCalls : public CallStreamTest {};

TEST_F(SceneCalls, OtherFrameKindsOnlySetGrey)
{
    for (int kind : {0, 3, -1}) {
        clearRecording();
        drawFrame(kind);
        EXPECT_EQ(recordedCalls(), Stream{color(0.5f, 0.5f, 0.5f)}) << "drawFrame(" << kind << ")";
    }
}

TEST_F(SceneCalls, FrameKindOneIsTheTwelvePointStripThenXThenY)
{
    drawFrame(1);
    EXPECT_EQ(recordedCalls(), frame(1));
}

TEST_F(SceneCalls, FrameKindTwoIsTheFourPointStripThenZBesideTheTip)
{
    drawFrame(2);
    EXPECT_EQ(recordedCalls(), frame(2));
}

TEST_F(SceneCalls, FirstSceneIsTranslatedToFiveThenTheElevenShapesInOrder)
{
    drawScene();
    EXPECT_PRED_FORMAT2(sameStream, recordedCalls(), scene(5));
}

}  // namespace
