// The animation frame reader and the frame evaluation on arbitrary bytes, read from memory. The
// first byte gives the joint count, the next ones the parent bytes; the rest are frames, read as
// both editions read them and then evaluated for a skeleton of that shape in both compositions.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV3_Loader/QV3Actor.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int32_t joints = data[0] % 40;
    const size_t head = 1 + static_cast<size_t>(joints);
    if (size < head) return 0;
    const std::vector<uint8_t> parents(data + 1, data + head);

    QV3_Actor actor;
    actor.dataHeader.numMatSet1 = joints;
    actor.matSet1.assign(static_cast<size_t>(joints), Matrix4());
    actor.matSeq1 = parents;
    actor.matSet2.assign(2, Matrix4());
    actor.matSeq2 = {0, static_cast<uint8_t>(data[1]), 0, static_cast<uint8_t>(joints)};

    for (bool edition2 : {false, true}) {
        RecordReader in;
        in.openMemory(data + head, size - head);
        QV_Anim_Loader holder;
        holder.m_pcActor = &actor;
        const int32_t frames =
            holder.loadAnimFrames(in, parents.data(), joints, static_cast<int64_t>(size - head), edition2);
        if (frames == 0) continue;
        holder.m_lNumFrames = frames;
        for (int32_t mode : {4, 5}) {
            animTestMode = mode;
            holder.setFrame(-1);
            holder.setFrame(frames + 1);
        }
        holder.ReleaseData();
    }
    return 0;
}
