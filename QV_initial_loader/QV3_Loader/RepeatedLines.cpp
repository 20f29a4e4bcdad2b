#include "QV_initial_loader/QV3_Loader/RepeatedLines.h"

#include "Kestrun/Log/LogMessage.h"

void RepeatedLines::finish(const char* what) const {
    if (held() > 0) logMessage(1, "NOTE: %ld further lines of %s were not written", held(), what);
}
