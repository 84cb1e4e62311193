// The simplifier of a build without meshoptimizer (model/CMakeLists.txt picks this file or
// simplify.cpp): a model that needs simplifying is refused with one message that says why.
#include "model/polygons.h"

Problem simplifyModel(const Polygons& /*model*/, int /*targetTriangles*/, Polygons& /*simplified*/)
{
    return "this build of the library does not simplify models: it was built without "
           "meshoptimizer, which only the Linux build takes (install libmeshoptimizer-dev and "
           "build it again)";
}
