// Shared records of the library: plain values, 32-bit floats throughout.
#pragma once

// A vertex position.
struct Point {
    float x, y, z;
};

// A position in the z = 0 plane, input of the planar forms.
struct Point2 {
    float x, y;
};

// A homogeneous vector; every vector the library builds has w = 1.
struct Vector {
    float x, y, z, w;
};

// A colour, nominally 0 to 1 a component and never clamped.
struct Color {
    float r, g, b;
};
