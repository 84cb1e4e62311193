// A whole file read into memory for the image and text modules' loaders (not installed): only a
// regular file, of at most limit bytes, refused before a byte is read when it is not one.
#pragma once

#include <string>

// Reads path into bytes. Returns what keeps it from being read, empty when read: kind names
// what the file should have been ("an image file") in the reasons that say what it is instead.
std::string readFileBytes(const std::string& path, long long limit, const std::string& kind,
                          std::string& bytes);
