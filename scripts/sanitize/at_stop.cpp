// Preloaded by scripts/view --sanitize into the sanitized program (scripts/run/sanitize.py
// builds it). LeakSanitizer looks for leaks only at a normal exit, and the command ends a
// drawing with a signal (after its picture, at Ctrl-C, at a timeout): here a thread of its own
// waits for that signal and makes the leak check first. The main thread gets a small stack, so
// that a recursion without end overflows within a moment, not after seconds.
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

// The sanitizers' runtime, loaded ahead of this library; weak, so that a program without it
// only loses the check.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming): the runtime's name
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace {

// Room for some thousands of a drawing's own nested calls, and for Mesa's and GLUT's below them.
constexpr rlim_t mainStackLimit = rlim_t{1024} * 1024;

// A main thread whose stack still grows when the signal comes is taken to be in a recursion
// without end, and given up to 3 s to overflow and be reported as such: the command kills a
// program that takes 5 s to stop.
constexpr useconds_t growthCheckMicroseconds = 250000;
constexpr int mostGrowthChecks = 12;

// How far the main thread's stack has grown: its mapping grows with it and never shrinks.
unsigned long mainStackBytes()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("[stack]") == std::string::npos) continue;
        const std::string::size_type dash = line.find('-');
        const unsigned long start = std::stoul(line.substr(0, dash), nullptr, 16);
        const unsigned long end = std::stoul(line.substr(dash + 1), nullptr, 16);
        return end - start;
    }
    return 0;
}

sigset_t stopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    return signals;
}

// A plain thread, not a signal handler: the check allocates and takes the allocator's locks,
// which a handler interrupting malloc would already hold. The check stops the other threads
// while it scans their stacks.
void* checkAtStop(void* /*unused*/)
{
    const sigset_t signals = stopSignals();
    int number = 0;
    if (sigwait(&signals, &number) != 0) return nullptr;
    unsigned long grown = mainStackBytes();
    for (int check = 0; check < mostGrowthChecks; ++check) {
        usleep(growthCheckMicroseconds);
        const unsigned long now = mainStackBytes();
        if (now == grown) break;
        grown = now;
    }
    if (__lsan_do_recoverable_leak_check != nullptr) __lsan_do_recoverable_leak_check();
    // Ends as the signal would have ended it.
    std::signal(number, SIG_DFL);
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    raise(number);
    std::_Exit(128 + number);
}

__attribute__((constructor)) void startAtStop()
{
    rlimit stack{};
    // The main thread's stack grows up to the limit in force when it grows; the threads the
    // program starts later keep the size the C library took from the limit at its start.
    if (getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur > mainStackLimit) {
        stack.rlim_cur = mainStackLimit;
        setrlimit(RLIMIT_STACK, &stack);
    }
    // Blocked here, the signals are blocked in every thread started from now on, and so come to
    // the waiting thread alone.
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    pthread_t waiter{};
    if (pthread_create(&waiter, nullptr, checkAtStop, nullptr) == 0) {
        pthread_detach(waiter);
    } else {
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    }
}

}  // namespace
