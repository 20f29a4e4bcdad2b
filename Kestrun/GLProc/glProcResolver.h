#pragma once
// The resolvers behind glProcTable: one function per slot, of exactly the slot's function type,
// generated from the slot's member of the table.
#include "Kestrun/GLProc/glProcTable.h"

#include "platform/Win32Types.h"

#include <cstddef>
#include <type_traits>

// What a resolver hands back when the driver lacks its entry, by the entry's result type.
// (Value: a 32-bit integer or enumerant, a handle or a pointer.)
enum class GlProcResultKind { None, Boolean, Value, Integer64 };

template <typename Result>
constexpr GlProcResultKind glProcResultKindOf() {
    if constexpr (std::is_void_v<Result>) return GlProcResultKind::None;
    else if constexpr (std::is_same_v<Result, GLboolean>) return GlProcResultKind::Boolean;
    else if constexpr (std::is_integral_v<Result> && sizeof(Result) == 8)
        return GlProcResultKind::Integer64;
    else return GlProcResultKind::Value; // integers, enumerants, handles and pointers
}

// Looks an entry up by name with the platform; null when the driver lacks it.
PROC glProcLookup(std::size_t slot);

// Logs and shows a failed lookup of the entry in the slot.
void glProcReportMissing(std::size_t slot);

// Result type and failure kind of an entry's function type.
template <typename Fn> struct glProcFunction;
template <typename R, typename... Args> struct glProcFunction<R (*)(Args...)> {
    using Result = R;
    static constexpr GlProcResultKind kind = glProcResultKindOf<R>();
};

template <std::size_t Slot, auto Member, typename Fn> struct glProcResolver;

template <std::size_t Slot, auto Member, typename Result, typename... Args>
struct glProcResolver<Slot, Member, Result (*)(Args...)> {
    using Function = Result (*)(Args...);

    static Result resolve(Args... args) {
        if (PROC address = glProcLookup(Slot)) {
            Function driver = reinterpret_cast<Function>(address);
            glProcTable.*Member = driver;
            return driver(args...);
        }
        glProcReportMissing(Slot);
        if constexpr (!std::is_void_v<Result>) return Result{};
    }
};

template <typename Member> struct glProcMemberFunction;
template <typename Fn> struct glProcMemberFunction<Fn GlProcTable::*> {
    using type = Fn;
};

// The resolver of the table member Member, which sits in slot Slot.
template <std::size_t Slot, auto Member>
using glProcResolverOf =
    glProcResolver<Slot, Member, typename glProcMemberFunction<decltype(Member)>::type>;
