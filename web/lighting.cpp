// Fixed-function lighting on the CPU; see web/lighting.h.
#include "lighting.h"

#include "immediate.h"
#include "layer_math.h"

#include <algorithm>

namespace {

struct Light {
    bool enabled;
    GLfloat ambient[4];
    GLfloat diffuse[4];
    GLfloat position[4];  // in eye coordinates
};

// GL's defaults: light 0 white from +z, the others dark, the scene's ambient 0.2.
bool lighting = false;
bool colourMaterial = false;
bool normalise = false;
GLfloat modelAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
Light lights[8] = {
    {false, {0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 1, 0}},
    {false, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}},
    {false, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}},
    {false, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}},
    {false, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}},
    {false, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}},
    {false, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}},
    {false, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}},
};
// The material without colour material: GL's default ambient and diffuse.
const GLfloat defaultAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
const GLfloat defaultDiffuse[4] = {0.8f, 0.8f, 0.8f, 1};

Light* lightFor(GLenum light)
{
    return light >= GL_LIGHT0 && light < GL_LIGHT0 + 8 ? &lights[light - GL_LIGHT0] : nullptr;
}

// The flag of a capability that the layer keeps; null for one that the emulation keeps.
bool* ownCapability(GLenum cap)
{
    if (cap == GL_LIGHTING) return &lighting;
    if (cap == GL_COLOR_MATERIAL) return &colourMaterial;
    if (cap == GL_NORMALIZE) return &normalise;
    if (Light* l = lightFor(cap)) return &l->enabled;
    return nullptr;
}

}  // namespace

void webEnable(GLenum cap)
{
    webFlush();
    if (bool* own = ownCapability(cap)) *own = true;
    else glEnable(cap);
}

void webDisable(GLenum cap)
{
    webFlush();
    if (bool* own = ownCapability(cap)) *own = false;
    else glDisable(cap);
}

GLboolean webIsEnabled(GLenum cap)
{
    webFlush();
    if (const bool* own = ownCapability(cap)) return *own ? GL_TRUE : GL_FALSE;
    return glIsEnabled(cap);
}

void webLightfv(GLenum which, GLenum pname, const GLfloat* params)
{
    Light* l = lightFor(which);
    if (l == nullptr) return;
    if (pname == GL_AMBIENT) std::copy(params, params + 4, l->ambient);
    if (pname == GL_DIFFUSE) std::copy(params, params + 4, l->diffuse);
    // GL keeps a light's position in eye coordinates, as the model-view stands now.
    if (pname == GL_POSITION) webTransform(webView().modelView, params, l->position);
}

void webLightModelfv(GLenum pname, const GLfloat* params)
{
    if (pname == GL_LIGHT_MODEL_AMBIENT) std::copy(params, params + 4, modelAmbient);
}

bool webLightingOn() { return lighting; }

void webNormalMatrix(const GLfloat m[16], GLfloat n[9])
{
    // The cofactors over the determinant.
    auto a = [m](int row, int column) { return m[column * 4 + row]; };
    GLfloat c[3][3];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const int r1 = (row + 1) % 3, r2 = (row + 2) % 3;
            const int c1 = (column + 1) % 3, c2 = (column + 2) % 3;
            c[row][column] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    const GLfloat det = a(0, 0) * c[0][0] + a(0, 1) * c[0][1] + a(0, 2) * c[0][2];
    const GLfloat scale = det != 0 ? 1 / det : 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) n[column * 3 + row] = c[row][column] * scale;
}

// Emission 0, the scene's ambient, and for every enabled light its ambient and its diffuse by
// the angle to the normal; no specular part (GL's default material has none).
void webLitColour(const GLfloat position[4], const GLfloat normal[3], const GLfloat colour[4],
                  const GLfloat modelView[16], const GLfloat normals[9], GLfloat out[4])
{
    const GLfloat* ambient = colourMaterial ? colour : defaultAmbient;
    const GLfloat* diffuse = colourMaterial ? colour : defaultDiffuse;
    GLfloat n[3];
    for (int row = 0; row < 3; ++row)
        n[row] =
            normals[row] * normal[0] + normals[3 + row] * normal[1] + normals[6 + row] * normal[2];
    if (normalise) webNormalise(n);
    GLfloat eye[4] = {0, 0, 0, 1};
    bool eyeKnown = false;
    for (int i = 0; i < 3; ++i) out[i] = modelAmbient[i] * ambient[i];
    for (const Light& l : lights) {
        if (!l.enabled) continue;
        GLfloat toLight[3] = {l.position[0], l.position[1], l.position[2]};
        if (l.position[3] != 0) {
            if (!eyeKnown) {
                webTransform(modelView, position, eye);
                eyeKnown = true;
            }
            for (int i = 0; i < 3; ++i)
                toLight[i] = l.position[i] / l.position[3] - eye[i] / eye[3];
        }
        webNormalise(toLight);
        const GLfloat facing =
            std::max(0.0f, n[0] * toLight[0] + n[1] * toLight[1] + n[2] * toLight[2]);
        for (int i = 0; i < 3; ++i)
            out[i] += l.ambient[i] * ambient[i] + facing * l.diffuse[i] * diffuse[i];
    }
    for (int i = 0; i < 3; ++i) out[i] = std::min(1.0f, std::max(0.0f, out[i]));
    out[3] = diffuse[3];
}
