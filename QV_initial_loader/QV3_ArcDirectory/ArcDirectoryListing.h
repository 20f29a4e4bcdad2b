#pragma once
// The listing of a loaded archive directory: every section's name, then one line per entry.
#include "QV_initial_loader/QV3_ArcDirectory/ArcFile.h"

void dumpArcDirectory(const qv3_arcfile& directory);
