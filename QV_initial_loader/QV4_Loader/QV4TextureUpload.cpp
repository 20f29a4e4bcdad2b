#include "QV_initial_loader/QV4_Loader/QV4TextureUpload.h"

#include "Kestrun/Diagnostics/GLErrorCheck.h"
#include "Kestrun/GLProc/glProcTable.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Renderer/TextureParameters.h"

namespace {

void uploadImage(QV4ImageKind kind, const qv4_tex_type3& t3, const std::vector<uint8_t>& data, int32_t k,
                 int32_t numTex) {
    const GLsizei size = static_cast<GLsizei>(data.size());
    switch (kind) {
    case QV4ImageKind::DXT1:
        glCompressedTexImage2DARB(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, t3.xRes, t3.yRes, 0, size, data.data());
        break;
    case QV4ImageKind::DXT3:
        glCompressedTexImage2DARB(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, t3.xRes, t3.yRes, 0, size, data.data());
        break;
    case QV4ImageKind::RGBA:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t3.xRes, t3.yRes, 0, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
        break;
    case QV4ImageKind::None:
        return;
    }
    for (int i = 0; i < kGLErrorsPerCheck; ++i) {
        const GLenum code = glGetError();
        if (code == GL_NO_ERROR) break;
        logMessage(1, "qv4_model_tex::loadData( ) - ERROR: upload of texture %ld of %ld failed - openGL ERROR: %s",
                   static_cast<long>(k + 1), static_cast<long>(numTex), glErrorText(code));
    }
}

} // namespace

GLuint qv4NewTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return id;
}

void qv4BindTexture(GLuint id) { glBindTexture(GL_TEXTURE_2D, id); }

void qv4UploadImage(QV4ImageKind kind, const qv4_tex_type3& t3, const std::vector<uint8_t>& data, int32_t k,
                    int32_t numTex) {
    uploadImage(kind, t3, data, k, numTex);
    setLinearRepeatReplace();
}

void qv4DeleteTextures(const GLuint* ids, int64_t count) {
    if (count > 0) glDeleteTextures(static_cast<GLsizei>(count), ids);
}
