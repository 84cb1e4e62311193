// A lit mesh on real GL: face normals shade each face evenly, vertex normals shade it across.
//
// The mesh is three quads of a cylinder of radius 200 round the y axis, its corner columns at
// -60, -20, 20 and 60 degrees from +z, seen along -z through an orthographic projection of one
// world unit a pixel. A white directional light shines along -z on a white material with no
// ambient term, so a lit vertex has intensity n.z = cos(angle):
//   - flat, each quad takes its face normal, at the middle angle: cos 40 = 0.766 on the outer
//     quads, 1 on the middle one, the same everywhere across the quad;
//   - smooth, the corners take their vertex normals and GL interpolates along x: the outer quads
//     run from cos 60 = 0.5 at the rim to cos 20 = 0.940 inside, the middle quad is 0.940.
#include "mesh/mesh.h"
#include "support/gl_window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

const double degree = 3.14159265358979323846 / 180;
const float radius = 200;
const float halfHeight = 100;
const double columnAngles[4] = {-60 * degree, -20 * degree, 20 * degree, 60 * degree};

// Colours arrive as 8-bit channels; interpolation may round once more.
const float tolerance = 3.0f / 255;

float columnX(int i) { return radius * float(std::sin(columnAngles[i])); }
float columnZ(int i) { return radius * float(std::cos(columnAngles[i])); }

Vector unitAt(double angle) { return {float(std::sin(angle)), 0, float(std::cos(angle)), 1}; }

// Vertices 2i and 2i + 1 are the bottom and top of column i; face q spans columns q and q + 1,
// counter-clockwise as seen from +z.
std::unique_ptr<SmoothMesh> curvedStrip()
{
    auto mesh = std::make_unique<SmoothMesh>();
    mesh->vertexCount = 8;
    for (int i = 0; i < 4; ++i) {
        mesh->vertices[2 * i] = {columnX(i), -halfHeight, columnZ(i)};
        mesh->vertices[2 * i + 1] = {columnX(i), halfHeight, columnZ(i)};
        mesh->vertexNormals[2 * i] = mesh->vertexNormals[2 * i + 1] = unitAt(columnAngles[i]);
    }
    mesh->faceCount = 3;
    for (int q = 0; q < 3; ++q) {
        Face& f = mesh->faces[q];
        f.vertexCount = 4;
        f.vertexIndices[0] = std::int16_t(2 * q);
        f.vertexIndices[1] = std::int16_t(2 * q + 2);
        f.vertexIndices[2] = std::int16_t(2 * q + 3);
        f.vertexIndices[3] = std::int16_t(2 * q + 1);
        f.normal = unitAt((columnAngles[q] + columnAngles[q + 1]) / 2);
    }
    return mesh;
}

// Pixel column px has its centre at world x = px + 0.5 - 320; the probed row is y = 0.
int pixelAt(float x) { return int(std::floor(x + 320)); }
float worldX(int px) { return float(px) + 0.5f - 320; }

class MeshLighting : public ::testing::Test {
protected:
    void SetUp() override
    {
        openTestWindow();
        glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT | GL_TRANSFORM_BIT);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(-320, 320, -240, 240, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();

        const GLfloat alongMinusZ[4] = {0, 0, 1, 0};  // directional: towards the light is +z
        const GLfloat white[4] = {1, 1, 1, 1};
        const GLfloat none[4] = {0, 0, 0, 1};
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glLightfv(GL_LIGHT0, GL_POSITION, alongMinusZ);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_AMBIENT, none);
        glLightfv(GL_LIGHT0, GL_SPECULAR, none);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
        glEnable(GL_NORMALIZE);  // as in every frame of the viewer
        glShadeModel(GL_SMOOTH);
    }

    void TearDown() override
    {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glPopAttrib();  // lighting and the light off again, model-view current
    }

    // Draws the strip one way into the back buffer and reads its middle row.
    PixelImage drawnRow(void (*draw)(const SmoothMesh&))
    {
        glClear(GL_COLOR_BUFFER_BIT);
        draw(*mesh);
        glFinish();
        return readGlBuffer(GL_BACK, {0, 240, 640, 1});
    }

    std::unique_ptr<SmoothMesh> mesh = curvedStrip();
};

TEST_F(MeshLighting, FaceNormalsShadeEvenlyAndVertexNormalsAcrossEachFace)
{
    const PixelImage flat = drawnRow(drawSmoothMeshFlat);
    const PixelImage smooth = drawnRow(drawSmoothMesh);
    ASSERT_EQ(GL_NO_ERROR, glGetError());

    const float cos20 = float(std::cos(20 * degree));
    const float cos40 = float(std::cos(40 * degree));
    const float cos60 = float(std::cos(60 * degree));
    // Near the rim and near the inner edge of each outer quad, and the middle of the strip.
    const int leftRim = pixelAt(columnX(0)) + 8, leftInner = pixelAt(columnX(1)) - 8;
    const int rightInner = pixelAt(columnX(2)) + 8, rightRim = pixelAt(columnX(3)) - 8;
    const int middle = 320;

    // Along x the smooth intensity is the linear blend of its corners' intensities.
    auto blend = [](int px, int from, int to, float a, float b) {
        const float t = (worldX(px) - columnX(from)) / (columnX(to) - columnX(from));
        return a + t * (b - a);
    };
    const struct {
        const char* name;
        int px;
        float flat, smooth;
    } probes[] = {
        {"left rim", leftRim, cos40, blend(leftRim, 0, 1, cos60, cos20)},
        {"left inner", leftInner, cos40, blend(leftInner, 0, 1, cos60, cos20)},
        {"middle", middle, 1, cos20},
        {"right inner", rightInner, cos40, blend(rightInner, 2, 3, cos20, cos60)},
        {"right rim", rightRim, cos40, blend(rightRim, 2, 3, cos20, cos60)},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(nearColor(flat.at(p.px, 240), {p.flat, p.flat, p.flat}, tolerance))
            << "flat: " << describe(flat.at(p.px, 240)) << ", expected " << p.flat;
        EXPECT_TRUE(nearColor(smooth.at(p.px, 240), {p.smooth, p.smooth, p.smooth}, tolerance))
            << "smooth: " << describe(smooth.at(p.px, 240)) << ", expected " << p.smooth;
    }

    // The same quad, the same geometry: even one way, a ramp of about 0.3 the other.
    EXPECT_TRUE(nearColor(flat.at(leftRim, 240), flat.at(leftInner, 240), tolerance));
    EXPECT_GT(smooth.at(leftInner, 240).g - smooth.at(leftRim, 240).g, 0.3f);
}

}  // namespace
