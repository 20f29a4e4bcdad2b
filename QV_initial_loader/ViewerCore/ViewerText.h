#pragma once
// White bitmap text over the scene in a fixed 1024 x 768 space whatever the screen mode, and the
// status line every edition writes; the application decides which lines a frame shows.
#include <cstddef>

constexpr size_t kStatusLineSize = 132;   // at most 131 characters
constexpr int kFontLists = 128;           // the font's display lists: character codes 0 to 127

extern unsigned char overlayActive;
extern const float textColour[3];
extern char statusLine[kStatusLineSize];

// Writes the status line, cut to what it holds.
[[gnu::format(printf, 1, 2)]] void setStatusLine(const char* format, ...);

void BeginOverlay();
void EndOverlay();
void PrintText(float x, float y, const char* text, const float colour[3]);
