#include "QV_initial_loader/Export/FileKind.h"

#include <cctype>

namespace {

std::string lowered(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool startsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

} // namespace

FileKind fileKindOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string name = lowered(slash == std::string::npos ? path : path.substr(slash + 1));
    if (endsWith(name, ".map")) return FileKind::QV2Map;
    if (endsWith(name, ".mdl")) return FileKind::QV2Model;
    if (endsWith(name, ".anm")) return FileKind::QV2Animation;
    if (endsWith(name, ".arc") && startsWith(name, "bg")) return FileKind::QV3SceneArchive;
    if (endsWith(name, ".arc") && startsWith(name, "chr")) return FileKind::QV3ActorArchive;
    if (endsWith(name, ".bin")) return FileKind::QV4Model;
    return FileKind::Unknown;
}

int editionOf(FileKind kind) {
    switch (kind) {
    case FileKind::QV2Map:
    case FileKind::QV2Model:
    case FileKind::QV2Animation: return 2;
    case FileKind::QV3SceneArchive:
    case FileKind::QV3ActorArchive: return 3;
    case FileKind::QV4Model: return 4;
    case FileKind::Unknown: break;
    }
    return 0;
}

const char* kindName(FileKind kind) {
    switch (kind) {
    case FileKind::QV2Map: return "map";
    case FileKind::QV2Model: return "model";
    case FileKind::QV2Animation: return "animation";
    case FileKind::QV3SceneArchive: return "scene archive";
    case FileKind::QV3ActorArchive: return "character archive";
    case FileKind::QV4Model: return "model";
    case FileKind::Unknown: break;
    }
    return "unknown";
}
