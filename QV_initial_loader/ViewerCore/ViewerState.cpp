#include "QV_initial_loader/ViewerCore/ViewerState.h"

HINSTANCE appInstance = nullptr;
HWND mainWindow = nullptr;
uint8_t quitFlag = 0;

uint8_t qv2Mode = 0;
uint8_t qv3Mode = 0;
uint8_t qv4Mode = 0;
uint8_t sceneMode = 0;
uint8_t modelMode = 0;
uint8_t auxModeQV2 = 0;
uint8_t auxModeModel = 0;
uint8_t auxModeQV3Scene = 0;

char** qv3SceneFiles = nullptr;
LONG numQV3SceneFiles = 0, curQV3SceneFile = 0;
char** qv2SceneDirs = nullptr;
LONG numQV2SceneDirs = 0, curQV2SceneDir = 0;
char** qv2ModelDirs = nullptr;
LONG numQV2ModelDirs = 0, curQV2ModelDir = 0;
char** qv2AnimFiles = nullptr;
LONG numQV2AnimFiles = 0, curQV2AnimFile = 0;
char** qv3ModelFiles = nullptr;
LONG numQV3ModelFiles = 0, curQV3ModelFile = 0;
char** qv4Files = nullptr;
LONG numQV4Files = 0, curQV4File = 0;
char** qv2SceneFiles = nullptr;
LONG numQV2SceneFiles = 0, curQV2SceneFile = 0;
char** qv2ModelFiles = nullptr;
LONG numQV2ModelFiles = 0, curQV2ModelFile = 0;

int32_t numSceneSlots = 1;
bool singleSceneMode = true;
int32_t badDirCount = 0;
int32_t qv2DirStep = 1;

uint8_t drawStaticPrims = 1;
uint8_t drawVarPrims = 1;
uint8_t displayMatrices = 0;
uint8_t dumpScene = 0;
int32_t animTestMode = 1;
int32_t qv3ModelPart = -1;
int32_t curAnimFrame = 0;
uint8_t modelHasAnim = 0;
uint8_t testTrnsps0 = 0, testTrnsps8 = 0, testSwap0 = 0, testSwap8 = 0, testUse1st0 = 0, testUse1st8 = 0;

int64_t perfFrequency = 0;
int64_t lastFrameTime = 0;
int64_t lastFpsTime = 0;
float animTimeAccum = 0.0f;
int32_t mouseYaw = 0;
int32_t mousePitch = 0;
uint8_t mouseLookStarted = 0;
uint8_t keyThrottleActive = 0;
int64_t keyThrottleStart = 0;
uint8_t keyThrottleCounting = 0;
int64_t keyThrottleStartFrameTicks = 0;
double keyThrottleRunLength = 0.0;
int64_t keyThrottleFrameTicks = 0;
uint8_t firstFrameTrace = 1;
