#include "QV_initial_loader/Viewer/GlobalObjects.h"

Matrix4 g_identityMatrix;
