// The least a program does to show the viewer's first frame: a window of the viewer's size
// (1024 x 768 at the top left) in the pixel format it chooses (8 bits a colour channel,
// double-buffered, 24 depth and 8 stencil bits), its context made current, the first level
// view's maps loaded (argv[2] on; the textures found under argv[1], as the start-up indexes them)
// and drawn once as minimal array draws under the viewer's first camera, the overlay's lines of
// text drawn through display lists of a font, and the frame shown on the tour's screen colour.
// Then it waits to be ended. The start-up benchmark's reference.
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Kestrun/Camera/Camera.h"
#include "Kestrun/Host/HostGlobals.h"
#include "Kestrun/Log/LogFiles.h"
#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "benchmarks/reference/OverlayText.h"
#include "benchmarks/reference/QV2MapReference.h"

namespace {

} // namespace

int main(int argc, char** argv) {
    askForLogFiles();   // the log files the viewer writes, as it writes them
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const int attributes[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                              GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 24,
                              GLX_STENCIL_SIZE, 8, GLX_DOUBLEBUFFER, True, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (!configs || count == 0) return 1;
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[0]);
    if (!visual) return 1;
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes swa{};
    swa.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    swa.override_redirect = True;
    swa.event_mask = StructureNotifyMask;
    const Window window = XCreateWindow(display, root, 0, 0, 1024, 768, 0, visual->depth, InputOutput, visual->visual,
                                        CWColormap | CWOverrideRedirect | CWEventMask, &swa);
    GLXContext context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    XMapWindow(display, window);
    for (XEvent event; XNextEvent(display, &event) == 0 && event.type != MapNotify;) {
    }
    glXMakeCurrent(display, window, context);
    glViewport(0, 0, 1024, 768);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glShadeModel(GL_SMOOTH);

    // The font's first 128 glyphs in display lists, as the viewer builds its own.
    const GLuint lists = glGenLists(128);
    if (XFontStruct* font = XLoadQueryFont(display, "-*-*-bold-r-normal--20-*-*-*-*-*-iso8859-1")) {
        glXUseXFont(font->fid, 0, 128, static_cast<int>(lists));
        XFreeFont(display, font);
    } else if (XFontStruct* fixed = XLoadQueryFont(display, "fixed")) {
        glXUseXFont(fixed->fid, 0, 128, static_cast<int>(lists));
        XFreeFont(display, fixed);
    }

    // The first level view: its maps, the texture index over the edition-2 tree, the draws.
    o_debug = false;
    drawStaticPrims = 1;
    drawVarPrims = 1;
    if (argc > 1) g_qv2TexIndex.BuildTexList((std::string(argv[1]) + "/").c_str());
    std::vector<std::unique_ptr<QV2_MapLoader>> maps;
    for (int i = 2; i < argc; ++i) {
        maps.push_back(std::make_unique<QV2_MapLoader>());
        if (maps.back()->LoadMap(argv[i]) == 0) maps.pop_back();
    }
    std::vector<ArrayDraw> draws;
    for (const auto& map : maps) appendQV2MapDraws(*map, draws);

    // The viewer's first camera on a level: its projection, at the first primitive's corner,
    // looking along +z.
    Camera camera;
    camera.createCamView(75.0f, 1.3333334f, 1.0f, 25000.0f);
    if (!maps.empty()) {
        const QV2_MapLoader& first = *maps.front();
        const float* corner = first.m_lNumVarPrims > 0 ? first.m_pVarPrims[0].m_primHeader.minExtent
                                                       : first.m_lNumStaticPrims > 0 ? first.m_pStaticPrims[0].m_primHeader.minExtent
                                                                                     : nullptr;
        if (corner) camera.eye = Vector3(corner[0], -corner[1], -corner[2]);
    }
    camera.setAngles(0, 0);

    glClearColor(0.2f, 0.4f, 0.2f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    camera.updateView();
    glScalef(1.0f, -1.0f, -1.0f);
    drawArrayList(draws);
    std::set<GLuint> textures;
    for (const ArrayDraw& d : draws) textures.insert(d.texture);
    char texLine[32];
    std::snprintf(texLine, sizeof texLine, "Tex In Mem: %3.3ld", static_cast<long>(textures.size()));
    // The overlay's lines where the viewer puts them on a level view's first frame.
    drawOverlayLines(lists, {{0.0f, 748.0f, std::string("FILE: ") + (argc > 2 ? argv[2] : "")},
                             {0.0f, 708.0f, "FPS   0.00"},
                             {0.0f, 728.0f, texLine},
                             {0.0f, 688.0f, "DRAW: Static Prim: Yes   Var Prim: Yes"},
                             {0.0f, 10.0f, "Hold 'HOME' For Help"}});
    glXSwapBuffers(display, window);
    glFinish();
    XSync(display, False);
    for (;;) pause();
}
