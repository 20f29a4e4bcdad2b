#include "QV_initial_loader/QV3_Textures/TextureBatch.h"

#include <string>

#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Renderer/TextureParameters.h"
#include "Kestrun/Tga/PixelOrder.h"
#include "Kestrun/Tga/Tga.h"

GLuint uploadTexture(uint8_t* bgra, const qv3_tex_sub_header& sub, const TexDumpName& dumpName, PixelOrder order) {
    GLuint id = 0;
    glGenTextures(1, &id);
    if (id == 0) {
        logMessage(1,
                   "SceneMap::loadTex: ERROR: Couldn't generate more textures!!!!! glGenTextures returned %d as the "
                   "tex ID",
                   static_cast<int>(id));
        return 0;
    }
    const int64_t pixels = static_cast<int64_t>(sub.width) * sub.height;
    if (dumpName) {
        const std::string path = dumpName(id);
        // The file holds the stored order.
        if (!path.empty() && order == PixelOrder::Upload) {
            swapRedBlue(bgra, pixels);
            order = PixelOrder::Stored;
        }
        if (!path.empty()) saveTexture(sub, bgra, path.c_str());
    }
    if (order == PixelOrder::Stored) swapRedBlue(bgra, pixels);

    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, sub.width, sub.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bgra);
    // A driver that refuses the image must not end the viewer: the texture is dropped instead,
    // and the code read is logged, so an error of another module read here is seen all the same.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        logMessage(1, "SceneMap::loadTex:ERROR: The %d x %d texture was not uploaded (GL error 0x%04x)",
                   static_cast<int>(sub.width), static_cast<int>(sub.height), static_cast<unsigned>(error));
        glDeleteTextures(1, &id);
        return 0;
    }
    setLinearRepeatReplace();
    return id;
}

int saveTexture(const qv3_tex_sub_header& sub, uint8_t* pixels, const char* path) {
    // The buffer holds 4 bytes a pixel whatever the stored depth, so the file says 32 bits.
    tgaImage image = tgaDumpImage(pixels, sub.width, sub.height, 4);
    logMessage(1,
               "saveTexture:\n----------------------------------------------------------------------------\tTexData: "
               "W:%d H:%d  bytes:%d  pixelDepth:%d  components:%d",
               static_cast<int>(sub.width), static_cast<int>(sub.height), image.header.bytes,
               static_cast<int>(image.header.pixel_depth), image.header.components);
    return tgaSave(path, &image, false, false);
}
