#include "QV_initial_loader/Viewer/EditionHooks.h"

#include "Kestrun/Log/LogMessage.h"

// No edition is loaded yet: every load finds nothing to load and every view draws nothing.

void Load_QV2_SceneFile(const char*) {}
void Load_QV2_ModelFile(const char*) {}
void Load_QV3_SceneFile(const char*) {}
void Load_QV3_ModelFile(const char*) {}
void Load_QV4_File(const char*) {}

void Process_QV2_SceneKeyInput() {}
void Process_QV2_ModelKeyInput() {}
void Process_QV3_SceneKeyInput() {}
void Process_QV3_ModelKeyInput() {}
void Process_QV4_KeyInput() {}

void releaseQV2SceneSlots() {}
void releaseQV3SceneSlots() {}
void releaseQV2Model() {}
void releaseQV3Actor() {}
void releaseQV4Model() {}
void releaseAnimation() {}

void renderQV2Model() {}
void renderQV2Scenes() {}
void renderQV3Scenes() {}
void renderAnimatedActor(int32_t) {}
void drawQV3Actor(int32_t) {}
void renderQV4Model() {}

int32_t animFrameCount() { return 0; }
bool animHasDisplayMatrices() { return false; }
bool animLoaded() { return false; }
int32_t qv3ActorPrimitiveCount() { return 0; }
int32_t qv2TexturesInMemory() { return 0; }
bool qv2SceneHasGroups() { return false; }

void animLoadNextAnim() {}
void animSetFrame(int32_t) {}
void qv2ModelPrevFrame() {}
void qv2ModelNextFrame() {}

void loadTestArchiveDirectory(const char* path) {
    logMessage(1, "TESTING ERROR:  Unable to load the arc data from %s   - Res: %ld,", path, -1L);
}
void loadTestActor(const char*, int32_t) {}
void attachTestActorToAnimation() {}
void loadTestActorFirstAnimation() {}
int32_t reloadQV2TestAnimation(const char*) { return 0; }
