#include "QV_initial_loader/Viewer/CommandLine.h"

#include <cstring>

#ifndef QV_VERSION
#error "QV_VERSION must be the project's version (set in CMake)"
#endif

namespace {

constexpr const char* kUsage = "Usage: qv_viewer [--help | --version]\n";

constexpr const char* kHelp =
    "qv_viewer draws the levels and character models of editions 2, 3 and 4 of the Quorvale\n"
    "games from the games' own data files, full screen with OpenGL: fly a free camera through\n"
    "levels or step through animated models with the keyboard (hold HOME for the keys).\n"
    "\n"
    "Settings: default.cfg in the working directory. Its lines o_qv2_data_dir, o_qv3_data_dir\n"
    "and o_qv4_data_dir name each edition's data directory. When the file is missing, the viewer\n"
    "offers to write a generic one there and ends.\n"
    "\n"
    "Logs: Error.txt, Data.txt and Test.txt in the working directory; Error.txt and Test.txt\n"
    "grow from run to run. Message boxes are printed on the terminal.\n"
    "\n"
    "Options:\n"
    "  --help     print this text and end\n"
    "  --version  print the version and end\n"
    "\n"
    "Exit codes:\n"
    "  0  the viewer was closed (ESC), or ended after a message box that closes it\n"
    "  1  it could not start (no usable default.cfg, display mode, window or GL context, or no\n"
    "     data file of any edition), or ended on a fatal error\n"
    "  2  the command line was not understood\n";

} // namespace

std::optional<int> answerCommandLine(int argc, const char* const* argv, FILE* out, FILE* err) {
    if (argc <= 1) return std::nullopt;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(out, "%s\n%s", kUsage, kHelp);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fprintf(out, "qv_viewer %s\n", QV_VERSION);
        return 0;
    }
    std::fprintf(err, "qv_viewer: unexpected argument '%s'\n%sTry 'qv_viewer --help' for more.\n", argv[1], kUsage);
    return 2;
}
