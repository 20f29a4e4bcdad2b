// The edition-3 actor reader on arbitrary archive bytes, read from memory: the model scans, the
// model load of the first few numbers with its textures decoded but not uploaded, and the
// animation probes.
#include <cstddef>
#include <cstdint>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV3_Loader/QV3Actor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordReader in;
    in.openMemory(data, size);
    QV3_Actor actor;
    actor.getMinModelFrom(in, "fuzz.arc");
    actor.getMaxModelFrom(in, "fuzz.arc");
    for (int32_t number = 0; number < 4; ++number) {
        actor.loadModelFrom(in, "fuzz.arc", number, ActorTextures::DecodeOnly);
        if (actor.numPrimitives != static_cast<int32_t>(actor.primitives.size())) __builtin_trap();
    }
    actor.loadAnim(in, actor.baseHeader.modelID, 0);
    return 0;
}
