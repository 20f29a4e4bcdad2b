#pragma once
// Edition-3 model view: the archive and model being shown and the model search.
#include <cstdint>

extern int32_t curQV3Model;   // model number shown
extern int32_t minQV3Model;   // smallest model number of the current archive
extern int32_t maxQV3Model;   // exclusive bound of its model numbers

// The first loadable model of the archive, attached to the animation holder with its first
// animation; false when none loads.
bool loadQV3ModelArchive(const char* path);
// Every texture of the texture manager, by name, from the last to the first.
void deleteActorTextures();
