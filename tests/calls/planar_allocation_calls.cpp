// Planar forms and the free store: one temporary array per call, always released, and an
// allocation that fails before any vertex is drawn.
#include "expect.h"

#include <sys/resource.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <new>
#include <string>

// AddressSanitizer's operator new ends the process on a request it cannot meet instead of
// throwing, and its shadow memory defeats the address-space limit; robustness_tests covers the
// huge count there with an allocation ceiling of its own.
#if defined(__SANITIZE_ADDRESS__)
#define ORVANDEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANDEL_ADDRESS_SANITIZER 1
#endif
#endif

using namespace expect;

//------------------------------------------------------------------------------
// Counting array new and delete. The replacements serve the whole test program, so they only
// count while a test asks them to and otherwise forward to the ordinary operators.
//------------------------------------------------------------------------------

namespace {

struct ArrayCounts {
    int attempts = 0;     // calls of operator new[], failed ones included
    int allocations = 0;  // calls that returned storage
    int releases = 0;     // calls of operator delete[] with storage
    std::size_t lastSize = 0;
    void* lastAllocated = nullptr;
    void* lastReleased = nullptr;
};

bool countingArrays = false;
ArrayCounts arrayCounts;

// Counts the array allocations made while it lives.
struct CountArrays {
    CountArrays()
    {
        arrayCounts = {};
        countingArrays = true;
    }
    ~CountArrays() { countingArrays = false; }
    CountArrays(const CountArrays&) = delete;
    CountArrays& operator=(const CountArrays&) = delete;
};

}  // namespace

void* operator new[](std::size_t size)
{
    if (!countingArrays) return ::operator new(size);
    ++arrayCounts.attempts;
    arrayCounts.lastSize = size;
    void* p = ::operator new(size);  // throws std::bad_alloc when the store is exhausted
    ++arrayCounts.allocations;
    arrayCounts.lastAllocated = p;
    return p;
}

void operator delete[](void* p) noexcept
{
    if (countingArrays && p != nullptr) {
        ++arrayCounts.releases;
        arrayCounts.lastReleased = p;
    }
    ::operator delete(p);
}

void operator delete[](void* p, std::size_t) noexcept { operator delete[](p); }

namespace {

// Lowers the soft address-space limit to a little above what the process uses now, so that a
// request of many gigabytes fails at once however much memory the machine has or overcommits.
class AddressSpaceLimit {
public:
    AddressSpaceLimit()
    {
        if (getrlimit(RLIMIT_AS, &saved_) != 0) return;
        const unsigned long long inUse = virtualSizeBytes();
        if (inUse == 0) return;
        rlim_t bound = inUse + (256ull << 20);
        if (saved_.rlim_cur != RLIM_INFINITY && saved_.rlim_cur < bound) bound = saved_.rlim_cur;
        if (saved_.rlim_max != RLIM_INFINITY && saved_.rlim_max < bound) bound = saved_.rlim_max;
        rlimit lowered = saved_;
        lowered.rlim_cur = bound;
        lowered_ = setrlimit(RLIMIT_AS, &lowered) == 0;
    }
    ~AddressSpaceLimit()
    {
        if (lowered_) setrlimit(RLIMIT_AS, &saved_);
    }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

    bool lowered() const { return lowered_; }

private:
    // VmSize of /proc/self/status, or 0 when it cannot be read.
    static unsigned long long virtualSizeBytes()
    {
        std::ifstream status("/proc/self/status");
        std::string key;
        while (status >> key) {
            if (key == "VmSize:") {
                unsigned long long kib = 0;
                status >> kib;
                return kib * 1024;
            }
            status.ignore(1 << 20, '\n');
        }
        return 0;
    }

    rlimit saved_{};
    bool lowered_ = false;
};

class PlanarAllocation : public CallStreamTest {};

const Color teal{0.0f, 0.6f, 0.7f};
const Point2 pts[3] = {{0.1f, -2.5f}, {7.25f, 1e-3f}, {-4.0f, 0.7f}};
const Color colors[3] = {{1, 0, 0}, {0.3f, 0.6f, 0.9f}, {0, 0, 1}};

struct ArrayForm {
    const char* name;
    std::function<void(int)> draw;
    Stream onFailure;  // what has been issued when the allocation fails
};

// Only the drawPolyline2 Color form sets its colour before it allocates.
const ArrayForm arrayForms[] = {
    {"drawPolyline2", [](int n) { drawPolyline2(pts, n); }, {}},
    {"drawPolyline2 with Color", [](int n) { drawPolyline2(pts, n, teal); }, {color(teal)}},
    {"drawPolygon2", [](int n) { drawPolygon2(pts, n); }, {}},
    {"drawPolygon2 with Color", [](int n) { drawPolygon2(pts, n, teal); }, {}},
    {"fillPolygon2", [](int n) { fillPolygon2(pts, n, teal); }, {}},
    {"fillPolygon2Colors", [](int n) { fillPolygon2Colors(pts, colors, n); }, {}},
};

TEST_F(PlanarAllocation, EachCallUsesOneArrayOfNPointsAndReleasesIt)
{
    for (const ArrayForm& form : arrayForms)
        for (int n : {3, 0}) {
            {
                CountArrays counting;
                form.draw(n);
            }
            EXPECT_EQ(arrayCounts.allocations, 1) << form.name << " with n = " << n;
            EXPECT_EQ(arrayCounts.lastSize, std::size_t(n) * sizeof(Point))
                << form.name << " with n = " << n << ": bytes asked for";
            EXPECT_EQ(arrayCounts.releases, 1) << form.name << " with n = " << n;
            EXPECT_EQ(arrayCounts.lastReleased, arrayCounts.lastAllocated)
                << form.name << " with n = " << n << " released some other array";
        }
}

TEST_F(PlanarAllocation, LineFormsAllocateNothing)
{
    {
        CountArrays counting;
        drawLine2(1, 2, 3, 4);
        drawLineSegment2(1, 2, 3, 4);
        drawLine2(1, 2, 3, 4, teal);
    }
    EXPECT_EQ(arrayCounts.attempts, 0);
    EXPECT_EQ(arrayCounts.releases, 0);
}

// new Point[n] with n below zero fails as a whole: g++ throws std::bad_array_new_length without
// asking for storage, clang++ asks operator new[] for SIZE_MAX bytes, which throws std::bad_alloc.
// Either way no array is obtained, let alone a short one.
TEST_F(PlanarAllocation, NegativeCountThrowsBeforeAnythingIsDrawn)
{
    for (const ArrayForm& form : arrayForms)
        for (int n : {-1, INT_MIN}) {
            clearRecording();
            EXPECT_THROW(
                {
                    CountArrays counting;
                    form.draw(n);
                },
                std::bad_alloc)
                << form.name << " with n = " << n;
            EXPECT_EQ(recordedCalls(), form.onFailure) << form.name << " with n = " << n;
            if (arrayCounts.attempts != 0) {
                EXPECT_GT(arrayCounts.lastSize, std::size_t(PTRDIFF_MAX))
                    << form.name << " with n = " << n << " asked for a satisfiable size";
            }
            EXPECT_EQ(arrayCounts.allocations, 0) << form.name << " with n = " << n;
            EXPECT_EQ(arrayCounts.releases, 0) << form.name << " with n = " << n;
        }
}

// INT_MAX points are 12 * 2^31 bytes: a size that fits size_t, so the whole request reaches the
// allocator, which must refuse it rather than hand back a short array.
TEST_F(PlanarAllocation, HugeCountFailsWithBadAlloc)
{
#ifdef ORVANDEL_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer's operator new aborts instead of throwing std::bad_alloc";
#endif
    for (const ArrayForm& form : arrayForms) {
        clearRecording();
        bool threw = false;
        {
            AddressSpaceLimit limit;
            ASSERT_TRUE(limit.lowered()) << "could not lower RLIMIT_AS for " << form.name;
            try {
                CountArrays counting;
                form.draw(INT_MAX);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        }
        EXPECT_TRUE(threw) << form.name << " with n = INT_MAX did not throw std::bad_alloc";
        EXPECT_EQ(recordedCalls(), form.onFailure) << form.name;
        EXPECT_EQ(arrayCounts.attempts, 1) << form.name;
        EXPECT_EQ(arrayCounts.lastSize, std::size_t(INT_MAX) * sizeof(Point))
            << form.name << ": bytes asked for";
        EXPECT_EQ(arrayCounts.allocations, 0) << form.name;
        EXPECT_EQ(arrayCounts.releases, 0) << form.name;
    }
}

}  // namespace
