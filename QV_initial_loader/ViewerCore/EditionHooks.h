#pragma once
// What the viewer asks of the edition loaders, their key handlers and renderers, the character
// models and the animation holder. Each edition defines its own in its folder
// (QV_initial_loader/QV2_Loader, QV3_Loader, QV3_ArcDirectory, QV4_Loader, QV2_Model, QV_Model_Anim).
#include <cstdint>

// Loading the current entry of a list (a map or model directory, an archive, a model file).
void Load_QV2_SceneFile(const char* dir);
void Load_QV2_ModelFile(const char* dir);
void Load_QV3_SceneFile(const char* archive);
void Load_QV3_ModelFile(const char* archive);
void Load_QV4_File(const char* path);

// Key handlers, called while the key throttle is idle.
void Process_QV2_SceneKeyInput();
void Process_QV2_ModelKeyInput();
void Process_QV3_SceneKeyInput();
void Process_QV3_ModelKeyInput();
void Process_QV4_KeyInput();

// Releasing what one edition holds.
void releaseQV2SceneSlots();      // the level slots and the texture index's uploads
void releaseQV3SceneSlots();      // the level slots
void releaseQV2Model();
void releaseQV3Actor();
void releaseQV4Model();
void releaseAnimation();

// Drawing, after the mode's scale.
void renderQV2Model();
void renderQV2Scenes();
void renderQV3Scenes();
void renderAnimatedActor(int32_t part);
void drawQV3Actor(int32_t part);
void renderQV4Model();

// State the frame loop and the overlay read.
int32_t animFrameCount();          // frames of the loaded animation
bool animHasDisplayMatrices();     // an evaluated frame is ready to draw
bool animLoaded();
int32_t qv3ActorPrimitiveCount();
int32_t qv2TexturesInMemory();
bool qv2SceneHasGroups();          // a loaded edition-2 level has primitive groups

// Animation keys.
void animLoadNextAnim();
void animSetFrame(int32_t frame);
void qv2ModelPrevFrame();
void qv2ModelNextFrame();

// Test mode: the archive directory dump, the fixed test actor, attaching it to the animation
// holder and loading its first animation, and the edition-2 test animation;
// reloadQV2TestAnimation returns the number of animations loaded.
void loadTestArchiveDirectory(const char* path);
void loadTestActor(const char* archive, int32_t modelNumber);
void attachTestActorToAnimation();
void loadTestActorFirstAnimation();
int32_t reloadQV2TestAnimation(const char* path);
