#include "Kestrun/Log/LogWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "Kestrun/Log/LogFiles.h"

namespace {

constexpr size_t kFormatBufferSize = 4096;

LogWriterState g_states[static_cast<int>(LogModule::Count)];
LogSink g_sink = LogSink::Files;
bool g_filesAskedFor = false;
int64_t g_messages[3] = {};
std::string g_directory;
std::FILE* g_errorEcho = nullptr;

// An error line without the line ends around it, on the echo stream, in one write.
void echoError(const char* format, va_list args) {
    char text[kFormatBufferSize + 1];
    int formatted = std::vsnprintf(text, kFormatBufferSize, format ? format : "", args);
    size_t length = formatted > 0 ? (static_cast<size_t>(formatted) < kFormatBufferSize ? static_cast<size_t>(formatted)
                                                                                      : kFormatBufferSize - 1)
                                  : 0;
    size_t start = 0;
    while (start < length && text[start] == '\n') ++start;
    while (length > start && text[length - 1] == '\n') --length;
    if (length == start) return;
    text[length] = '\0';
    if (!std::strstr(text + start, "ERROR")) return;
    text[length] = '\n';
    std::fwrite(text + start, 1, length + 1 - start, g_errorEcho);
}

bool g_unwritableReported = false;

// Opening for writing without creating, emptying or blocking tells whether the writer's open
// would succeed; a missing file depends on the directory alone.
int writeError(const char* name) {
    const std::string path = g_directory.empty() ? std::string(name) : g_directory + "/" + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return 0;
    }
    if (errno != ENOENT) return errno;
    return ::access(g_directory.empty() ? "." : g_directory.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

} // namespace

LogWriterState& logWriterState(LogModule module) {
    int index = static_cast<int>(module);
    if (index < 0 || index >= static_cast<int>(LogModule::Count)) index = 0;
    return g_states[index];
}

void setLogSink(LogSink sink) { g_sink = sink; }

void askForLogFiles() { g_filesAskedFor = true; }

void setLogDirectory(const std::string& dir) { g_directory = dir; }

void setLogErrorEcho(std::FILE* stream) { g_errorEcho = stream; }
void reportUnwritableLog(const char* name, int error) {
    if (g_unwritableReported) return;
    g_unwritableReported = true;
    std::error_code ignored;
    const std::string here = g_directory.empty() ? std::filesystem::current_path(ignored).string() : g_directory;
    std::fprintf(stderr, "%s: cannot write its logs in %s (%s: %s); this run keeps no log there\n",
                 program_invocation_short_name, here.empty() ? "the working directory" : here.c_str(), name,
                 std::strerror(error));
}

bool checkLogFilesWritable() {
    for (int level = 1; level <= 3; ++level) {
        if (const int error = writeError(logFileName(level))) {
            reportUnwritableLog(logFileName(level), error);
            return false;
        }
    }
    return true;
}

bool unwritableLogReported() { return g_unwritableReported; }
void resetUnwritableLogReport() { g_unwritableReported = false; }

const char* logFileName(int level) {
    switch (level) {
    case 1: return "Error.txt";
    case 2: return "Data.txt";
    case 3: return "Test.txt";
    default: return nullptr;
    }
}

int64_t logMessageCount(int level) { return logFileName(level) ? g_messages[level - 1] : 0; }

void logMessageWithState(LogWriterState& state, int level, const char* format, va_list args) {
    const char* name = logFileName(level);
    if (!name) return;
    ++g_messages[level - 1];
    if (level == 1 && g_errorEcho) {
        va_list copy;
        va_copy(copy, args);
        echoError(format, copy);
        va_end(copy);
    }
    if (g_sink == LogSink::Files && !g_filesAskedFor) return;
    if (g_sink == LogSink::FormatOnly) {
        char text[kFormatBufferSize];
        std::vsnprintf(text, sizeof text, format ? format : "", args);
        return;
    }

    int32_t& append = state.append[level - 1];
    const char* mode = append ? "a+" : "w+";
    append = 1; // a failed open still uses up this module's emptying of the file

    const std::string path = g_directory.empty() ? std::string(name) : g_directory + "/" + name;
    FILE* file = std::fopen(path.c_str(), mode);
    if (!file) {
        reportUnwritableLog(name, errno);
        return;
    }
    // Unbuffered, so a short write shows in fwrite's count rather than at fclose.
    std::setvbuf(file, nullptr, _IONBF, 0);

    // One byte more than the text may take: the line end goes out with it, in one write.
    char text[kFormatBufferSize + 1];
    int formatted = std::vsnprintf(text, kFormatBufferSize, format ? format : "", args);
    size_t length = 0;
    if (formatted > 0)
        length = static_cast<size_t>(formatted) < kFormatBufferSize ? static_cast<size_t>(formatted)
                                                                   : kFormatBufferSize - 1;
    text[length] = '\n';

    const size_t written = std::fwrite(text, 1, length + 1, file);
    if (written < length) {
        char note[96];
        int n = std::snprintf(note, sizeof note, "\nLOG ERROR: Only wrote %d/%d bytes\n",
                              static_cast<int>(written), static_cast<int>(length));
        if (n > 0) std::fwrite(note, 1, static_cast<size_t>(n), file);
    }
    if (written <= length && std::fwrite("\n", 1, 1, file) != 1) {
        static const char eolNote[] = "\nLOG ERROR: Unable to write out EOL";
        std::fwrite(eolNote, 1, sizeof eolNote - 1, file);
    }
    std::fclose(file);
}
