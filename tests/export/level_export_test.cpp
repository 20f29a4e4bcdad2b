// `qv_export level` on maps the writers make at the edges of what a level holds, read back by
// Debian's assimp and judged by the Khronos validator: every drawn triangle once, with its
// corners' positions and texture coordinates in the winding the viewer draws, every texture once,
// the alpha mode the viewer's draw state gives, the switchable groups as named nodes, the root's
// axes; and damaged maps refused with exit code 1 and no file left.
#include <gtest/gtest.h>

#include <assimp/GltfMaterial.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <assimp/Importer.hpp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "QV_initial_loader/Export/ExportCommand.h"
#include "tests/support/TempDir.h"
#include "tools/writers/QV2MapWriter.h"

namespace fs = std::filesystem;

namespace {

// One triangle corner: x, y, z, u, v as the file stores them.
using Corner = std::array<float, 5>;
using Triangle = std::array<Corner, 3>;

// The same triangle whichever corner it starts at (the winding kept).
Triangle canonical(Triangle t) {
    const size_t least = static_cast<size_t>(std::min_element(t.begin(), t.end()) - t.begin());
    std::rotate(t.begin(), t.begin() + static_cast<long>(least), t.end());
    return t;
}

Corner cornerOf(const QV2VertexGroup& group, uint16_t index) {
    const QV2Vertex& v = group.verts.at(index);
    return {v.x, v.y, v.z, v.u, v.v};
}

void addTriangle(std::vector<Triangle>& out, const QV2VertexGroup& group, uint16_t a, uint16_t b, uint16_t c) {
    if (a == b || b == c || a == c) return;
    out.push_back(canonical({cornerOf(group, a), cornerOf(group, b), cornerOf(group, c)}));
}

// What GL draws for count indices from at: a list, or a strip whose every second triangle is
// turned back to keep the first one's winding.
void drawn(std::vector<Triangle>& out, const QV2VertexGroup& group, const std::vector<uint16_t>& ix, size_t at,
           size_t count, bool strip) {
    if (strip) {
        for (size_t i = 2; i < count; ++i)
            if (i % 2 == 0) addTriangle(out, group, ix[at + i - 2], ix[at + i - 1], ix[at + i]);
            else addTriangle(out, group, ix[at + i - 1], ix[at + i - 2], ix[at + i]);
    } else {
        for (size_t i = 0; i + 2 < count; i += 3) addTriangle(out, group, ix[at + i], ix[at + i + 1], ix[at + i + 2]);
    }
}

// The triangles a map's primitives draw, from the writer's own description of them.
std::vector<Triangle> trianglesOf(const QV2Map& map) {
    std::vector<Triangle> out;
    for (const QV2Block& block : map.blocks) {
        for (const auto* list : {&block.mainPrims, &block.subPrims})
            for (const QV2VarPrim& prim : *list) {
                size_t at = 0;
                for (const QV2VarRange& range : prim.ranges)
                    for (const QV2TriRange& tri : range.tris) {
                        drawn(out, prim.groups.at(static_cast<size_t>(range.vertexSet)), prim.indices, at, tri.numIndicies,
                              tri.primType == 1);
                        at += tri.numIndicies;
                    }
            }
        for (const QV2StaticPrim& prim : block.multiPrims) {
            size_t at = 0;
            for (const QV2StaticRange& range : prim.ranges) {
                const QV2VertexGroup& group = prim.groups.at(static_cast<size_t>(range.vertexSet));
                if (range.primType == 3) {
                    drawn(out, group, prim.indices, at, 3 * static_cast<size_t>(range.numPrims), false);
                    at += 3 * static_cast<size_t>(range.numPrims);
                } else {
                    for (int32_t k = 0; k < range.numPrims; ++k, at += range.primType)
                        drawn(out, group, prim.indices, at, range.primType, true);
                }
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct ReadBack {
    std::vector<Triangle> triangles;
    size_t meshes = 0, vertices = 0, indices = 0, textures = 0, imageBytes = 0;
    std::map<std::string, std::string> alphaOfMaterial;   // material name: its alpha mode
    std::map<std::string, bool> texturedMaterial;
    std::vector<std::string> nodeNames;
    aiMatrix4x4 rootTransform;
};

void collectNodes(const aiNode* node, ReadBack& out) {
    out.nodeNames.push_back(node->mName.C_Str());
    for (unsigned i = 0; i < node->mNumChildren; ++i) collectNodes(node->mChildren[i], out);
}

// The .glb as assimp reads it, its texture coordinates turned back to glTF's (assimp's v runs up).
bool readBack(const fs::path& glb, ReadBack& out) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(glb.string(), 0);
    if (!scene || !scene->mRootNode) {
        ADD_FAILURE() << glb << ": " << importer.GetErrorString();
        return false;
    }
    out.meshes = scene->mNumMeshes;
    out.textures = scene->mNumTextures;
    for (unsigned t = 0; t < scene->mNumTextures; ++t)
        if (scene->mTextures[t]->mHeight == 0) out.imageBytes += scene->mTextures[t]->mWidth;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        out.vertices += mesh->mNumVertices;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            out.indices += face.mNumIndices;
            if (face.mNumIndices != 3) continue;
            Triangle t;
            for (int k = 0; k < 3; ++k) {
                const unsigned v = face.mIndices[k];
                const aiVector3D& p = mesh->mVertices[v];
                const aiVector3D uv = mesh->HasTextureCoords(0) ? mesh->mTextureCoords[0][v] : aiVector3D(0, 1, 0);
                t[static_cast<size_t>(k)] = {p.x, p.y, p.z, uv.x, 1.0f - uv.y};
            }
            out.triangles.push_back(canonical(t));
        }
    }
    std::sort(out.triangles.begin(), out.triangles.end());
    for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
        const aiMaterial* material = scene->mMaterials[m];
        aiString name, alpha("OPAQUE");
        material->Get(AI_MATKEY_NAME, name);
        material->Get(AI_MATKEY_GLTF_ALPHAMODE, alpha);
        out.alphaOfMaterial[name.C_Str()] = alpha.C_Str();
        out.texturedMaterial[name.C_Str()] = material->GetTextureCount(aiTextureType_DIFFUSE) +
                                                 material->GetTextureCount(aiTextureType_BASE_COLOR) > 0;
    }
    collectNodes(scene->mRootNode, out);
    // A file of one root node is read with that node as assimp's root.
    out.rootTransform = scene->mRootNode->mTransformation;
    return true;
}

// Corners rounded through the file's floats are the same floats; texture coordinates through
// assimp's 1 - v lose a little.
bool sameTriangles(const std::vector<Triangle>& a, const std::vector<Triangle>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t k = 0; k < 3; ++k)
            for (size_t c = 0; c < 5; ++c)
                if (std::abs(a[i][k][c] - b[i][k][c]) > 1e-5f) return false;
    return true;
}

int runExport(const std::vector<std::string>& args, std::string* errText = nullptr) {
    std::vector<const char*> argv{"qv_export"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::FILE* err = std::tmpfile();
    const int code = runExportCommand(static_cast<int>(argv.size()), argv.data(), err, err);
    std::rewind(err);
    std::string text;
    for (int c; (c = std::fgetc(err)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(err);
    if (errText) *errText = text;
    return code;
}

bool validatorClean(const std::vector<fs::path>& files) {
    std::string command = std::string("node ") + QV_GLTF_VALIDATOR "/validate.js";
    for (const fs::path& f : files) command += " '" + f.string() + "'";
    command += " >validator.txt 2>&1";
    const bool clean = std::system(command.c_str()) == 0;
    if (!clean) ADD_FAILURE() << qvtest::readFile("validator.txt");
    return clean;
}

void writeMap(const fs::path& path, const QV2Map& map) {
    const std::vector<uint8_t> bytes = qv2MapBytes(map);
    qvtest::writeFile(path, std::string(bytes.begin(), bytes.end()));
}

QV2VertexGroup quadGroup(float x, float z, int32_t stride = 20) {
    QV2VertexGroup g;
    g.stride = stride;
    g.verts = {{x, 0, z, 0, 0}, {x + 1, 0, z, 1, 0}, {x + 1, 1, z, 1, 1}, {x, 1, z, 0, 1}};
    return g;
}

// A quad as a static list of two triangles with material texNum.
QV2StaticPrim staticQuad(float x, float z, int32_t texNum) {
    QV2StaticPrim p;
    p.groups.push_back(quadGroup(x, z, 24));
    p.indices = {0, 1, 2, 0, 2, 3};
    p.ranges.push_back({texNum, 0, 3, 2});
    return p;
}

// A quad as a variable strip of four indices with material texNum, blended or not.
QV2VarPrim varQuad(float x, float z, int32_t texNum, uint8_t blended) {
    QV2VarPrim p;
    p.groups.push_back(quadGroup(x, z, 36));
    p.indices = {0, 1, 3, 2};
    QV2VarRange range;
    range.texNum = texNum;
    range.tris.push_back({4, blended, 1});
    p.ranges.push_back(range);
    return p;
}

QV2TexBatch texture(int32_t key, uint8_t format) {
    const uint8_t a[4] = {250, 20, 20, 255}, b[4] = {20, 20, 250, 40};
    QV2TexBatch t;
    t.texSetID = key;
    t.width = t.height = 8;
    t.compFormat = format;
    t.rgba = qv2CheckerRgba(8, 8, 2, a, b);
    return t;
}

struct EdgeLevel {
    const char* name;
    QV2Map map;
    size_t textures;                              // images the file holds
    std::map<std::string, std::string> alpha;     // material: alpha mode
};

std::vector<EdgeLevel> edgeLevels() {
    std::vector<EdgeLevel> levels;
    {
        // No texture section: every key unknown, drawn white.
        QV2Map map;
        map.withTextures = false;
        map.materialIds = {0, 7};
        QV2Block block;
        block.multiPrims.push_back(staticQuad(0, 0, 1));
        block.mainPrims.push_back(varQuad(2, 0, 1, 0));
        map.blocks.push_back(block);
        levels.push_back({"no-textures", map, 0, {{"untextured", "OPAQUE"}}});
    }
    {
        // One texture under 500 primitives: one image.
        QV2Map map;
        map.textures = {texture(42, 1)};
        map.materialIds = {0, 42};
        QV2Block block;
        for (int i = 0; i < 500; ++i) block.multiPrims.push_back(staticQuad(static_cast<float>(i % 25), static_cast<float>(i / 25), 1));
        map.blocks.push_back(block);
        levels.push_back({"shared-texture", map, 1, {{"texture 42", "OPAQUE"}}});
    }
    {
        // Every DXT format, drawn plain, alpha-tested and blended by the variable primitives; a
        // static range after a blended one blends too (the blend function stays set).
        QV2Map map;
        map.textures = {texture(11, 0), texture(12, 1), texture(13, 2), texture(14, 3), texture(15, 4), texture(16, 5)};
        map.materialIds = {0, 11, 12, 13, 14, 15, 16};
        QV2Block block;
        for (int32_t m = 1; m <= 6; ++m) block.mainPrims.push_back(varQuad(2.0f * m, 0, m, 0));
        block.mainPrims.push_back(varQuad(0, 4, 6, 1));
        block.multiPrims.push_back(staticQuad(0, 8, 4));
        map.blocks.push_back(block);
        levels.push_back({"dxt-formats",
                          map,
                          6,
                          {{"texture 11", "OPAQUE"},
                           {"texture 12", "OPAQUE"},
                           {"texture 13 masked", "MASK"},
                           {"texture 14 masked", "MASK"},
                           {"texture 16 blended", "BLEND"},
                           {"texture 14 blended", "BLEND"}}});
    }
    {
        // Without a blended range before it, an alpha texture on a static range is tested only.
        QV2Map map;
        map.textures = {texture(21, 5)};
        map.materialIds = {0, 21};
        QV2Block block;
        block.multiPrims.push_back(staticQuad(0, 0, 1));
        map.blocks.push_back(block);
        levels.push_back({"static-alpha", map, 1, {{"texture 21 masked", "MASK"}}});
    }
    return levels;
}

TEST(LevelExport, EdgeLevelsReadBackAsTheirWritersMadeThem) {
    qvtest::ScopedTempCwd dir;
    std::vector<fs::path> written;
    size_t sharedImageBytes = 0;
    for (const EdgeLevel& level : edgeLevels()) {
        SCOPED_TRACE(level.name);
        fs::create_directories(dir.path() / level.name);
        const fs::path map = dir.path() / level.name / "level.map";
        writeMap(map, level.map);
        const fs::path glb = dir.path() / (std::string(level.name) + ".glb");
        std::string err;
        ASSERT_EQ(runExport({"level", map.string(), "-o", glb.string()}, &err), 0) << err;
        written.push_back(glb);

        ReadBack back;
        ASSERT_TRUE(readBack(glb, back));
        if (level.name == std::string("shared-texture")) sharedImageBytes = back.imageBytes;
        const std::vector<Triangle> expected = trianglesOf(level.map);
        EXPECT_TRUE(sameTriangles(back.triangles, expected)) << back.triangles.size() << " triangles, " << expected.size() << " drawn";
        EXPECT_EQ(back.indices, 3 * expected.size());
        EXPECT_EQ(back.textures, level.textures);
        for (const auto& [material, alpha] : level.alpha) {
            ASSERT_TRUE(back.alphaOfMaterial.count(material)) << material;
            EXPECT_EQ(back.alphaOfMaterial[material], alpha) << material;
            EXPECT_EQ(back.texturedMaterial[material], material != std::string("untextured")) << material;
        }
        // Each primitive its own mesh, every quad's four corners once.
        size_t prims = 0;
        for (const QV2Block& b : level.map.blocks) prims += b.mainPrims.size() + b.subPrims.size() + b.multiPrims.size();
        EXPECT_EQ(back.meshes, prims);
        EXPECT_EQ(back.vertices, 4 * prims);
        // The viewer's axes: y and z reversed.
        const aiMatrix4x4& m = back.rootTransform;
        EXPECT_EQ(m.a1, 1);
        EXPECT_EQ(m.b2, -1);
        EXPECT_EQ(m.c3, -1);
    }
    // One texture's image once, however many primitives draw it: the binary chunk holds the 500
    // quads' corners and indices (104 bytes each) and one image, no more.
    const std::string glb = qvtest::readFile(dir.path() / "shared-texture.glb");
    ASSERT_GT(glb.size(), 20u);
    uint32_t jsonBytes = 0, binBytes = 0;
    std::memcpy(&jsonBytes, glb.data() + 12, 4);
    ASSERT_GT(glb.size(), 28u + jsonBytes);
    std::memcpy(&binBytes, glb.data() + 20 + jsonBytes, 4);
    EXPECT_LE(binBytes, 500u * 104u + sharedImageBytes + 8u);
    EXPECT_GE(binBytes, 500u * 104u + sharedImageBytes);
    EXPECT_TRUE(validatorClean(written));
}

TEST(LevelExport, GroupsAreNamedNodesThatSayTheirKeysAndAreAllWritten) {
    qvtest::ScopedTempCwd dir;
    QV2Map map;
    map.textures = {texture(5, 1)};
    map.materialIds = {0, 5};
    const std::vector<std::pair<int32_t, std::string>> groups = {
        {0, ""},
        {0x302, "group 0x302 shown with F8 on"},
        {0x301, "group 0x301 shown with F8 off"},
        {0x203, "group 0x203 shown with F7 on"},
        {0x5, "group 0x5 never shown"}};
    float x = 0;
    for (const auto& [group, name] : groups) {
        QV2Block block;
        block.group = group;
        block.multiPrims.push_back(staticQuad(x, 0, 1));
        block.mainPrims.push_back(varQuad(x, 2, 1, 0));
        x += 2;
        map.blocks.push_back(block);
    }
    fs::create_directories("groups");
    writeMap("groups/groups.map", map);
    ASSERT_EQ(runExport({"level", "groups/groups.map", "-o", "groups.glb"}), 0);
    ReadBack back;
    ASSERT_TRUE(readBack("groups.glb", back));
    for (const auto& [group, name] : groups) {
        if (name.empty()) continue;
        EXPECT_EQ(std::count(back.nodeNames.begin(), back.nodeNames.end(), name), 1) << name;
    }
    EXPECT_TRUE(sameTriangles(back.triangles, trianglesOf(map)));
    EXPECT_TRUE(validatorClean({"groups.glb"}));
}

TEST(LevelExport, DirectoryOfOneMapIsOneLevelNode) {
    qvtest::ScopedTempCwd dir;
    QV2Map map;
    map.materialIds = {0, 3};
    map.textures = {texture(3, 3)};
    QV2Block block;
    block.multiPrims.push_back(staticQuad(0, 0, 1));
    map.blocks.push_back(block);
    fs::create_directories("town/dock");
    writeMap("town/dock/only.map", map);
    ASSERT_EQ(runExport({"level", "town/dock", "-o", "dock.glb"}), 0);
    ReadBack back;
    ASSERT_TRUE(readBack("dock.glb", back));
    EXPECT_EQ(std::count(back.nodeNames.begin(), back.nodeNames.end(), "only"), 1);
    EXPECT_TRUE(sameTriangles(back.triangles, trianglesOf(map)));
    EXPECT_EQ(back.textures, 1u);
    EXPECT_TRUE(validatorClean({"dock.glb"}));
}

TEST(LevelExport, DamagedOrEmptyLevelsExitOneAndLeaveNoFile) {
    qvtest::ScopedTempCwd dir;
    QV2Map good;
    good.materialIds = {0, 1};
    QV2Block block;
    block.multiPrims.push_back(staticQuad(0, 0, 1));
    good.blocks.push_back(block);
    const std::vector<uint8_t> bytes = qv2MapBytes(good);

    QV2Map nothingDrawn = good;
    nothingDrawn.blocks[0].multiPrims[0].ranges[0].texNum = 9;   // outside the material table
    QV2Map keyZero = good;
    keyZero.materialIds = {0};
    keyZero.blocks[0].multiPrims[0].ranges[0].texNum = 0;        // key 0: not drawn

    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"header-only", std::string(bytes.begin(), bytes.begin() + 20)},
        {"empty", ""},
        {"no-draw", [&] { auto b = qv2MapBytes(nothingDrawn); return std::string(b.begin(), b.end()); }()},
        {"key-zero", [&] { auto b = qv2MapBytes(keyZero); return std::string(b.begin(), b.end()); }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(c.name);
        const fs::path map = fs::path(c.name) / "level.map";
        qvtest::writeFile(map, c.bytes);
        const fs::path out = fs::path(c.name) / "out.glb";
        std::string err;
        EXPECT_EQ(runExport({"level", map.string(), "-o", out.string()}, &err), 1) << err;
        EXPECT_NE(err.find("qv_export: "), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(out));
        for (const auto& entry : fs::directory_iterator(c.name))
            EXPECT_EQ(entry.path().filename(), "level.map") << entry.path();
    }
    // Not a level at all, and a wrong call.
    qvtest::writeFile("figure.mdl", "x");
    EXPECT_EQ(runExport({"level", "figure.mdl", "-o", "figure.glb"}), 1);
    EXPECT_FALSE(fs::exists("figure.glb"));
    EXPECT_EQ(runExport({"level", "figure.mdl"}), 2);
    EXPECT_EQ(runExport({"level", "a.map", "-o", "a.glb", "--anim", "x.anm"}), 2);
}

} // namespace
