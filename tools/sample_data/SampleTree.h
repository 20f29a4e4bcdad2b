#pragma once
// The sample data tree ./run.sh shows: each edition writes its part under the tree's root
// (qv2/, qv3/, qv4/ beside each other). False when a file cannot be written.
#include <string>

using SampleWriter = bool (*)(const std::string& editionDir);
