#include "QV_initial_loader/Viewer/EditionHooks.h"

// Edition-3 levels: nothing loads yet.

void Load_QV3_SceneFile(const char*) {}
void Process_QV3_SceneKeyInput() {}
void releaseQV3SceneSlots() {}
void renderQV3Scenes() {}
