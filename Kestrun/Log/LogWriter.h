#pragma once
// The log writer behind logMessage. Each module of the system keeps its own first-write flags,
// so "Data.txt" is emptied once per module and run; see LogMessage.h for how a module's code
// reaches its own state.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

enum class LogModule : int {
    Camera,
    Quaternion,
    Renderer,
    ShaderObj,
    RShadow,
    Tga,
    FileUtils,
    QV2_Loader,
    QV2_Model,
    ArcDirectory,
    QV3_Loader,
    QV4_Loader,
    Viewer,
    QV_Model_Anim,
    Fuzz,      // the fuzz targets' own lines
    Export,    // the exporter's own lines
    Count
};

// Append flags for levels 1, 2, 3: set means the next open appends, clear means it empties the file.
struct LogWriterState {
    int32_t append[3] = {1, 0, 1};
};

// The writer state a module writes through (one per module, for the whole run).
LogWriterState& logWriterState(LogModule module);

// Formats and writes one message with one open-write-close of the level's file.
void logMessageWithState(LogWriterState& state, int level, const char* format, va_list args);

// Where the formatted lines go. Files is the system's behaviour. FormatOnly formats every line and
// writes none: the fuzz targets run this way, so the formatting of every line stays under test
// without a file opened and closed per line.
enum class LogSink : int { Files, FormatOnly };
void setLogSink(LogSink sink);

// The folder the files are written into; empty (the default) is the working directory. A program
// that must not write into its working directory (the exporter) names one or writes no files.
void setLogDirectory(const std::string& dir);

// A stream each level-1 line that reports an error (its text holds "ERROR") is written to as
// well, whatever the sink (nullptr, the default: none): the exporter's errors reach its stderr
// without the traces the same file holds.
void setLogErrorEcho(std::FILE* stream);

// The level's file name, or nullptr for a level other than 1, 2 or 3.
const char* logFileName(int level);

// Messages of level 1, 2 or 3 handed to the writer so far in this run (whatever the sink and
// whether the file opened): what a benchmark's reference must write as well. 0 for other levels.
int64_t logMessageCount(int level);

// The one line on stderr of a run whose logs cannot be written in the working directory: the
// first failed open writes it, as does checkLogFilesWritable; later calls write nothing.
void reportUnwritableLog(const char* name, int error);
// Looks, before anything is logged, whether each log file could be opened for writing (an
// existing file as it is, a missing one through the directory), and reports as above when not.
// Creates, empties and changes nothing. True when all three could be written.
bool checkLogFilesWritable();
// Whether this run's line was written (the tests reset it).
bool unwritableLogReported();
void resetUnwritableLogReport();
