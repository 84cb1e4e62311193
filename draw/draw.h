// Drawing library: colours, OpenGL immediate-mode primitives, shapes and planar forms.
// Every operation draws in OpenGL's current colour unless it takes a Color, which it sets and
// leaves current. Arrays are a pointer to the first element and a signed count. A count of zero
// gives an empty begin/end pair; so does a negative count, except in the planar array forms,
// which throw for it and draw no vertex (see the planar forms below).
#pragma once

#include "../core/core.h"  // by its own place: a folder core/ of the user's cannot stand in

//------------------------------------------------------------------------------
// Colours
//------------------------------------------------------------------------------

// Builds the colour {r, g, b}; no clamping, no OpenGL call.
Color makeColor(float r, float g, float b);
// Sets the current colour.
void setColor(float r, float g, float b);
// Sets the current colour.
void setColor(Color c);

//------------------------------------------------------------------------------
// Primitives
//------------------------------------------------------------------------------

// Draws one point.
void drawPoint(float x, float y, float z);
// Draws one line segment.
void drawLine(float x1, float y1, float z1, float x2, float y2, float z2);
// Draws one line segment (the same as drawLine).
void drawLineSegment(float x1, float y1, float z1, float x2, float y2, float z2);
// Draws an open line strip through the points.
void drawPolyline(const Point* pts, int n);
// Draws a closed line loop through the points.
void drawPolygon(const Point* pts, int n);
// Fills a polygon in colour c.
void fillPolygon(const Point* pts, int n, Color c);
// Fills a polygon with a colour per vertex.
void fillPolygonColors(const Point* pts, const Color* colors, int n);
// Fills a polygon with one normal, given before the first vertex.
void fillPolygonNormal(const Point* pts, int n, Vector normal);
// Fills a polygon with a normal per vertex.
void fillPolygonNormals(const Point* pts, const Vector* normals, int n);

//------------------------------------------------------------------------------
// Shapes in the z = 0 plane, by corner coordinates
//------------------------------------------------------------------------------

// Writes the 4 corners of the rectangle with opposite corners (x1, y1) and (x2, y2).
void rectanglePoints(float x1, float y1, float x2, float y2, Point* out);
// Writes the 3 corners counter-clockwise (y up), or in the given order when collinear.
void trianglePoints(float x1, float y1, float x2, float y2, float x3, float y3, Point* out);
// Points on the outline of every ellipse that the shapes below draw.
const int ellipsePointCount = 100;

// Writes n points of the ellipse inscribed in the box with opposite corners (x1, y1), (x2, y2).
void ellipsePoints(float x1, float y1, float x2, float y2, Point* out, int n);

// Draws a rectangle outline.
void drawRectangle(float x1, float y1, float x2, float y2);
// Draws a rectangle outline in colour c.
void drawRectangle(float x1, float y1, float x2, float y2, Color c);
// Fills a rectangle in colour c.
void fillRectangle(float x1, float y1, float x2, float y2, Color c);
// Draws a triangle outline.
void drawTriangle(float x1, float y1, float x2, float y2, float x3, float y3);
// Draws a triangle outline in colour c.
void drawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, Color c);
// Fills a triangle in colour c.
void fillTriangle(float x1, float y1, float x2, float y2, float x3, float y3, Color c);
// Draws an ellipse outline of ellipsePointCount points.
void drawEllipse(float x1, float y1, float x2, float y2);
// Draws an ellipse outline of ellipsePointCount points in colour c.
void drawEllipse(float x1, float y1, float x2, float y2, Color c);
// Fills an ellipse of ellipsePointCount points in colour c.
void fillEllipse(float x1, float y1, float x2, float y2, Color c);

//------------------------------------------------------------------------------
// Planar forms: two coordinates a point, drawn at z = 0
// The array forms use one temporary array per call. A negative count makes its allocation fail
// with std::bad_array_new_length (g++) or std::bad_alloc (clang++, which asks for SIZE_MAX
// bytes), one too large for memory with std::bad_alloc; std::bad_array_new_length derives from
// std::bad_alloc, so catching std::bad_alloc catches every case. Then no vertex is drawn.
//------------------------------------------------------------------------------

// Draws one line segment.
void drawLine2(float x1, float y1, float x2, float y2);
// Draws one line segment (the same as drawLine2).
void drawLineSegment2(float x1, float y1, float x2, float y2);
// Draws one line segment in colour c.
void drawLine2(float x1, float y1, float x2, float y2, Color c);
// Draws an open line strip through the points.
void drawPolyline2(const Point2* pts, int n);
// Draws an open line strip through the points in colour c (set before anything else).
void drawPolyline2(const Point2* pts, int n, Color c);
// Draws a closed line loop through the points.
void drawPolygon2(const Point2* pts, int n);
// Draws a closed line loop through the points in colour c.
void drawPolygon2(const Point2* pts, int n, Color c);
// Fills a polygon in colour c.
void fillPolygon2(const Point2* pts, int n, Color c);
// Fills a polygon with a colour per vertex.
void fillPolygon2Colors(const Point2* pts, const Color* colors, int n);
