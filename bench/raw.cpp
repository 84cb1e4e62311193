/*
 * Works out the benchmark's drawing data once (ellipse points, the face scene, a mesh flattened
 * per corner, a torus) and then issues immediate-mode GL calls straight from it, with no library
 * logic in between. A frame goes through rawFrameBody: clear, rawCamera, frame portion 1, the
 * scene inside a pushed matrix, then frame portion 2. libraryFrameBody issues the same sequence
 * through the library, and raw.h says bench_streams compares the two call by call. Changing the
 * order, the grouping or the count of any GL call on either side makes that comparison fail.
 */
#include "raw.h"

#include "app/app.h"
#include "draw/draw.h"
#include "scene/scene.h"
#include "support/viewer_model.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace {

// The reference frame, point by point: each portion's line strip, then its letters' segments.
const Point frameStrip1[12] = {
    {-220, 0, 0}, {220, 0, 0}, {210, 5, 0}, {210, 0, 0}, {0, 0, 0},    {0, -220, 0},
    {0, 220, 0},  {0, 210, 5}, {0, 210, 0}, {0, 0, 0},   {0, 0, -220}, {0, 0, 0},
};
const Point frameLetters1[5][2] = {
    {{220, 0, 0}, {230, 12, 0}}, {{220, 12, 0}, {230, 0, 0}},                               // X
    {{5, 220, 0}, {5, 227, 0}},  {{0, 232, 0}, {5, 227, 0}},  {{10, 232, 0}, {5, 227, 0}},  // Y
};
const Point frameStrip2[4] = {{0, 0, 0}, {0, 0, 220}, {5, 0, 210}, {0, 0, 210}};
const Point frameLetters2[3][2] = {
    {{-14, 12, 220}, {-4, 12, 220}},
    {{-4, 12, 220}, {-14, 0, 220}},
    {{-14, 0, 220}, {-4, 0, 220}},  // Z
};

// One glBegin/glEnd for the whole array, so the n points join into n - 1 connected segments;
// frameStrip1's 12 points give 11.
void strip(const Point* pts, int n)
{
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < n; ++i) glVertex3f(pts[i].x, pts[i].y, pts[i].z);
    glEnd();
}

// Each segment gets its own glBegin(GL_LINES)/glEnd pair rather than one shared batch, so the
// recorded call stream has a Begin/End per segment.
void segments(const Point (*segs)[2], int n)
{
    for (int i = 0; i < n; ++i) {
        glBegin(GL_LINES);
        glVertex3f(segs[i][0].x, segs[i][0].y, segs[i][0].z);
        glVertex3f(segs[i][1].x, segs[i][1].y, segs[i][1].z);
        glEnd();
    }
}

}  // namespace

// ellipsePoints writes viewerModel::ellipsePoints points into shape.points, which holds 100, so
// that count must not exceed 100.
RawShape makeRawEllipse(float x1, float y1, float x2, float y2, Color c)
{
    RawShape shape{};
    ellipsePoints(x1, y1, x2, y2, shape.points, viewerModel::ellipsePoints);
    shape.count = viewerModel::ellipsePoints;
    shape.color = c;
    return shape;
}

RawScene makeRawScene()
{
    const Color paleYellow = {0.8f, 0.8f, 0.5f}, white = {1, 1, 1}, black = {0, 0, 0},
                yellow = {1, 1, 0};
    // Value-initialised, so every field not set below starts at zero.
    RawScene scene{};
    struct Entry {
        bool fill;
        float x1, y1, x2, y2;
        Color c;
    };
    // In drawing order, with later entries drawn over earlier ones. Each white, pale yellow or
    // yellow fill is followed by its black outline; the two black fills (entries 4 and 7) have no
    // outline, which gives six fills and four outlines.
    const Entry entries[10] = {
        {true, -200, 200, 200, -200, paleYellow}, {false, -200, 200, 200, -200, black},
        {true, -100, 130, -10, -100, white},      {false, -100, 130, -10, -100, black},
        {true, -70, 50, -30, -50, black},         {true, 30, 130, 120, -100, white},
        {false, 30, 130, 120, -100, black},       {true, 90, 50, 50, -50, black},
        {true, -120, -40, 120, -150, yellow},     {false, -120, -40, 120, -150, black},
    };
    for (int i = 0; i < 10; ++i) {
        const Entry& e = entries[i];
        scene.shapes[i] = makeRawEllipse(e.x1, e.y1, e.x2, e.y2, e.c);
        scene.filled[i] = e.fill;
    }
    // The mouth line runs from x -120 to 120 at y -95 and is drawn after all ten shapes.
    scene.mouthLine[0] = {-120, -95, 0};
    scene.mouthLine[1] = {120, -95, 0};
    scene.black = black;
    return scene;
}

// Copies positions and normals per corner, so a vertex shared by several faces is stored once for
// each face. Only the first three vertexIndices of a face are read, and out must hold
// mesh.faceCount faces.
void makeRawMesh(const SmoothMesh& mesh, RawMesh& out)
{
    out.faceCount = mesh.faceCount;
    for (int f = 0; f < mesh.faceCount; ++f) {
        const Face& face = mesh.faces[f];
        out.faceNormals[f] = face.normal;
        for (int k = 0; k < 3; ++k) {
            out.positions[f][k] = mesh.vertices[face.vertexIndices[k]];
            out.cornerNormals[f][k] = mesh.vertexNormals[face.vertexIndices[k]];
        }
    }
}

void rawFill(const RawShape& shape)
{
    glColor3f(shape.color.r, shape.color.g, shape.color.b);
    glBegin(GL_POLYGON);
    for (int i = 0; i < shape.count; ++i)
        glVertex3f(shape.points[i].x, shape.points[i].y, shape.points[i].z);
    glEnd();
}

void rawOutline(const RawShape& shape)
{
    glColor3f(shape.color.r, shape.color.g, shape.color.b);
    // GL_LINE_LOOP closes the outline from the last point back to the first, so the points are not
    // repeated.
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < shape.count; ++i)
        glVertex3f(shape.points[i].x, shape.points[i].y, shape.points[i].z);
    glEnd();
}

void rawFillPlanar(const Point2* pts, int n, Color c)
{
    glColor3f(c.r, c.g, c.b);
    glBegin(GL_POLYGON);
    for (int i = 0; i < n; ++i) glVertex3f(pts[i].x, pts[i].y, 0.0f);
    glEnd();
}

void rawFrame(int kind)
{
    glColor3f(0.5f, 0.5f, 0.5f);
    // Any kind other than 1 or 2 sets the grey colour and draws nothing.
    if (kind == 1) {
        strip(frameStrip1, 12);
        segments(frameLetters1, 5);
    } else if (kind == 2) {
        strip(frameStrip2, 4);
        segments(frameLetters2, 3);
    }
}

void rawCamera()
{
    // Sets the projection first, then leaves GL_MODELVIEW current so that later translations act
    // on the view. The eye sits on +z at cameraDistance, looking at the origin with y up.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(viewerModel::fieldOfViewY, viewerModel::aspect, viewerModel::nearPlane,
                   viewerModel::farPlane);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_NORMALIZE);
    glLoadIdentity();
    gluLookAt(0.0, 0.0, viewerModel::cameraDistance, 0, 0, 0, 0, 1, 0);
}

void rawScene(const RawScene& scene, float offset)
{
    // Applies to the current modelview matrix without saving it; rawFrameBody's push and pop keep
    // the offset from reaching frame portion 2.
    glTranslatef(offset, 0.0f, 0.0f);
    for (int i = 0; i < 10; ++i) {
        if (scene.filled[i]) rawFill(scene.shapes[i]);
        else rawOutline(scene.shapes[i]);
    }
    glColor3f(scene.black.r, scene.black.g, scene.black.b);
    glBegin(GL_LINES);
    glVertex3f(scene.mouthLine[0].x, scene.mouthLine[0].y, scene.mouthLine[0].z);
    glVertex3f(scene.mouthLine[1].x, scene.mouthLine[1].y, scene.mouthLine[1].z);
    glEnd();
}

void rawFrameBody(const RawScene& scene, float offset)
{
    glClear(GL_COLOR_BUFFER_BIT);
    rawCamera();
    rawFrame(1);
    glPushMatrix();
    rawScene(scene, offset);
    glPopMatrix();
    rawFrame(2);
}

void rawMeshFlat(const RawMesh& mesh)
{
    for (int f = 0; f < mesh.faceCount; ++f) {
        glBegin(GL_POLYGON);
        // One normal is set before all three vertices, so every corner of the face takes it;
        // rawMeshSmooth sets one normal per corner instead.
        glNormal3f(mesh.faceNormals[f].x, mesh.faceNormals[f].y, mesh.faceNormals[f].z);
        for (int k = 0; k < 3; ++k)
            glVertex3f(mesh.positions[f][k].x, mesh.positions[f][k].y, mesh.positions[f][k].z);
        glEnd();
    }
}

void rawMeshSmooth(const RawMesh& mesh)
{
    for (int f = 0; f < mesh.faceCount; ++f) {
        glBegin(GL_POLYGON);
        for (int k = 0; k < 3; ++k) {
            const Vector& n = mesh.cornerNormals[f][k];
            glNormal3f(n.x, n.y, n.z);
            glVertex3f(mesh.positions[f][k].x, mesh.positions[f][k].y, mesh.positions[f][k].z);
        }
        glEnd();
    }
}

void libraryFrameBody()
{
    glClear(GL_COLOR_BUFFER_BIT);
    setupCamera();
    drawFrame(framePortionBehind);
    glPushMatrix();
    // Every frame at the first offset, as the raw side draws it.
    resetScene();
    drawScene();
    glPopMatrix();
    drawFrame(framePortionInFront);
}

void makeTorus(SmoothMesh& smooth, Mesh& flat)
{
    // Vertex (i, j) is at index i * across + j, so 128 * 64 = 8192 vertices. Each grid cell makes
    // two triangles, giving 16384 faces.
    const int around = 128, across = 64;  // 8192 vertices
    const float major = 150.0f, minor = 50.0f, twoPi = 6.2831853f;
    for (int i = 0; i < around; ++i) {
        for (int j = 0; j < across; ++j) {
            const float u = twoPi * static_cast<float>(i) / around;
            const float v = twoPi * static_cast<float>(j) / across;
            const int index = i * across + j;
            const float ring = major + minor * std::cos(v);
            smooth.vertices[index] = {ring * std::cos(u), ring * std::sin(u), minor * std::sin(v)};
            // The normal is the unit direction from the centre of the tube to the point, so it
            // needs no normalising.
            smooth.vertexNormals[index] = {std::cos(v) * std::cos(u), std::cos(v) * std::sin(u),
                                           std::sin(v), 0.0f};
        }
    }
    int f = 0;
    for (int i = 0; i < around; ++i) {
        for (int j = 0; j < across; ++j) {
            // The modulos close the surface on itself. For example, at i = 127, j = 63 the corners
            // are a = 8191, b = 63, c = 0 and d = 8128.
            const int a = i * across + j, b = ((i + 1) % around) * across + j;
            const int c = ((i + 1) % around) * across + (j + 1) % across,
                      d = i * across + (j + 1) % across;
            const int tris[2][3] = {{a, b, c}, {a, c, d}};
            for (const auto& t : tris) {
                Face& face = smooth.faces[f++];
                face.vertexCount = 3;
                // The largest index, 8191, fits in int16_t.
                for (int k = 0; k < 3; ++k) face.vertexIndices[k] = static_cast<std::int16_t>(t[k]);
                // The face normal is copied from the first corner's vertex normal rather than
                // computed from the triangle.
                const Vector n = smooth.vertexNormals[t[0]];
                face.normal = {n.x, n.y, n.z, 0.0f};
            }
        }
    }
    smooth.vertexCount = around * across;
    smooth.faceCount = f;
    flat.vertexCount = smooth.vertexCount;
    flat.faceCount = smooth.faceCount;
    // This copies meshVertexCapacity vertices, which equals vertexCount here (8192).
    for (int i = 0; i < meshVertexCapacity; ++i) flat.vertices[i] = smooth.vertices[i];
    for (int i = 0; i < f; ++i) flat.faces[i] = smooth.faces[i];
}
