// The process entry: WinMain's result, the code of the quit message that ended its loop, is the
// process exit code.
#include "platform/win32.h"

namespace {
// The module handle of the program itself; only its identity matters.
struct ProgramModule {} programInstance;
} // namespace

int main() {
    char commandLine[] = "";
    return WinMain(reinterpret_cast<HINSTANCE>(&programInstance), nullptr, commandLine, SW_SHOWDEFAULT);
}
