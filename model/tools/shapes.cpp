/*
 * Builds the test models as points and polygons. The teapot samples each bicubic patch on a grid,
 * and Welder merges the samples that land in one fine cell, so patches share their seams; it also
 * drops repeated corners, so a quad that closes in a point becomes a triangle or goes. The torus
 * and the figure lay an around by across grid of points whose indices wrap round, and the cube
 * lists its eight corners and six faces by hand.
 */
#include "model/tools/tools.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

namespace {

const double pi = 3.14159265358979323846;

// The four cubic basis weights, for i from 0 to 3; any i above 2 takes the last. At t = 0.5 they
// are 0.125, 0.375, 0.375 and 0.125, which sum to 1.
double bernstein(int i, double t)
{
    const double s = 1 - t;
    switch (i) {
    case 0: return s * s * s;
    case 1: return 3 * t * s * s;
    case 2: return 3 * t * t * s;
    default: return t * t * t;
    }
}

// Points welded on a fine grid: where patches meet, their seams are evaluated from the same
// control points in different orders and differ in the last bits.
struct Welder {
    Model& model;
    std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, int> cells;

    int at(double x, double y, double z)
    {
        // Cells are 1/65536 wide: coordinates that differ in the last bits round to one key unless
        // they fall on either side of a rounding boundary.
        const double grid = 1 << 16;
        const auto key =
            std::make_tuple(std::llround(x * grid), std::llround(y * grid), std::llround(z * grid));
        // The point is inserted only for a new key, under the next index; either way the cell's
        // stored index comes back, and the first point's coordinates are kept.
        const auto found = cells.emplace(key, static_cast<int>(model.points.size()));
        if (found.second) model.points.push_back({float(x), float(y), float(z)});
        return found.first->second;
    }

    // A polygon without repeated corners, dropped when fewer than 3 are left.
    void face(const std::vector<int>& corners)
    {
        std::vector<int> kept;
        // Neighbouring repeats collapse, then ending corners equal to the first are dropped, as
        // the polygon closes: {5, 5, 7, 9, 5} becomes {5, 7, 9}.
        for (int c : corners)
            if (kept.empty() || kept.back() != c) kept.push_back(c);
        while (kept.size() > 1 && kept.front() == kept.back()) kept.pop_back();
        if (kept.size() >= 3) model.faces.push_back(kept);
    }
};

}  // namespace

Model makeTeapot(int steps)
{
    Model model;
    Welder welder{model, {}};
    // The welded indices of one patch's samples, reused for each patch: 121 of them when steps is
    // 10.
    std::vector<int> grid(std::size_t(steps + 1) * std::size_t(steps + 1));
    for (const auto& patch : teapotPatches) {
        for (int a = 0; a <= steps; ++a) {
            for (int b = 0; b <= steps; ++b) {
                // u and v reach 1 inclusive, so adjoining patches both sample their shared edge,
                // which the welder merges.
                const double u = double(a) / steps, v = double(b) / steps;
                double p[3] = {0, 0, 0};
                for (int i = 0; i < 4; ++i)
                    for (int j = 0; j < 4; ++j) {
                        const double w = bernstein(i, u) * bernstein(j, v);
                        // Each sample sums the 16 control points, each weighted by the product of
                        // its row and column basis values.
                        for (int k = 0; k < 3; ++k) p[k] += w * teapotPoints[patch[i * 4 + j]][k];
                    }
                // z up to y up, a turn about x.
                grid[std::size_t(a) * (steps + 1) + b] = welder.at(p[0], p[2], -p[1]);
            }
        }
        auto at = [&](int a, int b) { return grid[std::size_t(a) * (steps + 1) + b]; };
        // The patches' rows run down and round: this order faces outwards.
        for (int a = 0; a < steps; ++a)
            for (int b = 0; b < steps; ++b)
                welder.face({at(a, b), at(a, b + 1), at(a + 1, b + 1), at(a + 1, b)});
    }
    return model;
}

Model makeTorus(float ring, float tube, int around, int across)
{
    // The point for ring step i and tube step j is at index i * across + j.
    Model model;
    for (int i = 0; i < around; ++i) {
        const double a = 2 * pi * i / around;
        for (int j = 0; j < across; ++j) {
            const double b = 2 * pi * j / across;
            // r is the distance from the y axis, ring plus tube cos b; y is the height in the
            // tube.
            const double r = ring + tube * std::cos(b);
            model.points.push_back(
                {float(r * std::cos(a)), float(tube * std::sin(b)), float(-r * std::sin(a))});
        }
    }
    // The modulo wraps the last step round to 0, so at(around, j) is at(0, j) and the surface
    // closes.
    auto at = [&](int i, int j) { return (i % around) * across + j % across; };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j)
            model.faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
    return model;
}

Model makeFigure(int around, int across)
{
    Model model;
    for (int i = 0; i < around; ++i) {
        const double a = 2 * pi * i / around;
        for (int j = 0; j < across; ++j) {
            const double b = 2 * pi * j / across;
            // Large bumps and a finer ripple, as the detail of a scan is.
            const double tube = 0.4 * (1 + 0.18 * std::sin(7 * a) * std::sin(3 * b) +
                                       0.04 * std::sin(31 * a + 5 * b));
            const double r = 1 + tube * std::cos(b);
            model.points.push_back(
                {float(r * std::cos(a)), float(tube * std::sin(b)), float(-r * std::sin(a))});
        }
    }
    auto at = [&](int i, int j) { return (i % around) * across + j % across; };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j) {
            // Each grid cell is cut along its diagonal from (i, j) to (i + 1, j + 1), both halves
            // in the torus quad's winding.
            model.faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            model.faces.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    return model;
}

Model makeCube()
{
    Model model;
    // Bit 0 of a corner's index picks x, bit 1 y and bit 2 z: corner 5 is (1, -1, 1).
    for (int i = 0; i < 8; ++i)
        model.points.push_back({(i & 1) != 0 ? 1.0f : -1.0f, (i & 2) != 0 ? 1.0f : -1.0f,
                                (i & 4) != 0 ? 1.0f : -1.0f});
    // Each face keeps one coordinate fixed: {1, 3, 7, 5} is the x = 1 side.
    model.faces = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                   {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    return model;
}
