#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/QV3_ArcDirectory/ArcDirectoryListing.h"
#include "QV_initial_loader/QV3_ArcDirectory/ArcFile.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"

// Test mode reads the directory into the global one and lists every section and entry.
void loadTestArchiveDirectory(const char* path) {
    const int result = g_arcFile.Load(path);
    if (result < 1) {
        logMessage(1, "TESTING ERROR:  Unable to load the arc data from %s   - Res: %ld,", path, static_cast<long>(result));
        return;
    }
    logMessage(1, "TEST: Success - Loaded %ld bytes for %s", static_cast<long>(result), path);
    dumpArcDirectory(g_arcFile);
}
