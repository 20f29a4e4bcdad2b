// The edition-2 map as the viewer takes it, on arbitrary bytes: the texture index's walk of its
// texture section (from memory), the map load from a file as the viewer opens it (held in pieces,
// the vertex bytes shared with its buffer), then two frames of the draw's walk without GL (the
// first with its traces), every draw checked against the primitive's arrays. The first byte
// chooses the trace switch and the two group switches.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV2_Loader/QV2MapDraw.h"
#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    if (input.empty()) return 0;
    drawVarPrims = (input.options() >> 1) & 1;
    drawStaticPrims = (input.options() >> 2) & 1;
    qv2_tex_index index;
    index.LoadFileInfoFrom(input.file(), "fuzz.map");
    QV2_MapLoader loader;
    static const FuzzScratchFile map("map.map");
    if (!map.write(input.bytes(), input.fileSize())) std::abort();   // no verdict without the load
    if (loader.LoadMap(map.path()) != 0) {
        qv2draw::CheckedDraws draws;
        qv2draw::drawMap(loader, draws);
        qv2draw::drawMap(loader, draws);
    }
    o_debug = false;
    return 0;
}
