// The archive directory reader on arbitrary bytes. The gzip stream reads from a file, so each
// input is written to one scratch file (replaced every time); plain bytes pass through the
// stream as they are, so the directory format itself is reached too.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "QV_initial_loader/QV3_ArcDirectory/ArcFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz_qv3_arc_directory_" + std::to_string(getpid()) + ".arc";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    const bool written = std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written) return 0;
    qv3_arcfile directory;
    directory.Load(path.c_str());
    qv3_dropList list;
    if (!directory.sections.empty()) list.buildList(directory.sections[0], ".arc");
    return 0;
}
