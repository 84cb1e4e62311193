/*
 * Centres the first vertexCount vertices (cut to the slots) on the middle of their bounding box
 * and scales them evenly so the box's longest side becomes size; faces and normals are left as
 * they are.
 */
#include "model/model.h"

#include <algorithm>

namespace {

template <typename Record>
void fit(Record& mesh, float size)
{
    const int n = std::min(mesh.vertexCount, meshVertexCapacity);
    if (n <= 0) return;
    Point low = mesh.vertices[0];
    Point high = low;
    for (int i = 1; i < n; ++i) {
        const Point& p = mesh.vertices[i];
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    // Summed in double so that two large floats cannot overflow; for example, with x from 2 to 6
    // as the longest side and size 2, cx is 4 and scale is 0.5, so 6 becomes 1.
    const double cx = (double(low.x) + high.x) / 2;
    const double cy = (double(low.y) + high.y) / 2;
    const double cz = (double(low.z) + high.z) / 2;
    const double longest =
        std::max({double(high.x) - low.x, double(high.y) - low.y, double(high.z) - low.z});
    // A single point is only moved: it has no size to scale.
    const double scale = longest > 0 ? size / longest : 1;
    for (int i = 0; i < n; ++i) {
        Point& p = mesh.vertices[i];
        p = {float((p.x - cx) * scale), float((p.y - cy) * scale), float((p.z - cz) * scale)};
    }
}

}  // namespace

void fitMesh(Mesh& mesh, float size) { fit(mesh, size); }

void fitMesh(SmoothMesh& mesh, float size) { fit(mesh, size); }
