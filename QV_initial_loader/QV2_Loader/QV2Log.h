#pragma once
// Errors of the edition-2 loaders go to Test.txt and Error.txt alike; a macro keeps the
// compiler's format check on every call.
#include "Kestrun/Log/LogMessage.h"

#define QV2_LOG_ERROR(...)             \
    do {                               \
        logMessage(3, __VA_ARGS__);    \
        logMessage(1, __VA_ARGS__);    \
    } while (0)
