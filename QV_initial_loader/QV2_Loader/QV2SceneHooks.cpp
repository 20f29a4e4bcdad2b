#include "QV_initial_loader/Viewer/EditionHooks.h"

// Edition-2 levels: nothing loads yet.

void Load_QV2_SceneFile(const char*) {}
void Process_QV2_SceneKeyInput() {}
void releaseQV2SceneSlots() {}
void renderQV2Scenes() {}
int32_t qv2TexturesInMemory() { return 0; }
bool qv2SceneHasGroups() { return false; }
