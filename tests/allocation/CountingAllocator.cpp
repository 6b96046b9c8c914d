/*
 * Replaces the global operator new and delete with wrappers around malloc and free. While at least
 * one CountedAllocations is alive (gCounters > 0), each request adds one call, its size in bytes,
 * and possibly a new largest size to global atomics. Each counter snapshots the call and byte
 * totals when it is built and reports differences from them.
 */
#include "tests/allocation/CountingAllocator.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> gAllocations {0};
std::atomic<long long> gBytes {0};
std::atomic<std::size_t> gLargest {0};
std::atomic<int> gCounters {0};

void* countedAlloc(std::size_t size)
{
    if (gCounters.load(std::memory_order_relaxed) > 0) {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
        gBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
        std::size_t largest = gLargest.load(std::memory_order_relaxed);
        // A compare-and-swap loop raises gLargest only when size exceeds it. On failure,
        // compare_exchange_weak reloads largest, so the loop also stops once another thread has
        // stored a bigger value.
        while (size > largest && !gLargest.compare_exchange_weak(largest, size, std::memory_order_relaxed)) { }
    }
    // A zero-byte request is given one byte, because new must return a non-null pointer even
    // though malloc(0) may return null.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return countedAlloc(size);
}
void* operator new[](std::size_t size)
{
    return countedAlloc(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The request is counted before malloc is tried, so a failed allocation still counts. Here the
    // failure becomes nullptr instead of bad_alloc.
    try {
        return countedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace mirrafex::test {

CountedAllocations::CountedAllocations()
    : before_(gAllocations.load())
    , bytesBefore_(gBytes.load())
{
    // Resetting here means largest() covers only allocations made since the newest counter
    // started.
    gLargest.store(0);
    gCounters.fetch_add(1);
}

CountedAllocations::~CountedAllocations()
{
    gCounters.fetch_sub(1);
}

long CountedAllocations::count() const
{
    return gAllocations.load() - before_;
}

long long CountedAllocations::bytes() const
{
    return gBytes.load() - bytesBefore_;
}

std::size_t CountedAllocations::largest() const
{
    return gLargest.load();
}

} // namespace mirrafex::test
