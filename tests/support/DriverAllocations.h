#pragma once
// While one lives, the leak checker does not track allocations: the software GL driver keeps
// memory it frees only with the process or through pointers the checker cannot follow, so a test
// that draws or destroys a context wraps just that in one.

// Present only in sanitized builds.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace qvtest {

class DriverAllocations {
public:
    DriverAllocations() {
        if (__lsan_disable) __lsan_disable();
    }
    ~DriverAllocations() {
        if (__lsan_enable) __lsan_enable();
    }
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

} // namespace qvtest
