// loads FILE...: loads each model file as a drawing that reads models does, and prints what the
// loader made of it, "FILE: N faces" or its message, one line a file.
#include <orvandel/model/model.h>

#include <cstdio>

int main(int argc, char** argv)
{
    static Mesh mesh;  // too large for the stack
    for (int i = 1; i < argc; ++i) {
        const LoadResult loaded = loadMesh(argv[i], mesh);
        if (loaded.ok) std::printf("%s: %d faces\n", argv[i], static_cast<int>(mesh.faceCount));
        else std::printf("%s\n", loaded.message.c_str());
    }
    return 0;
}
