// The exporter on arbitrary character bytes, read from memory as the viewer reads a file: the
// edition's reader, the pose of every frame, the skin, the textures decoded and the glTF written
// to memory. Byte 0 chooses the options: bit 0 the trace switch o_debug, bits 1-2 the edition (0
// and 3: an edition-2 model, its first four bytes its size and an ".anm"'s frames after it; 1: an
// edition-3 character archive; 2: an edition-4 model).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/Export/ExportCharacter.h"
#include "QV_initial_loader/Export/GltfWriter.h"
#include "QV_initial_loader/Export/QV2Character.h"
#include "QV_initial_loader/Export/QV3Character.h"
#include "QV_initial_loader/Export/QV4Character.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/QV2_Model/QV2Model.h"
#include "QV_initial_loader/QV3_Archive/ArcArchive.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "fuzz/FuzzInput.h"

namespace {

void write(const ExportCharacter& character) {
    std::vector<uint8_t> glb;
    GltfFacts facts;
    std::string why;
    if (writeGlb(character, glb, facts, why) && glb.size() < 20) __builtin_trap();
}

void edition2(const uint8_t* bytes, size_t size) {
    if (size < 4) return;
    const size_t declared = static_cast<size_t>(bytes[0]) | static_cast<size_t>(bytes[1]) << 8 |
                            static_cast<size_t>(bytes[2]) << 16 | static_cast<size_t>(bytes[3]) << 24;
    const size_t rest = size - 4;
    const size_t modelSize = declared < rest ? declared : rest;
    RecordReader in;
    in.openMemory(bytes + 4, modelSize);
    qv2_tex_index textures;
    textures.LoadModelFileInfoFrom(in, "fuzz.mdl");
    in.openMemory(bytes + 4, modelSize);
    qv2_model model;
    if (model.loadFrom(in, "fuzz.mdl") == 0) return;
    QV_Anim_Loader holder;
    std::vector<QV2ExportAnimation> animations;
    if (rest > modelSize) {
        RecordReader frames;
        frames.openMemory(bytes + 4 + modelSize, rest - modelSize);
        const QV2AnimSource source = qv2AnimSource(&model);
        const std::vector<uint8_t> parents = animParents(source.hierarchy, source.hierarchyCount, source.numJoints);
        if (holder.loadAnimFrames(frames, parents.data(), source.numJoints, frames.size(), true) > 0)
            animations.push_back({"fuzz", &holder});
    }
    ExportCharacter character;
    std::string why;
    if (buildQV2Character(model, textures, animations, character, why)) write(character);
}

void edition3(RecordReader& in) {
    ArcArchive archive(in, "fuzz.arc");
    QV3_Actor actor;
    const int first = actor.getMinModel(archive);
    int number = -1;
    for (int m = first < 0 ? 0 : first; m < first + 4 && number < 0; ++m)
        if (actor.loadModel(archive, m, ActorTextures::DecodeOnly) != 0) number = m;
    if (number < 0) return;
    ExportCharacter character;
    QV3CharacterBuilder builder;
    std::string why;
    if (!builder.begin(actor, in, static_cast<int32_t>(actor.matSet1.size()), character, why)) return;
    QV_Anim_Loader holder;
    holder.m_pcActor = &actor;
    int32_t previous = 0;
    for (int a = 0; a < 4 && holder.LoadAnimIn(archive, -1, previous) > 0 && (a == 0 || holder.m_lAnimIndex > previous); ++a) {
        previous = holder.m_lAnimIndex;
        builder.addAnimation(holder, "fuzz", character);
    }
    holder.m_pcActor = nullptr;
    write(character);
}

void edition4(RecordReader& in) {
    qv4_model model;
    model.uploadTextures = false;
    if (model.loadFrom(in, "fuzz.bin") == 0) return;
    ExportCharacter character;
    std::string why;
    if (buildQV4Character(model, character, why)) write(character);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    if (input.empty()) return 0;
    switch ((input.options() >> 1) & 3) {
    case 1: edition3(input.file()); break;
    case 2: edition4(input.file()); break;
    default: edition2(input.bytes(), input.fileSize()); break;
    }
    o_debug = false;
    return 0;
}
