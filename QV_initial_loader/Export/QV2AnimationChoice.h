#pragma once
// The animation the viewer attaches to an edition-2 model, found without the viewer's list.
#include <string>
#include <vector>

// The ".anm" files whose path holds the model's base name, as the viewer picks the first that
// loads from its list of every ".anm" under its data folder: those under the model's folder, else
// under the nearest of its three parent folders that holds one, in the list's order.
std::vector<std::string> viewerAnimationsFor(const std::string& modelPath);

// The models an edition-2 animation may belong to, by the same rule the other way: the ".mdl"
// files whose base name its path holds, under its folder, else under the nearest of its three
// parent folders that holds one.
std::vector<std::string> modelsForAnimation(const std::string& anmPath);
