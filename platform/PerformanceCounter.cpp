#include "platform/PerformanceCounter.h"

#include <ctime>

#include "platform/Errors.h"

namespace {
constexpr LONGLONG kTicksPerSecond = 1000000000;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    frequency->QuadPart = kTicksPerSecond;
    return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
    timespec now{};
    if (!count || clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    count->QuadPart = static_cast<LONGLONG>(now.tv_sec) * kTicksPerSecond + now.tv_nsec;
    return TRUE;
}
