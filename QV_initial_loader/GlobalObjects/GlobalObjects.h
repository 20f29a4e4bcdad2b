#pragma once
// The objects with static storage that the viewer, the engine and the editions share. They are
// all defined in GlobalObjects.cpp, so C++ constructs them in the order written there and destroys
// them in reverse: a model that frees its textures through g_texMgr when destroyed still finds it.
#include "Kestrun/Math/Matrix4.h"

extern Matrix4 g_identityMatrix;
