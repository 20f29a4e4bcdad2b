#pragma once
// The lines each viewer load of sound data writes without o_debug, from the loaders' descriptions
// and the files' bytes (ExpectedLines.h).
#include <cstdint>
#include <string>

#include "tests/load_lines/ExpectedLines.h"

namespace qvlines {

// Load_QV2_SceneFile of a map directory (its path ends with "/") with o_num_scenes numScenes.
LogLines qv2SceneDirLines(const std::string& dir, int32_t numScenes);
// Load_QV2_ModelFile of a model directory whose first model loads, with its animation found.
LogLines qv2ModelDirLines(const std::string& dir);
// Load_QV3_SceneFile of a scene archive with o_num_scenes numScenes.
LogLines qv3SceneArchiveLines(const std::string& path, int32_t numScenes);
// Load_QV3_ModelFile of a character archive whose first model loads.
LogLines qv3CharacterArchiveLines(const std::string& path);
// Load_QV4_File of a model file that loads.
LogLines qv4FileLines(const std::string& path);

} // namespace qvlines
