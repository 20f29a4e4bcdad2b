#include "QV_initial_loader/Export/QV2AnimationChoice.h"

#include <cstring>
#include <filesystem>

#include "Kestrun/Diagnostics/FileUtils.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"

namespace {

// The files of one extension under the file's folder, else under the nearest of its three parent
// folders where some are; those that match are kept.
template <class Match>
std::vector<std::string> nearestFiles(const std::string& path, const char* extension, Match match) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::filesystem::path root = parent.empty() ? std::filesystem::path(".") : parent;
    std::vector<std::string> found;
    for (int level = 0; level < 4 && found.empty(); ++level) {
        char** list = nullptr;
        const LONG count = GetQV2DirectoryFilelist(root.string().c_str(), extension, &list, true);
        for (LONG i = 0; i < count; ++i)
            if (match(list[i])) found.push_back(list[i]);
        FreeFilelist(count, &list);
        const std::filesystem::path up = (root / "..").lexically_normal();
        if (up == root) break;
        root = up;
    }
    return found;
}

} // namespace

std::vector<std::string> viewerAnimationsFor(const std::string& modelPath) {
    char base[512];
    if (!GetBaseName(modelPath.c_str(), base, sizeof base)) return {};
    return nearestFiles(modelPath, ".anm", [&](const char* anm) { return std::strstr(anm, base) != nullptr; });
}

std::vector<std::string> modelsForAnimation(const std::string& anmPath) {
    return nearestFiles(anmPath, ".mdl", [&](const char* model) {
        char base[512];
        return GetBaseName(model, base, sizeof base) && std::strstr(anmPath.c_str(), base) != nullptr;
    });
}
