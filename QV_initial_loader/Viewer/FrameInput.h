#pragma once
// The keys and the mouse as one frame polls them (keyHeld: QV_initial_loader/ViewerCore/KeyInput.h).
#include "QV_initial_loader/ViewerCore/KeyInput.h"

// The edition-3 frame keys F3, F5 and F6; requireAnimation gates them on modelHasAnim.
void pollActorFrameKeys(bool requireAnimation);

// Model view, once per animation interval: the frame keys of the shown edition.
void pollAnimationKeys();

// While the key throttle is idle: the display toggles, the mode's key handler, the edition
// switches and the view switch.
void pollThrottledCommands();

// Every frame: mouse look around the screen centre, then arrow-key movement scaled by the
// frame time.
void applyMouseLook(int centreX, int centreY);
void applyMovement(float frameSeconds);

// The part keys END, DELETE and INSERT of the edition-3 model view and test mode.
void pollModelPartKeys();
