// Immediate mode, lighting and the GLU matrices of the web layer; see web/web_gl.h.
#define ORVANDEL_WEB_LAYER
#include "web/web_gl.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Vertex {
    GLfloat x, y, z;
    GLfloat colour[4];
    GLfloat normal[3];
};

struct Light {
    bool enabled;
    GLfloat ambient[4];
    GLfloat diffuse[4];
    GLfloat position[4];  // in eye coordinates
};

// GL's defaults: white current colour, normal +z, light 0 white from +z, the others dark.
GLfloat currentColour[4] = {1, 1, 1, 1};
GLfloat currentNormal[3] = {0, 0, 1};
GLenum currentMode = GL_POINTS;
bool collecting = false;
std::vector<Vertex> collected;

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

// The emulation turns a colour into 8 bits by truncating; half a step up makes it round, as
// the desktop's GL does.
GLfloat toByteRounding(GLfloat c) { return std::min(1.0f, std::max(0.0f, c) + 0.5f / 255); }

void sendColour(const GLfloat c[4])
{
    glColor4f(toByteRounding(c[0]), toByteRounding(c[1]), toByteRounding(c[2]),
              toByteRounding(c[3]));
}

void transform(const GLfloat m[16], const GLfloat in[4], GLfloat out[4])
{
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
}

void normaliseVector(GLfloat v[3])
{
    const GLfloat length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0)
        for (int i = 0; i < 3; ++i) v[i] /= length;
}

// The inverse transpose of the model-view's upper 3x3, which carries normals to eye space
// (the cofactors over the determinant), column-major like GL's matrices.
void normalMatrix(const GLfloat m[16], GLfloat n[9])
{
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

// The colour of one lit vertex as fixed-function GL works it out: emission 0, the scene's
// ambient, and for every enabled light its ambient and its diffuse by the angle to the normal.
// The material has no specular part (GL's default). Clamped to 0..1 like GL's.
void light(const Vertex& v, const GLfloat modelView[16], const GLfloat normals[9], GLfloat out[4])
{
    const GLfloat* ambient = colourMaterial ? v.colour : defaultAmbient;
    const GLfloat* diffuse = colourMaterial ? v.colour : defaultDiffuse;
    GLfloat n[3];
    for (int row = 0; row < 3; ++row)
        n[row] = normals[row] * v.normal[0] + normals[3 + row] * v.normal[1] +
                 normals[6 + row] * v.normal[2];
    if (normalise) normaliseVector(n);
    GLfloat eye[4] = {0, 0, 0, 1};
    bool eyeKnown = false;
    for (int i = 0; i < 3; ++i) out[i] = modelAmbient[i] * ambient[i];
    for (const Light& l : lights) {
        if (!l.enabled) continue;
        GLfloat toLight[3] = {l.position[0], l.position[1], l.position[2]};
        if (l.position[3] != 0) {
            if (!eyeKnown) {
                const GLfloat object[4] = {v.x, v.y, v.z, 1};
                transform(modelView, object, eye);
                eyeKnown = true;
            }
            for (int i = 0; i < 3; ++i)
                toLight[i] = l.position[i] / l.position[3] - eye[i] / eye[3];
        }
        normaliseVector(toLight);
        const GLfloat facing =
            std::max(0.0f, n[0] * toLight[0] + n[1] * toLight[1] + n[2] * toLight[2]);
        for (int i = 0; i < 3; ++i)
            out[i] += l.ambient[i] * ambient[i] + facing * l.diffuse[i] * diffuse[i];
    }
    for (int i = 0; i < 3; ++i) out[i] = std::min(1.0f, std::max(0.0f, out[i]));
    out[3] = diffuse[3];
}

void addVertex(GLfloat x, GLfloat y, GLfloat z)
{
    Vertex v{x, y, z, {}, {}};
    std::copy(currentColour, currentColour + 4, v.colour);
    std::copy(currentNormal, currentNormal + 3, v.normal);
    collected.push_back(v);
}

Light* lightFor(GLenum light)
{
    return light >= GL_LIGHT0 && light < GL_LIGHT0 + 8 ? &lights[light - GL_LIGHT0] : nullptr;
}

// Sets a capability that the layer keeps; false for one that GL keeps.
bool setOwnCapability(GLenum cap, bool on)
{
    if (cap == GL_LIGHTING) lighting = on;
    else if (cap == GL_COLOR_MATERIAL) colourMaterial = on;
    else if (cap == GL_NORMALIZE) normalise = on;
    else if (Light* l = lightFor(cap)) l->enabled = on;
    else return false;
    return true;
}

}  // namespace

void webBegin(GLenum mode)
{
    currentMode = mode;
    collecting = true;
    collected.clear();
}

void webEnd()
{
    collecting = false;
    if (collected.empty()) return;
    GLfloat modelView[16];
    GLfloat normals[9];
    if (lighting) {
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        normalMatrix(modelView, normals);
    }
    // The filled forms are convex: the fan covers the same pixels as the polygon. A quad strip
    // is the triangle strip of the same vertices; the emulation has neither.
    GLenum mode = currentMode;
    if (mode == GL_POLYGON) mode = GL_TRIANGLE_FAN;
    if (mode == GL_QUAD_STRIP) mode = GL_TRIANGLE_STRIP;
    glBegin(mode);
    for (const Vertex& v : collected) {
        if (lighting) {
            GLfloat lit[4];
            light(v, modelView, normals, lit);
            sendColour(lit);
        } else {
            sendColour(v.colour);
        }
        glVertex3f(v.x, v.y, v.z);
    }
    glEnd();
    // The emulation's own current colour, for whatever draws outside the layer.
    glColor4f(currentColour[0], currentColour[1], currentColour[2], currentColour[3]);
}

void webVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (collecting) addVertex(x, y, z);
}

void webVertex2f(GLfloat x, GLfloat y) { webVertex3f(x, y, 0); }

void webColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    currentColour[0] = r;
    currentColour[1] = g;
    currentColour[2] = b;
    currentColour[3] = a;
    if (!collecting) glColor4f(r, g, b, a);
}

void webColor3f(GLfloat r, GLfloat g, GLfloat b) { webColor4f(r, g, b, 1); }

void webNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
    currentNormal[0] = x;
    currentNormal[1] = y;
    currentNormal[2] = z;
}

void webEnable(GLenum cap)
{
    if (!setOwnCapability(cap, true)) glEnable(cap);
}

void webDisable(GLenum cap)
{
    if (!setOwnCapability(cap, false)) glDisable(cap);
}

void webLightfv(GLenum which, GLenum pname, const GLfloat* params)
{
    Light* l = lightFor(which);
    if (l == nullptr) return;
    if (pname == GL_AMBIENT) std::copy(params, params + 4, l->ambient);
    if (pname == GL_DIFFUSE) std::copy(params, params + 4, l->diffuse);
    if (pname == GL_POSITION) {
        // GL keeps a light's position in eye coordinates, as the model-view stands now.
        GLfloat modelView[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        transform(modelView, params, l->position);
    }
}

void webLightModelfv(GLenum pname, const GLfloat* params)
{
    if (pname == GL_LIGHT_MODEL_AMBIENT) std::copy(params, params + 4, modelAmbient);
}

void webPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    const GLdouble radians = fovy / 2 * 3.14159265358979323846 / 180;
    const GLdouble deltaZ = zFar - zNear;
    const GLdouble sine = std::sin(radians);
    if (deltaZ == 0 || sine == 0 || aspect == 0) return;
    const GLdouble cotangent = std::cos(radians) / sine;
    GLdouble m[16] = {};
    m[0] = cotangent / aspect;
    m[5] = cotangent;
    m[10] = -(zFar + zNear) / deltaZ;
    m[11] = -1;
    m[14] = -2 * zNear * zFar / deltaZ;
    glMultMatrixd(m);
}

void webLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY,
               GLdouble centreZ, GLdouble upX, GLdouble upY, GLdouble upZ)
{
    auto normalised = [](GLdouble v[3]) {
        const GLdouble length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (length != 0)
            for (int i = 0; i < 3; ++i) v[i] /= length;
    };
    auto cross = [](const GLdouble a[3], const GLdouble b[3], GLdouble out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    GLdouble forward[3] = {centreX - eyeX, centreY - eyeY, centreZ - eyeZ};
    GLdouble up[3] = {upX, upY, upZ};
    normalised(forward);
    GLdouble side[3];
    cross(forward, up, side);
    normalised(side);
    cross(side, forward, up);
    // Rows side, up and -forward, then the eye moved to the origin, as one matrix.
    const GLdouble eye[3] = {eyeX, eyeY, eyeZ};
    GLdouble m[16] = {};
    for (int i = 0; i < 3; ++i) {
        m[i * 4 + 0] = side[i];
        m[i * 4 + 1] = up[i];
        m[i * 4 + 2] = -forward[i];
    }
    for (int row = 0; row < 3; ++row)
        m[12 + row] = -(m[row] * eye[0] + m[4 + row] * eye[1] + m[8 + row] * eye[2]);
    m[15] = 1;
    glMultMatrixd(m);
}

// Current colour for the text layer.
const GLfloat* webCurrentColour() { return currentColour; }
