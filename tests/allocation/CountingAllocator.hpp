// A replacement of the global allocator that counts the allocations made while counting is on.
// Link CountingAllocator.cpp into a test program of its own: it replaces operator new and delete
// for the whole program, including libraries and plug-in modules that it loads.
#pragma once

#include <cstddef>

namespace mirrafex::test {

// Counts the allocations made between its construction and its destruction (on any thread).
class CountedAllocations {
public:
    CountedAllocations();
    ~CountedAllocations();
    CountedAllocations(const CountedAllocations&) = delete;
    CountedAllocations& operator=(const CountedAllocations&) = delete;

    long count() const;
    // The bytes of all those allocations, and of the largest one (of the allocations made since the
    // newest counter began, when counters overlap).
    long long bytes() const;
    std::size_t largest() const;

private:
    long before_;
    long long bytesBefore_;
};

} // namespace mirrafex::test
