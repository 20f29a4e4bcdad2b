#include "tests/viewer/InProcessViewer.h"

#include <cstdlib>

#include "QV_initial_loader/GlobalObjects/GlobalObjects.h"
#include "QV_initial_loader/Viewer/FrameLoop.h"
#include "QV_initial_loader/Viewer/Overlay.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "QV_initial_loader/Viewer/WindowContext.h"
#include "platform/win32.h"

namespace qvviewertest {

std::string openViewerWindow() {
    WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = WndProc;
    windowClass.lpszClassName = "GL_TEST";
    if (RegisterClassEx(&windowClass) == 0) return "window class not registered";
    if (init() != 1) {
        const char* display = std::getenv("DISPLAY");
        return "init failed: " + qvtest::readFile("Error.txt") + " last error " + std::to_string(GetLastError()) +
               " on " + (display ? display : "(no display)");
    }
    g_identityMatrix = Matrix4();
    BuildFont();
    ShowWindow(mainWindow, SW_SHOW);
    return {};
}

std::string InProcessViewer::start(const std::string& extraConfig, const std::string& screen) {
    server_ = std::make_unique<PrivateXServer>(screen);
    if (!server_->ok()) return "no X server";
    cwd_ = std::make_unique<qvtest::ScopedTempCwd>();
    std::filesystem::create_directories(dataDir());
    qvtest::writeFile(cwd() / "default.cfg", testConfig(dataDir(), extraConfig));

    const std::string failure = openViewerWindow();
    if (!failure.empty()) return failure;
    input_ = std::make_unique<qvtest::FakeInput>();
    if (!input_->ok()) return "no XTest input";
    return {};
}

void InProcessViewer::stop() {
    ShutdownViewer();
    input_.reset();
    cwd_.reset();
}

void InProcessViewer::runFrames(int n, const std::function<void()>& after) {
    MSG message{};
    int frames = 0;
    while (frames < n) {
        if (!PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) continue;
        TranslateMessage(&message);
        DispatchMessage(&message);
        if (message.message == WM_PAINT) {
            ++frames;
            after();
        }
    }
}

} // namespace qvviewertest
