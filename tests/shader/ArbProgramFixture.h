#pragma once
// Program texts, a drawing helper and a log directory that survives the child process of a
// death test, shared by the program tests.
#include <GL/gl.h>

#include <array>
#include <filesystem>
#include <string>

namespace qvtest {

// Passes positions through the modelview-projection and the vertex colour on.
inline const char* kPassVertexProgram =
    "!!ARBvp1.0\n"
    "PARAM mvp[4] = { state.matrix.mvp };\n"
    "DP4 result.position.x, mvp[0], vertex.position;\n"
    "DP4 result.position.y, mvp[1], vertex.position;\n"
    "DP4 result.position.z, mvp[2], vertex.position;\n"
    "DP4 result.position.w, mvp[3], vertex.position;\n"
    "MOV result.color, vertex.color;\n"
    "END\n";

// Colours every fragment with program-local parameter 0.
inline const char* kLocalColourFragmentProgram =
    "!!ARBfp1.0\n"
    "MOV result.color, program.local[0];\n"
    "END\n";

inline const char* kBrokenFragmentProgram =
    "!!ARBfp1.0\n"
    "MOVE result.color, fragment.color;\n"
    "END\n";

// A quad over the whole viewport in white, with identity matrices.
void drawFullQuad();
std::array<int, 4> readPixel(int x, int y);

// A directory under the test's working folder whose name depends only on the tag, so the child
// of a death test writes its logs where the parent reads them.
std::filesystem::path fixedLogDir(const std::string& tag);

} // namespace qvtest
