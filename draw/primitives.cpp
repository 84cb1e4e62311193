/*
 * Each drawing call turns into one glBegin/glEnd pair whose vertices follow the array's order. The
 * fill forms use GL_POLYGON as given, so keeping the corners convex is left to the caller.
 */
#include "draw/draw.h"

#include "core/opengl.h"

Color makeColor(float r, float g, float b) { return {r, g, b}; }

void setColor(float r, float g, float b) { glColor3f(r, g, b); }

void setColor(Color c) { glColor3f(c.r, c.g, c.b); }

void drawPoint(float x, float y, float z)
{
    glBegin(GL_POINTS);
    glVertex3f(x, y, z);
    glEnd();
}

void drawLine(float x1, float y1, float z1, float x2, float y2, float z2)
{
    glBegin(GL_LINES);
    glVertex3f(x1, y1, z1);
    glVertex3f(x2, y2, z2);
    glEnd();
}

void drawLineSegment(float x1, float y1, float z1, float x2, float y2, float z2)
{
    // This only forwards to drawLine, so both make the same calls.
    drawLine(x1, y1, z1, x2, y2, z2);
}

void drawPolyline(const Point* pts, int n)
{
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < n; ++i) glVertex3f(pts[i].x, pts[i].y, pts[i].z);
    glEnd();
}

void drawPolygon(const Point* pts, int n)
{
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < n; ++i) glVertex3f(pts[i].x, pts[i].y, pts[i].z);
    glEnd();
}

void fillPolygon(const Point* pts, int n, Color c)
{
    // The colour is set before glBegin, so it covers every vertex and stays current after the
    // call.
    setColor(c);
    glBegin(GL_POLYGON);
    for (int i = 0; i < n; ++i) glVertex3f(pts[i].x, pts[i].y, pts[i].z);
    glEnd();
}

void fillPolygonColors(const Point* pts, const Color* colors, int n)
{
    glBegin(GL_POLYGON);
    for (int i = 0; i < n; ++i) {
        // glColor3f between glBegin and glEnd gives each vertex its own colour, which GL blends
        // across the face under smooth shading. The last vertex's colour stays current.
        setColor(colors[i]);
        glVertex3f(pts[i].x, pts[i].y, pts[i].z);
    }
    glEnd();
}

void fillPolygonNormal(const Point* pts, int n, Vector normal)
{
    glBegin(GL_POLYGON);
    // One normal before the first vertex serves every vertex; the Vector's w is not passed.
    glNormal3f(normal.x, normal.y, normal.z);
    for (int i = 0; i < n; ++i) glVertex3f(pts[i].x, pts[i].y, pts[i].z);
    glEnd();
}

void fillPolygonNormals(const Point* pts, const Vector* normals, int n)
{
    glBegin(GL_POLYGON);
    for (int i = 0; i < n; ++i) {
        glNormal3f(normals[i].x, normals[i].y, normals[i].z);
        glVertex3f(pts[i].x, pts[i].y, pts[i].z);
    }
    glEnd();
}
