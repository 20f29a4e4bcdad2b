#include "Kestrun/GLProc/glProcLog.h"

#include "Kestrun/Log/LogWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Append flags for levels 1, 2, 3: "Error.txt" is always appended to; the other two files are
// emptied by their first use.
int32_t g_append[3] = {1, 0, 0};

} // namespace

void logString(int level, const char* text) {
    const char* name = logFileName(level);
    if (!name) return;
    int32_t& append = g_append[level - 1];
    const char* mode = append ? "a+" : "w+";
    append = 1;

    FILE* file = std::fopen(name, mode);
    if (!file) return;
    if (text) std::fwrite(text, 1, std::strlen(text), file);
    std::fclose(file);
}
