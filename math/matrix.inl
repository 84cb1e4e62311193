// The definitions of math/vecmath.h's 4x4 matrices; included from there only.
#include <cmath>

inline Matrix identityMatrix()
{
    Matrix r{};  // all 16 elements 0
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
    return r;
}

inline Matrix multiply(Matrix a, Matrix b)
{
    Matrix r{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // A float running sum, so every step rounds as the sum is written.
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    }
    return r;
}

inline Vector transform(Matrix m, Vector v)
{
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4];
    for (int i = 0; i < 4; ++i) {
        float sum = 0.0f;
        for (int j = 0; j < 4; ++j) sum += m.m[i][j] * in[j];
        out[i] = sum;
    }
    return {out[0], out[1], out[2], out[3]};
}

inline Matrix translationMatrix(float tx, float ty, float tz)
{
    Matrix r = identityMatrix();
    r.m[0][3] = tx;
    r.m[1][3] = ty;
    r.m[2][3] = tz;
    return r;
}

inline Matrix scalingMatrix(float sx, float sy, float sz)
{
    Matrix r = identityMatrix();
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    return r;
}

// Each rotation takes the single-precision cosine and sine once; -s is that same sine negated,
// so an angle of 0 gives a negative zero there.
inline Matrix rotationX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix r = identityMatrix();
    r.m[1][1] = c;
    r.m[1][2] = -s;
    r.m[2][1] = s;
    r.m[2][2] = c;
    return r;
}

inline Matrix rotationY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix r = identityMatrix();
    r.m[0][0] = c;
    r.m[0][2] = s;
    r.m[2][0] = -s;
    r.m[2][2] = c;
    return r;
}

inline Matrix rotationZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix r = identityMatrix();
    r.m[0][0] = c;
    r.m[0][1] = -s;
    r.m[1][0] = s;
    r.m[1][1] = c;
    return r;
}
