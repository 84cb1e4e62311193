// Fixed-function lighting on the CPU; see web/lighting.h.
#include "lighting.h"

#include "layer_math.h"
#include "layer_state.h"
#include "view.h"

#include <algorithm>

namespace {

// The material without colour material: GL's default ambient and diffuse.
const GLfloat defaultAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
const GLfloat defaultDiffuse[4] = {0.8f, 0.8f, 0.8f, 1};

WebLight* lightFor(GLenum light)
{
    WebLight* lights = webState.lighting.lights;
    return light >= GL_LIGHT0 && light < GL_LIGHT0 + 8 ? &lights[light - GL_LIGHT0] : nullptr;
}

// The flag of a capability that the layer keeps; null for one that the emulation keeps.
bool* ownCapability(GLenum cap)
{
    WebLighting& s = webState.lighting;
    if (cap == GL_LIGHTING) return &s.lighting;
    if (cap == GL_COLOR_MATERIAL) return &s.colourMaterial;
    if (cap == GL_NORMALIZE) return &s.normalise;
    if (WebLight* l = lightFor(cap)) return &l->enabled;
    return nullptr;
}

}  // namespace

void webEnable(GLenum cap)
{
    // Texturing is the emulation's, and the batches' to know (web/immediate.h).
    if (cap == GL_TEXTURE_2D) webState.immediate.texturing = true;
    if (bool* own = ownCapability(cap)) *own = true;
    else glEnable(cap);
}

void webDisable(GLenum cap)
{
    if (cap == GL_TEXTURE_2D) webState.immediate.texturing = false;
    if (bool* own = ownCapability(cap)) *own = false;
    else glDisable(cap);
}

GLboolean webIsEnabled(GLenum cap)
{
    if (const bool* own = ownCapability(cap)) return *own ? GL_TRUE : GL_FALSE;
    return glIsEnabled(cap);
}

void webLightfv(GLenum which, GLenum pname, const GLfloat* params)
{
    WebLight* l = lightFor(which);
    if (l == nullptr) return;
    if (pname == GL_AMBIENT) std::copy(params, params + 4, l->ambient);
    if (pname == GL_DIFFUSE) std::copy(params, params + 4, l->diffuse);
    // GL keeps a light's position in eye coordinates, as the model-view stands now.
    if (pname == GL_POSITION) webTransform(webView().modelView, params, l->position);
}

void webLightModelfv(GLenum pname, const GLfloat* params)
{
    if (pname == GL_LIGHT_MODEL_AMBIENT)
        std::copy(params, params + 4, webState.lighting.modelAmbient);
}

// Emission 0, the scene's ambient, and for every enabled light its ambient and its diffuse by
// the angle to the normal; no specular part (GL's default material has none).
void webLitColour(const GLfloat position[4], const GLfloat normal[3], const GLfloat colour[4],
                  const GLfloat modelView[16], const GLfloat normals[9], GLfloat out[4])
{
    const WebLighting& s = webState.lighting;
    const GLfloat* ambient = s.colourMaterial ? colour : defaultAmbient;
    const GLfloat* diffuse = s.colourMaterial ? colour : defaultDiffuse;
    GLfloat n[3];
    for (int row = 0; row < 3; ++row)
        n[row] =
            normals[row] * normal[0] + normals[3 + row] * normal[1] + normals[6 + row] * normal[2];
    if (s.normalise) webNormalise(n);
    GLfloat eye[4] = {0, 0, 0, 1};
    bool eyeKnown = false;
    for (int i = 0; i < 3; ++i) out[i] = s.modelAmbient[i] * ambient[i];
    for (const WebLight& l : s.lights) {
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
