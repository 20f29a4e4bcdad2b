#pragma once
// The animation holder: the model the viewer shows is attached to it (the edition-3 actor or one
// edition-2 model); it reads that model's frames, keeps the current frame and owns the matrices
// the evaluation computes and the animated draw uses. One holder, g_animLoader.
#include <cstdint>
#include <string>
#include <vector>

#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLimits.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimSet.h"

class ArcArchive;
class QV3_Actor;
class qv2_model;

// What frame evaluation keeps between frames of the attached actor: what follows from its bind
// pose and hierarchy alone. Built from copies of the actor's bind matrices, parent bytes and
// set-2 joint bytes and the joint count, and rebuilt whenever one of them differs and after a
// release, so that it never outlives the model it was built for.
struct QV3BindCache {
    int32_t joints = -1;
    std::vector<Matrix4> bind;          // the actor's bind matrices it was built from
    std::vector<uint8_t> parentBytes;   // the actor's matSeq1 it was built from
    std::vector<uint8_t> set2Bytes;     // the actor's matSeq2 it was built from
    std::vector<Matrix4> forward;       // F[k]: the joint's offset from its parent's bind frame
    std::vector<int32_t> parents;       // p(k); -1 for a root and for a byte that names no joint
    std::vector<int32_t> set2Joints;    // the joint each set-2 matrix hangs on; -1 for none

    bool builtFor(const QV3_Actor& actor, int32_t jointCount) const;
    // Logs a parent byte or set-2 joint byte that names no joint, once per build.
    void build(const QV3_Actor& actor, int32_t jointCount);
};

class QV_Anim_Loader {
public:
    QV_Anim_Loader() = default;
    ~QV_Anim_Loader() { ReleaseData(); }
    QV_Anim_Loader(const QV_Anim_Loader&) = delete;
    QV_Anim_Loader& operator=(const QV_Anim_Loader&) = delete;

    // Edition 3: the next animation of the model behind record prevRecord of the archive (null:
    // the attached actor's archive; modelId -1: its model). Frames loaded, or 0.
    int32_t LoadAnim(const char* name, int32_t modelId, int32_t prevRecord);
    // The same from an open archive; path names it in the log.
    int32_t LoadAnimFrom(RecordReader& file, const char* path, int32_t modelId, int32_t prevRecord);
    // The same in the archive of the action that loaded the attached actor (its index read once
    // for both).
    int32_t LoadAnimIn(ArcArchive& archive, int32_t modelId, int32_t prevRecord);
    // The attached actor's next animation, wrapping to its first.
    bool loadNextAnim(const char* name);
    bool loadNextAnimFrom(RecordReader& file, const char* path);
    // Edition 2: the ".anm" file of the attached model (null: named after the model's file).
    int32_t LoadAnimQV2(const char* name, int32_t index);
    // Consecutive frames from the reader's position within its next recordBytes, at most
    // kAnimMaxFrames of them within animFramesMemoryAllowed of the bytes they were read from;
    // installed when at least one was read. Frames, or 0. Without `logged` a failure writes no
    // lines (a search past its first failing records).
    int32_t loadAnimFrames(RecordReader& file, const uint8_t* parents, int32_t numJoints, int64_t recordBytes,
                           bool edition2, bool logged = true);
    // Detaches every model and empties the holder.
    void ReleaseData();

    // Selects frame f (negative: the last; wrapping) and evaluates it for the attached actor.
    void setFrame(int32_t f);
    void nextFrame();
    // Draws the attached actor in the current frame's pose; part -1: every primitive.
    void render(int32_t part);

    QV3_Actor* m_pcActor = nullptr;
    qv2_model* m_pcQV2Model = nullptr;
    std::vector<qv2_model*> m_vAttached;
    int32_t m_lNumFrames = 0;
    std::vector<QV_AnimSet> m_pcFrames;
    int32_t m_lNumDispMat = 0;
    int32_t m_lAuxCount = 0;
    std::vector<Matrix4> m_pcDispMat;
    std::vector<Matrix4> m_pcAuxMat;
    std::vector<Matrix4> m_pcLocalMat;
    std::vector<Matrix4> m_pcSet2DispMat;
    std::vector<JointPose> m_pcJointPose;
    uint8_t m_bLoaded = 0;
    int32_t m_lAnimIndex = 0;
    std::string m_szAnimName;
    int32_t m_lCurFrame = 0;
    int32_t m_lNumAttached = 0;

private:
    // A draw that cannot go on says why once per load, not in every frame.
    bool renderRefusalLogged_ = false;

    QV3BindCache bindCache_;

    // LoadAnim's opening trace and its check for an attached actor.
    bool startLoadAnim() const;
    // The archive of an animation search: name, else the attached actor's.
    std::string animArchive(const char* name) const;
    // One LoadAnim in archive: its opening, the search, and name kept when it loaded.
    int32_t loadAnimIn(ArcArchive& archive, const char* name, int32_t modelId, int32_t prevRecord);
    // The record search behind the previous record, with nothing thrown out of it.
    int32_t searchAnim(ArcArchive& archive, int32_t modelId, int32_t prevRecord);
    int32_t searchAnimRecords(ArcArchive& archive, int32_t modelId, int32_t prevRecord);
    // LoadAnimQV2 within its catch of what a file's demands could throw.
    int32_t loadAnimQV2File(const char* name, int32_t index);
};

// What the holder reads of an attached edition-2 model: its file name, its joint count and the
// parent bytes of its skeleton (hierarchyCount of them).
struct QV2AnimSource {
    std::string fileName;
    int32_t numJoints = 0;
    const uint8_t* hierarchy = nullptr;
    int64_t hierarchyCount = 0;
};

// The edition-2 model as the holder reads it and lets it go (detach clears the model's binding to
// the holder it leaves). The model edition stands above the holder and defines both; the global
// objects join them here (QV_initial_loader/GlobalObjects).
struct QV2AnimModelLink {
    QV2AnimSource (*source)(const qv2_model* model);
    void (*detach)(qv2_model* model);
};
extern const QV2AnimModelLink qv2AnimModelLink;

// The holder's side of the edition-3 actor's link (QV3_Actor/ActorAnimationLink.h): attaching
// the actor, letting an attached edition-2 model go first, and loading its first animation.
void attachActorToAnimation(QV3_Actor& actor);
int32_t loadActorFirstAnimation(ArcArchive& archive);

// The ".anm" name of a model file: its extension, from the last '.' of the file-name part,
// replaced by ".anm", or ".anm" appended when the file name has none.
std::string animNameForModel(const std::string& modelPath);

// The parent bytes the frame reader takes, one per joint: the count bytes given, and a root for
// every joint they do not reach.
std::vector<uint8_t> animParents(const uint8_t* bytes, int64_t count, int32_t numJoints);

// Pose a then pose b.
JointPose composeJointPose(const JointPose& a, const JointPose& b);
Vector3 applyJointPose(const JointPose& pose, const Vector3& point);

// Lists an edition-3 archive's records by kind (a diagnostic the viewer does not call).
int GetFileInfo(const char* path);

// Defined with the other global objects, in their fixed order (QV_initial_loader/GlobalObjects).
extern QV_Anim_Loader g_animLoader;
