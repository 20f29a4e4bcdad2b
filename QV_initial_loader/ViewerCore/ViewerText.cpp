#include "QV_initial_loader/ViewerCore/ViewerText.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdarg>
#include <cstdio>

#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"

unsigned char overlayActive = 0;
const float textColour[3] = {1.0f, 1.0f, 1.0f};
char statusLine[kStatusLineSize] = "";

namespace {
constexpr float kOverlayWidth = 1024.0f;
constexpr float kOverlayHeight = 768.0f;
GLboolean overlayTexturing = GL_FALSE;   // texturing as the scene left it, restored after the text
}

void setStatusLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(statusLine, sizeof statusLine, format, args);
    va_end(args);
}

void BeginOverlay() {
    if (overlayActive) return;
    overlayActive = 1;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0.0, kOverlayWidth, 0.0, kOverlayHeight);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    // Bitmap text is textured like any fragment: the last texture a renderer bound would tint it.
    overlayTexturing = glIsEnabled(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_2D);
}

void EndOverlay() {
    if (!overlayActive) return;
    overlayActive = 0;
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    if (overlayTexturing) glEnable(GL_TEXTURE_2D);
}

void PrintText(float x, float y, const char* text, const float colour[3]) {
    BeginOverlay();
    glColor4f(colour[0], colour[1], colour[2], 1.0f);
    glRasterPos2f(x, y);
    // Only codes below 128 name font lists; a higher byte could name some other display list.
    unsigned char codes[512];
    GLsizei count = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0 && count < 512; ++c) {
        if (*c < kFontLists) codes[count++] = *c;
    }
    glListBase(fontBase);
    glCallLists(count, GL_UNSIGNED_BYTE, codes);
    EndOverlay();
}
