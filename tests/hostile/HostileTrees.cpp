#include "tests/hostile/HostileTrees.h"

#include <sys/stat.h>

#include <cstring>

#include "tools/writers/QV2MapWriter.h"
#include "tools/writers/QV2ModelFigureWriter.h"
#include "tools/writers/QV2ModelTextureWriter.h"
#include "tools/writers/QV3ActorFigureWriter.h"
#include "tools/writers/QV3SceneWriter.h"
#include "tools/writers/QV4ModelWriter.h"

namespace qvhostile {

QV2VarPrim qv2Quad(float x0, float y0, float x1, float y1, float z) {
    QV2VarPrim quad;
    QV2VertexGroup verts;
    verts.stride = 32;
    verts.verts = {{x0, y0, z, 0, 0}, {x1, y0, z, 1, 0}, {x0, y1, z, 0, 1}, {x1, y1, z, 1, 1}};
    quad.groups.push_back(verts);
    quad.indices = {0, 1, 2, 3};
    QV2VarRange range;
    range.texNum = 1;
    range.tris.push_back({4, 0, 1});
    quad.ranges.push_back(range);
    return quad;
}

std::vector<uint8_t> soundMap() { return qv2MapBytes(soundLevel()); }

QV2Map soundLevel() {
    const uint8_t grey[4] = {90, 90, 100, 255}, white[4] = {235, 235, 235, 255};
    QV2Map map;
    QV2TexBatch batch;
    batch.texSetID = 101;
    batch.width = 16;
    batch.height = 16;
    batch.rgba = qv2CheckerRgba(16, 16, 4, grey, white);
    map.textures = {batch};
    map.materialIds = {0, 101};
    // Drawn mirrored in y and z: a wall 10 units ahead of the camera, which starts at its corner's
    // height and 10 units back.
    QV2VarPrim quad = qv2Quad(-4, 0, 4, -4, 10);
    quad.minExtent[1] = -2;
    quad.maxExtent[0] = 4;
    quad.maxExtent[2] = 10;
    QV2Block block;
    block.mainPrims.push_back(quad);
    map.blocks.push_back(block);
    return map;
}

std::vector<uint8_t> soundQV2Model() {
    QV2FigureOptions options;
    options.texSetIDs = {1};
    options.texSection = qv2SampleTextureSection({{1, {200, 120, 60}}});
    return qv2ModelFileBytes(qv2FigureModel(options));
}

std::vector<uint8_t> soundQV4Model() { return qv4ModelFileBytes(qv4OneBoxModel()); }

std::vector<uint8_t> soundScene() {
    QV3Scene scene;
    const uint8_t a[4] = {200, 60, 60, 255}, b[4] = {60, 60, 200, 255};
    scene.localTextures = {qv3CheckerTexture32(16, 16, 4, a, b)};
    QV3ScenePrim wall;
    wall.tex = QV3SceneTexSelect{3, 0, 1};
    // The camera starts at the first vertex; the wall stands 40 units in front of it.
    wall.verts = {{0, -10, 0, 0, 0}, {0.5f, -10, 0, 1, 0}, {0, -9.5f, 0, 0, 1}, {0.5f, -9.5f, 0, 1, 1}};
    scene.prims.push_back(wall);
    QV3ScenePrim far;
    far.tex = QV3SceneTexSelect{3, 0, 1};
    far.verts = qv3SceneQuad(-40, -40, 40, 20, -400, 4);
    scene.prims.push_back(far);
    return qv3SceneBytes(scene);
}

std::vector<uint8_t> soundActor(int32_t modelID) { return qv3ActorItemBytes(qv3FigureModel(modelID)); }

QV3ArcWriter sceneArchive(const std::vector<uint8_t>& scene) {
    QV3ArcWriter arc;
    arc.addItem(scene, kSceneItemSize);
    return arc;
}

QV3ArcWriter actorArchive(const std::vector<uint8_t>& actor) {
    QV3ArcWriter arc;
    arc.addItem(actor, kModelItemSize);
    arc.addItem(qv3FigureAnimItem(1, 8, 0.5f));
    return arc;
}

bool writeSoundStart(const fs::path& data, const std::string& view) {
    if (view == "qv2 level") return write(data / "qv2/a/a.map", soundMap());
    if (view == "qv2 model") return write(data / "qv2/m/wyvern.mdl", soundQV2Model());
    if (view == "qv3 level") return sceneArchive(soundScene()).writeSparse((data / "qv3/bga.arc").string());
    if (view == "qv3 model") return actorArchive(soundActor(1)).writeSparse((data / "qv3/chra.arc").string());
    if (view == "qv4") return write(data / "qv4/a.bin", soundQV4Model());
    return false;
}

bool write(const fs::path& path, const std::vector<uint8_t>& bytes) { return writeFileBytes(path.string(), bytes); }

bool write(const fs::path& path, const ByteWriter& bytes) { return write(path, bytes.data()); }

bool writeSparse(const fs::path& path, int64_t size, const std::vector<uint8_t>& start) {
    return writeSparseFile(path.string(), size, {{0, start}});
}

bool makeFifo(const fs::path& path) {
    return makeDirectories(path.parent_path().string()) && mkfifo(path.c_str(), 0644) == 0;
}

int32_t readI32(const std::vector<uint8_t>& bytes, size_t at) {
    int32_t value = 0;
    if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

bool prepareRun(const HostileCase& c, const fs::path& dir, bool damaged, HostileCase& prepared) {
    const fs::path data = dir / "data";
    if (!makeDirectories(data.string()) || !c.write(data, damaged)) return false;
    const std::string config = "d_dispmode 2\nd_fullscreen 1\nd_refresh 60\nd_colordepth 32\no_qv2_anim 1\n"
                               "o_qv2_data_dir " + (data / "qv2").string() + "/\n"
                               "o_qv3_data_dir " + (data / "qv3").string() + "/\n"
                               "o_qv4_data_dir " + (data / "qv4").string() + "/\n" + c.config;
    // A case may have put its own (damaged) configuration there.
    std::error_code error;
    if (!fs::exists(fs::symlink_status(dir / "default.cfg", error)) && !write(dir / "default.cfg", std::vector<uint8_t>(config.begin(), config.end())))
        return false;
    prepared = c;
    for (KeyStep& step : prepared.keys) step.marker = replaceAll(step.marker, "@DATA@", data.string());
    prepared.expectedLog = replaceAll(prepared.expectedLog, "@DATA@", data.string());
    if (prepared.escapeDuringLoad)
        prepared.escapeDuringLoad->endMarker = replaceAll(prepared.escapeDuringLoad->endMarker, "@DATA@", data.string());
    return true;
}

std::vector<HostileCase> allCases() {
    std::vector<HostileCase> cases;
    for (auto area : {edition2Cases, edition3Cases, edition4Cases, fileKindCases})
        for (HostileCase& c : area()) cases.push_back(std::move(c));
    return cases;
}

} // namespace qvhostile
