// The generator of test and example models: the teapot, a torus, a cube and a bumpy figure as
// indexed polygon models, written as OBJ, OFF and STL. A host program (make_models) and the model
// tests use it; it is not installed.
#pragma once

#include <string>
#include <vector>

//------------------------------------------------------------------------------
// Data
//------------------------------------------------------------------------------

constexpr int teapotPatchCount = 32;
// The steps a patch side is cut into for the models written (about 3300 vertices, 3100 faces).
constexpr int teapotSteps = 10;
constexpr int teapotPointCount = 306;
// Each patch's 4 by 4 control points, row after row, as indices into teapotPoints.
extern const int teapotPatches[teapotPatchCount][16];
// The control points, z up.
extern const double teapotPoints[teapotPointCount][3];

//------------------------------------------------------------------------------
// Records
//------------------------------------------------------------------------------

struct ModelPoint {
    float x, y, z;
};

// Polygons over shared points, each counter-clockwise seen from outside.
struct Model {
    std::vector<ModelPoint> points;
    std::vector<std::vector<int>> faces;
};

//------------------------------------------------------------------------------
// Shapes
//------------------------------------------------------------------------------

// The teapot, y up, each patch cut into steps by steps quads; seams welded, faces that close in
// a point made triangles.
Model makeTeapot(int steps);
// A torus round the y axis: ring radius, tube radius, quads around the ring and the tube.
Model makeTorus(float ring, float tube, int around, int across);
// A cube of side 2 round the origin, with six quad faces.
Model makeCube();
// A scanned figure's size in a closed surface: a torus round the y axis (ring 1, tube 0.4) whose
// tube swells in bumps and ripples, in two triangles a cell; around by across vertices and
// twice as many triangles (figureAround, figureAcross: 35000 and 70000).
Model makeFigure(int around, int across);
constexpr int figureAround = 250;
constexpr int figureAcross = 140;

//------------------------------------------------------------------------------
// Files: true when written
//------------------------------------------------------------------------------

bool writeObj(const Model& model, const std::string& path);
bool writeOff(const Model& model, const std::string& path);
// The polygons as fans of triangles, each with its facet normal.
bool writeStl(const Model& model, const std::string& path, bool binary);
