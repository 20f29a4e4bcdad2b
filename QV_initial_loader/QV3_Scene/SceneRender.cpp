#include <GL/gl.h>

#include "Kestrun/Diagnostics/GLErrorCheck.h"
#include "Kestrun/GLProc/glProcTable.h"
#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/QV3_Scene/SceneMap.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"

bool sceneTransformDrawn(int32_t transformNum, bool drawVar, bool drawStatic) {
    if (transformNum == 0) return true;
    const int32_t remainder = transformNum % 2;
    if (remainder == 0) return drawVar && !drawStatic;
    return remainder == 1 && drawStatic && !drawVar;
}

size_t scenePrimitive::drawnVertices() const {
    if (count < -2) return 0;
    const size_t wanted = static_cast<size_t>(static_cast<int64_t>(count) + 2);
    return wanted < verts.size() ? wanted : verts.size();
}

void scenePrimitive::draw() const {
    if (alphaTest) {
        glAlphaFunc(GL_GEQUAL, 0.01f);
        glEnable(GL_ALPHA_TEST);
    } else if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_DST_COLOR);
    }
    const size_t n = drawnVertices();

    glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, texID);
    checkGLError(101, "QV3_Loader", "scenePrimitive::draw - after texture bind");

    const uint8_t* base = reinterpret_cast<const uint8_t*>(verts.data());
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(qv3_scene_vertex), base);
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, sizeof(qv3_scene_vertex), base + 24);
    checkGLError(102, "QV3_Loader", "scenePrimitive::draw - After client size pointer initialization");

    // The strip's vertices in order, as an index list 0, 1, 2, ... would give them.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(n));
    checkGLError(103, "QV3_Loader", "scenePrimitive::draw - After draw command");

    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (blend) glDisable(GL_BLEND);
    if (alphaTest) glDisable(GL_ALPHA_TEST);
}

void SceneMap::forEachDrawn(const std::function<void(const scenePrimitive&, const float* transform)>& visit) const {
    for (int32_t i = 0; i < numPrims && i < static_cast<int32_t>(prims.size()); ++i) {
        const scenePrimitive& p = prims[static_cast<size_t>(i)];
        if (p.transformNum == 0) {
            visit(p, nullptr);
            continue;
        }
        if (!sceneTransformDrawn(p.transformNum, drawVarPrims != 0, drawStaticPrims != 0)) continue;
        const bool found = p.transformIndex >= 0 && p.transformIndex < static_cast<int32_t>(transforms.size());
        if (!found && !p.missingTransformReported) {
            logMessage(1, "RENDER ERROR: Couldn't find scene transform for primitive %d with transform num %d", i,
                       p.transformNum);
            p.missingTransformReported = true;
        }
        visit(p, found ? transforms[static_cast<size_t>(p.transformIndex)].transMat : nullptr);
    }
}

void SceneMap::render() const {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(mainHeader.defaultTransform.transMat);
    forEachDrawn([](const scenePrimitive& p, const float* transform) {
        if (p.transformNum == 0) {
            p.draw();
            return;
        }
        glPushMatrix();
        if (transform) glMultMatrixf(transform);
        p.draw();
        glPopMatrix();
    });
    glPopMatrix();
}
