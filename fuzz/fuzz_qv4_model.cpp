// The edition-4 model reader on arbitrary bytes, read from memory, as the viewer runs it: the
// section walks, the skeleton blocks, the primitives and the textures (checked and swapped, never
// uploaded), then the GL-free half of the draw for every set that passed its checks, whose
// indices must all name skinned positions. The first byte chooses the debug traces.
#include <cstddef>
#include <cstdint>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    if (input.empty()) return 0;
    qv4_model model;
    model.uploadTextures = false;
    if (model.loadFrom(input.file(), "fuzz input") == 0) return 0;
    model.skinDrawableSets([](const QV4SkinnedSet& skinned) {
        if (skinned.positions.size() != skinned.set.verts.size()) __builtin_trap();
        for (uint32_t index : skinned.indices)
            if (index >= skinned.positions.size()) __builtin_trap();
    });
    return 0;
}
