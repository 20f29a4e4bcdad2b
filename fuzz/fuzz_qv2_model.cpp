// The edition-2 model reader on arbitrary bytes, read from memory, then the pose and the skinning
// of whatever loaded; nothing is drawn.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV2_Model/QV2Model.h"
#include "QV_initial_loader/QV2_Model/QV2ModelSkin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordReader in;
    in.openMemory(data, size);
    qv2_model model;
    if (model.loadFrom(in, "fuzz input") == 0) return 0;
    QV2Pose pose;
    composeQV2Pose(model, pose, false, false);
    std::vector<Matrix4> palette;
    std::vector<qv2_large_vertex> unpacked;
    std::vector<Vector4> skinned;
    for (const qv2_vertex_data_long& prim : model.m_largeSet.m_pPrims) {
        buildQV2Palette(model, prim, pose, palette);
        skinQV2LargePrimitive(model, prim, palette, unpacked, skinned, false, false);
    }
    std::vector<Vector4> small(model.m_smallSet.m_pVerts.size());
    for (const qv2_vertex_data_short& prim : model.m_smallSet.m_pPrims) skinQV2SmallPrimitive(model, prim, pose, small, false);
    return 0;
}
