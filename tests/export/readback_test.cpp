// Readers that are not ours read every exported sample character back: Debian's assimp gives a
// mesh per primitive the viewer draws, with as many vertices as the loaders give it and the
// triangles its strips draw, corner by corner, with the positions and texture coordinates the
// loaders read, the joints and weights tinygltf reads, a node per joint of the skeleton the
// loaders read and, for each animation, a key per frame the loaders read on every joint, each
// the value tinygltf reads; and each texture's PNG, decoded, holds the pixels the viewer uploads
// (libsquish's decoding of the same blocks for DXT). That the keys pose each frame as the viewer
// does is the pose test's, through assimp too.
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <squish.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "Kestrun/Tga/PixelOrder.h"
#include "QV_initial_loader/Export/ExportCommand.h"
#include "QV_initial_loader/Export/QV2AnimationChoice.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/QV2_Model/QV2Model.h"
#include "QV_initial_loader/QV3_Archive/ArcArchive.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorSkin.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "tests/export/GltfPose.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Appended, not "c" + ...: GCC 12's optimiser warns of an overlapping copy in that form.
std::string exportName(size_t i) { return std::string("c").append(std::to_string(i)).append(".glb"); }

// A triangle corner as the loader stores it.
struct Corner {
    float x, y, z, u, v;
};
using Corners = std::vector<std::vector<Corner>>;

// The corners of a strip's triangles; distinct, when given, counts the vertices they use.
template <class Index, class Vertex>
std::vector<Corner> stripCorners(const Index* indices, size_t count, Vertex vertex, size_t* distinct = nullptr) {
    std::vector<Corner> out;
    std::set<Index> used;
    for (size_t i = 2; i < count; ++i) {
        size_t a = i - 2, b = i - 1;
        if (indices[a] == indices[b] || indices[b] == indices[i] || indices[a] == indices[i]) continue;
        if (i % 2 == 1) std::swap(a, b);
        for (size_t k : {a, b, i}) {
            out.push_back(vertex(indices[k]));
            used.insert(indices[k]);
        }
    }
    if (distinct) *distinct = used.size();
    return out;
}

struct Character {
    std::string file;
    std::vector<std::string> args;
    Corners corners;                                // as the loaders read them
    std::vector<size_t> vertices;                   // of each primitive, as the loaders read them
    int64_t joints = 0;                             // of the skeleton
    std::vector<int64_t> frames;                    // of each animation
    std::map<std::string, std::vector<uint8_t>> pixels;   // the viewer's, by texture name
};

std::vector<uint8_t> dxtPixels(const std::vector<uint8_t>& blocks, int w, int h, int flags, bool opaque) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    squish::DecompressImage(rgba.data(), w, h, blocks.data(), flags);
    if (opaque)
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return rgba;
}

std::vector<Character> sampleCharacters() {
    std::vector<Character> out;
    for (const auto& entry : fs::recursive_directory_iterator("data/qv2")) {
        if (entry.path().extension() != ".mdl" || entry.path().stem() == "broken") continue;
        Character c;
        c.file = entry.path().string();
        c.args = {c.file};
        qv2_model model;
        if (model.loadData(c.file.c_str()) == 0) continue;
        // Edition 2 keeps only the vertices its triangles use.
        for (int32_t j = 0; j < model.m_largeSet.m_lNumPrims; ++j) {
            const qv2_vertex_data_long& prim = model.m_largeSet.m_pPrims[static_cast<size_t>(j)];
            size_t used = 0;
            c.corners.push_back(stripCorners(model.m_largeSet.m_psIndices.data() + prim.m_dataHeader.startIndex,
                                             static_cast<size_t>(prim.m_dataHeader.numIndex), [&](int16_t i) {
                                                 const qv2_large_vertex& v = model.m_largeSet.m_pVerts[static_cast<size_t>(i)];
                                                 return Corner{v.position[0], v.position[1], v.position[2], v.u, v.v};
                                             }, &used));
            c.vertices.push_back(used);
            for (const qv2_vertex_data_short& small : model.m_smallSet.m_pPrims) {
                if (small.m_dataHeader.q8_vpdh != j || model.m_modelHeader.numAltVertSects == 0) continue;
                c.corners.push_back(stripCorners(model.m_smallSet.m_psIndices.data() + small.m_dataHeader.startIndex,
                                                 static_cast<size_t>(small.m_dataHeader.numIndex), [&](int16_t i) {
                                                     const qv2_small_vertex& v = model.m_smallSet.m_pVerts[static_cast<size_t>(i)];
                                                     return Corner{v.position[0], v.position[1], v.position[2], v.u, v.v};
                                                 }, &used));
                c.vertices.push_back(used);
            }
        }
        c.joints = model.m_modelHeader.numMatSet1;
        // The animation the exporter attaches by default: the viewer's, the first that loads.
        for (const std::string& anm : viewerAnimationsFor(c.file)) {
            QV_Anim_Loader holder;
            if (model.loadAnim(&holder, anm.c_str()) <= 0) continue;
            c.frames.push_back(static_cast<int64_t>(holder.m_pcFrames.size()));
            break;
        }
        qv2_tex_index index;
        index.BuildTexList(entry.path().parent_path().string().c_str());
        for (const qv2_tex_data& record : index.records()) {
            RecordReader in;
            std::vector<uint8_t> blocks;
            if (!in.open(record.texFile.c_str()) || !qv2ReadTexPixels(record, in, 16384, blocks)) continue;
            const int f = record.texHeader.compFormat;
            c.pixels[record.texName] = dxtPixels(blocks, record.texHeader.width, record.texHeader.height,
                                                 f <= 1 ? squish::kDxt1 : f <= 3 ? squish::kDxt3 : squish::kDxt5, true);
        }
        out.push_back(std::move(c));
    }
    for (const auto& entry : fs::directory_iterator("data/qv3")) {
        if (entry.path().filename().string().rfind("chr", 0) != 0) continue;
        ArcArchive archive(entry.path().string().c_str());
        QV3_Actor actor;
        for (int m = actor.getMinModel(archive); m < actor.getMaxModel(archive); ++m) {
            if (actor.loadModel(archive, m, ActorTextures::DecodeOnly) == 0) continue;
            Character c;
            c.file = entry.path().string();
            c.args = {c.file, "--model", std::to_string(m)};
            c.joints = static_cast<int64_t>(actor.matSet1.size());
            for (int32_t i = 0; i < actor.numPrimitives; ++i) {
                const model_primitive& prim = actor.primitives[static_cast<size_t>(i)];
                if (prim.numVerts() == 0 || !prim.indicesInRange || (paletteSize(prim) > 1 && prim.vertSize != 48)) continue;
                c.corners.push_back(stripCorners(prim.indices.data(), prim.indices.size(), [&](uint32_t k) {
                    const float* p = prim.vertSize == 48 ? prim.verts48[k].position : prim.verts32[k].position;
                    const float* uv = prim.vertSize == 48 ? prim.verts48[k].uv : prim.verts32[k].uv;
                    return Corner{p[0], p[1], p[2], uv[0], uv[1]};
                }));
                c.vertices.push_back(static_cast<size_t>(prim.numVerts()));
                // The texture the viewer uploads for it, by the name it goes by.
                if (prim.texNum < 0 || static_cast<size_t>(prim.texNum) >= actor.texSeqData.size() || actor.dataHeader.numTex == 0)
                    continue;
                const int32_t texIndex = static_cast<int16_t>(actor.texSeqData[static_cast<size_t>(prim.texNum)].texIndex & 0xFFFF) %
                                         actor.dataHeader.numTex;
                qv3_tex_sub_header sub{};
                std::vector<uint8_t> bgra;
                if (actor.loadTexPixels(int64_t{actor.modelOffset} + actor.baseHeader.texOffset, texIndex, archive.file(), sub, bgra)) {
                    swapRedBlue(bgra.data(), int64_t{sub.width} * sub.height);
                    c.pixels[std::to_string(actor.modelOffset) + "_" + std::to_string(texIndex)] = bgra;
                }
            }
            QV_Anim_Loader holder;
            holder.m_pcActor = &actor;
            int32_t previous = 0;
            for (bool first = true; holder.LoadAnimIn(archive, -1, previous) > 0 && (first || holder.m_lAnimIndex > previous);
                 first = false) {
                previous = holder.m_lAnimIndex;
                c.frames.push_back(holder.m_lNumFrames);
            }
            holder.m_pcActor = nullptr;
            out.push_back(std::move(c));
        }
    }
    for (const auto& entry : fs::directory_iterator("data/qv4")) {
        qv4_model model;
        model.uploadTextures = false;
        if (model.loadData(entry.path().string().c_str()) == 0) continue;
        Character c;
        c.file = entry.path().string();
        c.args = {c.file};
        c.joints = model.header.numMatSet1;
        for (const qv4_vertex_prim& prim : model.prims)
            for (const qv4_vertex_data& set : prim.vertSets) {
                if (!prim.drawable || !set.drawable) continue;
                const bool uv = set.header.vertexSize == 64;
                c.corners.push_back(stripCorners(set.indices.data(), set.indices.size(), [&](int16_t k) {
                    const qv4_vertex& v = set.verts[static_cast<size_t>(k)];
                    return Corner{v.position[0], v.position[1], v.position[2], uv ? v.u : 0.0f, uv ? v.v : 0.0f};
                }));
                c.vertices.push_back(set.verts.size());
            }
        int n = 0;
        for (const qv4_model_tex& record : model.texRecords)
            for (size_t k = 0; k < record.glTexIDs.size(); ++k, ++n) {
                if (k >= record.images.size() || record.images[k].empty()) continue;
                const qv4_tex_type3& t3 = record.m_sT3[k];
                const std::string name = "texture " + std::to_string(n);
                if (t3.texFormat == 21) c.pixels[name] = record.images[k];
                else c.pixels[name] = dxtPixels(record.images[k], t3.xRes, t3.yRes,
                                                t3.texFormat == 0x31545844u ? squish::kDxt1 : squish::kDxt3, false);
            }
        out.push_back(std::move(c));
    }
    return out;
}

class ReadbackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new qvtest::ScopedTempCwd();
        ASSERT_EQ(std::system((std::string(QV_SAMPLE_DATA_PROGRAM) + " data").c_str()), 0);
        characters_ = new std::vector<Character>(sampleCharacters());
        for (size_t i = 0; i < characters_->size(); ++i) {
            Character& c = (*characters_)[i];
            std::vector<std::string> all = {"qv_export", "model"};
            all.insert(all.end(), c.args.begin(), c.args.end());
            all.push_back("-o");
            all.push_back(exportName(i));
            std::vector<const char*> argv;
            for (const std::string& a : all) argv.push_back(a.c_str());
            std::FILE* sink = std::tmpfile();
            ASSERT_EQ(runExportCommand(static_cast<int>(argv.size()), argv.data(), sink, sink), 0) << c.file;
            std::fclose(sink);
        }
    }
    static void TearDownTestSuite() {
        delete characters_;
        delete root_;
    }
    static qvtest::ScopedTempCwd* root_;
    static std::vector<Character>* characters_;
};

qvtest::ScopedTempCwd* ReadbackTest::root_ = nullptr;
std::vector<Character>* ReadbackTest::characters_ = nullptr;

TEST_F(ReadbackTest, AssimpReadsTheLoadersTrianglesJointsAndKeys) {
    ASSERT_GE(characters_->size(), 8u);
    for (size_t i = 0; i < characters_->size(); ++i) {
        const Character& c = (*characters_)[i];
        const std::string path = exportName(i);
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path, 0);
        ASSERT_NE(scene, nullptr) << c.file << ": " << importer.GetErrorString();
        tinygltf::Model file;
        std::string why;
        ASSERT_TRUE(qvtest::loadGlb(path, file, why)) << why;

        // A primitive without a triangle is none of the file's.
        Corners loader;
        std::vector<size_t> vertices;
        for (size_t p = 0; p < c.corners.size(); ++p)
            if (!c.corners[p].empty()) {
                loader.push_back(c.corners[p]);
                vertices.push_back(c.vertices[p]);
            }
        ASSERT_EQ(scene->mNumMeshes, loader.size()) << c.file;
        const tinygltf::Skin& skin = file.skins.at(0);
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
            const aiMesh* mesh = scene->mMeshes[m];
            const tinygltf::Primitive& prim = file.meshes[0].primitives[m];
            const std::vector<uint32_t> joints = qvtest::accessorUints(file, prim.attributes.at("JOINTS_0"));
            const std::vector<double> weights = qvtest::accessorFloats(file, prim.attributes.at("WEIGHTS_0"));
            // Each vertex's influences as assimp gives them, by joint name.
            std::vector<std::map<std::string, float>> bones(mesh->mNumVertices);
            for (unsigned b = 0; b < mesh->mNumBones; ++b)
                for (unsigned w = 0; w < mesh->mBones[b]->mNumWeights; ++w) {
                    const aiVertexWeight& vw = mesh->mBones[b]->mWeights[w];
                    // assimp gives a joint that weighs on no vertex a weight of 0 on vertex 0.
                    if (vw.mWeight > 0) bones[vw.mVertexId][mesh->mBones[b]->mName.C_Str()] += vw.mWeight;
                }
            EXPECT_EQ(mesh->mNumVertices, vertices[m]) << c.file << " mesh " << m;
            ASSERT_EQ(mesh->mNumFaces * 3, loader[m].size()) << c.file << " mesh " << m;
            for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
                ASSERT_EQ(mesh->mFaces[f].mNumIndices, 3u);
                for (unsigned k = 0; k < 3; ++k) {
                    const unsigned v = mesh->mFaces[f].mIndices[k];
                    const Corner& want = loader[m][f * 3 + k];
                    const aiVector3D& p = mesh->mVertices[v];
                    EXPECT_TRUE(p.x == want.x && p.y == want.y && p.z == want.z) << c.file << " mesh " << m << " face " << f;
                    // assimp turns glTF's texture coordinates upside down on reading.
                    const aiVector3D& uv = mesh->mTextureCoords[0][v];
                    EXPECT_FLOAT_EQ(uv.x, want.u) << c.file;
                    EXPECT_NEAR(1.0f - uv.y, want.v, 1e-6) << c.file;
                    std::map<std::string, float> fromFile;
                    for (int s = 0; s < 4; ++s)
                        if (weights[v * 4 + s] > 0)
                            fromFile[file.nodes[static_cast<size_t>(skin.joints[joints[v * 4 + s]])].name] += static_cast<float>(weights[v * 4 + s]);
                    EXPECT_EQ(bones[v].size(), fromFile.size()) << c.file << " vertex " << v;
                    float sum = 0;
                    for (const auto& [name, w] : fromFile) {
                        EXPECT_FLOAT_EQ(bones[v][name], w) << c.file << " vertex " << v << " joint " << name;
                        sum += w;
                    }
                    EXPECT_NEAR(sum, 1.0f, 1e-6) << c.file;
                }
            }
        }
        // The skeleton's joints are the nodes named "joint <n>".
        std::vector<const aiNode*> open = {scene->mRootNode};
        int64_t jointNodes = 0;
        while (!open.empty()) {
            const aiNode* node = open.back();
            open.pop_back();
            if (std::string(node->mName.C_Str()).rfind("joint ", 0) == 0) ++jointNodes;
            open.insert(open.end(), node->mChildren, node->mChildren + node->mNumChildren);
        }
        EXPECT_EQ(jointNodes, c.joints) << c.file;
        ASSERT_EQ(scene->mNumAnimations, c.frames.size()) << c.file;
        ASSERT_EQ(scene->mNumAnimations, file.animations.size()) << c.file;
        for (unsigned a = 0; a < scene->mNumAnimations; ++a) {
            const aiAnimation* anim = scene->mAnimations[a];
            int64_t jointChannels = 0;
            for (unsigned ch = 0; ch < anim->mNumChannels; ++ch) {
                const aiNodeAnim* channel = anim->mChannels[ch];
                if (std::string(channel->mNodeName.C_Str()).rfind("joint ", 0) == 0) {
                    ++jointChannels;
                    EXPECT_EQ(channel->mNumPositionKeys, c.frames[a]) << c.file << " animation " << a;
                    EXPECT_EQ(channel->mNumRotationKeys, c.frames[a]) << c.file << " animation " << a;
                }
                for (const tinygltf::AnimationChannel& g : file.animations[a].channels) {
                    if (file.nodes[static_cast<size_t>(g.target_node)].name != channel->mNodeName.C_Str()) continue;
                    const std::vector<double> keys =
                        qvtest::accessorFloats(file, file.animations[a].samplers[static_cast<size_t>(g.sampler)].output);
                    if (g.target_path == "translation") {
                        ASSERT_EQ(channel->mNumPositionKeys * 3, keys.size()) << c.file;
                        for (unsigned k = 0; k < channel->mNumPositionKeys; ++k) {
                            const aiVector3D& t = channel->mPositionKeys[k].mValue;
                            EXPECT_TRUE(t.x == keys[k * 3] && t.y == keys[k * 3 + 1] && t.z == keys[k * 3 + 2])
                                << c.file << " " << channel->mNodeName.C_Str() << " key " << k;
                        }
                    } else if (g.target_path == "rotation") {
                        ASSERT_EQ(channel->mNumRotationKeys * 4, keys.size()) << c.file;
                        for (unsigned k = 0; k < channel->mNumRotationKeys; ++k) {
                            const aiQuaternion& r = channel->mRotationKeys[k].mValue;
                            EXPECT_TRUE(r.x == keys[k * 4] && r.y == keys[k * 4 + 1] && r.z == keys[k * 4 + 2] &&
                                        r.w == keys[k * 4 + 3])
                                << c.file << " " << channel->mNodeName.C_Str() << " key " << k;
                        }
                    }
                }
            }
            EXPECT_EQ(jointChannels, c.joints) << c.file << " animation " << a;
        }
    }
}

TEST_F(ReadbackTest, TexturePixelsAreTheViewers) {
    int compared = 0;
    for (size_t i = 0; i < characters_->size(); ++i) {
        const Character& c = (*characters_)[i];
        tinygltf::Model file;
        std::string why;
        ASSERT_TRUE(qvtest::loadGlb(exportName(i), file, why)) << why;
        for (const tinygltf::Image& image : file.images) {
            const tinygltf::BufferView& view = file.bufferViews.at(static_cast<size_t>(image.bufferView));
            const unsigned char* png = file.buffers[0].data.data() + view.byteOffset;
            int w = 0, h = 0, n = 0;
            unsigned char* pixels = stbi_load_from_memory(png, static_cast<int>(view.byteLength), &w, &h, &n, 4);
            ASSERT_NE(pixels, nullptr) << c.file << " " << image.name;
            const std::vector<uint8_t> decoded(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
            stbi_image_free(pixels);
            auto viewer = c.pixels.find(image.name);
            ASSERT_NE(viewer, c.pixels.end()) << c.file << ": no viewer texture " << image.name;
            EXPECT_EQ(decoded, viewer->second) << c.file << " " << image.name;
            ++compared;
        }
    }
    EXPECT_GE(compared, 8);
}

} // namespace
