#include "QV_initial_loader/Viewer/Startup.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "Kestrun/Log/LogFiles.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/Math/Quaternion.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"
#include "QV_initial_loader/Viewer/FrameLoop.h"
#include "QV_initial_loader/Viewer/FreedMemory.h"
#include "QV_initial_loader/GlobalObjects/GlobalObjects.h"
#include "QV_initial_loader/Viewer/Overlay.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "QV_initial_loader/Viewer/WindowContext.h"
#include "platform/win32.h"

namespace {

constexpr const char* kWindowClass = "GL_TEST";
constexpr HRESULT kRegistrationFailed = static_cast<HRESULT>(0x80004005u);

bool registerWindowClass() {
    WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = WndProc;
    windowClass.hInstance = appInstance;
    windowClass.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassEx(&windowClass) != 0;
}

void logMatrix(const Matrix4& m) {
    logMessage(3,
               "------------\n As a matrix\n------------\n\n\t[[ %.3f\t%.3f\t%.3f\t%.3f ]\n\t [ %.3f\t%.3f\t%.3f\t%.3f ]"
               "\n\t [ %.3f\t%.3f\t%.3f\t%.3f ]\n\t [ %.3f\t%.3f\t%.3f\t%.3f ]]",
               m.m[0], m.m[1], m.m[2], m.m[3], m.m[4], m.m[5], m.m[6], m.m[7], m.m[8], m.m[9], m.m[10], m.m[11],
               m.m[12], m.m[13], m.m[14], m.m[15]);
}

void quaternionSelfTest() {
    Quaternion q;
    q.x = 0.375f;
    q.y = 0.0f;
    q.z = 0.0f;
    q.w = 0.0f;
    q.computeW();
    logMessage(3, "------------\n QUAT VALS:\n------------\n x: %f\n y: %f\n z: %f\n w: %f\n", q.x, q.y, q.z, q.w);
    Matrix4 matrix;
    quatToMatrix(q, matrix);
    logMatrix(matrix);
    quatToMatrixNew(q, matrix);
    logMessage(3, "----------------\n  New Function\n----------------");
    logMatrix(matrix);
}

// Logs every entry at o_debug, or warns with a box when the list is empty.
void reportList(char** list, LONG count, const char* emptyText) {
    if (count == 0) {
        MessageBoxA(nullptr, emptyText, "ERROR", MB_OK);
        return;
    }
    if (!o_debug) return;
    for (LONG i = 0; i < count; ++i) logMessage(1, "Found Data File [%s]", list[i]);
}

void setModes(uint8_t qv2, uint8_t qv3, uint8_t qv4, uint8_t scene, uint8_t model, uint8_t auxQV2,
              uint8_t auxQV3Scene, uint8_t auxModel) {
    qv2Mode = qv2;
    qv3Mode = qv3;
    qv4Mode = qv4;
    sceneMode = scene;
    modelMode = model;
    auxModeQV2 = auxQV2;
    auxModeQV3Scene = auxQV3Scene;
    auxModeModel = auxModel;
}

int runMessageLoop() {
    MSG message{};
    while (message.message != WM_QUIT && !quitFlag) {
        if (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }
    if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
    // Stopped on the shutdown: the quit message it posted, when there is one, gives the code.
    if (PeekMessage(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return static_cast<int>(message.wParam);
    return 0;
}

} // namespace

bool announceRootSearch(int edition, const char* key, const char* dataDir, FILE* out) {
    if (dataDir[0] != '\0') return false;
    std::fprintf(out, "searching / for edition-%d data: set %s in default.cfg\n", edition, key);
    std::fflush(out);
    return true;
}

void buildStartupLists() {
    announceRootSearch(3, "o_qv3_data_dir", o_qv3_data_dir, stderr);
    numQV3SceneFiles = GetDirectoryFilelist(o_qv3_data_dir, "bg*.arc", &qv3SceneFiles);

    // A walk of the whole file system takes minutes: the terminal sees it is still going.
    WalkProgress progress{"searching / for edition-2 data", std::chrono::seconds(5), stderr};
    if (announceRootSearch(2, "o_qv2_data_dir", o_qv2_data_dir, stderr)) setWalkProgress(&progress);
    numQV2SceneDirs = GetQV2DirectoryFilelist(o_qv2_data_dir, ".map", &qv2SceneDirs, false);
    numQV2ModelDirs = GetQV2DirectoryFilelist(o_qv2_data_dir, ".mdl", &qv2ModelDirs, false);
    numQV2AnimFiles = GetQV2DirectoryFilelist(o_qv2_data_dir, ".anm", &qv2AnimFiles, true);
    setWalkProgress(nullptr);

    numQV3ModelFiles = GetDirectoryFilelist(o_qv3_data_dir, "chr*.arc", &qv3ModelFiles);
    announceRootSearch(4, "o_qv4_data_dir", o_qv4_data_dir, stderr);
    numQV4Files = GetDirectoryFilelist(o_qv4_data_dir, "*.bin", &qv4Files);
}

void runTestStartup() {
    o_anim_debug = true;
    o_debug = true;
    quaternionSelfTest();
    // The fixed test actor lives in the configured edition-3 data directory.
    loadTestActor(joinDataPath(o_qv3_data_dir, "chrpl.arc").c_str(), 51);
    attachTestActorToAnimation();
    logMessage(1, "After Attach");
    loadTestActorFirstAnimation();
    logMessage(1, "After Anim Load");
    logMessage(1, "After Frame Apply");
}

StartLoad chooseStartMode() {
    if (numQV3SceneFiles == 0 && numQV2SceneDirs == 0 && numQV2ModelDirs == 0 && numQV3ModelFiles == 0 &&
        numQV4Files == 0) {
        return {};
    }
    reportList(qv3ModelFiles, numQV3ModelFiles, "No QV3 Model Files Found - Model Mode Not Available");
    reportList(qv3SceneFiles, numQV3SceneFiles, "No QV3 Level Files Found - Scene Mode Not Available");
    reportList(qv2SceneDirs, numQV2SceneDirs, "No QV2 Level Files Found - QV2 Scene Mode Not Available");
    reportList(qv2ModelDirs, numQV2ModelDirs, "No QV2 Model Files Found - QV2 Model Mode Not Available");
    reportList(qv2AnimFiles, numQV2AnimFiles, "No QV2 Anim Files Found - QV2 Model Animation Mode Not Available");
    reportList(qv4Files, numQV4Files, "No QV4 Files Found - QV4 Mode Not Available");

    if (numQV2SceneDirs > 0) {
        setModes(1, 0, 0, 1, 0, 1, 0, 0);
        badDirCount = 0;
        return {Load_QV2_SceneFile, qv2SceneDirs[curQV2SceneDir]};
    }
    if (numQV2ModelDirs > 0) {
        setModes(1, 0, 0, 0, 1, 1, 0, 0);
        badDirCount = 0;
        return {Load_QV2_ModelFile, qv2ModelDirs[curQV2ModelDir]};
    }
    if (numQV3SceneFiles > 0) {
        setModes(0, 1, 0, 1, 0, 0, 1, 0);
        return {Load_QV3_SceneFile, qv3SceneFiles[curQV3SceneFile]};
    }
    if (numQV3ModelFiles > 0) {
        setModes(0, 1, 0, 0, 1, 0, 0, 1);
        return {Load_QV3_ModelFile, qv3ModelFiles[curQV3ModelFile]};
    }
    setModes(0, 0, 1, 0, 0, 0, 0, 1);
    return {Load_QV4_File, qv4Files[curQV4File]};
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    askForLogFiles();
    keepFreedMemoryForNextLoads();
    appInstance = instance;
    if (!registerWindowClass()) return kRegistrationFailed;

    if (!init()) {
        MessageBoxA(nullptr, "Unable to Initialize the window!!!", "ERROR", MB_OK);
        ShutdownViewer();
        UnregisterClass(kWindowClass, appInstance);
        return 1;
    }
    g_identityMatrix = Matrix4();

    if (o_test_mode) loadTestArchiveDirectory(joinDataPath(o_qv3_data_dir, "arc.arc").c_str());
    buildStartupLists();
    if (o_test_mode) {
        runTestStartup();
    } else {
        const StartLoad start = chooseStartMode();
        if (start.load == nullptr) {
            MessageBoxA(nullptr, "No QV2 or QV3 or QV4 Data Files Found - Cannot Continue", "ERROR", MB_OK);
            ShutdownViewer();
            std::exit(1);
        }
        start.load(start.path);
    }

    BuildFont();
    ShowWindow(mainWindow, showCommand);
    UpdateWindow(mainWindow);

    const int exitCode = runMessageLoop();
    UnregisterClass(kWindowClass, appInstance);
    return exitCode;
}
