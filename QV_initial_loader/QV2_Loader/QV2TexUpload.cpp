// The pixels of a record into a GL texture: their read and checks, the upload, its residency
// and the texture dump, and the delete of an upload.
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "Kestrun/Diagnostics/GLErrorCheck.h"
#include "Kestrun/GLProc/glProcTable.h"
#include "Kestrun/RecordReader/TableRead.h"
#include "Kestrun/Renderer/DxtSize.h"
#include "Kestrun/Renderer/TextureParameters.h"
#include "Kestrun/Tga/Tga.h"
#include "QV_initial_loader/QV2_Loader/QV2Dumps.h"
#include "QV_initial_loader/QV2_Loader/QV2Limits.h"
#include "QV_initial_loader/QV2_Loader/QV2Log.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"

namespace {

// Alpha test of textures with an alpha channel: GL_GEQUAL 0.08.
constexpr GLclampf kAlphaReference = 0.08f;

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
    if (o_debug) record.dump(static_cast<long>(record.texOffset) + static_cast<long>(pixels.size()));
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
    setLinearRepeatReplace();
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
    if (!in.open(file, RecordReader::FileReads::AsAsked)) {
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
    if (imageBytes > kQV2MaxImageBytes) {
        QV2_LOG_ERROR("qv2_tex_index::LoadTex( %s - tex: %s ) - ERROR: A %d x %d image of format %d takes %ld bytes, more than the %ld a texture may  -  Exiting",
                      file, name, h.width, h.height, h.compFormat, static_cast<long>(imageBytes),
                      static_cast<long>(kQV2MaxImageBytes));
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

void qv2_tex_index::enableAlphaTest() {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GEQUAL, kAlphaReference);
}
