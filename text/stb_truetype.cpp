// stb_truetype is taken as a header alone, its implementation compiled here once, so that every
// build of the library (the Windows and web ones too) has it without a library of its own.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
