#pragma once
// Small edition-4 files from the writers for the tests, and a reader over them that parses
// without GL.
#include <cstdint>
#include <string>
#include <vector>

#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "tests/support/LogText.h"
#include "tools/writers/QV4ModelWriter.h"

namespace qv4test {

// `count` primitives like qv4OneBoxModel's.
QV4ModelFile manyPrimModel(int count);

// Loads bytes written to a file in the current directory (textures parsed, not uploaded).
int32_t loadBytes(qv4_model& model, const std::vector<uint8_t>& bytes, const char* name = "model.bin");

using qvtest::errorLog;

} // namespace qv4test
