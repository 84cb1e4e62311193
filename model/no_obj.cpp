// The OBJ reader of a build without tinyobjloader (model/CMakeLists.txt picks this file or
// obj.cpp): every OBJ file is refused with one message that says what to install.
#include "model/polygons.h"

Problem readObj(const std::string& /*bytes*/, Polygons& /*model*/)
{
    return "OBJ files are not read by this build of the library: it was built without "
           "tinyobjloader (install libtinyobjloader-dev and build it again)";
}
