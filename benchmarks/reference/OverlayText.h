#pragma once
// The overlay's text as a minimal program draws it: window positions of a 1024 x 768 view, white,
// one display list a character, with depth test and texturing off.
#include <GL/gl.h>
#include <GL/glu.h>

#include <string>
#include <vector>

struct OverlayLine {
    float x = 0.0f, y = 0.0f;
    std::string text;
};

inline void drawOverlayLines(GLuint lists, const std::vector<OverlayLine>& lines) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, 1024.0, 0.0, 768.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glListBase(lists);
    for (const OverlayLine& line : lines) {
        glRasterPos2f(line.x, line.y);
        glCallLists(static_cast<GLsizei>(line.text.size()), GL_UNSIGNED_BYTE, line.text.data());
    }
}

// The same drawn over a scene that the next frame draws again: its matrices kept, the depth test
// on again after the text.
inline void drawOverlayLinesKeepingScene(GLuint lists, const std::vector<OverlayLine>& lines) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    drawOverlayLines(lists, lines);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
}
