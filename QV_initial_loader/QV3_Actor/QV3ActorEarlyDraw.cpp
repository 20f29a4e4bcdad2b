#include "Kestrun/GLProc/glProcTable.h"

#include <vector>

#include "Kestrun/Diagnostics/GLErrorCheck.h"
#include "Kestrun/Renderer/TextureParameters.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorEarlyReader.h"

namespace {

Matrix4 headerMatrix(const qv3_early_model_header& h, int k) {
    Matrix4 m;
    for (int i = 0; i < 16; ++i) m.m[i] = h.matrices[k][i];
    m.transpose();
    return m;
}

} // namespace

void QV3_Loader::release() {
    vertices.clear();
    indices.clear();
    positions.clear();
    if (!texNames.empty() && texNames[0] != 0) glDeleteTextures(1, &texNames[0]);
    texNames.clear();
}

void QV3_Loader::uploadModelTexture(const std::vector<uint8_t>& pixels) {
    glGenTextures(1, &texNames[0]);
    glBindTexture(GL_TEXTURE_2D, texNames[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texWidth, texHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    setLinearRepeatReplace();
}

void QV3_Loader::render() {
    checkGLError(1, "QV3_Loader", "Before Render");
    if (vertices.empty() || texNames.empty()) return;
    const Matrix4 still = headerMatrix(header, 0);
    const Matrix4 moved = headerMatrix(header, 1);
    positions.resize(vertices.size());
    const std::vector<uint32_t> strip = indices;
    for (size_t v = 0; v < vertices.size(); ++v) {
        const qv3_model_vertex& vertex = vertices[v];
        const bool bound = vertex.bones[0] || vertex.bones[1] || vertex.bones[2] || vertex.bones[3];
        const Vector3 p = mat4TransformPoint(bound ? moved : still,
                                             Vector3(vertex.position[0], vertex.position[1], vertex.position[2]));
        positions[v] = Vector4(p.x, p.y, p.z, 1.0f);
    }
    checkGLError(2, "QV3_Loader", "Before 1");
    glFrontFace(GL_CCW);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    checkGLError(3, "QV3_Loader", "Before 2");
    glBindTexture(GL_TEXTURE_2D, texNames[0]);
    glEnable(GL_TEXTURE_2D);
    checkGLError(4, "QV3_Loader", "Before 3");
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, 16, positions.data());
    checkGLError(5, "QV3_Loader", "Before 4");
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 48, vertices.data()->uv);
    checkGLError(6, "QV3_Loader", "Before 5");
    glDrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(strip.size()), GL_UNSIGNED_INT, strip.data());
    checkGLError(7, "QV3_Loader", "Before 6");
    glDisableClientState(GL_VERTEX_ARRAY);
    checkGLError(8, "QV3_Loader", "Before 7");
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    checkGLError(9, "QV3_Loader", "Before 8");
    positions.clear();
    checkGLError(10, "QV3_Loader", "After Render");
}
