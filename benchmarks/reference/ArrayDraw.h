#pragma once
// The benchmarks' minimal draw: a list of draws taken once from loaded records (arrays, texture
// names, the state each needs), drawn with that state and nothing else. The client arrays and
// texturing stay on for the whole list; blending, alpha test, a matrix, error checks and a flush
// only where a draw asks (where the subject's draw must make them).
#include <GL/gl.h>

#include <vector>

struct ArrayDraw {
    GLuint texture = 0;
    GLenum mode = GL_TRIANGLE_STRIP;
    GLint positionSize = 3;                 // floats a position
    GLsizei positionStride = 0;
    const void* positions = nullptr;
    GLsizei texCoordStride = 0;
    const void* texCoords = nullptr;        // nullptr: drawn without texture coordinates
    GLsizei count = 0;
    const GLuint* indices = nullptr;        // nullptr: the first count vertices in order
    bool blend = false;
    bool setBlendFunc = false;              // SRC_ALPHA, DST_COLOR; otherwise the current function
    bool alphaTest = false;
    GLfloat alphaRef = -1.0f;               // >= 0: GEQUAL with it; otherwise the current function
    const GLfloat* matrix = nullptr;        // multiplied onto the modelview; draws in a row may share it
    int errorChecks = 0;                    // glGetError calls made with the draw
    bool flush = false;                     // glFlush after the draw
};

// A strip over positions of four floats each (w = 1), as the skinning draws give them.
inline ArrayDraw skinnedStrip(GLuint texture, const void* positions, GLsizei count, const GLuint* indices,
                              GLsizei texCoordStride, const void* texCoords) {
    ArrayDraw d;
    d.texture = texture;
    d.positionSize = 4;
    d.positionStride = 4 * sizeof(GLfloat);
    d.positions = positions;
    d.texCoordStride = texCoordStride;
    d.texCoords = texCoords;
    d.count = count;
    d.indices = indices;
    return d;
}

inline void drawArrayList(const std::vector<ArrayDraw>& draws) {
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const GLfloat* matrix = nullptr;
    bool texCoords = true;
    for (const ArrayDraw& d : draws) {
        if (d.matrix != matrix) {
            if (matrix) glPopMatrix();
            if (d.matrix) {
                glPushMatrix();
                glMultMatrixf(d.matrix);
            }
            matrix = d.matrix;
        }
        glBindTexture(GL_TEXTURE_2D, d.texture);
        if (d.blend) {
            glEnable(GL_BLEND);
            if (d.setBlendFunc) glBlendFunc(GL_SRC_ALPHA, GL_DST_COLOR);
        }
        if (d.alphaTest) {
            if (d.alphaRef >= 0.0f) glAlphaFunc(GL_GEQUAL, d.alphaRef);
            glEnable(GL_ALPHA_TEST);
        }
        if ((d.texCoords != nullptr) != texCoords) {
            texCoords = d.texCoords != nullptr;
            if (texCoords) glEnableClientState(GL_TEXTURE_COORD_ARRAY); else glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        glVertexPointer(d.positionSize, GL_FLOAT, d.positionStride, d.positions);
        if (texCoords) glTexCoordPointer(2, GL_FLOAT, d.texCoordStride, d.texCoords);
        if (d.indices) glDrawElements(d.mode, d.count, GL_UNSIGNED_INT, d.indices);
        else glDrawArrays(d.mode, 0, d.count);
        for (int i = 0; i < d.errorChecks; ++i) glGetError();
        if (d.blend) glDisable(GL_BLEND);
        if (d.alphaTest) glDisable(GL_ALPHA_TEST);
        if (d.flush) glFlush();
    }
    if (matrix) glPopMatrix();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
}
