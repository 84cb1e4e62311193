// Settings that ctest hands a test program in its environment (each test's ENVIRONMENT, set
// by the suite's CMakeLists.txt), such as the program under test and how to launch it.
#pragma once

#include <string>

// The variable's value, or an empty string where it is unset.
std::string environmentValue(const char* name);

// The value of a variable the program cannot run without. Where it is unset or empty, says so,
// with what it should hold, and ends the program with status 1.
std::string requiredEnvironment(const char* name, const char* meaning);
