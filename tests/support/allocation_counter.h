#pragma once
// Counts the heap allocations of the test program that includes this header, to show a hot path
// allocates nothing. Include it from exactly one source file of a test program: it replaces the global
// allocation functions for the whole program.
#include <cstdlib>
#include <new>

namespace testing_support {
inline long allocations = 0;
inline void* countedAllocation(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Out of line, so the compiler does not pair an inlined operator new with a bare free and warn.
[[gnu::noinline]] inline void countedRelease(void* p) noexcept { std::free(p); }
}  // namespace testing_support

// Every plain and array form is replaced, so each pointer is freed by the family that allocated it.
void* operator new(std::size_t n) { return testing_support::countedAllocation(n); }
void* operator new[](std::size_t n) { return testing_support::countedAllocation(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++testing_support::allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    ++testing_support::allocations;
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { testing_support::countedRelease(p); }
void operator delete[](void* p) noexcept { testing_support::countedRelease(p); }
void operator delete(void* p, std::size_t) noexcept { testing_support::countedRelease(p); }
void operator delete[](void* p, std::size_t) noexcept { testing_support::countedRelease(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { testing_support::countedRelease(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { testing_support::countedRelease(p); }
