// The edition-3 level as the viewer loads and draws it, on arbitrary archives read from memory:
// the archive queries, the load of the first scenes under one shared allowance with their textures
// decoded but not uploaded, then the GL-free part of a frame's draw (the switches, the transform
// each primitive is drawn under, the vertices handed over). The first byte chooses o_debug and
// the two switches; the archive is the rest.
#include <cstddef>
#include <cstdint>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV3_Archive/ArcIndex.h"
#include "QV_initial_loader/QV3_Scene/SceneMap.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    if (input.empty()) return 0;
    drawVarPrims = (input.options() & 2) != 0;
    drawStaticPrims = (input.options() & 4) != 0;
    RecordReader& in = input.file();
    SceneMap query;
    const int first = query.getMinSceneIn(in);
    const int end = query.getMaxSceneIn(in);

    // The viewer's bounds, but for a small allowance of textures without stored pixels: decoding
    // 32 MiB of placeholders would cost most inputs most of their time.
    SceneLoadAllowance allowance(int64_t{256} << 10);
    SceneMap map;
    map.decodeOnly = true;
    const int from = first > 0 ? first : 0;
    for (int32_t number = from; number < end && number < from + 4; ++number) {
        int32_t offset = 0, itemSize = 0;
        if (!getArcItem(in, number, &offset, &itemSize)) continue;
        map.loadScene(in, offset, itemSize, &allowance);
        if (map.numPrims != static_cast<int32_t>(map.prims.size())) __builtin_trap();
        for (int frame = 0; frame < 2; ++frame) {
            map.forEachDrawn([](const scenePrimitive& p, const float* transform) {
                // The last vertex the draw hands the driver: the sanitizer sees a read past the array.
                const size_t drawn = p.drawnVertices();
                volatile float touch = drawn == 0 ? 0.0f : p.verts[drawn - 1].u;
                if (transform) touch = transform[15];
                (void)touch;
            });
        }
    }
    return 0;
}
