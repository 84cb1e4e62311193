/*
 * Builds the corner lists of rectangles, triangles and ellipses in the z = 0 plane and hands them
 * to drawPolygon or fillPolygon. The Color forms set the colour first and leave it current.
 */
#include "draw/draw.h"
#include "math/vecmath.h"

#include <cmath>

void rectanglePoints(float x1, float y1, float x2, float y2, Point* out)
{
    // Example: (-35, 22) to (35, -22) starts at the upper left and gives (-35, 22), (-35, -22),
    // (35, -22), (35, 22). A lower-left start gives (x1, y1), (x2, y1), (x2, y2), (x1, y2), which
    // is also counter-clockwise.
    out[0] = {x1, y1, 0.0f};
    out[2] = {x2, y2, 0.0f};
    // Only a first corner at the upper left takes this order; a lower-right start runs clockwise.
    if (x1 < x2 && y1 > y2) {
        out[1] = {x1, y2, 0.0f};
        out[3] = {x2, y1, 0.0f};
    } else {
        out[1] = {x2, y1, 0.0f};
        out[3] = {x1, y2, 0.0f};
    }
}

void trianglePoints(float x1, float y1, float x2, float y2, float x3, float y3, Point* out)
{
    const Vector u = {x2 - x1, y2 - y1, 0.0f, 1.0f};
    const Vector v = {x3 - x1, y3 - y1, 0.0f, 1.0f};
    const Vector c = cross(u, v);
    out[0] = {x1, y1, 0.0f};
    // A z of zero, from collinear or repeated points, keeps the given order.
    if (c.z >= 0.0f) {
        out[1] = {x2, y2, 0.0f};
        out[2] = {x3, y3, 0.0f};
    } else {  // clockwise, or NaN
        out[1] = {x3, y3, 0.0f};
        out[2] = {x2, y2, 0.0f};
    }
}

void ellipsePoints(float x1, float y1, float x2, float y2, Point* out, int n)
{
    const double twoPi = 6.283185307179586;
    // The centre and radii are worked in double and the radii made positive, so the two corners
    // may come in either order.
    const double cx = (static_cast<double>(x1) + x2) * 0.5;
    const double cy = (static_cast<double>(y1) + y2) * 0.5;
    double rx = (static_cast<double>(x1) - x2) * 0.5;
    double ry = (static_cast<double>(y1) - y2) * 0.5;
    if (rx < 0.0) rx = -rx;
    if (ry < 0.0) ry = -ry;
    for (int i = 0; i < n; ++i) {
        // Point i sits at angle i·2π/n from the right edge. For the box (-40, 25), (40, -25) and n
        // = 16, point 4 is at π/2, about (0, 25). A count of zero or less writes nothing.
        const double t = i * twoPi / n;
        out[i] = {static_cast<float>(std::cos(t) * rx + cx),
                  static_cast<float>(std::sin(t) * ry + cy), 0.0f};
    }
}

void drawRectangle(float x1, float y1, float x2, float y2)
{
    Point pts[4];
    rectanglePoints(x1, y1, x2, y2, pts);
    drawPolygon(pts, 4);
}

void drawRectangle(float x1, float y1, float x2, float y2, Color c)
{
    setColor(c);
    drawRectangle(x1, y1, x2, y2);
}

void fillRectangle(float x1, float y1, float x2, float y2, Color c)
{
    Point pts[4];
    rectanglePoints(x1, y1, x2, y2, pts);
    fillPolygon(pts, 4, c);
}

void drawTriangle(float x1, float y1, float x2, float y2, float x3, float y3)
{
    Point pts[3];
    trianglePoints(x1, y1, x2, y2, x3, y3, pts);
    drawPolygon(pts, 3);
}

void drawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, Color c)
{
    setColor(c);
    drawTriangle(x1, y1, x2, y2, x3, y3);
}

void fillTriangle(float x1, float y1, float x2, float y2, float x3, float y3, Color c)
{
    Point pts[3];
    trianglePoints(x1, y1, x2, y2, x3, y3, pts);
    fillPolygon(pts, 3, c);
}

void drawEllipse(float x1, float y1, float x2, float y2)
{
    // The outline is a fixed stack array of ellipsePointCount points, so no call allocates.
    Point pts[ellipsePointCount];
    ellipsePoints(x1, y1, x2, y2, pts, ellipsePointCount);
    drawPolygon(pts, ellipsePointCount);
}

void drawEllipse(float x1, float y1, float x2, float y2, Color c)
{
    setColor(c);
    drawEllipse(x1, y1, x2, y2);
}

void fillEllipse(float x1, float y1, float x2, float y2, Color c)
{
    Point pts[ellipsePointCount];
    ellipsePoints(x1, y1, x2, y2, pts, ellipsePointCount);
    fillPolygon(pts, ellipsePointCount, c);
}
