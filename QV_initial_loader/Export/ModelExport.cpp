#include "QV_initial_loader/Export/ModelExport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>

#include "Kestrun/Diagnostics/FileUtils.h"
#include "QV_initial_loader/Export/ExportCharacter.h"
#include "QV_initial_loader/Export/FileKind.h"
#include "QV_initial_loader/Export/GltfWriter.h"
#include "QV_initial_loader/Export/QV2AnimationChoice.h"
#include "QV_initial_loader/Export/QV2Character.h"
#include "QV_initial_loader/Export/QV3Character.h"
#include "QV_initial_loader/Export/QV4Character.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/QV2_Model/QV2Model.h"
#include "QV_initial_loader/QV3_Archive/ArcArchive.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"

namespace {

int failure(std::FILE* err, const std::string& path, const std::string& why) {
    std::fprintf(err, "qv_export: %s: %s\n", path.c_str(), why.c_str());
    return 1;
}

std::string stemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

std::string folderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

int writeCharacter(const ModelRequest& request, const ExportCharacter& character, std::FILE* err) {
    GltfFacts facts;
    std::string why;
    if (!writeExportFiles(character, request.out, request.gltf, facts, why)) return failure(err, request.out, why);
    int64_t frames = 0;
    for (const ExportAnimation& a : character.animations) frames += a.frames;
    std::fprintf(err,
                 "qv_export: wrote %s: %zu primitives, %lld vertices, %lld triangles, %zu joints, %zu textures, %zu "
                 "animations of %lld frames, %lld vertices cut to four influences, %lld bytes\n",
                 request.out.c_str(), character.primitives.size(), static_cast<long long>(character.vertexCount()),
                 static_cast<long long>(character.triangleCount()), character.skinJoints.size(),
                 character.textures.size(), character.animations.size(), static_cast<long long>(frames),
                 static_cast<long long>(facts.verticesCutToFour), static_cast<long long>(facts.bytes));
    return 0;
}

int exportQV2Model(const ModelRequest& request, std::FILE* err) {
    qv2_model model;
    if (model.loadData(request.path.c_str()) == 0) return failure(err, request.path, "the model did not load");
    // The textures the viewer finds for it: those of every file in the model's folder.
    qv2_tex_index textures;
    textures.BuildTexList(folderOf(request.path).c_str());

    std::deque<QV_Anim_Loader> holders;
    std::vector<QV2ExportAnimation> animations;
    const bool chosen = !request.anims.empty();
    for (const std::string& anim : chosen ? request.anims : viewerAnimationsFor(request.path)) {
        holders.emplace_back();
        if (model.loadAnim(&holders.back(), anim.c_str()) <= 0) {
            holders.pop_back();
            if (chosen) return failure(err, anim, "the animation did not load for this model");
            continue;
        }
        animations.push_back({stemOf(anim), &holders.back()});
        if (!chosen) break;
    }
    ExportCharacter character;
    character.name = stemOf(request.path);
    character.frameRate = request.frameRate;
    std::string why;
    if (!buildQV2Character(model, textures, animations, character, why)) return failure(err, request.path, why);
    return writeCharacter(request, character, err);
}

int exportQV3Actor(const ModelRequest& request, std::FILE* err) {
    ArcArchive archive(request.path.c_str());
    QV3_Actor actor;
    int32_t number = request.model;
    if (number >= 0) {
        if (actor.loadModel(archive, number, ActorTextures::DecodeOnly) == 0)
            return failure(err, request.path, "model " + std::to_string(number) + " did not load");
    } else {
        // The first model that loads, from the archive's first model number on, as the viewer
        // shows the archive.
        const int first = actor.getMinModel(archive);
        const int end = actor.getMaxModel(archive);
        for (int m = first < 0 ? 0 : first; m < end && number < 0; ++m)
            if (actor.loadModel(archive, m, ActorTextures::DecodeOnly) != 0) number = m;
        if (number < 0) return failure(err, request.path, "the archive holds no model that loads");
    }
    if (!archive.openOrLog("qv_export")) return failure(err, request.path, "the archive did not open");
    ExportCharacter character;
    character.name = stemOf(request.path) + " model " + std::to_string(number);
    character.frameRate = request.frameRate;
    QV3CharacterBuilder builder;
    std::string why;
    if (!builder.begin(actor, archive.file(), static_cast<int32_t>(actor.matSet1.size()), character, why))
        return failure(err, request.path, why);
    // Every animation of the model, in archive order, as F3 steps through them.
    QV_Anim_Loader holder;
    holder.m_pcActor = &actor;
    int32_t previous = 0;
    for (bool first = true; holder.LoadAnimIn(archive, -1, previous) > 0 && (first || holder.m_lAnimIndex > previous);
         first = false) {
        previous = holder.m_lAnimIndex;
        builder.addAnimation(holder, "animation " + std::to_string(previous), character);
    }
    holder.m_pcActor = nullptr;
    return writeCharacter(request, character, err);
}

int exportQV4Model(const ModelRequest& request, std::FILE* err) {
    qv4_model model;
    model.uploadTextures = false;
    if (model.loadData(request.path.c_str()) == 0) return failure(err, request.path, "the model did not load");
    ExportCharacter character;
    character.name = stemOf(request.path);
    character.frameRate = request.frameRate;
    std::string why;
    if (!buildQV4Character(model, character, why)) return failure(err, request.path, why);
    return writeCharacter(request, character, err);
}

bool isRegularFile(const std::string& path) {
    struct stat s {};
    return stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

} // namespace

int exportModel(const ModelRequest& request, std::FILE* err) {
    const FileKind kind = fileKindOf(request.path);
    if (kind != FileKind::QV2Model && kind != FileKind::QV3ActorArchive && kind != FileKind::QV4Model)
        return failure(err, request.path, "not a character file (an edition-2 .mdl, an edition-3 chr*.arc, an edition-4 .bin)");
    if (!isRegularFile(request.path)) return failure(err, request.path, "not a regular file that can be read");
    try {
        switch (kind) {
        case FileKind::QV2Model: return exportQV2Model(request, err);
        case FileKind::QV3ActorArchive: return exportQV3Actor(request, err);
        case FileKind::QV4Model: return exportQV4Model(request, err);
        default: break;
        }
        return failure(err, request.path, "this edition's characters are not exported yet");
    } catch (const std::exception& e) {
        return failure(err, request.path, e.what());
    }
}
