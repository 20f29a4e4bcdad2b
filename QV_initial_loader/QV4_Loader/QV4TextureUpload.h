#pragma once
// The GL half of the edition-4 textures: the texture reader hands each checked image here when
// the model uploads, and the model deletes here what was made.
#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "QV_initial_loader/QV4_Loader/QV4Records.h"

// What a checked image can be uploaded as.
enum class QV4ImageKind { None, DXT1, DXT3, RGBA };

// A new texture name, 0 when none could be made.
GLuint qv4NewTexture();
void qv4BindTexture(GLuint id);
// Image k of numTex into the bound texture (no image for None), then the parameters every
// edition's texture gets. A refused upload is logged and drained: it is this texture's fault
// alone and cannot end the viewer at the next frame's error check.
void qv4UploadImage(QV4ImageKind kind, const qv4_tex_type3& t3, const std::vector<uint8_t>& data, int32_t k,
                    int32_t numTex);
// count names, of which 0 stands for none.
void qv4DeleteTextures(const GLuint* ids, int64_t count);
