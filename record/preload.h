// What the preloaded libraries share: the real function a wrapper stands in front of, and the
// numbers the recorder hands them in the environment.
#pragma once

#include <dlfcn.h>

#include <cstdlib>

// The next definition of name after this library's own: the program's real GL or GLUT entry.
template <typename F>
F nextDefinition(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The whole number in the environment variable name, or otherwise where it is unset or not one.
inline long environmentNumber(const char* name, long otherwise)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return otherwise;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' ? value : otherwise;
}
