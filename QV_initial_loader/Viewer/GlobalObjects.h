#pragma once
// The viewer's own objects with static storage. The engine's (the camera, the texture manager)
// and each edition's live with their code.
#include "Kestrun/Math/Matrix4.h"

extern Matrix4 g_identityMatrix;
