// The lines an edition-2 directory's load writes without o_debug: the texture index over the
// directory's files, then each map's material table and block walk, or the model and the line of
// its animation search. The primitives and texture batches of a sound file read whole and write
// nothing; so do the position checks of its primitives, which its layout passes.
#include <map>

#include "tests/load_lines/ExpectedLines.h"
#include "tests/load_lines/LoadLines.h"

namespace fs = std::filesystem;

namespace qvlines {

namespace {

constexpr int32_t kNoTextures = 0x20010730;
constexpr int32_t kTexStructMarker = 0x19990901;

bool endsWithExactly(const std::string& name, const std::string& tail) {
    return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

// The texture index of one directory: the first file to name a texture set keeps it.
class TexIndex {
public:
    explicit TexIndex(LogLines& out) : out_(out) {}

    // The walk of a directory without subdirectories.
    void buildTexList(const std::string& dir) {
        for (const fs::path& file : listedFiles(dir, {".map", ".mdl"})) {
            const std::string name = file.filename().string();
            const std::string path = dir + name;   // dir ends with its separator
            const bool added = endsWithExactly(name, ".map") ? mapInfo(path) : modelInfo(path);
            if (!added)
                out_.log31(format("qv2_tex_index::BuildTexList( %s ) - ERROR: Couldn't Add file \"%s\" to texture list",
                                  dir.c_str(), path.c_str()));
        }
    }

private:
    bool mapInfo(const std::string& path) {
        const FileBytes file(path);
        return sectionWalk(file, path, 32, file.i32(20));
    }

    bool modelInfo(const std::string& path) {
        const FileBytes file(path);
        const int32_t offset = file.i32(12);
        if (offset == 0) {
            out_.log31(format("qv2_tex_index::LoadModelFileInfo( %s ) - NOTE: No offset for texture data", path.c_str()));
            return false;
        }
        return sectionWalk(file, path, offset, static_cast<int64_t>(file.size()) - offset);
    }

    bool sectionWalk(const FileBytes& file, const std::string& path, int64_t start, int64_t size) {
        const int32_t marker = file.i32(start);
        if (marker == kNoTextures) {
            out_.log31(format("qv2_tex_index::LoadFileInfoAux( %s ) - ERROR: Incorrect Tex Batch Marker (0x20010730) - "
                              "Skipping file.",
                              path.c_str()));
            return false;
        }
        if (marker != kTexStructMarker) {
            out_.log31(format("qv2_tex_index::LoadFileInfoAux( %s ) - ERROR: Invalid Tex Batch Marker (0x%08x, should be "
                              "0x19990901) - Skipping file.",
                              path.c_str(), static_cast<unsigned>(marker)));
            return false;
        }
        int64_t consumed = 16;
        int64_t at = start + 16;
        while (consumed < size && size - consumed > 64) {
            const int32_t set = file.i32(at);
            const int32_t headers = file.i32(at + 12);
            const int64_t lastHeader = at + 32 + 32 * static_cast<int64_t>(headers - 1);
            const int32_t pixels = file.i32(lastHeader + 16);
            const int64_t texOffset = at + 32 + 32 * static_cast<int64_t>(headers);
            const std::string key = format("%ld", static_cast<long>(set));
            const auto known = sets_.find(set);
            if (known != sets_.end()) {
                out_.log31(format("qv2_tex_index::AddToTexList( ) - ERROR: Texture [ %s ] Repeated in following files:\n\t%s\n\t%s",
                                  key.c_str(), known->second.c_str(), path.c_str()));
                out_.log(1, format("qv2_tex_index::LoadFileInfoAux( %s ) off: %ld - WARNING: TexID %s could not be added",
                                   path.c_str(), static_cast<long>(texOffset), key.c_str()));
            } else {
                sets_[set] = path;
            }
            consumed += 32 + 32 * static_cast<int64_t>(headers) + pixels;
            at = texOffset + pixels;
        }
        return true;
    }

    LogLines& out_;
    std::map<int32_t, std::string> sets_;
};

// QV2_MapLoader::LoadMap of a sound map.
void loadMap(LogLines& out, const std::string& path) {
    const FileBytes file(path);
    const int32_t mapFileSize = file.i32(4);
    int64_t offsetRecord = 32;   // qv2_map_offset_unknown
    int64_t materialBase = 0;
    if (file.i32(32) == kTexStructMarker) {
        offsetRecord = 32 + static_cast<int64_t>(file.i32(20)) + 16;
        materialBase = offsetRecord;
    }
    const int32_t blocks = file.i32(offsetRecord + 4);
    const int32_t materials = file.i32(offsetRecord + 12);
    const int64_t table = materialBase + file.i32(offsetRecord + 8);
    for (int32_t i = 0; i < materials; ++i) {
        const int64_t r = table + 16 * static_cast<int64_t>(i);
        out.log(3, format("NOTE: Unknkown data %d - TEX: %ld  f1 [%d]  q1 [%d]  q2 [%d]  q3 [%d]  q4 [%d]  q5 [%d]  f1 [%d]  "
                          "endMarker [ 0x%08x ]",
                          i + 1, static_cast<long>(file.u16(r + 2)), file.i32(r + 12), file.u16(r), file.u8(r + 4),
                          file.u8(r + 5), file.u8(r + 6), file.u8(r + 7), file.i32(r + 12),
                          static_cast<unsigned>(file.i32(r + 8))));
    }
    int64_t blockStart = offsetRecord + 16;
    for (int32_t k = 0; k < blocks; ++k) {
        const std::string tracking =
            format("LoadMap( %s : off: %ld ) - TRACKING: Prim Block[ %d of %d ]  -  Value of f1 var in prim offset header:  %ld",
                   path.c_str(), static_cast<long>(blockStart), k + 1, blocks, static_cast<long>(file.i32(blockStart)));
        out.log(1, tracking);
        out.log(3, tracking);
        const int32_t offsets[3] = {file.i32(blockStart + 8), file.i32(blockStart + 12), file.i32(blockStart + 16)};
        for (int j = 0; j <= 2; ++j) {
            if (offsets[j] == 0 || blockStart + offsets[j] >= mapFileSize)
                out.log(1, format("QV2_MapLoader::LoadMap( %s : off: %ld ) - WARNING: Main primitive offset is invalid",
                                  path.c_str(), static_cast<long>(blockStart + offsets[j])));
            const bool next = j + 1 <= 2 && (offsets[j + 1] > offsets[j] || (j + 1 == 1 && offsets[1] == 0));
            if (!next) break;
        }
        blockStart += file.i32(blockStart + 4);
    }
}

bool multiLevel(const std::string& dir) {
    const size_t n = dir.size();
    if (n <= 2) return false;
    const size_t at = dir.back() == '/' ? n - 3 : n - 2;
    return dir[at] == 'c';
}

} // namespace

LogLines qv2SceneDirLines(const std::string& dir, int32_t numScenes) {
    LogLines out;
    TexIndex(out).buildTexList(dir);
    const std::vector<fs::path> maps = listedFiles(dir, {".map"});
    const size_t slots = multiLevel(dir) ? static_cast<size_t>(numScenes) : 1;
    for (size_t n = 0; n < maps.size() && n < slots; ++n) loadMap(out, maps[n].string());
    return out;
}

LogLines qv2ModelDirLines(const std::string& dir) {
    LogLines out;
    TexIndex(out).buildTexList(dir);
    const fs::path model = listedFiles(dir, {".mdl"}).front();
    out.log(1, format("qv2_model::loadData( ) - Starting load '%s'", model.c_str()));
    out.log(1, format("qv2_model::loadData( ) - End load QV2 Model '%s'", model.c_str()));
    // A model with textures holds its texture id mapping, so its animation is searched.
    out.log(1, format("CHECKKKKKKKKKKK: The model '%s' basename is '%s'", model.c_str(), model.stem().c_str()));
    return out;
}

} // namespace qvlines
