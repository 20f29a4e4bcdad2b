// The lines an edition-3 archive's load writes without o_debug. A scene archive: each scene's
// banner and main header dump, the searches of the textures its segment walk selects, the camera
// line; the item after the last scene, which holds only a texture, is tried in a multi-level
// archive and is no scene. A character archive: the model's banner; a sound model's primitives,
// textures and first animation write nothing.
#include <algorithm>
#include <set>

#include "tests/load_lines/ExpectedLines.h"
#include "tests/load_lines/LoadLines.h"

namespace qvlines {

namespace {

struct IndexRecord {
    int32_t offset, size;
};

std::vector<IndexRecord> arcIndex(const FileBytes& arc) {
    std::vector<IndexRecord> records;
    for (int32_t n = 0; n < arc.i32(4); ++n) records.push_back({arc.i32(16 + 16 * n), arc.i32(16 + 16 * n + 8)});
    return records;
}

bool isScene(const FileBytes& arc, int64_t at) {
    return arc.i32(at) == -1 && arc.i32(at + 12) == 80 && arc.i32(at + 16) == arc.i32(at + 48) &&
           arc.i32(at + 80 + 4) == 32 && arc.i32(at + 80 + 8) == 224 && arc.i32(at + 80 + 16) == 1;
}

void dumpSceneMainHeader(LogLines& out, const FileBytes& arc, int64_t at) {
    Dump d(out, arc, at);
    d.heading("\n]==---=#=---==[ M A I N   H E A D E R (size: 304)]==---=#=---==[");
    d.fields({{'L', "h->mainHeaderSegMarker", 0}, {'L', "h->fa1[0]", 4}, {'L', "h->fa1[1]", 8}});
    const char* const longs[] = {"mainHeaderSize", "texSegOffset", "f2", "altMainHeaderSize", "totalMainHeaderSize", "f3",
                                 "sceneStartHeaderOffset"};
    for (int k = 0; k < 7; ++k) d.longField(std::string("h->") + longs[k], 12 + 4 * k);
    d.longArray("h->fa4", 40, 2);
    const char* const more[] = {"altTexSegOffset", "transMatOffset", "someWeirdDataOffset", "f9"};
    for (int k = 0; k < 4; ++k) d.longField(std::string("h->") + more[k], 48 + 4 * k);
    d.shortField("h->maybeTotalTex", 64);
    d.shortField("h->maybeLocalTexBaseIndex", 66, false);
    d.fields({{'S', "h->numLocalTex", 68}, {'S', "h->q1", 70}});
    d.longArray("h->fa5", 72, 2);
    out.log(1, "   ]==---===[ Main Header - Default Transform Header ]===---==[");
    Dump t(out, arc, at + 80);
    const char* const transform[] = {"transHeaderSize", "floatCount", "secondaryHeaderSize", "f7", "transSectID",
                                     "transSectSubID"};
    for (int k = 0; k < 6; ++k) t.longField(std::string("h->") + transform[k], 4 * k);
    t.longArray("h->fa8", 24, 2);
    t.matrix("h->transMat", 32);
    for (int k = 0; k < 8; ++k) t.vec4(format("h->skybox[%d]", k), 96 + 16 * k);
}

enum class Header { None, Tex, Render, Shader, Prim };

Header classify(const FileBytes& arc, int64_t at) {
    const int32_t size = arc.i32(at + 4);
    if (size == 64) return Header::Prim;
    if (size != 48) return Header::None;
    if (arc.f32(at + 32) > 0.01f || arc.f32(at + 36) > 0.01f || arc.f32(at + 44) > 0.01f) return Header::Shader;
    if (arc.i32(at + 16) > 0xFFFF) return Header::Render;
    const int64_t loc = arc.i32(at + 16), num = arc.i32(at + 20), modifier = arc.i32(at + 24);
    if (loc + modifier > 1 && num + loc + modifier < 61) return Header::Tex;
    return Header::None;
}

// One Load_QV3_SceneFile: the texture names registered so far are shared by its scenes.
class SceneLoad {
public:
    SceneLoad(LogLines& out, const std::string& path) : out_(out), path_(path), arc_(path), index_(arcIndex(arc_)) {}

    // The scene numbers from the first a scene archive names, as the viewer walks them for slots.
    void fillSlots(int32_t slots) {
        int32_t s = minScene();
        if (s < 0) return;
        const int32_t max = static_cast<int32_t>(index_.size());
        for (int32_t n = 0; s < max && n < slots; ++n, ++s)
            while (s < max && !loadArcScene(s)) ++s;
    }

private:
    int32_t minScene() const {
        for (size_t n = 0; n < index_.size(); ++n)
            if (index_[n].size > 0x100000 && isScene(arc_, index_[n].offset)) return static_cast<int32_t>(n);
        return -1;
    }

    bool loadArcScene(int32_t number) {
        out_.log(1, format("\n--------------------------------------------------\nSceneMap::loadArcScene - Loading '%s' - "
                           "scene # %d\n--------------------------------------------------\n",
                           path_.c_str(), number));
        const int64_t at = index_[static_cast<size_t>(number)].offset;
        dumpSceneMainHeader(out_, arc_, at);
        if (!isScene(arc_, at)) {
            out_.log(1, "SceneMap::loadScene TERMINAL ERROR: This data is not a scene - Load aborted");
            return false;
        }
        sceneOffset_ = at;
        localTexBase_ = -1;
        maybeLocalTexBase_ = arc_.u16(at + 66);
        std::vector<float> secondBoxMin;
        walk(at, secondBoxMin);
        if (secondBoxMin.empty()) return true;
        const float tx = arc_.f32(at + 80 + 32 + 48), ty = arc_.f32(at + 80 + 32 + 52), tz = arc_.f32(at + 80 + 32 + 56);
        out_.log(1, format("viewCam [%f %f %f]", static_cast<double>(0.1f * (secondBoxMin[0] + tx)),
                           static_cast<double>(-0.1f * (secondBoxMin[1] + ty)),
                           static_cast<double>(-0.1f * (secondBoxMin[2] + tz))));
        return true;
    }

    // The segment walk; boxMin receives the lower corner of the second primitive's vertices.
    void walk(int64_t scene, std::vector<float>& boxMin) {
        const int32_t start = arc_.i32(scene + 36), total = arc_.i32(scene + 28);
        int64_t cur = start, nextTex = 0, nextRender = 0, nextShader = 0;
        int prims = 0;
        do {
            const int64_t step = scene + cur;
            int64_t u = 0;
            Header h = classify(arc_, step);
            for (; h != Header::Prim && h != Header::None; h = classify(arc_, step + u)) {
                if (h == Header::Tex) {
                    selectTexture(step + u);
                    nextTex = arc_.i32(step + u);
                } else if (h == Header::Render) {
                    nextRender = arc_.i32(step + u);
                } else {
                    nextShader = arc_.i32(step + u);
                }
                u += arc_.i32(step + u + 4);
            }
            if (h == Header::None) return;   // a sound scene's walk meets none
            const int32_t numVerts = arc_.i32(step + u + 16);
            cur = arc_.i32(step + u);
            u += arc_.i32(step + u + 4);
            if (prims++ == 1) {
                boxMin = {arc_.f32(step + u), arc_.f32(step + u + 4), arc_.f32(step + u + 8)};
                for (int32_t v = 1; v < numVerts; ++v)
                    for (int c = 0; c < 3; ++c) boxMin[c] = std::min(boxMin[c], arc_.f32(step + u + 36 * v + 4 * c));
            }
            if (nextTex == 0 && nextRender == 0 && nextShader == 0 && cur == 0) {
                cur = total;
            } else {
                const auto pending = [](int64_t v) { return v == 0 ? int64_t{0x7FFFFFFE} : v; };
                cur = std::min({pending(nextTex), pending(nextRender), pending(nextShader), pending(cur)});
            }
        } while (cur != start);
    }

    void selectTexture(int64_t header) {
        const int32_t loc = arc_.i32(header + 16), num = arc_.i32(header + 20);
        const std::string name = loc == 3 ? format("%ld_%d_%d", static_cast<long>(sceneOffset_), loc, num) : format("%d_%d", loc, num);
        if (!registered_.insert(name).second) return;
        findTexture(loc, num);
    }

    // SceneMap::loadTex's search for the batch, with the lines a sound selector writes.
    void findTexture(int32_t loc, int32_t num) {
        if (loc == 3) {
            if (localTexBase_ == -1) {
                localTexBase_ = num;
                if (maybeLocalTexBase_ != localTexBase_) {
                    out_.log(1, format("ERROR: Local Tex Base Index Does NOT Match: baseInd - %ld\t1st Tex - %ld",
                                       static_cast<long>(maybeLocalTexBase_), static_cast<long>(num)));
                    maybeLocalTexBase_ = static_cast<uint16_t>(localTexBase_);
                }
            }
            return;
        }
        size_t first = 0;
        while (first < index_.size() && index_[first].size < 0x10000) ++first;
        bool found = false;
        for (size_t r = first; r < index_.size(); ++r) {
            const int64_t b = index_[r].offset;
            const int32_t batched = arc_.i32(b + 20);
            const bool batch = arc_.i32(b) == -1 && arc_.i32(b + 8) == 32 && (arc_.i32(b + 4) == 0 || arc_.i32(b + 16) == 0);
            if (batch && ((loc == 1 && batched > num && batched > 1) || (loc == 2 && batched == 1))) {
                out_.log(1, format("NOTE: Index %d - Offset %ld  - Size %ld fits the correct size for just textures",
                                   static_cast<int>(r), static_cast<long>(index_[r].offset),
                                   static_cast<long>(index_[r].size)));
                found = true;
            }
        }
        if (!found) {
            out_.log(1, format("ERROR: Couldn't find a correct texture segment.  Substituting texture number %d (%d)",
                               maybeLocalTexBase_ + num, num));
            findTexture(3, num + maybeLocalTexBase_);
        }
    }

    LogLines& out_;
    std::string path_;
    FileBytes arc_;
    std::vector<IndexRecord> index_;
    std::set<std::string> registered_;
    int64_t sceneOffset_ = 0;
    int32_t localTexBase_ = -1;
    uint16_t maybeLocalTexBase_ = 0;
};

bool isModel(const FileBytes& arc, int64_t at) {
    return !(arc.i32(at + 8) > 5 || arc.i32(at + 28) != 1 || arc.i32(at + 12) < 0 || arc.i32(at + 20) % 16 != 0 ||
             arc.i32(at + 4) < 0 || arc.i32(at + 12) < 748);
}

} // namespace

LogLines qv3SceneArchiveLines(const std::string& path, int32_t numScenes) {
    LogLines out;
    const bool multi = path.size() >= 8 && path.compare(path.size() - 8, 8, "bgcc.arc") == 0;
    SceneLoad(out, path).fillSlots(multi ? numScenes : 1);
    return out;
}

LogLines qv3CharacterArchiveLines(const std::string& path) {
    LogLines out;
    const FileBytes arc(path);
    const std::vector<IndexRecord> index = arcIndex(arc);
    int32_t model = 1;
    for (size_t n = 0; n < index.size(); ++n) {
        if (index[n].size > 65536 && isModel(arc, index[n].offset)) {
            model = static_cast<int32_t>(n);
            break;
        }
    }
    out.log(1, format("\n--------------------------------------------------\nQV3_Actor::loadModel - Loading '%s' - model # "
                      "%d\n--------------------------------------------------\n",
                      path.c_str(), model));
    return out;
}

} // namespace qvlines
