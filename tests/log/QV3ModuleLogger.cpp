#include "tests/log/ModuleLoggers.h"

#include "Kestrun/Log/LogMessage.h"

void logAsQV3Loader(int level, const char* text) { logMessage(level, "%s", text); }
