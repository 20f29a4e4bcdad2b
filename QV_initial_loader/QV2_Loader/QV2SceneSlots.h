#pragma once
// The edition-2 level slots the viewer fills, renders and releases.
#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"

// numSceneSlots entries; a null entry is an empty slot.
extern QV2_MapLoader** qv2SceneSlots;

// A directory whose own name's next-to-last character is 'c' is a set of levels shown together.
bool qv2IsMultiLevelDir(const char* dir);
