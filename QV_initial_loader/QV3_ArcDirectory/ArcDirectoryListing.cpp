#include "QV_initial_loader/QV3_ArcDirectory/ArcDirectoryListing.h"

#include "Kestrun/Log/LogMessage.h"

void dumpArcDirectory(const qv3_arcfile& directory) {
    for (const qv3_arc_section_header& section : directory.sections) {
        logMessage(1, "Arc Basename [%s]", section.text());
        long position = 0;
        for (const qv3_arc_filename& entry : section.files)
            logMessage(1, "\t%2ld\t%2d\t%d\t%s", position++, entry.valueA, entry.valueB, entry.text());
    }
}
