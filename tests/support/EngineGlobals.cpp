// The engine's two global objects, for test programs that link the engine without the viewer
// (which defines them with the other global objects).
#include "Kestrun/Camera/Camera.h"
#include "Kestrun/Renderer/TexMgr.h"

Camera viewCam;
TexMgr g_texMgr;
