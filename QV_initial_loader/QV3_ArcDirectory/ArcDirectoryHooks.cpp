#include "QV_initial_loader/Viewer/EditionHooks.h"

#include "Kestrun/Log/LogMessage.h"

// The archive directory is not read yet: test mode reports it unread.
void loadTestArchiveDirectory(const char* path) {
    logMessage(1, "TESTING ERROR:  Unable to load the arc data from %s   - Res: %ld,", path, -1L);
}
