#pragma once
// The sample data tree ./run.sh shows: each edition writes its part under the tree's root
// (qv2/, qv3/, qv4/ beside each other). False when a file cannot be written.
#include <string>

#include "tools/writers/QV3ArcWriter.h"

using SampleWriter = bool (*)(const std::string& editionDir);

// The edition-3 sample archives before they are written: the level samples "bgaa.arc" and
// "bgcc.arc", the character samples "chra.arc", "chrb.arc" and "chrpl.arc".
QV3ArcWriter qv3SampleSceneArchive(const std::string& name);
QV3ArcWriter qv3SampleActorArchive(const std::string& name);
