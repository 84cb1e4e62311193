/*
 * Reads the test's settings from the environment; requiredEnvironment ends the program where one
 * is missing.
 */
#include "support/environment.h"

#include <cstdio>
#include <cstdlib>

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string requiredEnvironment(const char* name, const char* meaning)
{
    std::string value = environmentValue(name);
    // An unset variable and one set to an empty string count alike here.
    if (value.empty()) {
        std::fprintf(stderr,
                     "%s is not set: it must name %s. ctest sets it for each test; to run the "
                     "program by hand, set it as `ctest -V` shows.\n",
                     name, meaning);
        std::exit(1);
    }
    return value;
}
