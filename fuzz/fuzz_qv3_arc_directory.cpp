// The archive directory as test mode reads and lists it, on arbitrary bytes, then the extension
// filter. The gzip stream reads from a file, so each input is written to one scratch file
// (removed after each input); plain bytes pass through the stream as they are, so the directory
// format itself is reached too. The first byte chooses o_debug; the file is the rest.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "QV_initial_loader/QV3_ArcDirectory/ArcFile.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"
#include "fuzz/FuzzInput.h"

namespace {
// In memory where the system offers it: a file on disk costs more than the read itself.
const std::string& scratchPath() {
    static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                    "/fuzz_qv3_arc_directory_" + std::to_string(getpid()) + ".arc";
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInput input(data, size);
    if (input.empty()) return 0;
    const std::string& path = scratchPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    const bool written = std::fwrite(input.bytes(), 1, input.fileSize(), file) == input.fileSize();
    std::fclose(file);
    if (!written) return 0;
    loadTestArchiveDirectory(path.c_str());
    std::remove(path.c_str());
    size_t records = g_arcFile.sections.size();
    for (const qv3_arc_section_header& s : g_arcFile.sections) records += s.files.size();
    if (records > static_cast<size_t>(kMaxArcRecords)) __builtin_trap();
    qv3_dropList list;
    if (!g_arcFile.sections.empty()) list.buildList(g_arcFile.sections[0], ".arc");
    return 0;
}
