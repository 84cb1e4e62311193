// Replacements of the global allocation functions for robustness_tests. They sit on malloc and
// free, so every pair matches whichever form of new made the block.
#include "allocation.h"

#include <cstdlib>
#include <new>

namespace {

// Every allocation form goes through obtain and release over malloc and free, so all counting
// happens in one place. Array forms also pass through obtainArray and releaseArray, which count
// requests, refuse those above arrayCeiling and track live arrays. The throwing forms turn a null
// into std::bad_alloc, while the nothrow forms return the null. Sized and nothrow deletes route
// like the plain ones.
robust::AllocationCounts counts;

void* obtain(std::size_t size)
{
    // A zero-byte request still gets a distinct non-null block, since malloc(0) may return null.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p != nullptr) ++counts.live;
    return p;
}

void release(void* p) noexcept
{
    if (p == nullptr) return;
    --counts.live;
    std::free(p);
}

void* obtainArray(std::size_t size)
{
    ++counts.arrayRequests;
    counts.lastArraySize = size;
    // A refused request still updates arrayRequests and lastArraySize, but it never touches live
    // or liveArrays.
    if (size > robust::arrayCeiling) {
        ++counts.refusedArrays;
        return nullptr;
    }
    void* p = obtain(size);
    if (p != nullptr) ++counts.liveArrays;
    return p;
}

void releaseArray(void* p) noexcept
{
    // Deleting null changes no count, so each decrement matches an earlier increment.
    if (p != nullptr) --counts.liveArrays;
    release(p);
}

}  // namespace

robust::AllocationCounts robust::allocationCounts() { return counts; }

void* operator new(std::size_t size)
{
    if (void* p = obtain(size)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    if (void* p = obtainArray(size)) return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return obtain(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return obtainArray(size); }

void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { releaseArray(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { releaseArray(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { releaseArray(p); }
