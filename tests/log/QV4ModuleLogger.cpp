#include "tests/log/ModuleLoggers.h"

#include "Kestrun/Log/LogMessage.h"

void logAsQV4Loader(int level, const char* text) { logMessage(level, "%s", text); }
