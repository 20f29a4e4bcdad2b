#include "QV_initial_loader/Viewer/EditionHooks.h"

// Edition-3 characters: nothing loads yet.

void Load_QV3_ModelFile(const char*) {}
void Process_QV3_ModelKeyInput() {}
void releaseQV3Actor() {}
void drawQV3Actor(int32_t) {}
int32_t qv3ActorPrimitiveCount() { return 0; }
void loadTestActor(const char*, int32_t) {}
