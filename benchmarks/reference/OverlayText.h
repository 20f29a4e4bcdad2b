#pragma once
// The overlay's text as a minimal program draws it: window positions of a 1024 x 768 view, white,
// one display list a character.
#include <GL/gl.h>
#include <GL/glu.h>

#include <string>
#include <vector>

struct OverlayLine {
    float x = 0.0f, y = 0.0f;
    std::string text;
};

// Each line in an overlay space of its own, set up and torn down around it as the viewer's text
// must be (its matrices pushed and popped, the depth test and texturing off while it draws, the
// depth test on after it, texturing back as the scene had it); the projection matrix stays selected.
inline void drawOverlayLines(GLuint lists, const std::vector<OverlayLine>& lines, bool sceneTexturing = false) {
    for (const OverlayLine& line : lines) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluOrtho2D(0.0, 1024.0, 0.0, 768.0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glRasterPos2f(line.x, line.y);
        glListBase(lists);
        glCallLists(static_cast<GLsizei>(line.text.size()), GL_UNSIGNED_BYTE, line.text.data());
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glEnable(GL_DEPTH_TEST);
        if (sceneTexturing) glEnable(GL_TEXTURE_2D);
    }
}

// The same drawn over a scene that the next frame draws on without setting its matrices again:
// the modelview matrix selected after the text.
inline void drawOverlayLinesKeepingScene(GLuint lists, const std::vector<OverlayLine>& lines) {
    drawOverlayLines(lists, lines);
    glMatrixMode(GL_MODELVIEW);
}
