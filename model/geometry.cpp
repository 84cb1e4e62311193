#include "model/polygons.h"

#include <algorithm>
#include <cmath>

namespace {

struct Flat {
    double u, v;
    bool operator==(const Flat& o) const { return u == o.u && v == o.v; }
};

double turn(Flat a, Flat b, Flat c)
{
    return (b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u);
}

// A turn smaller than this share of its two edges' lengths multiplied is going straight on:
// rounding, not a corner.
constexpr double straightness = 1e-9;

// How the outline goes at a corner, seen counter-clockwise.
enum class Bend { convex, straight, reflex };

Bend bendAt(Flat a, Flat b, Flat c)
{
    const double t = turn(a, b, c);
    const double edges = std::hypot(b.u - a.u, b.v - a.v) * std::hypot(c.u - b.u, c.v - b.v);
    if (t > straightness * edges) return Bend::convex;
    if (t < -straightness * edges) return Bend::reflex;
    return Bend::straight;
}

// The polygon seen along the normal's largest component, mirrored where that component is
// negative so that it winds counter-clockwise.
std::vector<Flat> flatten(const Point* points, const int* order, int count, Vector normal)
{
    const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    const int drop = ax >= ay && ax >= az ? 0 : (ay >= az ? 1 : 2);
    const bool mirror = (drop == 0 ? normal.x : drop == 1 ? normal.y : normal.z) < 0;
    std::vector<Flat> flat(count);
    for (int k = 0; k < count; ++k) {
        const Point& p = points[order[k]];
        const Flat f = drop == 0 ? Flat{p.y, p.z} : drop == 1 ? Flat{p.z, p.x} : Flat{p.x, p.y};
        flat[k] = mirror ? Flat{f.v, f.u} : f;
    }
    return flat;
}

bool hasPlane(Vector normal) { return normal.x != 0 || normal.y != 0 || normal.z != 0; }

// The corners that may stop a convex corner from being an ear (the reflex and straight ones),
// by the cell of a grid over the polygon that each lies in, so that a triangle is held against
// those near it only. A corner's cell is fixed; it joins and leaves its cell's list as it bends.
struct Blockers {
    const std::vector<Flat>& flat;
    double lowU = 0, lowV = 0, scaleU = 0, scaleV = 0;
    int side = 1;
    std::vector<int> head, after, before;
    std::vector<bool> listed;

    explicit Blockers(const std::vector<Flat>& points) : flat(points)
    {
        const int n = static_cast<int>(flat.size());
        double highU = flat[0].u, highV = flat[0].v;
        lowU = highU;
        lowV = highV;
        for (const Flat& p : flat) {
            lowU = std::min(lowU, p.u);
            lowV = std::min(lowV, p.v);
            highU = std::max(highU, p.u);
            highV = std::max(highV, p.v);
        }
        // About one corner a cell.
        side = std::max(1, static_cast<int>(std::sqrt(double(n))));
        if (highU > lowU) scaleU = side / (highU - lowU);
        if (highV > lowV) scaleV = side / (highV - lowV);
        head.assign(std::size_t(side) * std::size_t(side), -1);
        after.assign(n, -1);
        before.assign(n, -1);
        listed.assign(n, false);
    }

    int column(double u) const { return std::min(side - 1, static_cast<int>((u - lowU) * scaleU)); }
    int row(double v) const { return std::min(side - 1, static_cast<int>((v - lowV) * scaleV)); }
    int cellOf(int k) const { return row(flat[k].v) * side + column(flat[k].u); }

    void add(int k)
    {
        if (listed[k]) return;
        int& first = head[cellOf(k)];
        after[k] = first;
        before[k] = -1;
        if (first >= 0) before[first] = k;
        first = k;
        listed[k] = true;
    }

    void remove(int k)
    {
        if (!listed[k]) return;
        const int a = after[k], b = before[k];
        if (b >= 0) after[b] = a;
        else head[cellOf(k)] = a;
        if (a >= 0) before[a] = b;
        listed[k] = false;
    }

    // True when a listed corner other than a, b and c, and not at their places, lies inside the
    // triangle a b c (wound counter-clockwise) or on its edges.
    bool anyIn(int a, int b, int c) const
    {
        const Flat pa = flat[a], pb = flat[b], pc = flat[c];
        const int c0 = column(std::min({pa.u, pb.u, pc.u})),
                  c1 = column(std::max({pa.u, pb.u, pc.u}));
        const int r0 = row(std::min({pa.v, pb.v, pc.v})), r1 = row(std::max({pa.v, pb.v, pc.v}));
        for (int r = r0; r <= r1; ++r) {
            for (int col = c0; col <= c1; ++col) {
                for (int j = head[r * side + col]; j >= 0; j = after[j]) {
                    if (j == a || j == b || j == c) continue;
                    const Flat p = flat[j];
                    if (p == pa || p == pb || p == pc) continue;
                    if (turn(pa, pb, p) >= 0 && turn(pb, pc, p) >= 0 && turn(pc, pa, p) >= 0)
                        return true;
                }
            }
        }
        return false;
    }
};

}  // namespace

bool isConvex(const Point* points, const int* order, int count, Vector normal)
{
    if (!hasPlane(normal)) return false;
    std::vector<Flat> flat = flatten(points, order, count, normal);
    // Repeated corners make no edge.
    flat.erase(std::unique(flat.begin(), flat.end()), flat.end());
    while (flat.size() > 1 && flat.front() == flat.back()) flat.pop_back();
    const std::size_t n = flat.size();
    if (n < 3) return false;
    // Every corner turns left or goes straight on, and the turns add up to one round, not two
    // as in a pentagram.
    double round = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const Flat a = flat[(k + n - 1) % n], b = flat[k], c = flat[(k + 1) % n];
        const Bend bend = bendAt(a, b, c);
        const double along = (b.u - a.u) * (c.u - b.u) + (b.v - a.v) * (c.v - b.v);
        if (bend == Bend::reflex || (bend == Bend::straight && along < 0)) return false;
        round += std::atan2(turn(a, b, c), along);
    }
    return round < 3 * std::acos(-1.0);
}

void clipEars(const Point* points, const int* order, int count, Vector normal,
              std::vector<int>& triangles)
{
    auto emit = [&](int a, int b, int c) {
        triangles.push_back(a);
        triangles.push_back(b);
        triangles.push_back(c);
    };
    // Without a plane there is no outline to keep to: a fan, all of it without area.
    if (!hasPlane(normal)) {
        for (int k = 1; k + 1 < count; ++k) emit(0, k, k + 1);
        return;
    }
    const std::vector<Flat> flat = flatten(points, order, count, normal);
    const auto at = [&](int k) { return flat[k]; };
    std::vector<int> prev(count), next(count);
    for (int k = 0; k < count; ++k) {
        prev[k] = (k + count - 1) % count;
        next[k] = (k + 1) % count;
    }
    std::vector<Bend> bend(count);
    std::vector<bool> ear(count);
    Blockers blockers(flat);
    auto bendOf = [&](int k) {
        const Bend b = bendAt(at(prev[k]), at(k), at(next[k]));
        bend[k] = b;
        if (b == Bend::convex) blockers.remove(k);
        else blockers.add(k);
    };
    // A corner at its neighbour's place is an ear of no area: its triangle covers nothing and
    // leaves the outline as it was. A convex one is an ear when no corner that could reach into
    // its triangle does; a convex corner cannot, without a reflex or straight one in there too.
    auto isEar = [&](int k) {
        const int a = prev[k], b = next[k];
        if (at(k) == at(a) || at(k) == at(b)) return true;
        return bend[k] == Bend::convex && !blockers.anyIn(a, k, b);
    };
    for (int k = 0; k < count; ++k) bendOf(k);
    for (int k = 0; k < count; ++k) ear[k] = isEar(k);

    // Cutting an ear changes only its neighbours' triangles, so only theirs are looked at again:
    // each cut takes a walk to the next ear and two checks, O(count) steps at most.
    int left = count;
    int k = 0;
    while (left > 3) {
        int tried = 0;
        while (!ear[k] && tried < left) {
            k = next[k];
            ++tried;
        }
        // None, as in a polygon that crosses itself: the most convex corner goes.
        if (!ear[k]) {
            auto convexity = [&](int j) { return turn(at(prev[j]), at(j), at(next[j])); };
            int j = next[k];
            for (tried = 1; tried < left; ++tried, j = next[j])
                if (convexity(j) > convexity(k)) k = j;
        }
        const int a = prev[k], b = next[k];
        emit(a, k, b);
        next[a] = b;
        prev[b] = a;
        blockers.remove(k);
        --left;
        bendOf(a);
        bendOf(b);
        ear[a] = isEar(a);
        ear[b] = isEar(b);
        k = b;
    }
    emit(prev[k], k, next[k]);
}
