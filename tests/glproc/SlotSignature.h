#pragma once
// A function type written as its result and parameter classes, e.g. "v(4p)" for
// void(GLenum, const GLfloat*): 'v' no result, 'p' pointer or handle, 'f' float, 'd' double,
// '1' '2' '4' '8' an integer or enumerant of that many bytes. The registry reader writes the
// published prototypes the same way, so the two can be compared.
#include <string>
#include <type_traits>

template <typename T>
constexpr char slotTypeClass() {
    if constexpr (std::is_void_v<T>) return 'v';
    else if constexpr (std::is_pointer_v<T>) return 'p';
    else if constexpr (std::is_floating_point_v<T>) return sizeof(T) == 4 ? 'f' : 'd';
    else return static_cast<char>('0' + sizeof(T));
}

template <typename Fn> struct SlotSignature;
template <typename R, typename... Args> struct SlotSignature<R (*)(Args...)> {
    static std::string text() {
        const std::string parameters{slotTypeClass<Args>()...};
        return std::string(1, slotTypeClass<R>()) + "(" + parameters + ")";
    }
};
