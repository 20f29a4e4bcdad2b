// The edition-4 model reader on arbitrary bytes, read from memory: the section walks, the
// skeleton blocks, the primitives and the textures (checked and swapped, never uploaded), then
// the CPU half of the draw for every set that passed the draw's checks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordReader in;
    in.openMemory(data, size);
    qv4_model model;
    model.uploadTextures = false;
    if (model.loadFrom(in, "fuzz input") == 0) return 0;
    std::vector<Matrix4> palette, setPalette;
    std::vector<Vector4> positions;
    std::vector<uint32_t> indices;
    for (const qv4_vertex_prim& prim : model.prims) {
        bool any = false;
        for (const qv4_vertex_data& set : prim.vertSets) any = any || set.drawable;
        if (!any) continue;
        model.buildPalette(prim, palette);
        for (const qv4_vertex_data& set : prim.vertSets)
            if (set.drawable) model.skinSet(palette, set, setPalette, positions, indices);
    }
    return 0;
}
