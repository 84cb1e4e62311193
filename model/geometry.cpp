#include "model/polygons.h"

#include <cmath>
#include <cstdlib>

namespace {

struct Flat {
    double u, v;
};

double turn(Flat a, Flat b, Flat c)
{
    return (b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u);
}

}  // namespace

void clipEars(const Point* points, const int* order, int count, Vector normal,
              std::vector<int>& triangles)
{
    auto emit = [&](int a, int b, int c) {
        triangles.push_back(a);
        triangles.push_back(b);
        triangles.push_back(c);
    };
    // Without a plane there is no outline to keep to: a fan, all of it without area.
    if (normal.x == 0 && normal.y == 0 && normal.z == 0) {
        for (int k = 1; k + 1 < count; ++k) emit(0, k, k + 1);
        return;
    }
    // Seen along the normal's largest component, the polygon is a planar outline; sign makes its
    // winding counter-clockwise.
    const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    const int drop = ax >= ay && ax >= az ? 0 : (ay >= az ? 1 : 2);
    const double sign = (drop == 0 ? normal.x : drop == 1 ? normal.y : normal.z) > 0 ? 1 : -1;
    std::vector<Flat> flat(count);
    for (int k = 0; k < count; ++k) {
        const Point& p = points[order[k]];
        flat[k] = drop == 0 ? Flat{p.y, p.z} : drop == 1 ? Flat{p.z, p.x} : Flat{p.x, p.y};
    }
    std::vector<int> prev(count), next(count);
    for (int k = 0; k < count; ++k) {
        prev[k] = (k + count - 1) % count;
        next[k] = (k + 1) % count;
    }
    auto convexity = [&](int k) { return sign * turn(flat[prev[k]], flat[k], flat[next[k]]); };
    // An ear: a convex corner whose triangle holds no reflex corner of what is left (a convex
    // corner cannot lie inside it). Corners at a triangle corner's place do not count.
    auto isEar = [&](int k) {
        if (convexity(k) <= 0) return false;
        const Flat a = flat[prev[k]], b = flat[k], c = flat[next[k]];
        for (int j = next[next[k]]; j != prev[k]; j = next[j]) {
            if (convexity(j) > 0) continue;
            const Flat p = flat[j];
            if ((p.u == a.u && p.v == a.v) || (p.u == b.u && p.v == b.v) ||
                (p.u == c.u && p.v == c.v))
                continue;
            if (sign * turn(a, b, p) >= 0 && sign * turn(b, c, p) >= 0 && sign * turn(c, a, p) >= 0)
                return false;
        }
        return true;
    };
    int left = count;
    int k = 0;
    while (left > 3) {
        int ear = -1;
        int j = k;
        for (int tried = 0; tried < left; ++tried, j = next[j]) {
            if (isEar(j)) {
                ear = j;
                break;
            }
        }
        // None, as in a polygon that crosses itself: the most convex corner goes.
        if (ear < 0) {
            ear = k;
            j = next[k];
            for (int tried = 1; tried < left; ++tried, j = next[j])
                if (convexity(j) > convexity(ear)) ear = j;
        }
        emit(prev[ear], ear, next[ear]);
        next[prev[ear]] = next[ear];
        prev[next[ear]] = prev[ear];
        k = next[ear];
        --left;
    }
    emit(prev[k], k, next[k]);
}
