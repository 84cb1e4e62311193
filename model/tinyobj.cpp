// tinyobjloader is taken as a header alone, its implementation compiled here once, so that every
// build of the library (the Windows and web ones too) has it without a library of its own.
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>
