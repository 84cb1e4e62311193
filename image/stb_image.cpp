// stb_image is taken as a header alone, its implementation compiled here once, so that every
// build of the library (the Windows and web ones too) has it without a library of its own. Only
// its PNG and JPEG decoders, from memory: the loader reads the file itself (model/file_bytes.h).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>
