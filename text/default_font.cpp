// Where the default font is: ORVANDEL_DEFAULT_FONT, set by text/CMakeLists.txt for each platform.
#include "text.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

std::string defaultFontPath()
{
#ifdef _WIN32
    // Beside the program, where the Windows build puts the font: a Windows system has no
    // DejaVu of its own, and a drawing is started from anywhere.
    char program[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string folder(program, length < MAX_PATH ? length : 0);
    const std::size_t slash = folder.find_last_of("\\/");
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    return folder + ORVANDEL_DEFAULT_FONT;
#else
    return ORVANDEL_DEFAULT_FONT;
#endif
}

FontResult loadDefaultFont(int pixelHeight, Font& font)
{
    FontResult result = loadFont(defaultFontPath(), pixelHeight, font);
    // How the default font gets there on this platform, for the usual cause: it is not there.
    if (!result.ok) result.message += " (the default font: " ORVANDEL_DEFAULT_FONT_HINT ")";
    return result;
}
