// The library's vector and matrix math against GLM doing the same work, in the same build.
//
// Each benchmark runs one operation over a batch of inputs (64 matrix products, 1024 of the
// vector operations) and stores every result. `transform` runs twice: with a different matrix
// for every vector (the 64 matrices in turn), and with one matrix for the whole batch, the
// common use (a drawing's placement, a turn about z and a shift, applied to all its points). GLM
// works on glm::mat4 and glm::vec4 holding the same numbers; where the library reads only x, y and
// z (normalize, cross, dot) GLM works on the vec3 part and the result gets w = 1, as the library's
// does.
//
// `bench_math --paired [rounds]` times library and GLM side by side for the table (paired.h);
// without it each is a Google Benchmark of its own.
//
// Run with --equality to compare the results bit for bit instead of timing. Where both sides sum
// in the same order the results must be identical; GLM's matrix-vector product adds its four
// terms pairwise, (t0 + t1) + (t2 + t3), where transform adds them in a row, so there the
// results may differ in the last bits, and the largest difference is printed (the inputs lie in
// -2 to 2, so a sum of four terms is at most 16 in size). The placement has a zero in every row
// and w = 1 in every vector, which makes both orders of its sums the same.
#include "math/vecmath.h"
#include "paired.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int matrixCount = 64;
constexpr int vectorCount = 1024;

struct Inputs {
    Matrix a[matrixCount], b[matrixCount];
    glm::mat4 ga[matrixCount], gb[matrixCount];
    Vector u[vectorCount], v[vectorCount];
    glm::vec4 gu[vectorCount], gv[vectorCount];
};

// GLM keeps columns: element (row i, column j) is g[j][i].
glm::mat4 toGlm(const Matrix& m)
{
    glm::mat4 g;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) g[j][i] = m.m[i][j];
    return g;
}

glm::vec4 toGlm(Vector v) { return {v.x, v.y, v.z, v.w}; }

Inputs makeInputs()
{
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    Inputs in;
    for (int k = 0; k < matrixCount; ++k) {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                in.a[k].m[i][j] = value(random);
                in.b[k].m[i][j] = value(random);
            }
        in.ga[k] = toGlm(in.a[k]);
        in.gb[k] = toGlm(in.b[k]);
    }
    for (int k = 0; k < vectorCount; ++k) {
        in.u[k] = {value(random), value(random), value(random), 1.0f};
        in.v[k] = {value(random), value(random), value(random), 1.0f};
        in.gu[k] = toGlm(in.u[k]);
        in.gv[k] = toGlm(in.v[k]);
    }
    return in;
}

const Inputs inputs = makeInputs();
const Matrix placement = multiply(translationMatrix(30.0f, -20.0f, 5.0f), rotationZ(0.5f));
const glm::mat4 glmPlacement = toGlm(placement);

// One batch of each operation, both ways; the results land in the arrays given.
void multiplyLibrary(Matrix* out)
{
    for (int k = 0; k < matrixCount; ++k) out[k] = multiply(inputs.a[k], inputs.b[k]);
}
void multiplyGlm(glm::mat4* out)
{
    for (int k = 0; k < matrixCount; ++k) out[k] = inputs.ga[k] * inputs.gb[k];
}
void transformLibrary(Vector* out)
{
    for (int k = 0; k < vectorCount; ++k)
        out[k] = transform(inputs.a[k % matrixCount], inputs.u[k]);
}
void transformGlm(glm::vec4* out)
{
    for (int k = 0; k < vectorCount; ++k) out[k] = inputs.ga[k % matrixCount] * inputs.gu[k];
}
// The matrix is copied into a local, so that neither side reloads it after every store.
void transformOneLibrary(Vector* out)
{
    const Matrix m = placement;
    for (int k = 0; k < vectorCount; ++k) out[k] = transform(m, inputs.u[k]);
}
void transformOneGlm(glm::vec4* out)
{
    const glm::mat4 g = glmPlacement;
    for (int k = 0; k < vectorCount; ++k) out[k] = g * inputs.gu[k];
}
void normalizeLibrary(Vector* out)
{
    for (int k = 0; k < vectorCount; ++k) out[k] = normalize(inputs.u[k]);
}
void normalizeGlm(glm::vec4* out)
{
    for (int k = 0; k < vectorCount; ++k)
        out[k] = glm::vec4(glm::normalize(glm::vec3(inputs.gu[k])), 1.0f);
}
void crossLibrary(Vector* out)
{
    for (int k = 0; k < vectorCount; ++k) out[k] = cross(inputs.u[k], inputs.v[k]);
}
void crossGlm(glm::vec4* out)
{
    for (int k = 0; k < vectorCount; ++k)
        out[k] = glm::vec4(glm::cross(glm::vec3(inputs.gu[k]), glm::vec3(inputs.gv[k])), 1.0f);
}
void dotLibrary(float* out)
{
    for (int k = 0; k < vectorCount; ++k) out[k] = dot(inputs.u[k], inputs.v[k]);
}
void dotGlm(float* out)
{
    for (int k = 0; k < vectorCount; ++k)
        out[k] = glm::dot(glm::vec3(inputs.gu[k]), glm::vec3(inputs.gv[k]));
}

template <typename T, void (*batch)(T*), int count>
void run(benchmark::State& state)
{
    static T out[count];
    for (auto _ : state) {
        batch(out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Bit-for-bit comparison of one operation's results; prints
// "<name> <results equal> <results> <largest absolute difference>".
template <typename L, typename G>
bool compare(const char* name, void (*library)(L*), void (*withGlm)(G*), int count, int floats)
{
    static_assert(sizeof(L) == sizeof(G) || sizeof(L) == sizeof(float), "comparable results");
    L* l = new L[static_cast<size_t>(count)];
    G* g = new G[static_cast<size_t>(count)];
    library(l);
    withGlm(g);
    int equal = 0;
    double worst = 0;
    for (int k = 0; k < count; ++k) {
        // A matrix is compared element by element, GLM's transposed to rows.
        float a[16], b[16];
        std::memcpy(a, &l[k], sizeof(float) * static_cast<size_t>(floats));
        std::memcpy(b, &g[k], sizeof(float) * static_cast<size_t>(floats));
        if (floats == 16) {
            float t[16];
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) t[i * 4 + j] = b[j * 4 + i];
            std::memcpy(b, t, sizeof t);
        }
        if (std::memcmp(a, b, sizeof(float) * static_cast<size_t>(floats)) == 0) ++equal;
        for (int i = 0; i < floats; ++i)
            worst = std::max(worst, std::fabs(static_cast<double>(a[i]) - b[i]));
    }
    delete[] l;
    delete[] g;
    std::printf("%s %d %d %.3g\n", name, equal, count, worst);
    return equal == count;
}

}  // namespace

template <typename T, void (*batch)(T*)>
void calls(int n)
{
    static T out[vectorCount];
    for (int i = 0; i < n; ++i) {
        batch(out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

// Library first, GLM second; a call is one batch.
const std::vector<PairedCase> cases = {
    {"multiply",
     {"library", calls<Matrix, multiplyLibrary>, 1},
     {"glm", calls<glm::mat4, multiplyGlm>, 1}},
    {"transform",
     {"library", calls<Vector, transformLibrary>, 1},
     {"glm", calls<glm::vec4, transformGlm>, 1}},
    {"transform_one",
     {"library", calls<Vector, transformOneLibrary>, 1},
     {"glm", calls<glm::vec4, transformOneGlm>, 1}},
    {"normalize",
     {"library", calls<Vector, normalizeLibrary>, 1},
     {"glm", calls<glm::vec4, normalizeGlm>, 1}},
    {"cross", {"library", calls<Vector, crossLibrary>, 1}, {"glm", calls<glm::vec4, crossGlm>, 1}},
    {"dot", {"library", calls<float, dotLibrary>, 1}, {"glm", calls<float, dotGlm>, 1}},
};

BENCHMARK(run<Matrix, multiplyLibrary, matrixCount>)->Name("multiply/library");
BENCHMARK(run<glm::mat4, multiplyGlm, matrixCount>)->Name("multiply/glm");
BENCHMARK(run<Vector, transformLibrary, vectorCount>)->Name("transform/library");
BENCHMARK(run<glm::vec4, transformGlm, vectorCount>)->Name("transform/glm");
BENCHMARK(run<Vector, transformOneLibrary, vectorCount>)->Name("transform_one/library");
BENCHMARK(run<glm::vec4, transformOneGlm, vectorCount>)->Name("transform_one/glm");
BENCHMARK(run<Vector, normalizeLibrary, vectorCount>)->Name("normalize/library");
BENCHMARK(run<glm::vec4, normalizeGlm, vectorCount>)->Name("normalize/glm");
BENCHMARK(run<Vector, crossLibrary, vectorCount>)->Name("cross/library");
BENCHMARK(run<glm::vec4, crossGlm, vectorCount>)->Name("cross/glm");
BENCHMARK(run<float, dotLibrary, vectorCount>)->Name("dot/library");
BENCHMARK(run<float, dotGlm, vectorCount>)->Name("dot/glm");

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--equality") == 0) {
        bool all = true;
        all &= compare("multiply", multiplyLibrary, multiplyGlm, matrixCount, 16);
        compare("transform", transformLibrary, transformGlm, vectorCount, 4);  // order differs
        all &= compare("transform_one", transformOneLibrary, transformOneGlm, vectorCount, 4);
        all &= compare("normalize", normalizeLibrary, normalizeGlm, vectorCount, 4);
        all &= compare("cross", crossLibrary, crossGlm, vectorCount, 4);
        all &= compare("dot", dotLibrary, dotGlm, vectorCount, 1);
        return all ? 0 : 1;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--paired") == 0) {
        runPaired(cases, argc >= 3 ? std::atoi(argv[2]) : 40, 0.002);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
