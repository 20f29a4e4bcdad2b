// The animation readers and the frame evaluation on arbitrary bytes, read from memory, as the
// viewer runs them. Byte 0 chooses the options (bit 0 o_debug, 1 o_anim_debug, 2 test mode, 3 to
// 5 its decoder and layout toggles, 6 the joint-pose composition, 7 edition 2); byte 1 is the
// joint count (modulo 41) and the next ones the parent bytes; the rest is an edition-3 archive, searched for
// model 1's animation and then for the next one, or an edition-2 ".anm" file. Every frame of
// the first load is evaluated for an actor of that skeleton.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"
#include "fuzz/FuzzInput.h"

namespace {

// The load itself evaluated frame 0.
void evaluateEveryFrame(QV_Anim_Loader& holder) {
    for (int32_t f = 1; f < holder.m_lNumFrames; ++f) holder.setFrame(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInput input(data, size);
    if (input.fileSize() < 1) return 0;
    const uint8_t options = input.options();
    o_anim_debug = (options & 0x02) != 0;
    o_test_mode = (options & 0x04) != 0;
    testSwap0 = testTrnsps8 = (options & 0x08) != 0;
    testSwap8 = testTrnsps0 = (options & 0x10) != 0;
    testUse1st8 = (options & 0x20) != 0;
    animTestMode = (options & 0x40) != 0 ? 5 : 4;
    const bool edition2 = (options & 0x80) != 0;
    // Up to five blocks of joints: more only repeats the same steps at a higher cost per frame.
    const uint8_t* file = input.bytes();
    const int32_t joints = file[0] % 41;
    const size_t head = 1 + static_cast<size_t>(joints);
    if (input.fileSize() < head) return 0;
    const std::vector<uint8_t> parents(file + 1, file + head);

    QV3_Actor actor;
    actor.baseHeader.modelID = 1;
    actor.dataHeader.numMatSet1 = joints;
    for (int32_t k = 0; k < joints; ++k) {
        Matrix4 bind;
        bind.m[3] = static_cast<float>(k);
        bind.m[7] = 2.0f;
        actor.matSet1.push_back(bind);
    }
    actor.matSeq1 = parents;
    actor.matSet2.assign(2, Matrix4());
    actor.matSeq2 = {0, static_cast<uint8_t>(joints / 2), 0, static_cast<uint8_t>(joints)};

    RecordReader in;
    in.openMemory(file + head, input.fileSize() - head);
    QV_Anim_Loader holder;
    holder.m_pcActor = &actor;
    if (edition2) {
        if (holder.loadAnimFrames(in, parents.data(), joints, in.size(), true) != 0) {
            holder.setFrame(0);
            evaluateEveryFrame(holder);
        }
    } else {
        // The next animation as F3 loads it, which evaluates its first frame.
        if (holder.LoadAnimFrom(in, "fuzz.arc", -1, 0) != 0) evaluateEveryFrame(holder);
        holder.loadNextAnimFrom(in, "fuzz.arc");
    }
    holder.ReleaseData();
    o_test_mode = false;
    return 0;
}
