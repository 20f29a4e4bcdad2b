#pragma once
// The edition-3 level slots and the current archive's scene range.
#include <cstdint>

class SceneMap;

// numSceneSlots entries; a null entry is an empty slot.
extern SceneMap** qv3SceneSlots;
extern int32_t curQV3Scene;   // scene number of the first slot
extern int32_t minQV3Scene;   // smallest scene number of the archive
extern int32_t maxQV3Scene;   // exclusive upper bound of its scene numbers

// Whether the archive's scenes are shown side by side: its path ends with exactly "bgcc.arc".
bool isMultiLevelArchive(const char* path);
