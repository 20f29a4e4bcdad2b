#pragma once
// The render step of a frame: the current mode's scale and draw, or the test block.

void renderCurrentMode();
