#include <GL/gl.h>

#include "Kestrun/Diagnostics/GLErrorCheck.h"
#include "Kestrun/GLProc/glProcTable.h"
#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/QV3_Loader/SceneMap.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"

bool sceneTransformDrawn(int32_t transformNum, bool drawVar, bool drawStatic) {
    if (transformNum == 0) return true;
    const int32_t remainder = transformNum % 2;
    if (remainder == 0) return drawVar && !drawStatic;
    return remainder == 1 && drawStatic && !drawVar;
}

void scenePrimitive::draw() const {
    if (alphaTest) {
        glAlphaFunc(GL_GEQUAL, 0.01f);
        glEnable(GL_ALPHA_TEST);
    } else if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_DST_COLOR);
    }
    // Never more vertices than the strip holds, whatever count says.
    const size_t wanted = static_cast<size_t>(count) + 2;
    const size_t n = wanted < verts.size() ? wanted : verts.size();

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

void SceneMap::render() const {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(mainHeader.defaultTransform.transMat);
    for (int32_t i = 0; i < numPrims && i < static_cast<int32_t>(prims.size()); ++i) {
        const scenePrimitive& p = prims[static_cast<size_t>(i)];
        if (p.transformNum == 0) {
            p.draw();
            continue;
        }
        if (!sceneTransformDrawn(p.transformNum, drawVarPrims != 0, drawStaticPrims != 0)) continue;
        glPushMatrix();
        const qv3_scene_transform_header* match = nullptr;
        for (const qv3_scene_transform_header& t : transforms) {
            if (t.transSectSubID == p.transformNum) {
                match = &t;
                break;
            }
        }
        if (match) {
            glMultMatrixf(match->transMat);
        } else {
            logMessage(1, "RENDER ERROR: Couldn't find scene transform for primitive %d with transform num %d", i,
                       p.transformNum);
        }
        p.draw();
        glPopMatrix();
    }
    glPopMatrix();
}
