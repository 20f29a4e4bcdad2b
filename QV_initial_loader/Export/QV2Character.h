#pragma once
// An edition-2 model with its animations as an ExportCharacter, posed as the viewer poses it.
#include <string>
#include <vector>

#include "QV_initial_loader/Export/ExportCharacter.h"

class qv2_model;
class qv2_tex_index;
class QV_Anim_Loader;

struct QV2ExportAnimation {
    std::string name;
    const QV_Anim_Loader* frames = nullptr;
};

// The model's world matrices of every joint at one frame of an animation (frame < 0: the bind
// pose), as the viewer's posed draw composes them, in doubles and with the decoded rotations
// exactly unit; then the bones' placed matrices.
void qv2JointWorlds(const qv2_model& model, const QV_Anim_Loader* animation, int32_t frame, std::vector<Mat4d>& joints,
                    std::vector<Mat4d>& bones);

// False with why when the model holds nothing to export.
bool buildQV2Character(const qv2_model& model, qv2_tex_index& textures, const std::vector<QV2ExportAnimation>& animations,
                       ExportCharacter& out, std::string& why);
