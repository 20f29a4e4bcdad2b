#pragma once
// Program start: the window class, initialisation, the data-file lists, the start mode, the font,
// the first frame and the message loop. WinMain itself is declared by the platform layer.

// Lists the data files of every edition into the six start-up lists.
void buildStartupLists();

// Test mode's start: debug traces on, the quaternion self-test into "Test.txt", the fixed test
// actor with its first animation.
void runTestStartup();

// Outside test mode: the warning for each empty list, then the first non-empty edition and view
// is chosen and its first entry loaded. False when no edition has any level or model data.
bool chooseStartMode();
