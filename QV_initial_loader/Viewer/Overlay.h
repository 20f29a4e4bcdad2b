#pragma once
// White text over the scene, drawn with one bitmap font in a fixed 1024 x 768 space whatever
// the screen mode: the status line, the frame rate, state lines of the mode and the help screen.
#include <cstddef>

constexpr size_t kStatusLineSize = 132;   // at most 131 characters
constexpr size_t kFpsTextSize = 32;

extern unsigned char overlayActive;
extern const float textColour[3];
extern char fpsText[kFpsTextSize];
extern char statusLine[kStatusLineSize];

// Writes the status line, cut to what it holds.
[[gnu::format(printf, 1, 2)]] void setStatusLine(const char* format, ...);

void BuildFont();
void BeginOverlay();
void EndOverlay();
void PrintText(float x, float y, const char* text, const float colour[3]);

// The lines of the render step: the edition-3 frame or no-animation line, the edition-3 DRAW line
// and the test-toggle line.
void printActorFrameLine(bool animationShown);
void printQV3DrawLine();
void printTestToggleLine();

// The lines after the render, every frame, with the help screen while HOME is held.
void printFrameOverlay();
