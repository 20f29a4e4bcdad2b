#pragma once
// The settings of default.cfg: every value is a global with a built-in default that holds when the
// file does not set it. d_dispmode and o_debug live with the engine's viewer globals.
#include <cstdint>

#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"

constexpr int kConfigTextSize = 260;   // a directory value keeps at most 256 characters
constexpr int kConfigTextLimit = 256;

extern uint8_t d_colordepth;
extern uint8_t d_depthbuff;
extern uint8_t d_stencil;
extern uint8_t d_refresh;
extern uint8_t d_fullscreen;
extern int32_t o_num_scenes;
extern char o_qv2_data_dir[kConfigTextSize];
extern char o_qv3_data_dir[kConfigTextSize];
extern char o_qv4_data_dir[kConfigTextSize];
extern bool o_qv2_anim;
extern bool o_debug_render;
extern bool o_anim_debug;
extern bool o_dumpmeshdata;
extern bool o_test_mode;
extern float o_movementrate;
extern float o_mouse_rate;
extern float o_throttle_keys;
extern float o_anim_frame_rate;
extern float d_screen_color[3];

// Slots beyond the levels a multi-level view holds stay empty until the SHIFT keys move levels
// into them; this many of them are kept, far above any setting of o_num_scenes in use.
constexpr int64_t kSpareSceneSlots = 4096;
// The slots of a multi-level view of that many levels (directory maps or archive scene numbers):
// o_num_scenes, at least 1, and at most the levels and kSpareSceneSlots more, so a setting of
// billions allocates and walks no more than that.
int32_t multiLevelSceneSlots(int64_t levels);

// Puts every setting (d_dispmode and o_debug included) back to its built-in default.
void resetConfigDefaults();

// Reads "default.cfg" from the current directory into the settings; the far-plane distance, which
// is no global, comes back through zdist. When the file cannot be opened or read to its end the
// user is told, offered the generic file, and the result is false.
bool ReadConfig(float& zdist);

// Writes the generic "default.cfg" into the current directory.
void WriteDefaultConfig();
