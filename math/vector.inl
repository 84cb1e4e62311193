// The definitions of math/vecmath.h's points and vectors; included from there only.
#include <cmath>

inline Vector makeVector(float x, float y, float z) { return {x, y, z, 1.0f}; }

inline Point makePoint(float x, float y, float z) { return {x, y, z}; }

inline Vector normalize(Vector v)
{
    float sum = 0.0f;
    sum += v.x * v.x;
    sum += v.y * v.y;
    sum += v.z * v.z;
    const float length = std::sqrt(sum);
    if (length != 0.0f) {
        // One division, three multiplications.
        const float inverse = 1.0f / length;
        return {v.x * inverse, v.y * inverse, v.z * inverse, 1.0f};
    }
    return {v.x, v.y, v.z, 1.0f};
}

inline float dot(Vector a, Vector b)
{
    float sum = 0.0f;
    sum += a.x * b.x;
    sum += a.y * b.y;
    sum += a.z * b.z;
    return sum;
}

inline Vector cross(Vector a, Vector b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 1.0f};
}

inline Vector subtract(Vector a, Vector b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 1.0f}; }

inline Vector negate(Vector v) { return {-v.x, -v.y, -v.z, 1.0f}; }

inline Vector scale(float s, Vector v) { return {s * v.x, s * v.y, s * v.z, 1.0f}; }

inline Vector scale(Vector v, float s) { return scale(s, v); }
