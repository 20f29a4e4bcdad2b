#pragma once
// Arrays whose resize leaves the new elements as they are (value-initialised only when a value is
// given): a reader that writes every element of what it sizes would otherwise pass over the
// memory twice, once clearing it.
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

template <class T>
struct UnclearedAllocator : std::allocator<T> {
    static_assert(std::is_trivially_copyable_v<T>, "only plain bytes may be left as they are");
    template <class U>
    struct rebind {
        using other = UnclearedAllocator<U>;
    };
    UnclearedAllocator() = default;
    template <class U>
    UnclearedAllocator(const UnclearedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

template <class T>
using UnclearedArray = std::vector<T, UnclearedAllocator<T>>;
