// make_models DIR: writes the models the tests and examples use into DIR: teapot, torus, cube and
// figure, each as .obj, .off and .stl (binary, the cube's ASCII).
#include "model/tools/tools.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_models DIR\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    struct Named {
        const char* name;
        Model model;
        bool binary;
    };
    const Named models[] = {{"teapot", makeTeapot(teapotSteps), true},
                            {"torus", makeTorus(1.0f, 0.4f, 48, 24), true},
                            {"cube", makeCube(), false},
                            {"figure", makeFigure(figureAround, figureAcross), true}};
    for (const Named& m : models) {
        const std::string base = dir + m.name;
        if (!writeObj(m.model, base + ".obj") || !writeOff(m.model, base + ".off") ||
            !writeStl(m.model, base + ".stl", m.binary)) {
            std::fprintf(stderr, "make_models: cannot write %s.*\n", base.c_str());
            return 1;
        }
    }
    return 0;
}
