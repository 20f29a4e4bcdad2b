#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "Kestrun/Diagnostics/GLErrorCheck.h"
#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/GLProc/glProcTable.h"
#include "Kestrun/RecordReader/TableRead.h"
#include "Kestrun/Renderer/DxtSize.h"
#include "Kestrun/Tga/Tga.h"
#include "QV_initial_loader/QV2_Loader/QV2Log.h"
#include "QV_initial_loader/QV2_Loader/QV2MapRecords.h"
#include "QV_initial_loader/QV2_Loader/QV2ReadAllowance.h"
#include "QV_initial_loader/QV2_Loader/QV2RecordDumps.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "platform/win32.h"

namespace {

// A remainder of this many bytes or fewer at the end of a section holds no batch.
constexpr int64_t kSectionTail = 64;
// The long at this offset of a model file's 64-byte base header locates its texture section.
constexpr int64_t kModelHeaderSize = 64;
constexpr int64_t kModelTexOffsetField = 12;

// The pixels one texture may take: a 4096 x 4096 image in DXT5 (textures of these files are a
// few hundred texels a side), so a sparse file cannot make one upload read and hand the driver
// gigabytes.
constexpr int64_t kMaxImageBytes = int64_t{16} << 20;

// Alpha test of textures with an alpha channel: GL_GEQUAL 0.08.
constexpr GLclampf kAlphaReference = 0.08f;

long keyValue(const std::string& text) { return std::atol(text.c_str()); }

bool endsWith(const char* name, const char* tail) {
    const size_t n = std::strlen(name), t = std::strlen(tail);
    return n >= t && std::strcmp(name + n - t, tail) == 0;
}

GLenum internalFormat(const qv2_tex_data& record) {
    switch (record.texHeader.compFormat) {
    case 0: case 1: return GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
    case 2: case 3: return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    case 4: case 5: return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    default:
        logMessage(1, "qv2_tex_index::LoadTex( %s - tex: %s ) - ERROR: Undetermined compression format: %d",
                   record.texFile.c_str(), record.texName.c_str(), record.texHeader.compFormat);
        return GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
    }
}

bool residentOrLog(GLuint texture, const char* who, const char* name) {
    if (texture == 0) return false;
    GLboolean resident = GL_FALSE;
    if (glAreTexturesResident(1, &texture, &resident) == GL_TRUE) return true;
    if (o_debug) {
        if (name)
            logMessage(1, "qv2_tex_data::isResident( ) - ERROR: Couldn't get info on resident texture for tex [%s] with texID %ld",
                       name, static_cast<long>(texture));
        else
            logMessage(1, "isResident( ) - ERROR: Couldn't get info on resident texture for texID %ld",
                       static_cast<long>(texture));
    }
    clearGLErrors(1, who, "Checking for texture residency");
    return false;
}

// Upload of the pixels of one record into a new texture; the pixels have the DXT size already.
GLuint uploadCompressed(qv2_tex_data& record, const std::vector<uint8_t>& pixels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    record.texID = texture;
    if (o_debug) dumpQV2TexData(record, static_cast<long>(record.texOffset) + static_cast<long>(pixels.size()));
    if (texture == 0) {
        QV2_LOG_ERROR("qv2_tex_index::LoadTex( %s - tex: %s ) - ERROR: Couldn't generate more textures!!!!! glGenTextures returned %d as the tex ID",
                      record.texFile.c_str(), record.texName.c_str(), 0);
        return 0;
    }
    const GLenum format = internalFormat(record);
    glBindTexture(GL_TEXTURE_2D, texture);
    glCompressedTexImage2DARB(GL_TEXTURE_2D, 0, format, record.texHeader.width, record.texHeader.height, 0,
                              static_cast<GLsizei>(pixels.size()), pixels.data());
    checkGLError(412, "QV2_Loader", "QV2_MapLoader::LoadTex( ) - Compressed Tex Creation");
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    return texture;
}

void dumpUploaded(const qv2_tex_data& record) {
    const size_t bytes = static_cast<size_t>(record.texHeader.width) * record.texHeader.height * 4;
    std::vector<uint8_t> readBack(bytes);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, readBack.data());
    checkGLError(431, "QV2_Loader", "QV2_MapLoader::LoadTex( ) - Compressed Tex Dump");
    qv2_tex_header header = record.texHeader;
    SaveQV2Texture(record.texName.c_str(), header, readBack.data());
}

} // namespace

long qv2TexKey(const qv2_tex_data& record) { return keyValue(record.texName); }

bool qv2_tex_data::isResident() const { return residentOrLog(texID, "QV2_Loader", texName.c_str()); }

bool isResident(GLuint texture) { return residentOrLog(texture, "QV2_Loader", nullptr); }

int64_t qv2DxtImageBytes(const qv2_tex_header& header) {
    if (header.width == 0 || header.height == 0) return 0;
    const int64_t blockBytes = (header.compFormat >= 2 && header.compFormat <= 5) ? 16 : 8;
    return dxtImageBytes(header.width, header.height, blockBytes);
}

int SaveQV2Texture(const char* name, const qv2_tex_header& header, uint8_t* pixels) {
    tgaImage image = tgaDumpImage(pixels, header.width, header.height, 4);
    if (o_debug)
        logMessage(1, "\nSaveQV2Texture: [ %s ]\n----------------------------------------------------------------------------\n\tTexData: W:%d H:%d  bytes:%d  pixelDepth:%d  components:%d\n----------------------------------------------------------------------------",
                   name, header.width, header.height, image.header.bytes, 32, 4);
    // The file name comes from file data: its digits only.
    std::string file;
    for (const char* c = name; c && *c; ++c)
        if (*c >= '0' && *c <= '9') file += *c;
    if (file.empty()) file.push_back('0');
    file += ".tga";
    return tgaSave(file.c_str(), &image, true, false);
}

void qv2_tex_index::BuildTexList(const char* dir) {
    if (!dir) return;
    VisitedDirectories visited;
    firstVisit(dir, visited);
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
            if (entry.cFileName[0] == '.' || !firstVisit(path, visited)) continue;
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
    if (o_debug)
        logMessage(1, "qv2_tex_index::LoadFileInfo( %s ) ----------------------------- Start -----------------------------", path);
    RecordReader in;
    if (!in.open(path)) {
        QV2_LOG_ERROR("qv2_tex_index::LoadFileInfo - ERROR: Couldn't open map file '%s'  -  Exiting", path);
        return 0;
    }
    return LoadFileInfoFrom(in, path);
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
    if (o_debug)
        logMessage(1, "qv2_tex_index::LoadModelFileInfo( %s ) ----------------------------- Start -----------------------------", path);
    RecordReader in;
    if (!in.open(path)) {
        QV2_LOG_ERROR("qv2_tex_index::LoadModelFileInfo - ERROR: Couldn't open model file '%s'  -  Exiting", path);
        return 0;
    }
    return LoadModelFileInfoFrom(in, path);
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

int64_t qv2TexRecordHeldBytes(const qv2_tex_data& record) {
    // A node of the tree that finds records added since the last read, with the heap's own header.
    constexpr int64_t kKeyNodeBytes = 64;
    const int64_t ids = static_cast<int64_t>(record.plTexIDs.capacity()) * sizeof(int32_t) +
                        static_cast<int64_t>(record.psQ_1_td.capacity()) * sizeof(int16_t);
    const int64_t name = record.texName.capacity() > 15 ? static_cast<int64_t>(record.texName.capacity()) + 1 : 0;
    return static_cast<int64_t>(sizeof(qv2_tex_data)) + kKeyNodeBytes + ids + name;
}

int qv2_tex_index::LoadFileInfoAux(RecordReader& in, const char* path, int64_t size) {
    // What this file's records may hold and hold. The walk's function captures only this and a
    // pointer to it, so making that function allocates nothing outside the walk's guard.
    struct FileRecords {
        qv2_tex_index& index;
        const char* path;
        LoadAllowance allowance{kQV2TexIndexBytesPerFile};
        const char* pathHeld = nullptr;   // the copy of the path the records added so far share
    } file{*this, path};
    const int result = qv2WalkTexSection(in, path, size, [&file](qv2_tex_data& record) {
        const int64_t headerBytes = static_cast<int64_t>(sizeof(qv2_tex_batch_header)) +
                                    static_cast<int64_t>(record.batchHeader.numTexHeaders) * sizeof(qv2_tex_header);
        file.allowance.grant(kQV2TexIndexBytesPerHeaderByte * headerBytes);
        const int64_t held =
            qv2TexRecordHeldBytes(record) + (record.texFile.c_str() == file.pathHeld ? 0 : record.texFile.heldBytes());
        if (!file.allowance.allows(held)) {
            QV2_LOG_ERROR("qv2_tex_index::LoadFileInfoAux( %s ) off: %ld - ERROR: %s  -  Exiting", file.path,
                          static_cast<long>(record.texOffset), allowanceRefusal(1, held, file.allowance).c_str());
            return false;
        }
        if (file.index.AddToTexList(record) < 0) {
            logMessage(1, "qv2_tex_index::LoadFileInfoAux( %s ) off: %ld - WARNING: TexID %s could not be added",
                       file.path, static_cast<long>(record.texOffset), record.texName.c_str());
            return true;
        }
        file.allowance.take(held);
        file.pathHeld = record.texFile.c_str();
        return true;
    });
    heldBytes_ += file.allowance.used();
    return result;
}

namespace {
int walkTexSection(RecordReader& in, const char* path, int64_t size, const std::function<bool(qv2_tex_data&)>& each);
}

int qv2WalkTexSection(RecordReader& in, const char* path, int64_t size, const std::function<bool(qv2_tex_data&)>& each) {
    // No allocation the bounds allow should fail; one that does ends this file's walk only.
    try {
        return walkTexSection(in, path, size, each);
    } catch (const std::exception& error) {
        QV2_LOG_ERROR("qv2_tex_index::LoadFileInfoAux( %s ) - ERROR: %s  -  Exiting", path, error.what());
        in.close();
        return 0;
    }
}

namespace {

int walkTexSection(RecordReader& in, const char* path, int64_t size, const std::function<bool(qv2_tex_data&)>& each) {
    const QV2SharedPath sharedPath(path);
    int64_t count = 0;
    const int64_t sectionStart = in.tell();
    qv2_tex_base_header base{};
    if (!in.read(base)) {
        QV2_LOG_ERROR("qv2_tex_index::LoadFileInfoAux( %s ) off: %ld  read: %ld - ERROR: Couldn't read qv2_tex_base_header (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                      path, static_cast<long>(in.tell()), static_cast<long>(count), static_cast<int>(in.lastCount()),
                      static_cast<int>(sizeof base), in.lastErrorText());
        in.close();
        return 0;
    }
    count += sizeof base;
    if (o_debug) dumpQV2TexBaseHeader(base, static_cast<long>(in.tell()));
    if (base.texStructMarker == static_cast<uint32_t>(kQV2MainSceneMarker)) {
        QV2_LOG_ERROR("qv2_tex_index::LoadFileInfoAux( %s ) - ERROR: Incorrect Tex Batch Marker (0x20010730) - Skipping file.", path);
        in.close();
        return 0;
    }
    if (base.texStructMarker != kQV2TexStructMarker) {
        QV2_LOG_ERROR("qv2_tex_index::LoadFileInfoAux( %s ) - ERROR: Invalid Tex Batch Marker (0x%08x, should be 0x19990901) - Skipping file.",
                      path, base.texStructMarker);
        in.close();
        return 0;
    }
    // A batch must lie inside both the declared section and the file.
    const int64_t end = std::min(sectionStart + size, in.size());
    while (count < size && size - count > kSectionTail) {
        qv2_tex_batch_header batch{};
        if (!in.read(batch)) {
            QV2_LOG_ERROR("qv2_tex_index::LoadFileInfoAux( %s ) off: %ld  read: %ld - ERROR: Couldn't read qv2_tex_batch_header (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                          path, static_cast<long>(in.tell()), static_cast<long>(count),
                          static_cast<int>(in.lastCount()), static_cast<int>(sizeof batch), in.lastErrorText());
            in.close();
            return 0;
        }
        count += sizeof batch;
        if (o_debug) dumpQV2TexBatchHeader(batch, static_cast<long>(in.tell()));
        // Without a last header the pixel size is unknown and the next batch cannot be found.
        if (batch.numTexHeaders < 1 || !in.fits(in.tell(), batch.numTexHeaders, sizeof(qv2_tex_header)) ||
            in.tell() + batch.numTexHeaders * static_cast<int64_t>(sizeof(qv2_tex_header)) > end) {
            QV2_LOG_ERROR("qv2_tex_index::LoadFileInfoAux( %s ) off: %ld  read: %ld - ERROR: Tex batch %ld declares %ld texture headers, which do not fit the section  -  Exiting",
                          path, static_cast<long>(in.tell()), static_cast<long>(count),
                          static_cast<long>(batch.texSetID), static_cast<long>(batch.numTexHeaders));
            in.close();
            return 0;
        }
        std::vector<qv2_tex_header> headers;
        headers.reserve(static_cast<size_t>(batch.numTexHeaders));
        for (int32_t i = 0; i < batch.numTexHeaders; ++i) {
            qv2_tex_header header{};
            if (!in.read(header)) {
                QV2_LOG_ERROR("qv2_tex_index::LoadFileInfoAux( %s ) off: %ld  read: %ld - ERROR: Couldn't read qv2_tex_header #%d of %d (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                              path, static_cast<long>(in.tell()), static_cast<long>(count), i + 1,
                              batch.numTexHeaders, static_cast<int>(in.lastCount()), static_cast<int>(sizeof header),
                              in.lastErrorText());
                in.close();
                return 0;
            }
            count += sizeof header;
            if (o_debug) dumpQV2TexHeader(header, static_cast<long>(in.tell()));
            headers.push_back(header);
        }
        qv2_tex_data record;
        record.numIDs = batch.numTexHeaders - 1;
        for (int32_t i = 0; i < record.numIDs; ++i) {
            record.plTexIDs.push_back(headers[i].texID);
            record.psQ_1_td.push_back(headers[i].q1_tdh);
        }
        record.batchHeader = batch;
        record.texHeader = headers.back();
        record.texFile = sharedPath;
        record.texName = std::to_string(static_cast<long>(batch.texSetID));
        const int64_t pixelsAt = in.tell();
        const int64_t pixelBytes = record.texHeader.offsetNextTexHeader;
        if (pixelBytes < 0 || pixelBytes > end - pixelsAt || pixelsAt > INT32_MAX) {
            QV2_LOG_ERROR("qv2_tex_index::LoadFileInfoAux( %s ) off: %ld  read: %ld - ERROR: Pixel data of %ld bytes for TexID %s does not fit the section  -  Exiting",
                          path, static_cast<long>(pixelsAt), static_cast<long>(count), static_cast<long>(pixelBytes),
                          record.texName.c_str());
            in.close();
            return 0;
        }
        record.texOffset = static_cast<int32_t>(pixelsAt);
        in.seek(pixelsAt + pixelBytes);
        count += pixelBytes;
        if (in.tell() != pixelsAt + pixelBytes)
            logMessage(1, "qv2_tex_index::LoadFileInfoAux( %s ) - WARNING: After reading pixels, the file offset doesn't match what was expected:  %ld act  %ld exp",
                       path, static_cast<long>(in.tell()), static_cast<long>(pixelsAt + pixelBytes));
        if (!each(record)) {
            in.close();
            return 0;
        }
        in.seek(pixelsAt + pixelBytes);
    }
    if (o_debug) logMessage(1, "qv2_tex_index::LoadFileInfoAux( ) -------------- End --------------");
    in.close();
    return static_cast<int>(count);
}

} // namespace

long qv2_tex_index::find(long k, long& below, long& above) const {
    const std::vector<qv2_tex_data>& records = records_.ordered();
    const long n = static_cast<long>(records.size());
    long lo = 0, hi = n;  // lo becomes the first record whose key is not below k
    while (lo < hi) {
        const long mid = lo + (hi - lo) / 2;
        if (qv2TexKey(records[mid]) < k) lo = mid + 1;
        else hi = mid;
    }
    if (lo < n && qv2TexKey(records[lo]) == k) return lo;
    below = lo > 0 ? lo - 1 : 0;
    above = lo < n ? lo : n - 1;
    if (below == above && n > 1) {
        if (lo == 0) above = 1;
        else below = n - 2;
    }
    return -1;
}

int qv2_tex_index::AddToTexList(const qv2_tex_data& record) {
    if (o_debug) logMessage(1, "qv2_tex_index::AddToTexList( ) -------------------- Start ---------------------");
    if (const qv2_tex_data* present = records_.find(qv2TexKey(record))) {
        QV2_LOG_ERROR("qv2_tex_index::AddToTexList( ) - ERROR: Texture [ %s ] Repeated in following files:\n\t%s\n\t%s",
                      record.texName.c_str(), present->texFile.c_str(), record.texFile.c_str());
        if (o_debug) logMessage(1, "qv2_tex_index::AddToTexList( ) -------------------- End ---------------------");
        return -1;
    }
    records_.add(record);
    if (o_debug) logMessage(1, "qv2_tex_index::AddToTexList( ) -------------------- End ---------------------");
    return static_cast<int>(std::min<size_t>(records_.size() - 1, INT32_MAX));
}

GLuint qv2_tex_index::GetTex(const std::string& key, bool alpha) {
    std::vector<qv2_tex_data>& records = records_.ordered();
    if (records.empty()) return 0;
    const long k = keyValue(key);
    long below = 0, above = 0;
    const long at = find(k, below, above);
    if (at < 0) {
        if (o_debug && records.size() == 1)
            QV2_LOG_ERROR("qv2_tex_index::GetTex( %s ) - ERROR: Texture [ %ld ] does not exist in texture list: Only one texture in list - %s",
                          key.c_str(), k, records[0].texName.c_str());
        else if (o_debug)
            QV2_LOG_ERROR("qv2_tex_index::GetTex( %s ) - ERROR: Texture [ %ld ] does not exist in texture list: Should be between %s and %s",
                          key.c_str(), k, records[below].texName.c_str(), records[above].texName.c_str());
        return 0;
    }
    qv2_tex_data& record = records[at];
    if (alpha && record.texHeader.compFormat > 1) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GEQUAL, kAlphaReference);
    }
    if (record.inMem) return record.texID;
    // A damaged texture is reported once, not read and logged again in every frame that draws it.
    if (record.loadFailed) return 0;
    const GLuint texture = LoadTex(record);
    record.loadFailed = texture == 0;
    return texture;
}

GLuint qv2_tex_index::LoadTex(qv2_tex_data& record) {
    try {
        return loadTexture(record);
    } catch (const std::exception& error) {
        QV2_LOG_ERROR("qv2_tex_index::LoadTex( %s - tex: %s ) - ERROR: %s  -  Exiting", record.texFile.c_str(),
                      record.texName.c_str(), error.what());
        return 0;
    }
}

GLuint qv2_tex_index::loadTexture(qv2_tex_data& record) {
    const char* file = record.texFile.c_str();
    const char* name = record.texName.c_str();
    if (o_debug) {
        logMessage(1, "qv2_tex_index::LoadTex( %s - tex: %s ) ---------------------------- Start ---------------------------- ",
                   file, name);
        logMessage(1, "About to open file %s", file);
    }
    RecordReader in;
    if (!in.open(file)) {
        QV2_LOG_ERROR("qv2_tex_index::LoadTex - ERROR: Couldn't open map file '%s' for tex: %s -  Exiting\n\tREASON: %s",
                      file, name, in.lastErrorText());
        return 0;
    }
    if (qv2UploadTexData(record, in) == 0) return 0;
    if (o_dumpmeshdata) dumpUploaded(record);
    record.inMem = true;
    if (!record.isResident()) {
        logMessage(1, "qv2_tex_index::LoadTex( %s ) - TERMINAL ERROR: Texture ID not in MEMORY", file);
        logMessage(3, "qv2_tex_index::LoadTex( %s ) - TERMINAL ERROR: Texture ID not in MEMORY", file);
    }
    if (o_debug) logMessage(1, "qv2_tex_index::LoadTex( %s ) -------------- End --------------", file);
    return record.texID;
}

bool qv2ReadTexPixels(const qv2_tex_data& record, RecordReader& in, int32_t maxTextureSize, std::vector<uint8_t>& pixels) {
    const char* file = record.texFile.c_str();
    const char* name = record.texName.c_str();
    // The driver takes exactly the image's DXT size: a shorter block is refused here, before
    // it could raise the GL error that ends the program.
    const qv2_tex_header& h = record.texHeader;
    const int64_t imageBytes = qv2DxtImageBytes(h);
    if (imageBytes == 0 || h.offsetNextTexHeader < imageBytes) {
        QV2_LOG_ERROR("qv2_tex_index::LoadTex( %s - tex: %s ) - ERROR: Pixel data of %ld bytes cannot hold a %d x %d image of format %d (%ld bytes)  -  Exiting",
                      file, name, static_cast<long>(h.offsetNextTexHeader), h.width, h.height, h.compFormat,
                      static_cast<long>(imageBytes));
        return false;
    }
    if (imageBytes > kMaxImageBytes) {
        QV2_LOG_ERROR("qv2_tex_index::LoadTex( %s - tex: %s ) - ERROR: A %d x %d image of format %d takes %ld bytes, more than the %ld a texture may  -  Exiting",
                      file, name, h.width, h.height, h.compFormat, static_cast<long>(imageBytes),
                      static_cast<long>(kMaxImageBytes));
        return false;
    }
    if (h.width > maxTextureSize || h.height > maxTextureSize) {
        QV2_LOG_ERROR("qv2_tex_index::LoadTex( %s - tex: %s ) - ERROR: A %d x %d image passes the largest texture of %d texels  -  Exiting",
                      file, name, h.width, h.height, maxTextureSize);
        return false;
    }
    const TableRead read = readTable(in, record.texOffset, imageBytes, pixels);
    if (read != TableRead::Whole) {
        const bool shortRead = read == TableRead::Short;
        QV2_LOG_ERROR("qv2_tex_index::LoadTex( %s - tex: %s ) - ERROR: Couldn't read pixel data (%ld of %ld bytes read)  -  Exiting\n\t\tREASON: %s",
                      file, name, shortRead ? static_cast<long>(in.lastCount()) : 0L, static_cast<long>(imageBytes),
                      shortRead ? in.lastErrorText() : "the count does not fit the data");
        return false;
    }
    return true;
}

GLuint qv2UploadTexData(qv2_tex_data& record, RecordReader& in) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    std::vector<uint8_t> pixels;
    if (!qv2ReadTexPixels(record, in, maxSize, pixels)) return 0;
    return uploadCompressed(record, pixels);
}

void qv2_tex_index::deleteUploaded(qv2_tex_data& record) {
    if (record.inMem) {
        if (o_debug)
            logMessage(1, "qv2_tex_index::DeleteTex( %s ) - CHECK: Tex ID to delete is [%ld]", record.texName.c_str(),
                       static_cast<long>(record.texID));
        glDeleteTextures(1, &record.texID);
        checkGLError(618, "QV2_Loader", "qv2_tex_index::DeleteTex - After glDeleteTextures");
    }
    record.inMem = false;
}

void qv2_tex_index::DeleteTex(const std::string& key) {
    if (o_debug) logMessage(1, "qv2_tex_index::DeleteTex( %s ) ------------------ START ------------------", key.c_str());
    std::vector<qv2_tex_data>& records = records_.ordered();
    if (records.empty()) return;
    const long k = keyValue(key);
    long below = 0, above = 0;
    const long at = find(k, below, above);
    if (at < 0) {
        if (records.size() == 1)
            QV2_LOG_ERROR("qv2_tex_index::DeleteTex( %s ) - ERROR: Texture [ %ld ] does not exist in texture list: Only one texture in list - %s",
                          key.c_str(), k, records[0].texFile.c_str());
        else
            QV2_LOG_ERROR("qv2_tex_index::DeleteTex( %s ) - ERROR: Texture [ %ld ] does not exist in texture list: Should be between %s and %s",
                          key.c_str(), k, records[below].texFile.c_str(), records[above].texFile.c_str());
        return;
    }
    deleteUploaded(records[at]);
    if (o_debug) logMessage(1, "qv2_tex_index::DeleteTex( %s ) ------------------- END -------------------", key.c_str());
}

void qv2_tex_index::ReleaseTexInMem() {
    const bool debug = o_debug;
    o_debug = false;
    // By the record's own flag: a texture the driver reports as not resident still lives.
    std::vector<qv2_tex_data>& records = records_.ordered();
    for (size_t i = records.size(); i-- > 0;)
        deleteUploaded(records[i]);
    o_debug = debug;
}

int qv2_tex_index::CountTexInMem(bool residentOnly) const {
    int n = 0;
    for (const qv2_tex_data& record : records_.ordered())
        if (record.inMem && (!residentOnly || record.isResident())) ++n;
    return n;
}

void qv2_tex_index::ReleaseAllTex() {
    if (o_debug) logMessage(1, "qv2_tex_index::ReleaseAllTex( ) - About to release tex in mem");
    ReleaseTexInMem();
    if (o_debug) logMessage(1, "qv2_tex_index::ReleaseAllTex( ) - About to clear metadata");
    records_.clear();
    heldBytes_ = 0;
    if (o_debug) logMessage(1, "qv2_tex_index::ReleaseAllTex( ) - Done");
}
