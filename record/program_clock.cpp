// The recorded program's own clock (program_clock.h). The program's timers are kept here, keyed
// by their deadline on the clock, and its idle function with them; an idle function of our own,
// installed with the real glutIdleFunc, is the one GLUT calls. freeglut handles the window's
// events and draws any redisplay asked for before it calls idle, so each call of ours moves the
// clock to the next thing the program waits for and runs it: a redisplay a timer posts is drawn
// before the clock moves on.
#include "program_clock.h"

#include "preload.h"

#include <GL/freeglut.h>
#include <pthread.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <vector>

namespace {

using Callback = void (*)(int);

struct Timer {
    std::int64_t deadline;  // on the program's clock
    std::uint64_t order;    // timers due together fire in the order armed
    Callback callback;
    int value;
};

constexpr std::int64_t second = 1000000000;
// A program that reads its clock this often with no wait, timer or frame between the reads is
// waiting on it by spinning: from then on each read moves the clock a microsecond, so that the
// loop ends as it would in real time.
constexpr std::uint64_t spinningReads = 100000;
constexpr std::int64_t spinStep = 1000;

int realClockGettime(clockid_t id, timespec* t)
{
    static const auto real = nextDefinition<int (*)(clockid_t, timespec*)>("clock_gettime");
    return real(id, t);
}

std::int64_t realNow(clockid_t id)
{
    timespec t{};
    realClockGettime(id, &t);
    return static_cast<std::int64_t>(t.tv_sec) * second + t.tv_nsec;
}

void realSleep(std::int64_t ns)
{
    static const auto real = nextDefinition<int (*)(const timespec*, timespec*)>("nanosleep");
    const timespec t = {static_cast<time_t>(ns / second), static_cast<long>(ns % second)};
    real(&t, nullptr);
}

// Whether a clock is one the program's time stands in for, and if so which start it counts
// from: the wall clocks from the real time of day at start, the others from CLOCK_MONOTONIC.
// CPU-time clocks stay real.
enum class Kind { real, wall, monotonic };

Kind kindOf(clockid_t id)
{
    switch (id) {
    case CLOCK_REALTIME:
    case CLOCK_REALTIME_COARSE:
    case CLOCK_TAI: return Kind::wall;
    case CLOCK_MONOTONIC:
    case CLOCK_MONOTONIC_RAW:
    case CLOCK_MONOTONIC_COARSE:
    case CLOCK_BOOTTIME: return Kind::monotonic;
    default: return Kind::real;
    }
}

struct Clock {
    // The idle frame, and whether the clock is switched on.
    std::int64_t frame = environmentNumber("ORVANDEL_PROGRAM_CLOCK", 0);
    // It runs from glutInit on, on the thread that called it: what a program does before, or a
    // program that is no GLUT program, runs on real time.
    std::atomic<bool> started{false};  // read by every thread, written once
    pthread_t owner{};
    std::int64_t wallStart = 0, monotonicStart = 0;  // the real clocks at glutInit
    std::int64_t elapsed = 0;                        // the program's time since
    std::uint64_t readsSinceMoved = 0;
    std::vector<Timer> timers;
    std::uint64_t armed = 0;
    void (*idle)() = nullptr;
    void (*still)() = nullptr;  // programClockWhenStill
    bool driving = false;       // our idle function is GLUT's
    bool swapped = false;       // the program has shown its first frame
    // Until when, in real time, the clock waits for that first frame.
    std::int64_t firstFrameWait = 0;

    void start()
    {
        if (frame <= 0 || started) return;
        wallStart = realNow(CLOCK_REALTIME);
        monotonicStart = realNow(CLOCK_MONOTONIC);
        firstFrameWait = monotonicStart + 2 * second;
        owner = pthread_self();
        started = true;
    }

    // Whether a call from this thread on this clock runs on the program's time.
    bool owns(Kind kind) const
    {
        return started && kind != Kind::real && pthread_equal(pthread_self(), owner);
    }

    std::int64_t at(Kind kind) const
    {
        return (kind == Kind::wall ? wallStart : monotonicStart) + elapsed;
    }

    void advanceTo(std::int64_t t)
    {
        readsSinceMoved = 0;
        if (t > elapsed) elapsed = t;
    }

    // The time a read of the program's clock sees.
    std::int64_t read(Kind kind)
    {
        if (++readsSinceMoved > spinningReads) elapsed += spinStep;
        return at(kind);
    }
};

Clock& programClock()
{
    static Clock clock;
    return clock;
}

timespec asTimespec(std::int64_t ns)
{
    return {static_cast<time_t>(ns / second), static_cast<long>(ns % second)};
}

bool validSpan(const timespec* t)
{
    return t != nullptr && t->tv_sec >= 0 && t->tv_nsec >= 0 && t->tv_nsec < second;
}

std::int64_t nanoseconds(const timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * second + t.tv_nsec;
}

// The earliest timer armed before `before`, due by t; null when none is.
Timer* dueBy(std::vector<Timer>& timers, std::int64_t t, std::uint64_t before)
{
    Timer* first = nullptr;
    for (Timer& timer : timers) {
        if (timer.deadline > t || timer.order >= before) continue;
        if (first == nullptr || timer.deadline < first->deadline ||
            (timer.deadline == first->deadline && timer.order < first->order))
            first = &timer;
    }
    return first;
}

void fireTimersDueBy(Clock& clock, std::int64_t t)
{
    // A timer armed by one of these fires on a later turn, even when armed for 0 ms.
    const std::uint64_t before = clock.armed;
    while (Timer* timer = dueBy(clock.timers, t, before)) {
        const Timer fired = *timer;
        clock.timers.erase(clock.timers.begin() + (timer - clock.timers.data()));
        fired.callback(fired.value);
    }
}

// GLUT's idle function while the clock is on: one step of the program's time.
void drive()
{
    Clock& clock = programClock();
    // The clock starts with the program's first frame, whichever of the window's first events
    // and the program's first timer the display would have shown first.
    if (!clock.swapped && realNow(CLOCK_MONOTONIC) < clock.firstFrameWait) {
        realSleep(1000000);
        return;
    }
    const Timer* next = nullptr;
    for (const Timer& timer : clock.timers)
        if (next == nullptr || timer.deadline < next->deadline) next = &timer;
    if (clock.idle == nullptr) {
        if (next == nullptr) {
            // Nothing to wait for but the window: a little real time, so as not to spin.
            if (clock.still != nullptr) clock.still();
            realSleep(2000000);
            return;
        }
        clock.advanceTo(next->deadline);
    }
    if (next != nullptr && next->deadline <= clock.elapsed) {
        fireTimersDueBy(clock, clock.elapsed);
        return;
    }
    // An idle call that waited on nothing (no sleep) took one frame, or until the next timer:
    // a redisplay it asked for is drawn then.
    const std::int64_t start = clock.elapsed;
    clock.idle();
    if (clock.elapsed == start)
        clock.advanceTo(next != nullptr && next->deadline < start + clock.frame
                            ? next->deadline
                            : start + clock.frame);
}

void startDriving(Clock& clock)
{
    static const auto realIdle = nextDefinition<void (*)(void (*)())>("glutIdleFunc");
    if (clock.driving) return;
    clock.driving = true;
    realIdle(drive);
}

}  // namespace

void programClockSwapped()
{
    programClock().swapped = true;
    programClock().readsSinceMoved = 0;
}

void programClockWhenStill(void (*still)()) { programClock().still = still; }

std::int64_t realClockNow() { return realNow(CLOCK_MONOTONIC); }

std::int64_t programClockNow()
{
    const Clock& clock = programClock();
    return clock.owns(Kind::monotonic) ? clock.at(Kind::monotonic) : realNow(CLOCK_MONOTONIC);
}

extern "C" {

void glutInit(int* argc, char** argv)
{
    static const auto real = nextDefinition<void (*)(int*, char**)>("glutInit");
    real(argc, argv);
    programClock().start();
}

// The window's first events (its mapping, its size, its first exposure) are in the queue
// before GLUT's main loop reads it, so that they ask for one first frame, not one now and one
// when the X server's answer comes.
int glutCreateWindow(const char* title)
{
    static const auto real = nextDefinition<int (*)(const char*)>("glutCreateWindow");
    static const auto currentDisplay =
        reinterpret_cast<void* (*)()>(dlsym(RTLD_DEFAULT, "glXGetCurrentDisplay"));
    static const auto sync = reinterpret_cast<int (*)(void*, int)>(dlsym(RTLD_DEFAULT, "XSync"));
    const int window = real(title);
    if (programClock().started && currentDisplay != nullptr && sync != nullptr) {
        void* display = currentDisplay();
        if (display != nullptr) sync(display, 0);
    }
    return window;
}

// A program that draws only when its window asks is driven too, so that it can be seen still.
void glutDisplayFunc(void (*callback)())
{
    static const auto real = nextDefinition<void (*)(void (*)())>("glutDisplayFunc");
    real(callback);
    Clock& clock = programClock();
    if (clock.owns(Kind::monotonic)) startDriving(clock);
}

void glutTimerFunc(unsigned int ms, Callback callback, int value)
{
    static const auto real = nextDefinition<void (*)(unsigned int, Callback, int)>("glutTimerFunc");
    Clock& clock = programClock();
    if (!clock.owns(Kind::monotonic)) return real(ms, callback, value);
    if (callback == nullptr) return;
    clock.timers.push_back(
        {clock.elapsed + static_cast<std::int64_t>(ms) * 1000000, clock.armed++, callback, value});
    startDriving(clock);
}

void glutIdleFunc(void (*callback)())
{
    static const auto real = nextDefinition<void (*)(void (*)())>("glutIdleFunc");
    Clock& clock = programClock();
    if (!clock.owns(Kind::monotonic)) return real(callback);
    clock.idle = callback;
    startDriving(clock);
}

int glutGet(GLenum what)
{
    static const auto real = nextDefinition<int (*)(GLenum)>("glutGet");
    Clock& clock = programClock();
    if (what == GLUT_ELAPSED_TIME && clock.owns(Kind::monotonic))
        return static_cast<int>((clock.read(Kind::monotonic) - clock.monotonicStart) / 1000000);
    return real(what);
}

int clock_gettime(clockid_t id, timespec* t) noexcept
{
    Clock& clock = programClock();
    if (!clock.owns(kindOf(id))) return realClockGettime(id, t);
    *t = asTimespec(clock.read(kindOf(id)));
    return 0;
}

int gettimeofday(timeval* __restrict tv, void* __restrict zone) noexcept
{
    static const auto real = nextDefinition<int (*)(timeval*, void*)>("gettimeofday");
    Clock& clock = programClock();
    if (!clock.owns(Kind::wall)) return real(tv, zone);
    const std::int64_t now = clock.read(Kind::wall);
    tv->tv_sec = static_cast<time_t>(now / second);
    tv->tv_usec = static_cast<suseconds_t>(now % second / 1000);
    return 0;
}

time_t time(time_t* out) noexcept
{
    static const auto real = nextDefinition<time_t (*)(time_t*)>("time");
    Clock& clock = programClock();
    if (!clock.owns(Kind::wall)) return real(out);
    const auto now = static_cast<time_t>(clock.read(Kind::wall) / second);
    if (out != nullptr) *out = now;
    return now;
}

int nanosleep(const timespec* span, timespec* left)
{
    static const auto real = nextDefinition<int (*)(const timespec*, timespec*)>("nanosleep");
    Clock& clock = programClock();
    if (!clock.owns(Kind::monotonic)) return real(span, left);
    if (!validSpan(span)) {
        errno = EINVAL;
        return -1;
    }
    clock.advanceTo(clock.elapsed + nanoseconds(*span));
    if (left != nullptr) *left = timespec{};
    return 0;
}

int clock_nanosleep(clockid_t id, int flags, const timespec* span, timespec* left)
{
    static const auto real =
        nextDefinition<int (*)(clockid_t, int, const timespec*, timespec*)>("clock_nanosleep");
    Clock& clock = programClock();
    const Kind kind = kindOf(id);
    if (!clock.owns(kind)) return real(id, flags, span, left);
    if (!validSpan(span)) return EINVAL;
    if ((flags & TIMER_ABSTIME) != 0)
        clock.advanceTo(nanoseconds(*span) -
                        (kind == Kind::wall ? clock.wallStart : clock.monotonicStart));
    else clock.advanceTo(clock.elapsed + nanoseconds(*span));
    if (left != nullptr) *left = timespec{};
    return 0;
}

int usleep(useconds_t us)
{
    static const auto real = nextDefinition<int (*)(useconds_t)>("usleep");
    Clock& clock = programClock();
    if (!clock.owns(Kind::monotonic)) return real(us);
    clock.advanceTo(clock.elapsed + static_cast<std::int64_t>(us) * 1000);
    return 0;
}

unsigned int sleep(unsigned int seconds)
{
    static const auto real = nextDefinition<unsigned int (*)(unsigned int)>("sleep");
    Clock& clock = programClock();
    if (!clock.owns(Kind::monotonic)) return real(seconds);
    clock.advanceTo(clock.elapsed + static_cast<std::int64_t>(seconds) * second);
    return 0;
}

}  // extern "C"
