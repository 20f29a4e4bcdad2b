#pragma once
// Releasing what is loaded, before another edition or view loads and at shutdown, and the
// test-mode keys that flip the animation decoding test flags.

void DeleteQV2SceneData();
void DeleteQV3SceneData();
void DeleteQV2ModelData();
void DeleteQV3ModelData();
void DeleteQV4ModelData();
void DeleteAllData();
void DeleteAllFileLists();

void Process_QV2_AnimTestKeyInput();
