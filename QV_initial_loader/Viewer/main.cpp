#include <cstdio>

#include "Kestrun/Log/LogWriter.h"
#include "QV_initial_loader/Viewer/CommandLine.h"
#include "platform/win32.h"

int main(int argc, char** argv) {
    if (const std::optional<int> code = answerCommandLine(argc, argv, stdout, stderr)) return *code;
    checkLogFilesWritable();
    return WinMain(nullptr, nullptr, nullptr, SW_SHOW);
}
