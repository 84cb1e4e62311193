#include "draw/draw.h"

#include <memory>

namespace {

// The points lifted to z = 0, in a temporary array of the call. A negative count makes new[]
// throw a std::bad_alloc (std::bad_array_new_length, where the compiler checks the count), so a
// short array is never handed on.
std::unique_ptr<Point[]> lift(const Point2* pts, int n)
{
    std::unique_ptr<Point[]> tmp(new Point[n]);
    for (int i = 0; i < n; ++i) tmp[i] = {pts[i].x, pts[i].y, 0.0f};
    return tmp;
}

}  // namespace

void drawLine2(float x1, float y1, float x2, float y2) { drawLine(x1, y1, 0.0f, x2, y2, 0.0f); }

void drawLineSegment2(float x1, float y1, float x2, float y2)
{
    drawLine(x1, y1, 0.0f, x2, y2, 0.0f);
}

void drawLine2(float x1, float y1, float x2, float y2, Color c)
{
    setColor(c);
    drawLine(x1, y1, 0.0f, x2, y2, 0.0f);
}

void drawPolyline2(const Point2* pts, int n) { drawPolyline(lift(pts, n).get(), n); }

void drawPolyline2(const Point2* pts, int n, Color c)
{
    setColor(c);
    drawPolyline2(pts, n);
}

void drawPolygon2(const Point2* pts, int n) { drawPolygon(lift(pts, n).get(), n); }

void drawPolygon2(const Point2* pts, int n, Color c)
{
    const std::unique_ptr<Point[]> tmp = lift(pts, n);
    setColor(c);
    drawPolygon(tmp.get(), n);
}

void fillPolygon2(const Point2* pts, int n, Color c) { fillPolygon(lift(pts, n).get(), n, c); }

void fillPolygon2Colors(const Point2* pts, const Color* colors, int n)
{
    fillPolygonColors(lift(pts, n).get(), colors, n);
}
