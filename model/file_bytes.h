// A whole file read into memory (not installed), for the model loader and for the image and
// text modules' loaders: only a regular file, of at most a limit of bytes, refused before a byte
// is read when it is not one.
#pragma once

#include <string>

// What a reader takes and how its refusals name it.
struct FileKind {
    // What the file should have been ("an image file"), in the reasons that say what it is instead.
    std::string name;
    // The most bytes read.
    long long limit;
    // What a longer file is more than, after "N bytes, more than ": why the limit is there.
    std::string beyondLimit;
};

// A kind whose limit is only the most that is read: "N bytes, more than <limit> (the most that
// is read)".
FileKind fileKind(const std::string& name, long long limit);

// Reads path into bytes. Returns what keeps it from being read, empty when read; bytes is left
// empty when not.
std::string readFileBytes(const std::string& path, const FileKind& kind, std::string& bytes);
