#include "QV_initial_loader/Viewer/FreedMemory.h"

#include <malloc.h>

void keepFreedMemoryForNextLoads() {
    // A block mapped on its own is unmapped when freed; the largest arrays of a load (a level's
    // file buffer, an actor's vertices) are such blocks at the default thresholds.
    mallopt(M_MMAP_MAX, 0);
    // Also ends the default's threshold that follows the blocks freed, which trimmed each
    // release's memory once it exceeded twice the largest block.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kFreedMemoryKept));
}

size_t freedMemoryHeld() { return mallinfo2().fordblks; }

void returnFreedMemoryOverBound() {
    if (freedMemoryHeld() > kFreedMemoryKept) malloc_trim(0);
}
