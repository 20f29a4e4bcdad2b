#include <exception>

#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"

void releaseAnimation() { g_animLoader.ReleaseData(); }
void renderAnimatedActor(int32_t part) { g_animLoader.render(part); }
int32_t animFrameCount() { return g_animLoader.m_lNumFrames; }
bool animHasDisplayMatrices() { return !g_animLoader.m_pcDispMat.empty(); }
bool animLoaded() { return g_animLoader.m_bLoaded != 0; }
void animLoadNextAnim() { g_animLoader.loadNextAnim(nullptr); }
void animSetFrame(int32_t frame) {
    // A frame key must not end the viewer: an evaluation that cannot have its memory is skipped.
    try {
        g_animLoader.setFrame(frame);
    } catch (const std::exception& e) {
        logMessage(1, "QV_Anim_Loader::setFrame( ) - ERROR: Couldn't evaluate frame %d - REASON: %s",
                   static_cast<int>(frame), e.what());
    }
}

void loadTestActorFirstAnimation() { g_animLoader.LoadAnim(nullptr, -1, 0); }

void attachActorToAnimation(QV3_Actor& actor) {
    if (g_animLoader.m_pcQV2Model != nullptr) g_animLoader.ReleaseData();
    g_animLoader.m_pcActor = &actor;
    ++g_animLoader.m_lNumAttached;
}

int32_t loadActorFirstAnimation(ArcArchive& archive) { return g_animLoader.LoadAnimIn(archive, -1, 0); }
