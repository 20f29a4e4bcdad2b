// Switches the display to the size given and ends without switching back, by returning from main
// or through exit: what a program ended by ESC does. Exit code 0 when the switch took effect.
#include <cstdlib>
#include <cstring>

#include "platform/win32.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    DEVMODE mode{};
    mode.dmSize = sizeof(mode);
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = static_cast<DWORD>(std::atoi(argv[1]));
    mode.dmPelsHeight = static_cast<DWORD>(std::atoi(argv[2]));
    if (ChangeDisplaySettings(&mode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) return 3;
    DEVMODE now{};
    now.dmSize = sizeof(now);
    if (!EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &now) || now.dmPelsWidth != mode.dmPelsWidth) return 3;
    if (std::strcmp(argv[3], "exit") == 0) std::exit(0);
    return 0;
}
