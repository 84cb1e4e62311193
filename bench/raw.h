// Hand-written immediate mode: the GL calls the library makes, issued straight from data worked
// out beforehand. The benchmarks time the library against these; bench_streams checks, through
// the recorder, that both sides make exactly the same calls.
#pragma once

#include "core/core.h"
#include "mesh/mesh.h"

// Points of a shape, worked out once.
struct RawShape {
    Point points[100];
    int count;
    Color color;
};

// The scene's face and the reference frame, worked out once; built by makeRawScene.
struct RawScene {
    RawShape shapes[10];  // the six fills and four outlines, in drawing order
    bool filled[10];
    Point mouthLine[2];
    Color black;
};

// A mesh flattened face by face into the corner data the GL calls take.
struct RawMesh {
    int faceCount;
    Point positions[meshFaceCapacity][3];
    Vector faceNormals[meshFaceCapacity];
    Vector cornerNormals[meshFaceCapacity][3];
};

// The ellipse (x1, y1, x2, y2) in colour c, its 100 points worked out now.
RawShape makeRawEllipse(float x1, float y1, float x2, float y2, Color c);
// The scene's ten ellipses and its line.
RawScene makeRawScene();
// Flattens a triangle mesh (every face with three corners).
void makeRawMesh(const SmoothMesh& mesh, RawMesh& out);

// glColor3f, then one GL_POLYGON through the points.
void rawFill(const RawShape& shape);
// glColor3f, then one GL_LINE_LOOP through the points.
void rawOutline(const RawShape& shape);
// glColor3f, then one GL_POLYGON through the planar points at z = 0.
void rawFillPlanar(const Point2* pts, int n, Color c);
// The reference frame's portion 1 or 2: grey, one line strip, the letters' segments.
void rawFrame(int kind);
// The viewer's projection and, with both angles 0, its view.
void rawCamera();
// The face, translated by offset along x.
void rawScene(const RawScene& scene, float offset);
// One whole frame, as the viewer draws it, up to but not including the buffer swap.
void rawFrameBody(const RawScene& scene, float offset);
// Every face with its face normal, as drawMesh draws it.
void rawMeshFlat(const RawMesh& mesh);
// Every face with its corner normals, as drawSmoothMesh draws it.
void rawMeshSmooth(const RawMesh& mesh);

// The library's side of the whole-frame comparison: the viewer's frame up to the swap, with the
// face put back at its first step so that every repetition draws the same picture.
void libraryFrameBody();

// A closed triangle mesh of 8192 vertices and 16384 faces (a torus, 128 by 64), with face and
// vertex normals, filling both records' every vertex and face slot.
void makeTorus(SmoothMesh& smooth, Mesh& flat);
