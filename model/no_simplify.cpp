// The simplifier of a build without meshoptimizer (model/CMakeLists.txt picks this file or
// simplify.cpp): a model that needs simplifying is refused with one message that says why.
#include "model/polygons.h"

Problem simplifyModel(const Polygons& /*model*/, int /*targetTriangles*/, Polygons& /*simplified*/)
{
    return "this build of the library does not simplify models: the Linux build does, built "
           "with meshoptimizer (Debian's libmeshoptimizer-dev); the Windows and web builds do not";
}
