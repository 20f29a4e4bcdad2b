#pragma once
// The heap the program's own code holds, apart from what the libraries it calls keep for
// themselves (the GL driver's caches of compiled state and upload buffers grow with what was
// drawn and with timing, so the allocator's total says little about the program). Each live
// chunk counts as the program's when the first frame of its allocation stack outside the C and
// C++ runtimes lies in the executable. Sanitized builds only.
#include <cstddef>
#include <string>

namespace qvtest {

class OwnHeap {
public:
    // Starts following every allocation (once per process); false without the sanitizer.
    static bool start();
    // Bytes in live chunks the program's own code allocated since start().
    static size_t bytes();
    // The allocation sites of the largest own chunks allocated since the mark, for a failure's
    // message.
    static size_t mark();
    static std::string sitesSince(size_t mark, int count);
};

} // namespace qvtest
