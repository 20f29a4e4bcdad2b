#include "QV_initial_loader/QV3_Scene/SceneMap.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/QV3_Archive/ArcIndex.h"
#include "Kestrun/RecordReader/RepeatedLines.h"
#include "QV_initial_loader/QV3_Scene/SceneDumps.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"

namespace {

constexpr int32_t kStartCapacity = 200;
constexpr int32_t kSceneRecordMinSize = 0x100000;
// Stands in for a next field of 0 while the nearest pending header is chosen.
constexpr int32_t kNoNext = 0x7FFFFFFE;

// Reads up to n bytes at `at`, never past end; the bytes read.
int64_t readWithin(RecordReader& file, int64_t end, int64_t at, void* dest, int64_t n) {
    if (at < 0 || at >= end) return 0;
    const int64_t want = std::min(n, end - at);
    return file.seek(at) ? file.readBytes(dest, want) : 0;
}

void trace(const char* text) {
    if (o_debug) logMessage(1, "%s", text);
}

} // namespace

void scenePrimitive::set(std::vector<qv3_scene_vertex> vertices, int32_t type, uint32_t texture, int32_t firstVertex,
                         int32_t triangles, int32_t alphaTested, int32_t blended, int32_t transform) {
    verts = std::move(vertices);
    primType = type;
    texID = texture;
    first = firstVertex;
    count = triangles;
    alphaTest = alphaTested;
    blend = blended;
    transformNum = transform;
}

void scenePrimitive::computeBounds() {
    if (count == 0 || verts.empty()) {
        boxMin = Vector3(0, 0, 0);
        boxMax = Vector3(0, 0, 1);
        return;
    }
    boxMin = boxMax = Vector3(verts[0].x, verts[0].y, verts[0].z);
    for (const qv3_scene_vertex& v : verts) {
        boxMin = Vector3(std::min(boxMin.x, v.x), std::min(boxMin.y, v.y), std::min(boxMin.z, v.z));
        boxMax = Vector3(std::max(boxMax.x, v.x), std::max(boxMax.y, v.y), std::max(boxMax.z, v.z));
    }
}

SceneMap::SceneMap() {
    const Matrix4 identity;
    std::memcpy(mainHeader.defaultTransform.transMat, identity.m, sizeof identity.m);
}

SceneMap::~SceneMap() { clear(); }

void SceneMap::clear() {
    trace("~SceneMap - Start");
    for (size_t i = 0; i < prims.size(); ++i) {
        prims[i].verts = {};
        if (o_debug) logMessage(1, "~SceneMap - verts [%d]", static_cast<int>(i));
    }
    trace("~SceneMap - After deleting all verts");
    prims = {};
    transforms = {};
    trace("~SceneMap - Before Interact Delete");
    numPrims = 0;
    sceneOffset = 0;
    curTexID = 0;
    numTransforms = 0;
    trace("~SceneMap - Finish");
}

int SceneMap::loadArcScene(const char* path, int32_t sceneNumber, SceneLoadAllowance* allowance) {
    ArcArchive archive(path);
    return loadArcScene(archive, sceneNumber, allowance);
}

int SceneMap::loadArcScene(ArcArchive& archive, int32_t sceneNumber, SceneLoadAllowance* allowance) {
    if (archive.skipsRepeatedTry(sceneNumber)) return 0;
    const char* path = archive.path();
    logMessage(1,
               "\n--------------------------------------------------\nSceneMap::loadArcScene - Loading '%s' - scene # "
               "%d\n--------------------------------------------------\n",
               path, sceneNumber);
    if (!archive.openOrLog("SceneMap::loadArcScene:")) return 0;
    int32_t offset = 0, size = 0;
    if (!archive.item(sceneNumber, &offset, &size)) {
        logMessage(1, "SceneMap::loadArcScene:TERMINAL ERROR: Unable to get valid index data from '%s'... Exiting function",
                   path);
        return 0;
    }
    fileName = path;
    archive_ = &archive;
    const int loaded = loadScene(archive.file(), offset, size, allowance);
    archive_ = nullptr;
    return loaded;
}

int SceneMap::loadScene(RecordReader& file, int32_t offset) {
    return loadScene(file, offset, file.size() - offset);
}

// Transforms lie between the main header and the first segment header; the count comes from
// whichever size field says where they end.
int SceneMap::countTransforms() {
    qv3_scene_main_header& h = mainHeader;
    int64_t end = 0;
    if (h.totalMainHeaderSize != 0) {
        end = h.totalMainHeaderSize;
    } else if ((static_cast<int64_t>(h.sceneStartHeaderOffset) - kSceneMainHeaderSize) % kSceneTransformSize == 0) {
        end = h.sceneStartHeaderOffset;
        h.totalMainHeaderSize = h.sceneStartHeaderOffset;
    } else if (h.f3 != 0) {
        logMessage(2, "SceneMap::loadScene NOTE: Using the f3 filler variable - it is %ld", static_cast<long>(h.f3));
        end = h.f3;
        h.totalMainHeaderSize = h.f3;
    } else {
        logMessage(2,
                   "SceneMap::loadScene ERROR: totalMainHeaderSize = 0, sceneStartHeaderOffset isn't right after main "
                   "scene header and f3 = 0: %s - offset: %ld",
                   fileName.c_str(), static_cast<long>(sceneOffset));
        return 0;
    }
    // A size short of the main header would give a negative count.
    if (end < kSceneMainHeaderSize) return 0;
    return static_cast<int>((end - kSceneMainHeaderSize) / kSceneTransformSize);
}

void SceneMap::readTransforms(RecordReader& file, int64_t itemEnd) {
    const int64_t wanted = countTransforms();
    // Only the transforms that lie wholly inside the item are kept, so a count far beyond it
    // allocates nothing; the first one beyond is read as far as it goes and reported.
    const int64_t first = static_cast<int64_t>(sceneOffset) + kSceneMainHeaderSize;
    const int64_t fit = itemEnd > first ? (itemEnd - first) / kSceneTransformSize : 0;
    if (std::min(wanted, fit) > kMaxSceneTransforms)
        logMessage(1, "SceneMap::loadScene ERROR: The scene names %ld transforms - only the first %ld are read",
                   static_cast<long>(std::min(wanted, fit)), static_cast<long>(kMaxSceneTransforms));
    qv3_scene_transform_header identity{};
    const Matrix4 unit;
    std::memcpy(identity.transMat, unit.m, sizeof unit.m);
    transforms.assign(static_cast<size_t>(std::min({wanted, fit, kMaxSceneTransforms})), identity);
    numTransforms = static_cast<int32_t>(transforms.size());
    const float* base = mainHeader.defaultTransform.transMat;
    for (int32_t n = 0; n < numTransforms; ++n) {
        qv3_scene_transform_header& t = transforms[static_cast<size_t>(n)];
        const int64_t got = readWithin(file, itemEnd, first + static_cast<int64_t>(n) * kSceneTransformSize, &t,
                                       kSceneTransformSize);
        if (got != kSceneTransformSize) {
            logMessage(1, "SceneMap::loadScene ERROR: Couldn't load transform scene header #%d (%d of %d bytes read)", n,
                       static_cast<int>(got), kSceneTransformSize);
            t = identity;
            continue;
        }
        if (o_debug) dumpSceneTransformHeader(t);
        // Relative to the base matrix's translation (drawn under it all the same).
        for (int e = 12; e < 15; ++e) t.transMat[e] -= base[e];
    }
    if (wanted > fit) {
        qv3_scene_transform_header beyond{};
        const int64_t got = readWithin(file, itemEnd, first + fit * kSceneTransformSize, &beyond, kSceneTransformSize);
        logMessage(1, "SceneMap::loadScene ERROR: Couldn't load transform scene header #%d (%d of %d bytes read)",
                   static_cast<int>(fit), static_cast<int>(got), kSceneTransformSize);
    }
}

// What one walk over the segment headers carries from step to step.
struct SceneMap::Walk {
    RecordReader& file;
    int64_t itemEnd;
    std::vector<scenePrimitive> work;
    qv3_scene_render_header render{};
    qv3_scene_shader_header shader{};
    // A primitive that fails may be followed by many more: their lines are bounded, and so is
    // their number, since each takes a step and pending headers can chain steps without end.
    RepeatedLines failedPrimitives;
    LoadAllowance failures{kMaxFailedPrimitives};
};

int SceneMap::loadScene(RecordReader& file, int32_t offset, int64_t itemSize, SceneLoadAllowance* allowance) {
    SceneLoadAllowance own;
    allowance_ = allowance ? allowance : &own;
    // Without the archive of an action, the load's texture searches share one of their own.
    ArcArchive ownArchive(file, fileName.c_str());
    if (!archive_) archive_ = &ownArchive;
    struct Held {
        ArcArchive*& archive;
        ArcArchive* own;
        ~Held() {
            if (archive == own) archive = nullptr;
        }
        // held takes the pointer back before ownArchive ends.
        // cppcheck-suppress danglingLifetime
    } held{archive_, &ownArchive};
    allowance_->startScene(file.size());
    failedTextures_.clear();
    keptTextures_.clear();
    segments_ = {};
    int result = 0;
    try {
        result = loadWithin(file, offset, itemSize);
    } catch (const std::exception& e) {
        // Whatever a file asks for, a failed allocation fails this load only.
        logMessage(1, "SceneMap::loadScene ERROR: %s - load aborted", e.what());
        clear();
        result = 0;
    }
    allowance_ = nullptr;
    failedTextures_.clear();
    keptTextures_.clear();
    segments_ = {};
    return result;
}

int SceneMap::loadWithin(RecordReader& file, int32_t offset, int64_t itemSize) {
    if (o_debug) logMessage(1, "loadScene - Start Offset is %ld", static_cast<long>(offset));
    prims = {};
    transforms = {};
    numPrims = 0;
    capacity = kStartCapacity;
    sceneOffset = offset;
    nextTex = nextRender = nextShader = curOffset = 0;
    curTexID = 0;
    localTexBase = -1;
    numTransforms = 0;
    clear();
    sceneOffset = offset;

    const int64_t itemEnd = std::min<int64_t>(file.size(), static_cast<int64_t>(offset) + std::max<int64_t>(itemSize, 0));
    Walk walk{file, itemEnd, {}, {}, {}, RepeatedLines(), LoadAllowance(kMaxFailedPrimitives)};
    walk.work.reserve(static_cast<size_t>(capacity));
    mainHeader = {};
    const int64_t got = readWithin(file, itemEnd, offset, &mainHeader, kSceneMainHeaderSize);
    if (got != kSceneMainHeaderSize) {
        logMessage(1, "SceneMap::loadScene ERROR: Couldn't load main scene header (%d of %d bytes read)",
                   static_cast<int>(got), kSceneMainHeaderSize);
        return 0;
    }
    dumpSceneMainHeader(mainHeader);
    if (!isScene(mainHeader)) {
        logMessage(1, "SceneMap::loadScene TERMINAL ERROR: This data is not a scene - Load aborted");
        return 0;
    }

    readTransforms(file, itemEnd);

    if (mainHeader.transMatOffset != 0) {
        qv3_scene_trans_set set{};
        const int64_t n = readWithin(file, itemEnd, static_cast<int64_t>(offset) + mainHeader.transMatOffset, &set,
                                     sizeof set);
        if (n != static_cast<int64_t>(sizeof set)) {
            logMessage(1, "SceneMap::loadScene ERROR: Couldn't load transMatSet (%d of %d bytes read)",
                       static_cast<int>(n), static_cast<int>(sizeof set));
        } else {
            std::memcpy(transMatSet[0].m, set.transMat1, 64);
            std::memcpy(transMatSet[1].m, set.transMat2, 64);
            std::memcpy(transMatSet[2].m, set.transMat3, 64);
            std::memcpy(transMatSet[3].m, set.transMat4, 64);
            if (o_debug) dumpSceneTransSet(set);
        }
    }

    curOffset = mainHeader.sceneStartHeaderOffset;
    // Offsets already walked: a chain that comes back to one would never end.
    std::unordered_set<int32_t> visited;
    const int64_t stepLimit = itemEnd - offset;
    while (true) {
        if (o_debug)
            logMessage(1, "*******************\nPrimitive: %d\tOffset: %ld\n********************", numPrims,
                       static_cast<long>(curOffset));
        if (numPrims == capacity) {
            capacity *= 2;
            walk.work.reserve(static_cast<size_t>(capacity));
        }
        if (curOffset < 0 || curOffset >= stepLimit || walk.failures.left() == 0 ||
            !visited.insert(curOffset).second) {
            logMessage(1, "TERMINAL ERROR: Breaking load... Only loaded %d Primitives", numPrims);
            break;
        }
        if (!walkStep(walk)) break;
        if (curOffset == mainHeader.sceneStartHeaderOffset) break;
    }
    logRepeatedLinesClosing(walk.failedPrimitives, "SceneMap::loadScene", "primitives not loaded", 1);

    trace("loadScene - Done load, copying data");
    if (numPrims == 0) return 0;
    prims.assign(std::make_move_iterator(walk.work.begin()), std::make_move_iterator(walk.work.end()));
    resolveTransforms();
    trace("loadScene - Finished");
    return 1;
}

void SceneMap::resolveTransforms() {
    // The first transform of each id, looked up once: a scan per primitive would make the load's
    // time grow with primitives times transforms.
    std::unordered_map<int32_t, int32_t> firstOfId;
    for (size_t t = 0; t < transforms.size(); ++t)
        firstOfId.emplace(transforms[t].transSectSubID, static_cast<int32_t>(t));
    for (scenePrimitive& p : prims) {
        p.transformIndex = -1;
        p.missingTransformReported = false;
        if (p.transformNum == 0) continue;
        const auto found = firstOfId.find(p.transformNum);
        if (found != firstOfId.end()) p.transformIndex = found->second;
    }
}

// One step: the headers at curOffset, the primitive they end in and its vertices, then the next
// position. False when the walk ends here.
bool SceneMap::walkStep(Walk& walk) {
    const int64_t stepStart = curOffset;
    uint8_t step[kSceneStepBytes] = {};
    const int64_t got = readWithin(walk.file, walk.itemEnd, sceneOffset + stepStart, step, kSceneStepBytes);
    if (got < kSceneStepBytes)
        logMessage(1, "ERROR: Only read %d of %d bytes while trying to read scene headers", static_cast<int>(got),
                   kSceneStepBytes);
    int64_t u = 0;
    int kind = kSceneHeaderUnknown;
    // Every header is classified from 64 bytes, all of which must have been read.
    while (u + 64 <= got) {
        kind = classifyHeader(step + u);
        if (kind == kSceneHeaderTex) {
            qv3_scene_tex_header tex;
            std::memcpy(&tex, step + u, sizeof tex);
            if (o_debug) dumpSceneTexHeader(tex);
            u += tex.headerSize;
            selectTexture(walk.file, tex);
            nextTex = tex.nextTexHeader;
        } else if (kind == kSceneHeaderRender) {
            std::memcpy(&walk.render, step + u, sizeof walk.render);
            if (o_debug) dumpSceneRenderHeader(walk.render);
            u += walk.render.headerSize;
            nextRender = walk.render.nextRenderHeader;
        } else if (kind == kSceneHeaderShader) {
            std::memcpy(&walk.shader, step + u, sizeof walk.shader);
            if (o_debug) dumpSceneShaderHeader(walk.shader);
            u += walk.shader.headerSize;
            nextShader = walk.shader.nextShaderHeader;
        } else {
            break;
        }
        kind = kSceneHeaderUnknown;
    }
    if (kind != kSceneHeaderPrim) {
        logMessage(1, "TERMINAL ERROR: Breaking load... Only loaded %d Primitives", numPrims);
        curOffset = mainHeader.sceneStartHeaderOffset;
        return false;
    }

    qv3_scene_prim_header prim;
    std::memcpy(&prim, step + u, sizeof prim);
    if (o_debug) dumpScenePrimHeader(prim);
    u += prim.sceneHeaderSize;
    curOffset = prim.nextSceneHeader;
    if (!loadPrimitive(walk, prim, sceneOffset + stepStart + u)) return false;

    // The nearest pending header of any kind is next; a next field of 0 never wins.
    if (nextTex == 0 && nextRender == 0 && nextShader == 0 && curOffset == 0) {
        curOffset = mainHeader.totalMainHeaderSize;
    } else {
        int32_t* fields[4] = {&nextTex, &nextRender, &nextShader, &curOffset};
        for (int32_t* f : fields) if (*f == 0) *f = kNoNext;
        curOffset = std::min({nextTex, nextRender, nextShader, curOffset});
        for (int i = 0; i < 3; ++i) if (*fields[i] == kNoNext) *fields[i] = 0;
        if (o_debug)
            logMessage(1, "--------------------------\nnextSceneOffset: %ld\n--------------------------",
                       static_cast<long>(curOffset));
    }
    return true;
}

// The strip behind a primitive header, kept when all its vertices were read. A primitive that
// cannot be loaded moves the walk back towards its start; false when the load's vertex bound
// ends the walk.
bool SceneMap::loadPrimitive(Walk& walk, const qv3_scene_prim_header& prim, int64_t vertsAt) {
    if (prim.numVerts < 2) {
        // A strip needs two vertices before its first triangle.
        walk.failures.take(1);
        if (walk.failedPrimitives.allow())
            logMessage(1, "TERMINAL ERROR: Primitive %d has %d vertices - not loaded", numPrims, prim.numVerts);
        curOffset = mainHeader.sceneStartHeaderOffset;
        return true;
    }
    const int64_t wanted = static_cast<int64_t>(prim.numVerts) * static_cast<int64_t>(sizeof(qv3_scene_vertex));
    // Only what lies inside the item is read, and every byte read counts against the load.
    const int64_t readable = std::clamp<int64_t>(walk.itemEnd - vertsAt, 0, wanted);
    if (!allowance_->takeVertexBytes(readable)) {
        curOffset = mainHeader.sceneStartHeaderOffset;
        return false;
    }
    std::vector<qv3_scene_vertex> verts;
    bool allocated = true;
    try {
        verts.resize(static_cast<size_t>((readable + sizeof(qv3_scene_vertex) - 1) / sizeof(qv3_scene_vertex)));
    } catch (const std::bad_alloc&) {
        logMessage(3, "ERROR: COuldn't allocat memory in loadScene");
        allocated = false;
    }
    const int64_t n = allocated && readable > 0 && walk.file.seek(vertsAt) ? walk.file.readBytes(verts.data(), readable) : 0;
    if (n != wanted) {
        walk.failures.take(1);
        if (walk.failedPrimitives.allow())
            logMessage(1, "TERMINAL ERROR: Unable to load verticies for scene %d (%ld of %ld bytes read)", numPrims,
                       static_cast<long>(n), static_cast<long>(wanted));
        curOffset = mainHeader.sceneStartHeaderOffset;
        return true;
    }
    const bool alphaTested = walk.render.renderFlag2 == 0x30000 ||
                             (walk.render.renderFlag2 == 0x10000 && walk.shader.shaderNum == 0);
    scenePrimitive p;
    p.set(std::move(verts), GL_TRIANGLE_STRIP, curTexID, 0, prim.numVerts - 2, alphaTested ? 1 : 0,
          prim.alphaBlendFlag == 124 ? 1 : 0, prim.stencilSwitch == 3 ? prim.seqNum : 0);
    p.computeBounds();
    walk.work.push_back(std::move(p));
    ++numPrims;
    return true;
}

int SceneMap::getMinScene(const char* path) {
    ArcArchive archive(path);
    return getMinScene(archive);
}

int SceneMap::getMinSceneIn(RecordReader& file, const char* path) {
    ArcArchive archive(file, path);
    return getMinScene(archive);
}

int SceneMap::getMinScene(ArcArchive& archive) {
    const qv3_arc_index* index = archive.readIndexOrLog("SceneMap::getMinScene:");
    if (!index) return 0;
    RecordReader& file = archive.file();
    // A large index of unreadable records would repeat its line and dump for each.
    RepeatedLines unreadable;
    int found = -1;
    for (int32_t n = 0; n < index->count() && found < 0; ++n) {
        const qv3_arc_index_record& r = index->records[static_cast<size_t>(n)];
        if (r.size <= kSceneRecordMinSize) continue;
        qv3_scene_main_header scratch{};
        const int64_t got = file.seek(r.offset) ? file.readBytes(&scratch, sizeof scratch) : 0;
        if (got != static_cast<int64_t>(sizeof scratch)) {
            if (unreadable.allow()) {
                logMessage(1,
                           "SceneMap::getMinScene:ERROR: Couldn't read enough bytes for main scene header in alternate "
                           "tex file path - index #%d (%d of %d read)",
                           n, static_cast<int>(got), static_cast<int>(sizeof scratch));
                dumpSceneMainHeader(scratch);
            }
            continue;
        }
        if (isScene(scratch)) found = n;
    }
    logRepeatedLinesClosing(unreadable, "SceneMap::getMinScene", "unreadable scene records", 1);
    return found;
}

int SceneMap::getMaxScene(const char* path) {
    ArcArchive archive(path);
    return getMaxScene(archive);
}

int SceneMap::getMaxSceneIn(RecordReader& file, const char* path) {
    ArcArchive archive(file, path);
    return getMaxScene(archive);
}

int SceneMap::getMaxScene(ArcArchive& archive) {
    const qv3_arc_index* index = archive.readIndexOrLog("SceneMap::getMaxScene:");
    return index ? index->count() : 0;
}
