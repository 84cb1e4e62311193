// Simplifying a model beyond the records with meshoptimizer's edge collapse. Its library is opened
// on the first simplification, not linked: a drawing that never simplifies (and the library's
// package) needs none of it at link time, and a machine without it refuses only the models that
// would need it.
#include "model/polygons.h"

#include <meshoptimizer.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The C functions, as the header declares them (its C++ templates overload their names).
using Weld = std::size_t (*)(unsigned int*, const unsigned int*, std::size_t, const void*,
                             std::size_t, std::size_t);
using Simplify = std::size_t (*)(unsigned int*, const unsigned int*, std::size_t, const float*,
                                 std::size_t, std::size_t, std::size_t, float, unsigned int,
                                 float*);

// Held to the header's declarations, unevaluated (nothing is linked): a change fails the build.
using WeldDeclared = decltype(static_cast<Weld>(&meshopt_generateVertexRemap));
using SimplifyDeclared = decltype(static_cast<Simplify>(&meshopt_simplify));

struct Simplifier {
    Weld weld = nullptr;
    Simplify simplify = nullptr;
};

// The function of that name in the library, or null.
template <typename Function>
Function symbol(void* library, const char* name)
{
    Function function = nullptr;
    void* address = dlsym(library, name);
    // POSIX's way from dlsym's object pointer to a function's.
    std::memcpy(&function, &address, sizeof function);
    return function;
}

// The simplifier, opened once for the process; null members when it is not installed.
const Simplifier& simplifier()
{
    static const Simplifier opened = [] {
        Simplifier s;
        void* library = dlopen(ORVANDEL_MESHOPTIMIZER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return s;
        s.weld = symbol<Weld>(library, "meshopt_generateVertexRemap");
        s.simplify = symbol<Simplify>(library, "meshopt_simplify");
        return s;
    }();
    return opened;
}

// Every face as triangles, as the records' own cut makes them: a triangle as it is, a larger
// face by ear clipping in its plane.
std::vector<unsigned int> triangles(const Polygons& model)
{
    std::vector<unsigned int> indices;
    std::vector<int> order;
    std::vector<int> cut;
    const int faces = static_cast<int>(model.faceStarts.size());
    for (int f = 0; f < faces; ++f) {
        const int start = model.faceStarts[f];
        const int end =
            f + 1 < faces ? model.faceStarts[f + 1] : static_cast<int>(model.corners.size());
        order.clear();
        for (int c = start; c < end; ++c) order.push_back(model.corners[c].position);
        const int n = static_cast<int>(order.size());
        if (n < 3) continue;  // no area, nothing to keep
        cut.clear();
        if (n == 3) cut = {0, 1, 2};
        else {
            const Vector normal = unitOrZero(newellNormal(model.positions.data(), order.data(), n));
            clipEars(model.positions.data(), order.data(), n, normal, cut);
        }
        for (int k : cut) indices.push_back(static_cast<unsigned int>(order[k]));
    }
    return indices;
}

}  // namespace

Problem simplifyModel(const Polygons& model, int targetTriangles, Polygons& simplified)
{
    const Simplifier& s = simplifier();
    if (s.weld == nullptr || s.simplify == nullptr)
        return "simplifying needs meshoptimizer's library (" ORVANDEL_MESHOPTIMIZER_LIBRARY
               "), which is not installed: install the Debian package libmeshoptimizer-dev";
    std::vector<unsigned int> indices = triangles(model);
    if (indices.empty()) return "no faces with area to simplify";

    // Welded first: a closed surface whose faces meet at equal positions of their own (as a
    // file may write them) is one surface to the simplifier, and stays closed.
    const std::size_t positionCount = model.positions.size();
    std::vector<unsigned int> remap(positionCount);
    const std::size_t welded = s.weld(remap.data(), indices.data(), indices.size(),
                                      model.positions.data(), positionCount, sizeof(Point));
    std::vector<Point> positions(welded);
    for (std::size_t p = 0; p < positionCount; ++p)
        if (remap[p] != ~0u) positions[remap[p]] = model.positions[p];
    for (unsigned int& i : indices) i = remap[i];

    // The error bound may stop it short of the target: what still fits the faces goes on to the
    // records, whose build says whether the vertices fit too.
    std::vector<unsigned int> kept(indices.size());
    const std::size_t keptCount =
        s.simplify(kept.data(), indices.data(), indices.size(), &positions[0].x, positions.size(),
                   sizeof(Point), std::size_t(targetTriangles) * 3, simplifyErrorLimit, 0, nullptr);
    if (keptCount / 3 > std::size_t(meshFaceCapacity))
        return std::to_string(indices.size() / 3) + " triangles keep " +
               std::to_string(keptCount / 3) + " when simplified within " +
               std::to_string(std::lround(simplifyErrorLimit * 100)) +
               "% of the model's size, more than a mesh holds (" +
               std::to_string(meshFaceCapacity) +
               " faces): reduce the model first in a modelling tool";

    // The vertices still used, in the order the triangles meet them.
    simplified = Polygons{};
    std::vector<int> slot(positions.size(), -1);
    for (std::size_t c = 0; c < keptCount; ++c) {
        int& at = slot[kept[c]];
        if (at < 0) {
            at = static_cast<int>(simplified.positions.size());
            simplified.positions.push_back(positions[kept[c]]);
        }
        if (c % 3 == 0) simplified.faceStarts.push_back(static_cast<int>(c));
        simplified.corners.push_back(Corner{at, -1});
    }
    return {};
}
