// GLU's perspective and look-at; see web/glu_matrices.h.
#include "glu_matrices.h"

#include "immediate.h"
#include "layer_math.h"

#include <cmath>

void webPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    webFlush();
    const GLdouble radians = fovy / 2 * 3.14159265358979323846 / 180;
    const GLdouble deltaZ = zFar - zNear;
    const GLdouble sine = std::sin(radians);
    // GLU leaves the matrix as it is for a flat or empty volume.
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
    webFlush();
    auto cross = [](const GLdouble a[3], const GLdouble b[3], GLdouble out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    GLdouble forward[3] = {centreX - eyeX, centreY - eyeY, centreZ - eyeZ};
    GLdouble up[3] = {upX, upY, upZ};
    webNormalise(forward);
    GLdouble side[3];
    cross(forward, up, side);
    webNormalise(side);
    cross(side, forward, up);
    // Rows side, up and -forward, then the eye moved to the origin, as one matrix.
    GLdouble m[16] = {};
    for (int i = 0; i < 3; ++i) {
        m[i * 4 + 0] = side[i];
        m[i * 4 + 1] = up[i];
        m[i * 4 + 2] = -forward[i];
    }
    m[15] = 1;
    const GLdouble eye[4] = {eyeX, eyeY, eyeZ, 1};
    GLdouble moved[4];
    webTransform(m, eye, moved);
    for (int row = 0; row < 3; ++row) m[12 + row] = -moved[row];
    glMultMatrixd(m);
}
