#include "QV_initial_loader/Export/QV2AnimationChoice.h"

#include <cstring>
#include <filesystem>

#include "Kestrun/Diagnostics/FileUtils.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"

std::vector<std::string> viewerAnimationsFor(const std::string& modelPath) {
    char base[512];
    if (!GetBaseName(modelPath.c_str(), base, sizeof base)) return {};
    std::filesystem::path root = std::filesystem::path(modelPath).parent_path().empty() ? std::filesystem::path(".") : std::filesystem::path(modelPath).parent_path();
    std::vector<std::string> found;
    for (int level = 0; level < 4 && found.empty(); ++level) {
        char** list = nullptr;
        const LONG count = GetQV2DirectoryFilelist(root.string().c_str(), ".anm", &list, true);
        for (LONG i = 0; i < count; ++i)
            if (std::strstr(list[i], base)) found.push_back(list[i]);
        FreeFilelist(count, &list);
        const std::filesystem::path up = (root / "..").lexically_normal();
        if (up == root) break;
        root = up;
    }
    return found;
}

