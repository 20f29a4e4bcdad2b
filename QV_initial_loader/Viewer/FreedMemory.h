#pragma once
// What becomes of the memory a released view frees. By default the C library returns large
// blocks to the system at once and maps them afresh for the next load, which then touches every
// page again (a page fault each): a step through files of one kind paid that on every key. The
// viewer keeps what a release frees for the next load instead, up to a bound.
#include <cstddef>

// Freed memory kept resident for the next load; above it, the free memory goes back to the
// system. Above what one sound load of any edition holds (each edition's load allowance is at
// most 256 MiB).
inline constexpr size_t kFreedMemoryKept = size_t{256} << 20;

// At the start, before anything is loaded: every block from the heap (none mapped on its own),
// and the heap's free top kept up to kFreedMemoryKept.
void keepFreedMemoryForNextLoads();

// After a key's action (its release and load): when the freed memory still resident exceeds
// kFreedMemoryKept, all of it goes back to the system, wherever in the heap it lies.
void returnFreedMemoryOverBound();
// Whether this much freed memory still resident goes back: more than kFreedMemoryKept.
bool freedMemoryOverBound(size_t resident);

// Freed memory still resident: the process's resident bytes beyond the blocks in use, less what
// lay beside the blocks (libraries, stacks, the driver's own mappings) at the start or when free
// memory was last returned. Pages those add since count here too, so the bound errs on the side
// of returning.
size_t freedMemoryResident();
