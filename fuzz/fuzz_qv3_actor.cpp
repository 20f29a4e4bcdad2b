// The edition-3 actor reader on arbitrary archive bytes, read from memory, as the viewer runs it:
// the model scans, the load of the first few model numbers with its textures decoded but not
// uploaded, the GL-free half of the bind-pose draw of every primitive (palette and skinning),
// then the animation probes. The first byte chooses the options: bit 0 the trace option o_debug,
// bit 1 the probes (the viewer never calls them, and their record dumps cost as much as all the
// rest).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    if (input.empty()) return 0;
    RecordReader& in = input.file();
    QV3_Actor actor;
    // One key's search as the viewer makes it: the scans and the tries share the archive and its
    // index, read once.
    ArcArchive archive(in, "fuzz.arc");
    actor.getMinModel(archive);
    actor.getMaxModel(archive);
    std::vector<Matrix4> palette;
    std::vector<Vector4> positions;
    for (int32_t number = 0; number < 4; ++number) {
        actor.loadModel(archive, number, ActorTextures::DecodeOnly);
        if (actor.numPrimitives != static_cast<int32_t>(actor.primitives.size())) __builtin_trap();
        for (int32_t i = 0; i < actor.numPrimitives; ++i) {
            if (actor.poseBindPrimitive(i, palette, positions, true) &&
                positions.size() != static_cast<size_t>(actor.primitives[static_cast<size_t>(i)].numVerts())) {
                __builtin_trap();
            }
        }
    }
    if (input.options() & 2) actor.loadAnim(in, actor.baseHeader.modelID, 0);
    o_debug = false;
    return 0;
}
