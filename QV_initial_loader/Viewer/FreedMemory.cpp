#include "QV_initial_loader/Viewer/FreedMemory.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace {

size_t residentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    unsigned long size = 0, resident = 0;
    const bool read = std::fscanf(statm, "%lu %lu", &size, &resident) == 2;
    std::fclose(statm);
    return read ? resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

size_t bytesInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

size_t residentBesideBlocks() {
    const size_t resident = residentBytes(), inUse = bytesInUse();
    return resident > inUse ? resident - inUse : 0;
}

size_t besideBlocksWhenReturned = 0;

} // namespace

void keepFreedMemoryForNextLoads() {
    // A block mapped on its own is unmapped when freed; the largest arrays of a load (a level's
    // file buffer, an actor's vertices) are such blocks at the default thresholds.
    mallopt(M_MMAP_MAX, 0);
    // Also ends the default's threshold that follows the blocks freed, which trimmed each
    // release's memory once it exceeded twice the largest block.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kFreedMemoryKept));
    besideBlocksWhenReturned = residentBesideBlocks();
}

size_t freedMemoryResident() {
    const size_t beside = residentBesideBlocks();
    return beside > besideBlocksWhenReturned ? beside - besideBlocksWhenReturned : 0;
}

bool freedMemoryOverBound(size_t resident) { return resident > kFreedMemoryKept; }

void returnFreedMemoryOverBound() {
    if (!freedMemoryOverBound(freedMemoryResident())) return;
    malloc_trim(0);
    besideBlocksWhenReturned = residentBesideBlocks();
}
