#include "tests/shader/ArbProgramFixture.h"

namespace qvtest {

void drawFullQuad() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    glFinish();
}

std::array<int, 4> readPixel(int x, int y) {
    unsigned char px[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2], px[3]};
}

std::filesystem::path fixedLogDir(const std::string& tag) {
    std::filesystem::path dir = std::filesystem::current_path() / ("logs-" + tag);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace qvtest
