#include "QV_initial_loader/Viewer/EditionHooks.h"

// Edition-4 models: nothing loads yet.

void Load_QV4_File(const char*) {}
void Process_QV4_KeyInput() {}
void releaseQV4Model() {}
void renderQV4Model() {}
