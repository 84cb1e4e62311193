// Side-by-side timing for the table: the two sides of a comparison run in adjacent batches,
// A B then B A, round after round and case after case, so that whatever else loads the machine
// falls on both alike. Each side's batches give a median time a call, and the ratio of the two
// medians is the case's figure for this run; scripts/bench repeats the run. Medians of each side
// rather than a median of per-round ratios: with llvmpipe a batch now and then costs several
// times the usual (a fresh vertex buffer, page faults), and one such batch spoils the ratio of
// its round, while the median of either side does not see it.
// Google Benchmark's registered benchmarks stay for looking at one case alone; this is what
// scripts/bench runs (--paired). Times are the benchmark thread's CPU time, per call.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

struct PairedSide {
    const char* name;
    void (*run)(int calls);  // makes `calls` calls, finishing its work before it returns
    int step;                // calls is always a multiple of this
};

struct PairedCase {
    const char* name;
    PairedSide a, b;  // b.run null: a alone, timed but not compared
};

inline double threadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds a call: `calls` calls timed as one batch.
inline double timeBatch(const PairedSide& side, int calls)
{
    const double start = threadSeconds();
    side.run(calls);
    return (threadSeconds() - start) / calls;
}

// The number of calls, a multiple of side.step, that makes a batch of about `seconds`.
inline int calibrate(const PairedSide& side, double seconds)
{
    int calls = side.step;
    side.run(calls);  // warm up
    while (calls < (1 << 24)) {
        const double perCall = timeBatch(side, calls);
        if (perCall * calls >= seconds / 4) {
            const int wanted = static_cast<int>(seconds / perCall);
            return std::max(side.step, wanted / side.step * side.step);
        }
        calls *= 2;
    }
    return calls;
}

inline double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs every case for `rounds` rounds, the cases interleaved within each round, and prints one
// line a case: "name a_ns b_ns a_over_b rounds" (medians), or "name a_ns" for a case without b.
inline void runPaired(const std::vector<PairedCase>& cases, int rounds, double batchSeconds)
{
    struct Tally {
        int callsA = 0, callsB = 0;
        std::vector<double> a, b;
    };
    std::vector<Tally> tallies(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        tallies[i].callsA = calibrate(cases[i].a, batchSeconds);
        if (cases[i].b.run) tallies[i].callsB = calibrate(cases[i].b, batchSeconds);
    }
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < cases.size(); ++i) {
            const PairedCase& c = cases[i];
            Tally& t = tallies[i];
            const bool aFirst = round % 2 == 0 || !c.b.run;
            if (aFirst) t.a.push_back(timeBatch(c.a, t.callsA));
            if (c.b.run) t.b.push_back(timeBatch(c.b, t.callsB));
            if (!aFirst) t.a.push_back(timeBatch(c.a, t.callsA));
        }
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const Tally& t = tallies[i];
        const double a = medianOf(t.a);
        if (!cases[i].b.run) {
            std::printf("%s %.1f\n", cases[i].name, a * 1e9);
            continue;
        }
        const double b = medianOf(t.b);
        std::printf("%s %.1f %.1f %.4f %zu\n", cases[i].name, a * 1e9, b * 1e9, a / b, t.a.size());
    }
    std::fflush(stdout);
}
