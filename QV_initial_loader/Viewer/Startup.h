#pragma once
// Program start: the window class, initialisation, the data-file lists, the start mode, the font,
// the first frame and the message loop. WinMain itself is declared by the platform layer.

#include <cstdio>

// Lists the data files of every edition into the six start-up lists. An edition whose data
// directory is unset is searched from "/", which the terminal is told, with the edition-2 walk's
// progress every few seconds.
void buildStartupLists();

// When dataDir is unset (empty), writes "searching / for edition-<edition> data: set <key> in
// default.cfg" to out and answers true.
bool announceRootSearch(int edition, const char* key, const char* dataDir, FILE* out);

// Test mode's start: debug traces on, the quaternion self-test into "Test.txt", the fixed test
// actor with its first animation.
void runTestStartup();

// The edition loader the start calls, and the list entry it loads.
struct StartLoad {
    void (*load)(const char* path) = nullptr;
    const char* path = nullptr;
};

// Outside test mode: the warning for each empty list, then the mode flags of the first edition and
// view with data, and its loader with the list's current entry, which WinMain calls. No loader
// (and no warning) when no edition has any level or model data.
StartLoad chooseStartMode();
