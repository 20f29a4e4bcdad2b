// The archive directory as test mode reads and lists it, on arbitrary bytes, then the extension
// filter. The gzip stream reads from a file, so each input is written to the scratch file; plain
// bytes pass through the stream as they are, so the directory format itself is reached too. The
// first byte chooses o_debug; the file is the rest.
#include <cstddef>
#include <cstdint>

#include "QV_initial_loader/QV3_ArcDirectory/ArcFile.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInput input(data, size);
    if (input.empty()) return 0;
    static const FuzzScratchFile directory("arc_directory.arc");
    if (!directory.write(input.bytes(), input.fileSize())) return 0;
    loadTestArchiveDirectory(directory.path());
    size_t records = g_arcFile.sections.size();
    for (const qv3_arc_section_header& s : g_arcFile.sections) records += s.files.size();
    if (records > static_cast<size_t>(kMaxArcRecords)) __builtin_trap();
    qv3_dropList list;
    if (!g_arcFile.sections.empty()) list.buildList(g_arcFile.sections[0], ".arc");
    return 0;
}
