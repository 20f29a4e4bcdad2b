#include "QV_initial_loader/Viewer/EditionHooks.h"

// Edition-2 models: nothing loads yet.

void Load_QV2_ModelFile(const char*) {}
void Process_QV2_ModelKeyInput() {}
void releaseQV2Model() {}
void renderQV2Model() {}
void qv2ModelPrevFrame() {}
void qv2ModelNextFrame() {}
int32_t reloadQV2TestAnimation(const char*) { return 0; }
