#include "QV_initial_loader/Export/ExportCommand.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Kestrun/Log/LogFiles.h"
#include "Kestrun/Log/LogWriter.h"
#include "QV_initial_loader/Export/FileInfo.h"
#include "QV_initial_loader/Export/LevelExport.h"
#include "QV_initial_loader/Export/ModelExport.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"

namespace {

const char kUsage[] = "usage: qv_export info FILE [--model N] [--anim N] [--log DIR]\n"
                      "       qv_export model FILE -o OUT.glb [--gltf] [--anim F.anm]... [--model N] [--frame-rate R] [--log DIR]\n"
                      "       qv_export level FILE|DIR -o OUT.glb [--gltf] [--scene N] [--log DIR]\n"
                      "       qv_export --help\n";

const char kHelp[] =
    "qv_export: reads the viewer's game files and says what they hold.\n"
    "\n"
    "  qv_export info FILE [--model N] [--anim N]\n"
    "      What FILE holds, one fact a line: its edition and kind; for an archive its scene or\n"
    "      model numbers; primitives, vertices, triangles, textures, joints, animations and\n"
    "      frames. FILE is an edition-2 .map, .mdl or .anm, an edition-3 bg*.arc or chr*.arc, or\n"
    "      an edition-4 .bin. --model N picks an archive's scene or model (default: the first),\n"
    "      --anim N one animation of a character (default: every one).\n"
    "\n"
    "  qv_export model FILE -o OUT.glb [--gltf] [--anim F.anm]... [--model N] [--frame-rate R]\n"
    "      A character as binary glTF 2.0: its meshes, materials, textures (PNG), skeleton, skin\n"
    "      and animations, posed in every frame as the viewer poses it. FILE is an edition-2 .mdl\n"
    "      (--anim F.anm, repeatable; default: the animation the viewer would attach), an\n"
    "      edition-3 chr*.arc (--model N; default: the first model; every animation of it) or an\n"
    "      edition-4 .bin. --gltf writes OUT.gltf with its .bin and .png files instead. One key\n"
    "      per frame at R frames a second (default: o_anim_frame_rate's 24). Nothing is written\n"
    "      unless the whole export succeeds, and a file already there stays until then.\n"
    "\n"
    "  qv_export level FILE|DIR -o OUT.glb [--gltf]\n"
    "      A level as binary glTF 2.0, as the viewer draws it: every static and variable\n"
    "      primitive with the texture (PNG) and alpha mode its draw binds, each texture once,\n"
    "      untextured ones white. FILE is an edition-2 .map, its textures found over its folder\n"
    "      as the viewer finds them; DIR a folder of .map files, every one of them placed where\n"
    "      the viewer draws it. The switchable groups are named nodes that say which key shows\n"
    "      them; all are written. The root node holds the viewer's (1, -1, -1) scale.\n"
    "\n"
    "  --log DIR   writes the loaders' Error.txt, Test.txt and Data.txt into DIR, as the viewer\n"
    "              writes them into its folder; without it no log file is written, and the\n"
    "              loaders' errors go to stderr.\n"
    "  --help      this text.\n"
    "\n"
    "Exit codes: 0 done, 1 the file does not load or holds nothing to export, 2 a wrong call.\n";

int usageError(std::FILE* err, const std::string& why) {
    std::fprintf(err, "qv_export: %s\n%s", why.c_str(), kUsage);
    return kExitUsage;
}

// A whole decimal number from 0 to INT32_MAX, nothing around it.
bool parseCount(const char* text, int32_t& value) {
    if (!text || *text < '0' || *text > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || n < 0 || n > INT32_MAX) return false;
    value = static_cast<int32_t>(n);
    return true;
}

bool isDirectory(const std::string& path) {
    struct stat s {};
    return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}


// A positive frame rate up to a key a millisecond.
bool parseRate(const char* text, double& value) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    const double r = std::strtod(text, &end);
    if (errno != 0 || *end != '\0' || !(r > 0) || r > 1000) return false;
    value = r;
    return true;
}

} // namespace

int runExportCommand(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    if (argc < 2) return usageError(err, "no call given");
    const std::string call = argv[1];
    if (call == "--help" || call == "-h") {
        std::fputs(kHelp, out);
        return kExitDone;
    }
    if (call != "info" && call != "model" && call != "level") return usageError(err, "unknown call '" + call + "'");
    const bool info = call == "info";
    const bool level = call == "level";

    InfoRequest request;
    ModelRequest model;
    std::string logDir;
    bool haveLog = false, haveOut = false, haveRate = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--help") {
            std::fputs(kHelp, out);
            return kExitDone;
        }
        if (level && (arg == "--model" || arg == "--anim" || arg == "--frame-rate")) {
            return usageError(err, "level takes no " + arg);
        } else if (arg == "--model" || (info && arg == "--anim")) {
            int32_t n = 0;
            if (!parseCount(value, n)) return usageError(err, arg + " takes a number from 0");
            (arg == "--anim" ? request.anim : request.model) = n;
            model.model = n;
            ++i;
        } else if (!info && arg == "--anim") {
            if (!value || !*value) return usageError(err, "--anim takes an .anm file");
            model.anims.push_back(value);
            ++i;
        } else if (!info && arg == "--frame-rate") {
            if (!parseRate(value, model.frameRate)) return usageError(err, "--frame-rate takes a number above 0, up to 1000");
            haveRate = true;
            ++i;
        } else if (!info && arg == "--gltf") {
            model.gltf = true;
        } else if (!info && arg == "-o") {
            if (!value || !*value) return usageError(err, "-o takes the file to write");
            model.out = value;
            haveOut = true;
            ++i;
        } else if (arg == "--log") {
            if (!value || !*value) return usageError(err, "--log takes a folder");
            logDir = value;
            haveLog = true;
            ++i;
        } else if (!arg.empty() && arg[0] == '-') {
            return usageError(err, "unknown option '" + arg + "'");
        } else if (request.path.empty()) {
            request.path = arg;
        } else {
            return usageError(err, "one file at a time ('" + arg + "' is a second)");
        }
    }
    if (request.path.empty()) return usageError(err, call + " takes a file");
    if (!info && !haveOut) return usageError(err, call + " takes -o OUT");
    if (haveLog && !isDirectory(logDir)) return usageError(err, "--log: '" + logDir + "' is not a folder");
    if (!info && isDirectory(model.out)) return usageError(err, "-o: '" + model.out + "' is a folder");
    model.path = request.path;
    if (!info) {
        const std::string wanted = model.gltf ? ".gltf" : ".glb";
        if (model.out.size() < wanted.size() || model.out.compare(model.out.size() - wanted.size(), wanted.size(), wanted) != 0)
            return usageError(err, "-o: the file to write ends in " + wanted);
    }

    resetConfigDefaults();
    if (!haveRate) model.frameRate = o_anim_frame_rate;
    setLogErrorEcho(err);
    setLogDirectory(haveLog ? logDir : std::string());
    setLogSink(haveLog ? LogSink::Files : LogSink::FormatOnly);
    if (haveLog) askForLogFiles();
    int code = kExitDone;
    if (info) {
        code = writeFileInfo(request, out, err);
    } else if (level) {
        LevelRequest levelRequest;
        levelRequest.path = model.path;
        levelRequest.out = model.out;
        levelRequest.gltf = model.gltf;
        code = exportLevel(levelRequest, err);
    } else {
        code = exportModel(model, err);
    }
    // The streams are the caller's: a line logged after the command must not reach one it closed.
    setLogErrorEcho(nullptr);
    setLogDirectory(std::string());
    std::fflush(out);
    return code;
}
