#pragma once
// The step the edition-2 directory searches (levels and models) take away from a directory that
// yields nothing to show.
#include "platform/win32.h"

// Moves `current` on through a list of `count` directories in the direction of the last
// directory key (qv2DirStep), counting a wrap past either end in badDirCount, and writes why the
// directory was left: `who` names the search ("Load_QV2_SceneFile"), `files` the kind it found
// too few of ("Map"). false, with nothing changed or written, when there is no directory to move
// to.
bool giveUpDirectory(LONG& current, LONG count, const char* who, const char* dir, const char* files, int attempts,
                     bool overThreshold, LONG filesInDir);
