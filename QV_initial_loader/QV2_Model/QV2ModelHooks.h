#pragma once
// What the edition-2 model view keeps beside its hooks.
#include <string>

// The model file that goes with an animation file: the same path with ".mdl" in place of its
// extension. Test mode loads it to give the test animation its skeleton.
std::string testModelPathFor(const char* anmPath);
