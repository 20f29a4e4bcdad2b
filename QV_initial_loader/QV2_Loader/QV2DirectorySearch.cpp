#include "QV_initial_loader/QV2_Loader/QV2DirectorySearch.h"

#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"

bool giveUpDirectory(LONG& current, LONG count, const char* who, const char* dir, const char* files, int attempts,
                     bool overThreshold, LONG filesInDir) {
    if (count <= 0) return false;
    if (qv2DirStep < 0) {
        if (--current < 0) {
            ++badDirCount;
            current = count - 1;
        }
    } else {
        if (current + 1 == count) ++badDirCount;
        current = (current + 1) % count;
    }
    if (overThreshold)
        logMessage(1, "%s( %s ) - ERROR: Bad Loop Counter Reached threshold %d In Directory", who, dir, attempts);
    if (filesInDir <= 1) logMessage(1, "%s( %s ) - ERROR: No %s Files Found In Directory", who, dir, files);
    return true;
}
