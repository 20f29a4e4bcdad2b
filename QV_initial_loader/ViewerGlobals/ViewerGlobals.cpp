#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"

bool o_debug = false;
uint32_t fontBase = 0;
HGLRC glContext = nullptr;
HDC deviceContext = nullptr;
uint8_t d_dispmode = 2;

const DisplayMode DisplayModeTable[kDisplayModeCount] = {
    {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}, {1280, 800},
};
