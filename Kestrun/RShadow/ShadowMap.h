#pragma once
// A shadow map: the scene seen from one light, rendered into a square render target of the
// texture manager, with the texture matrices and texture binding a lit pass needs to look it up.
// The owner stores the depth-pass program names before the first pass.
#include <GL/gl.h>

#include <cstdint>

#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/Math/Vector3.h"

// The light as the shadow map sees it; owned by the caller. Only aspect is written here.
struct LightAttr {
    uint32_t reserved;
    Vector3 position;
    Vector3 direction;
    float viewAngle;  // vertical field of view, degrees
    float aspect;     // width to height
};

struct RenderTarget;

class ShadowMap {
public:
    ShadowMap() = default;

    void setLight(LightAttr* attr) { light = attr; }
    void clearLight() { light = nullptr; }

    // Creates the render target under name (128 texels with flag 0x4, else 256 with 0x8, else
    // 512) and the light's projection and view. A light already set wins over the argument.
    void init(const char* name, uint32_t flags, LightAttr* lightArg);
    void recompute(const Vector3& position, const Vector3& target);
    void computeTexMatrices();

    // The depth pass: the caller draws the shadow casters between the two.
    void render();
    void finishRender();

    void CheckLost(const char* text);
    // Local parameters first to first + 11: the rows of texMatrix, texMatrixS, texMatrixT.
    void setTexMatrixParams(GLuint first, GLenum programTarget);
    // Local parameters first to first + 3: the rows of paramMatrix.
    void setMatrixParams(GLuint first, GLenum programTarget);
    void loadShadowMapTex(int unit, GLenum textureTarget);
    void unloadShadowMapTex(int unit, GLenum textureTarget);
    void bindPrograms();
    void unbindPrograms();

    // All matrices in OpenGL element order.
    Matrix4 lightView;
    float lightProj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Matrix4 paramMatrix;
    Matrix4 spareMatrix;
    Matrix4 texMatrix;
    Matrix4 texMatrixS;
    Matrix4 texMatrixT;
    uint32_t flags = 0;
    GLuint shadowTexture = 0;
    GLuint depthVertexProgram = 0;
    GLuint depthFragmentProgram = 0;
    int32_t targetIndex = -1;
    int32_t mapSize = 0;
    LightAttr* light = nullptr;

private:
    bool usesPbuffer() const;
    // Null while init has made no render target.
    RenderTarget* target() const;
};
