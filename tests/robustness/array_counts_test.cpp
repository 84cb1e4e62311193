// Every array operation with counts of zero or less, and the planar forms with a count too large
// for any free store. Counts of zero or less are given with null arrays, so a single read of an
// element ends the test with a crash in any build.
#include "robust.h"

#include <climits>
#include <functional>
#include <new>
#include <vector>

using namespace expect;
using namespace robust;

namespace {

const Color teal{0.0f, 0.6f, 0.7f};
const Vector up{0, 0, 1, 0};

// The arrays an operation reads; all null, or short arrays of three elements.
struct Arrays {
    const Point* pts = nullptr;
    const Point2* pts2 = nullptr;
    const Color* colors = nullptr;
    const Vector* normals = nullptr;
};

struct ArrayForm {
    const char* name;
    std::function<void(const Arrays&, int)> draw;
    Stream empty;      // the whole stream for a count of zero or less, or of zero when planar
    bool planar;       // allocates its temporary array: a negative count throws
    Stream onFailure;  // what a planar form has issued when its allocation fails
};

const ArrayForm forms[] = {
    {"drawPolyline",
     [](const Arrays& a, int n) { drawPolyline(a.pts, n); },
     {begin(GL_LINE_STRIP), end()},
     false,
     {}},
    {"drawPolygon",
     [](const Arrays& a, int n) { drawPolygon(a.pts, n); },
     {begin(GL_LINE_LOOP), end()},
     false,
     {}},
    {"fillPolygon",
     [](const Arrays& a, int n) { fillPolygon(a.pts, n, teal); },
     {color(teal), begin(GL_POLYGON), end()},
     false,
     {}},
    {"fillPolygonColors",
     [](const Arrays& a, int n) { fillPolygonColors(a.pts, a.colors, n); },
     {begin(GL_POLYGON), end()},
     false,
     {}},
    {"fillPolygonNormal",
     [](const Arrays& a, int n) { fillPolygonNormal(a.pts, n, up); },
     {begin(GL_POLYGON), normal(0, 0, 1), end()},
     false,
     {}},
    {"fillPolygonNormals",
     [](const Arrays& a, int n) { fillPolygonNormals(a.pts, a.normals, n); },
     {begin(GL_POLYGON), end()},
     false,
     {}},
    {"drawPolyline2",
     [](const Arrays& a, int n) { drawPolyline2(a.pts2, n); },
     {begin(GL_LINE_STRIP), end()},
     true,
     {}},
    {"drawPolyline2 with Color",
     [](const Arrays& a, int n) { drawPolyline2(a.pts2, n, teal); },
     {color(teal), begin(GL_LINE_STRIP), end()},
     true,
     {color(teal)}},
    {"drawPolygon2",
     [](const Arrays& a, int n) { drawPolygon2(a.pts2, n); },
     {begin(GL_LINE_LOOP), end()},
     true,
     {}},
    {"drawPolygon2 with Color",
     [](const Arrays& a, int n) { drawPolygon2(a.pts2, n, teal); },
     {color(teal), begin(GL_LINE_LOOP), end()},
     true,
     {}},
    {"fillPolygon2",
     [](const Arrays& a, int n) { fillPolygon2(a.pts2, n, teal); },
     {color(teal), begin(GL_POLYGON), end()},
     true,
     {}},
    {"fillPolygon2Colors",
     [](const Arrays& a, int n) { fillPolygon2Colors(a.pts2, a.colors, n); },
     {begin(GL_POLYGON), end()},
     true,
     {}},
};

class ArrayCounts : public RobustTest {
protected:
    // Runs the form, noting whether it threw std::bad_alloc and how many arrays it left behind
    // (the recorder's own blocks are not arrays).
    void attempt(const ArrayForm& form, const Arrays& arrays, int n)
    {
        clearRecording();
        const long liveBefore = allocationCounts().liveArrays;
        threw = false;
        try {
            form.draw(arrays, n);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        leftBehind = allocationCounts().liveArrays - liveBefore;
    }

    bool threw = false;
    long leftBehind = 0;
};

TEST_F(ArrayCounts, ZeroGivesTheEmptyPairWithoutReadingTheArrays)
{
    for (const ArrayForm& form : forms) {
        attempt(form, Arrays{}, 0);
        EXPECT_FALSE(threw) << form.name;
        EXPECT_EQ(recordedCalls(), form.empty) << form.name;
        EXPECT_EQ(leftBehind, 0) << form.name << " kept an array";
    }
}

// The GL-array forms draw an empty pair; the planar forms fail to allocate (g++ throws
// std::bad_array_new_length, clang++ asks for SIZE_MAX bytes) before any call of their own.
TEST_F(ArrayCounts, NegativeCountsGiveTheEmptyPairOrBadAllocBeforeAnyVertex)
{
    for (const ArrayForm& form : forms)
        for (int n : {-1, -2, INT_MIN}) {
            attempt(form, Arrays{}, n);
            EXPECT_EQ(threw, form.planar) << form.name << " with n = " << n;
            EXPECT_EQ(recordedCalls(), form.planar ? form.onFailure : form.empty)
                << form.name << " with n = " << n;
            EXPECT_EQ(leftBehind, 0) << form.name << " with n = " << n << " kept an array";
        }
}

// INT_MAX points are 24 GiB: the request reaches the allocator whole and is refused there,
// before a single element of the three-point input is read (ASan would see the overrun).
TEST_F(ArrayCounts, HugePlanarCountFailsWithBadAllocLeavingTheInputAlone)
{
    const std::vector<Point2> pts2 = {{0.1f, -2.5f}, {7.25f, 1e-3f}, {-4.0f, 0.7f}};
    const std::vector<Color> colors = {{1, 0, 0}, {0.3f, 0.6f, 0.9f}, {0, 0, 1}};
    const std::vector<Point2> original = pts2;
    Arrays arrays;
    arrays.pts2 = pts2.data();
    arrays.colors = colors.data();
    for (const ArrayForm& form : forms) {
        if (!form.planar) continue;  // a short array with a huge count is the caller's error
        const long refusedBefore = allocationCounts().refusedArrays;
        attempt(form, arrays, INT_MAX);
        EXPECT_TRUE(threw) << form.name << " with n = INT_MAX did not throw std::bad_alloc";
        EXPECT_EQ(allocationCounts().refusedArrays, refusedBefore + 1) << form.name;
        EXPECT_EQ(allocationCounts().lastArraySize, std::size_t(INT_MAX) * sizeof(Point))
            << form.name << ": bytes asked for";
        EXPECT_EQ(recordedCalls(), form.onFailure) << form.name;
        EXPECT_EQ(leftBehind, 0) << form.name << " kept an array";
        for (std::size_t i = 0; i < pts2.size(); ++i) {
            EXPECT_EQ(bitsOf(pts2[i].x), bitsOf(original[i].x)) << form.name << " point " << i;
            EXPECT_EQ(bitsOf(pts2[i].y), bitsOf(original[i].y)) << form.name << " point " << i;
        }
    }
}

// The failure leaves nothing behind that a later call could trip over.
TEST_F(ArrayCounts, AFailedAllocationDoesNotSpoilTheNextCall)
{
    const Point2 pts2[2] = {{1, 2}, {3, 4}};
    const Color colors[2] = {{1, 0, 0}, {0, 1, 0}};
    Arrays arrays;
    arrays.pts2 = pts2;
    arrays.colors = colors;
    for (const ArrayForm& form : forms) {
        if (!form.planar) continue;
        attempt(form, arrays, INT_MAX);
        ASSERT_TRUE(threw) << form.name;
        attempt(form, arrays, 2);
        EXPECT_FALSE(threw) << form.name;
        EXPECT_EQ(recordedCalls("glVertex3f"), (Stream{vertex(1, 2, 0), vertex(3, 4, 0)}))
            << form.name;
        EXPECT_EQ(leftBehind, 0) << form.name << " kept an array";
    }
}

// A one-point heap array: a write anywhere else is an overrun that ASan reports.
TEST_F(ArrayCounts, EllipsePointsWithNoPointsWritesNothing)
{
    const Point sentinel = {77, -77, 7};
    for (int n : {0, -1, INT_MIN}) {
        std::vector<Point> out(1, sentinel);
        ellipsePoints(-1, 1, 1, -1, out.data(), n);
        EXPECT_EQ(bitsOf(out[0].x), bitsOf(sentinel.x)) << "n = " << n;
        EXPECT_EQ(bitsOf(out[0].y), bitsOf(sentinel.y)) << "n = " << n;
        EXPECT_EQ(bitsOf(out[0].z), bitsOf(sentinel.z)) << "n = " << n;
    }
}

}  // namespace
