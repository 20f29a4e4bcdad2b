#pragma once
// printf-style log writer. Every translation unit that includes this header logs through the
// writer state of its module, named by the compile definition QV_LOG_MODULE (set per target or
// per source file in CMake with qv_log_module). Shared-header code such as the GL error checks
// and the checked read therefore writes through the state of the module that uses it.
#include "Kestrun/Log/LogWriter.h"

#ifndef QV_LOG_MODULE
#error "QV_LOG_MODULE must name this source's module (qv_log_module in CMake)"
#endif

[[gnu::format(printf, 2, 3)]] static inline void logMessage(int level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logMessageWithState(logWriterState(LogModule::QV_LOG_MODULE), level, format, args);
    va_end(args);
}

// The same for a wrapper that takes its own arguments and hands them on.
[[gnu::format(printf, 2, 0)]] static inline void logMessageList(int level, const char* format, va_list args) {
    logMessageWithState(logWriterState(LogModule::QV_LOG_MODULE), level, format, args);
}
