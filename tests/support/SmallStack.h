#pragma once
// Runs work on a thread of its own with a small stack, so that a test sees a recursion that
// grows with its input overflow at a modest input instead of at the size that ends the program.
#include <pthread.h>

#include <cstddef>
#include <functional>

namespace qvtest {

// False when the thread could not be made.
inline bool runOnSmallStack(size_t stackBytes, const std::function<void()>& work) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread;
    auto body = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    const bool made = pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attributes);
    if (made) pthread_join(thread, nullptr);
    return made;
}

} // namespace qvtest
