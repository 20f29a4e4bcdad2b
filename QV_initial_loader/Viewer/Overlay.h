#pragma once
// The overlay a frame draws over the scene with the bitmap font: the status line, the frame rate,
// state lines of the mode and the help screen (the text itself: ViewerCore/ViewerText.h).
#include <cstddef>

#include "QV_initial_loader/ViewerCore/ViewerText.h"

constexpr size_t kFpsTextSize = 32;

extern char fpsText[kFpsTextSize];

void BuildFont();

// The lines of the render step: the edition-3 frame or no-animation line, the edition-3 DRAW line
// and the test-toggle line.
void printActorFrameLine(bool animationShown);
void printQV3DrawLine();
void printTestToggleLine();

// The lines after the render, every frame, with the help screen while HOME is held.
void printFrameOverlay();
