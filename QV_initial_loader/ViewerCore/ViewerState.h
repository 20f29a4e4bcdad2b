#pragma once
// The viewer's process-wide state: handles, mode flags, data-file lists, the switches that the
// keys set and the loaders and renderers read, and the frame loop's own counters.
#include <cstdint>

#include "platform/Win32Types.h"

// Handles (deviceContext and glContext live with the engine's viewer globals).
extern HINSTANCE appInstance;
extern HWND mainWindow;

// Set once ShutdownViewer has run; the message loop and every later frame stop on it.
extern uint8_t quitFlag;

// Mode flags: at most one edition and at most one view at a time; none in test mode.
extern uint8_t qv2Mode;
extern uint8_t qv3Mode;
extern uint8_t qv4Mode;
extern uint8_t sceneMode;
extern uint8_t modelMode;
extern uint8_t auxModeQV2;
extern uint8_t auxModeModel;      // while set, F11 does not switch to edition 4
extern uint8_t auxModeQV3Scene;

// Data-file lists, each with its count and current index.
extern char** qv3SceneFiles;
extern LONG numQV3SceneFiles, curQV3SceneFile;
extern char** qv2SceneDirs;
extern LONG numQV2SceneDirs, curQV2SceneDir;
extern char** qv2ModelDirs;
extern LONG numQV2ModelDirs, curQV2ModelDir;
extern char** qv2AnimFiles;
extern LONG numQV2AnimFiles, curQV2AnimFile;
extern char** qv3ModelFiles;
extern LONG numQV3ModelFiles, curQV3ModelFile;
extern char** qv4Files;
extern LONG numQV4Files, curQV4File;
extern char** qv2SceneFiles;
extern LONG numQV2SceneFiles, curQV2SceneFile;
extern char** qv2ModelFiles;
extern LONG numQV2ModelFiles, curQV2ModelFile;

// Level slots shared by editions 2 and 3, and the wrap-around count of the directory searches.
extern int32_t numSceneSlots;
extern bool singleSceneMode;
extern int32_t badDirCount;
// Direction of the last edition-2 directory key: a loader giving up a directory moves this way.
extern int32_t qv2DirStep;

// Switches set by the keys.
extern uint8_t drawStaticPrims;
extern uint8_t drawVarPrims;
extern uint8_t displayMatrices;
extern uint8_t dumpScene;
extern int32_t animTestMode;
extern int32_t qv3ModelPart;      // -1: every primitive
extern int32_t curAnimFrame;
extern uint8_t modelHasAnim;
extern uint8_t testTrnsps0, testTrnsps8, testSwap0, testSwap8, testUse1st0, testUse1st8;

// Frame loop.
extern int64_t perfFrequency;
extern int64_t lastFrameTime;
extern int64_t lastFpsTime;
extern float animTimeAccum;
extern int32_t mouseYaw;          // -359..359
extern int32_t mousePitch;        // -89..89
extern uint8_t mouseLookStarted;  // 0 until the first frame's mouse look took the pointer as its start
extern uint8_t keyThrottleActive;
extern int64_t keyThrottleStart;   // where the running throttle counts from (KeyThrottle.h)
extern uint8_t keyThrottleCounting;   // set by the first frame after the start, which moves keyThrottleStart
extern int64_t keyThrottleStartFrameTicks;   // the frame length the running throttle was measured at
extern double keyThrottleRunLength;   // ticks the running throttle lasts
extern int64_t keyThrottleFrameTicks;  // the last frame's length in ticks, as this frame measured it
extern uint8_t firstFrameTrace;
