#pragma once
// An edition-3 character (one model of a chr*.arc archive) with its animations as an
// ExportCharacter, posed as the viewer's animated draw poses it.
#include <string>
#include <vector>

#include "QV_initial_loader/Export/ExportCharacter.h"
#include "QV_initial_loader/Export/SkeletonFrames.h"

class QV3_Actor;
class QV_Anim_Loader;
class RecordReader;

// The world matrices of every joint (count of them) and every set-2 matrix at one frame of the
// holder's animation (frame < 0: the bind pose), as the viewer composes them, in doubles and with
// the decoded rotations exactly unit.
void qv3JointWorlds(const QV3_Actor& actor, const QV_Anim_Loader* animation, int32_t frame, int32_t count,
                    std::vector<Mat4d>& joints, std::vector<Mat4d>& set2);

class QV3CharacterBuilder {
public:
    // The model's nodes, skin, primitives and textures; false with why when it holds nothing to
    // export. jointCount: at least the model's joints, and every joint an animation covers.
    bool begin(QV3_Actor& actor, RecordReader& file, int32_t jointCount, ExportCharacter& out, std::string& why);
    // The holder's current animation as keys.
    void addAnimation(const QV_Anim_Loader& holder, const std::string& name, ExportCharacter& out) const;

private:
    const QV3_Actor* actor_ = nullptr;
    SkeletonLayout layout_;
    int32_t joints_ = 0;
};
