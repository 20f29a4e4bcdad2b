// The files of a directory tree whose texture sections the index takes, and where each kind of
// file keeps its section.
#include <cstring>
#include <string>

#include "QV_initial_loader/QV2_Loader/QV2Dumps.h"
#include "QV_initial_loader/QV2_Loader/QV2Log.h"
#include "QV_initial_loader/QV2_Loader/QV2MapRecords.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "platform/win32.h"

namespace {

// The long at this offset of a model file's 64-byte base header locates its texture section.
constexpr int64_t kModelHeaderSize = 64;
constexpr int64_t kModelTexOffsetField = 12;

bool endsWith(const char* name, const char* tail) {
    const size_t n = std::strlen(name), t = std::strlen(tail);
    return n >= t && std::strcmp(name + n - t, tail) == 0;
}

// The start trace of one file's indexing (`operation` of qv2_tex_index) and its open; false after
// the open's line, which names the file by its kind.
bool openIndexedFile(RecordReader& in, const char* path, const char* operation, const char* kind) {
    if (o_debug)
        logMessage(1, "qv2_tex_index::%s( %s ) ----------------------------- Start -----------------------------",
                   operation, path);
    // Headers only: the pixels between them are not read.
    if (in.open(path, RecordReader::FileReads::AsAsked)) return true;
    QV2_LOG_ERROR("qv2_tex_index::%s - ERROR: Couldn't open %s file '%s'  -  Exiting", operation, kind, path);
    return false;
}

} // namespace

void qv2_tex_index::BuildTexList(const char* dir) {
    if (!dir) return;
    VisitedDirectories visited;
    enterOnce(dir, visited);
    BuildTexListAux(dir, visited);
}

void qv2_tex_index::BuildTexListAux(const char* dir, VisitedDirectories& visited) {
    const std::string prefix = joinDataPath(dir, "");
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((prefix + "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        QV2_LOG_ERROR("qv2_tex_index::BuildTexList( %s ) - ERROR: Unable to find first file", dir);
        return;
    }
    do {
        if (o_debug) logMessage(1, "qv2_tex_index::BuildTexList( %s ) - Cur File Name is [%s]", dir, entry.cFileName);
        const std::string path = prefix + entry.cFileName;
        int added = -1;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            if (entry.cFileName[0] == '.' || !enterOnce(path, visited)) continue;
            if (o_debug)
                logMessage(1, "qv2_tex_index::BuildTexList( %s ) - Switching to directory '%s'", dir, path.c_str());
            BuildTexListAux(path.c_str(), visited);
            continue;
        }
        if (endsWith(entry.cFileName, ".map")) added = LoadFileInfo(path.c_str());
        else if (endsWith(entry.cFileName, ".mdl")) added = LoadModelFileInfo(path.c_str());
        else continue;
        if (added == 0) {
            QV2_LOG_ERROR("qv2_tex_index::BuildTexList( %s ) - ERROR: Couldn't Add file \"%s\" to texture list", dir,
                          path.c_str());
        } else if (o_debug) {
            logMessage(1, "qv2_tex_index::BuildTexList( %s ) - NOTE: \n\tSuccessfully added file \"%s\" to texture list",
                       dir, path.c_str());
        }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
}

int qv2_tex_index::LoadFileInfo(const char* path) {
    RecordReader in;
    return openIndexedFile(in, path, "LoadFileInfo", "map") ? LoadFileInfoFrom(in, path) : 0;
}

int qv2_tex_index::LoadFileInfoFrom(RecordReader& in, const char* path) {
    qv2_map_file_header header{};
    if (!in.read(header)) {
        QV2_LOG_ERROR("qv2_tex_index::LoadFileInfo( %s ) - ERROR: Couldn't read qv2_map_file_header (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                      path, static_cast<int>(in.lastCount()), static_cast<int>(sizeof header), in.lastErrorText());
        return 0;
    }
    if (o_debug) dumpQV2MapFileHeader(header, static_cast<long>(in.tell()));
    return LoadFileInfoAux(in, path, header.texDataSize);
}

int qv2_tex_index::LoadModelFileInfo(const char* path) {
    RecordReader in;
    return openIndexedFile(in, path, "LoadModelFileInfo", "model") ? LoadModelFileInfoFrom(in, path) : 0;
}

int qv2_tex_index::LoadModelFileInfoFrom(RecordReader& in, const char* path) {
    uint8_t header[kModelHeaderSize];
    if (!in.readExact(header, kModelHeaderSize)) {
        QV2_LOG_ERROR("qv2_tex_index::LoadModelFileInfo( %s ) - ERROR: Couldn't read qv2_model_base_header (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                      path, static_cast<int>(in.lastCount()), static_cast<int>(kModelHeaderSize), in.lastErrorText());
        return 0;
    }
    int32_t texOffset;
    std::memcpy(&texOffset, header + kModelTexOffsetField, sizeof texOffset);
    if (texOffset == 0) {
        QV2_LOG_ERROR("qv2_tex_index::LoadModelFileInfo( %s ) - NOTE: No offset for texture data", path);
        return 0;
    }
    if (!in.seek(texOffset)) {
        QV2_LOG_ERROR("qv2_tex_index::LoadModelFileInfo( %s ) - ERROR: Texture data offset %ld lies outside the file (%ld bytes)  -  Exiting",
                      path, static_cast<long>(texOffset), static_cast<long>(in.size()));
        return 0;
    }
    return LoadFileInfoAux(in, path, in.size() - texOffset);
}
