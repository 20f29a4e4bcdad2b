#include "QV_initial_loader/Viewer/EditionHooks.h"

// The animation holder: nothing loads yet.

void releaseAnimation() {}
void renderAnimatedActor(int32_t) {}
int32_t animFrameCount() { return 0; }
bool animHasDisplayMatrices() { return false; }
bool animLoaded() { return false; }
void animLoadNextAnim() {}
void animSetFrame(int32_t) {}
void attachTestActorToAnimation() {}
void loadTestActorFirstAnimation() {}
