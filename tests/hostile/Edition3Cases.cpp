// Edition-3 archives aimed at the actor's texture remap, traces and draw, the animation decoder, the
// scene walk, the texture searches, the camera and the archive directory. Level cases start on the
// sound "bga.arc", model cases on the sound "chra.arc"; right CTRL steps onto "bgz1.arc" or
// "chrz1.arc".
#include <X11/keysym.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <limits>

#include "QV_initial_loader/QV3_Actor/QV3ActorRecords.h"
#include "QV_initial_loader/QV3_Scene/SceneRecords.h"
#include "QV_initial_loader/QV3_Textures/TextureBatchRecords.h"
#include "tests/hostile/HostileCase.h"
#include "tests/hostile/HostileTrees.h"
#include "tools/writers/QV3ActorFigureWriter.h"
#include "tools/writers/QV3ArcDirectoryWriter.h"
#include "tools/writers/QV3SceneWriter.h"

namespace qvhostile {

namespace {

const char* const kLoadsSceneZ = "@DATA@/qv3/bgz";
const char* const kLoadsActorZ = "@DATA@/qv3/chrz";

bool writeScene(const fs::path& data, const QV3ArcWriter& arc) {
    return writeSoundStart(data, "qv3 level") && writeCopies([&](const std::string& n) {
               return arc.writeSparse((data / ("qv3/bgz" + n + ".arc")).string());
           });
}

bool writeActor(const fs::path& data, const QV3ArcWriter& arc) {
    return writeSoundStart(data, "qv3 model") && writeCopies([&](const std::string& n) {
               return arc.writeSparse((data / ("qv3/chrz" + n + ".arc")).string());
           });
}

// A model of two joints and one primitive with one 4 x 4 texture, damaged by patch (offsets from
// the item's start, through the writer's layout).
template <class Change, class Patch>
std::vector<uint8_t> actorItem(bool damaged, Change change, Patch patch) {
    QV3ActorModel model = qv3DenseModel(1, 2, 24);
    if (damaged) change(model);
    QV3ActorLayout layout;
    ByteWriter item;
    item.bytes(qv3ActorItemBytes(model, &layout));
    if (damaged) patch(item, layout);
    return item.data();
}

void noChange(QV3ActorModel&) {}
void noPatch(ByteWriter&, const QV3ActorLayout&) {}

size_t dataField(const QV3ActorLayout& layout, size_t field) { return static_cast<size_t>(layout.dataHeader) + field; }

// Texture pair 0 holds INT_MIN, the texture count is -1 and the batch claims no texture: the
// remap takes INT_MIN % -1.
bool textureRemapIntMinByMinusOne(const fs::path& data, bool damaged) {
    return writeActor(data, actorArchive(actorItem(
                                damaged, [](QV3ActorModel& m) { m.texSeq = {{INT_MIN, 0}}; },
                                [](ByteWriter& item, const QV3ActorLayout& layout) {
                                    item.patchI32(dataField(layout, offsetof(qv3_model_data_header, numTex)), -1);
                                    item.patchI32(static_cast<size_t>(layout.texBatch) +
                                                      offsetof(qv3_tex_batch_header, numBatchedTex), 0);
                                })));
}

// Opaque-section offsets 2^31 apart, which the trace of a debug load subtracts.
bool traceOffsetsFarApart(const fs::path& data, bool damaged) {
    return writeActor(data, actorArchive(actorItem(damaged, noChange, [](ByteWriter& item, const QV3ActorLayout& layout) {
        item.patchI32(dataField(layout, offsetof(qv3_model_data_header, offsetQ9)), INT_MIN);
        item.patchI32(dataField(layout, offsetof(qv3_model_data_header, offsetQ11)), INT_MAX);
    })));
}

// 32-byte vertices carry no bone selectors, yet the palette holds two joints: not drawable.
bool smallVerticesOnTwoJoints(const fs::path& data, bool damaged) {
    return writeActor(data, actorArchive(actorItem(
                                damaged, [](QV3ActorModel& m) { m.primitives[0].smallVertices = true; }, noPatch)));
}

// A texture wider than any GL texture: the upload is refused.
bool textureTheDriverRefuses(const fs::path& data, bool damaged) {
    return writeActor(data, actorArchive(actorItem(
                                damaged, [](QV3ActorModel& m) { m.textures = {qv3UniformTexture32(65535, 1, 9, 9, 9, 255)}; },
                                noPatch)));
}

// The model's first animation is its id and then 4 MiB of zeros, a hole in the archive.
bool animationOfZeroWords(const fs::path& data, bool damaged) {
    QV3ArcWriter arc;
    arc.addItem(actorItem(false, noChange, noPatch), kModelItemSize);
    if (damaged) {
        ByteWriter anim;
        anim.i32(1);
        arc.addItem(anim.data(), 4 << 20);
    } else {
        arc.addItem(qv3FigureAnimItem(1, 8, 0.5f));
    }
    return writeActor(data, arc);
}

QV3ScenePrim untexturedPrim(std::vector<QV3SceneVertex> verts) {
    QV3ScenePrim p;
    p.verts = std::move(verts);
    return p;
}

// Twenty primitive headers 64 bytes apart in a sparse 64 MiB item, each claiming the vertices up to
// the item's end: every one alone fits, together they are 20 x 64 MiB.
bool stepsEachReachingTheItemEnd(const fs::path& data, bool damaged) {
    constexpr int64_t kItemSize = int64_t{64} << 20;
    QV3Scene scene;
    scene.prims.push_back(untexturedPrim(qv3SceneQuad(-10, -10, 10, 10, -100)));
    QV3SceneLayout layout;
    ByteWriter item;
    item.bytes(qv3SceneBytes(scene, &layout));
    const int32_t start = layout.stepOffsets[0];
    constexpr int kSteps = 20;
    for (int i = 0; damaged && i < kSteps; ++i) {
        qv3_scene_prim_header prim{};
        const int32_t at = start + 64 * i;
        prim.nextSceneHeader = i + 1 < kSteps ? at + 64 : start;
        prim.sceneHeaderSize = 64;
        prim.numVerts = static_cast<int32_t>((kItemSize - at - 64) / static_cast<int64_t>(sizeof(qv3_scene_vertex)));
        item.patch(static_cast<size_t>(at), &prim, sizeof prim);
    }
    QV3ArcWriter arc;
    arc.addItem(item.data(), damaged ? kItemSize : kSceneItemSize);
    return writeScene(data, arc);
}

// Twenty-four primitives each selecting another 4096 x 4096 texture of the scene's own batch, none
// with stored pixels: each selector is a new name and a checkerboard of 64 MiB.
bool textureSelectorsWithoutPixels(const fs::path& data, bool damaged) {
    QV3Scene scene;
    const int textures = damaged ? 24 : 2;
    for (int t = 0; t < textures; ++t) {
        QV3TexImage image;
        image.width = damaged ? 4096 : 16;
        image.height = image.width;
        scene.localTextures.push_back(image);
        QV3ScenePrim p = untexturedPrim(qv3SceneQuad(-10.0f + t, -10, -9.0f + t, 10, -100));
        p.tex = QV3SceneTexSelect{3, t, 0};
        scene.prims.push_back(p);
    }
    return writeScene(data, sceneArchive(qv3SceneBytes(scene)));
}

// Transformed primitives whose transform the scene does not hold.
bool primitivesNamingAMissingTransform(const fs::path& data, bool damaged) {
    QV3Scene scene;
    for (int i = 0; i < 8; ++i) {
        QV3ScenePrim p = untexturedPrim(qv3SceneQuad(-10.0f + i, -10, -9.0f + i, 10, -100));
        if (damaged) p.transformNum = 9;
        scene.prims.push_back(p);
    }
    return writeScene(data, sceneArchive(qv3SceneBytes(scene)));
}

// 20,000 index records of large items that lie past the archive's end, before its one scene.
bool indexOfUnreadableLargeRecords(const fs::path& data, bool damaged) {
    QV3ArcWriter arc;
    for (int i = 0; damaged && i < 20000; ++i) arc.setRecord(arc.addEmpty(), 0x7ffffff0, 0x200000);
    arc.addItem(soundScene(), kSceneItemSize);
    return writeScene(data, arc);
}

// Four shared-texture selectors and 20,000 index records that all name the one texture-only item.
bool textureSearchOverManyRecords(const fs::path& data, bool damaged) {
    QV3Scene scene;
    for (int i = 0; i < 4; ++i) {
        QV3ScenePrim p = untexturedPrim(qv3SceneQuad(-10.0f + i, -10, -9.0f + i, 10, -100));
        p.tex = QV3SceneTexSelect{2, i, 1};
        scene.prims.push_back(p);
    }
    const uint8_t a[4] = {0, 200, 255, 255}, b[4] = {30, 30, 30, 255};
    QV3ArcWriter arc;
    arc.addItem(qv3SceneBytes(scene), kSceneItemSize);
    const int32_t textures = arc.addItem(qv3TexBatchBytes({qv3CheckerTexture32(8, 8, 2, a, b)}), 0x10000);
    for (int i = 0; damaged && i < 20000; ++i) arc.addEmpty();
    for (int32_t i = textures + 1; i < arc.count(); ++i)
        arc.setRecord(i, static_cast<int32_t>(arc.itemOffset(textures)), 0x10000);
    return writeScene(data, arc);
}

// The primitive the camera is placed from has a NaN and an infinite coordinate.
bool vertexNotFinite(const fs::path& data, bool damaged) {
    QV3Scene scene;
    scene.prims.push_back(untexturedPrim(qv3SceneQuad(-10, -10, 10, 10, -100)));
    std::vector<QV3SceneVertex> verts = qv3SceneQuad(-1, -1, 1, 1, -50);
    if (damaged) {
        verts[0].x = std::numeric_limits<float>::quiet_NaN();
        verts[0].y = -std::numeric_limits<float>::infinity();
    }
    scene.prims.push_back(untexturedPrim(verts));
    return writeScene(data, sceneArchive(qv3SceneBytes(scene)));
}

// Test mode reads "arc.arc" at start-up: one section claiming 2^20 file entries, all there, each
// of a 40-character name: 50 MiB of directory in about 200 KB of file.
bool directoryWithAMillionNames(const fs::path& data, bool damaged) {
    const int files = damaged ? 1 << 20 : 3;
    QV3ArcDirSection section{"bg", {}};
    section.files.assign(static_cast<size_t>(files), QV3ArcDirFile{std::string(36, 'n') + ".arc", 1, 2});
    std::vector<uint8_t> bytes = qv3ArcDirectoryBytes({section});
    // The writer stores the count of a section through 16 bits; the file's field is 32.
    constexpr size_t kSectionCount = 28 + 4;
    ByteWriter patched;
    patched.bytes(bytes);
    patched.patchI32(kSectionCount, files);
    return makeDirectories((data / "qv3").string()) && write(data / "qv3/arc.arc", gzipBytes(patched.data()));
}

// A multi-level archive ("bgcc.arc") of one sound scene.
bool multiLevelArchive(const fs::path& data, bool) {
    return writeSoundStart(data, "qv3 level") && sceneArchive(soundScene()).writeSparse((data / "qv3/bgcc.arc").string());
}

// An index of 65,536 zero records and nothing else: every model number the search tries names no
// item.
bool indexOfZeroRecords(const fs::path& data, bool damaged) {
    QV3ArcWriter arc;
    for (int i = 0; i < (damaged ? 65536 : 4); ++i) arc.addEmpty();
    return writeActor(data, arc);
}

// A scene of sixteen shared-texture selectors, none of which the archive holds, behind 65,536
// empty slots: each selector's search reads the index once more.
bool emptySlotsAndSixteenTextureSearches(const fs::path& data, bool damaged) {
    QV3Scene scene;
    for (int i = 0; i < 16; ++i) {
        QV3ScenePrim p = untexturedPrim(qv3SceneQuad(-10.0f + i, -10, -9.0f + i, 10, -100));
        p.tex = QV3SceneTexSelect{1 + i % 2, i, 1};
        scene.prims.push_back(p);
    }
    QV3ArcWriter arc;
    arc.addItem(qv3SceneBytes(scene), kSceneItemSize);
    for (int i = 0; damaged && i < 65536; ++i) arc.addEmpty();
    return writeScene(data, arc);
}

// A scene and 1,048,574 records that all name the same 16 bytes, which are no scene: right SHIFT
// tries every one.
bool recordsNamingTheSameBytes(const fs::path& data, bool damaged) {
    QV3ArcWriter arc;
    arc.addItem(soundScene(), kSceneItemSize);
    const int32_t bytes = arc.addItem(std::vector<uint8_t>(16, 1));
    for (int i = 1; damaged && i < 1048574; ++i) arc.addEmpty();
    const int32_t offset = static_cast<int32_t>(arc.itemOffset(bytes));
    for (int32_t n = bytes; n < arc.count(); ++n) arc.setRecord(n, offset, 16);
    return writeScene(data, arc);
}

// An index of exactly 1,048,576 records, all but the first empty: each read warns of the rest.
bool indexOfAMillionEmptySlots(const fs::path& data, bool damaged) {
    QV3ArcWriter arc;
    arc.addItem(soundScene(), kSceneItemSize);
    while (arc.count() < (damaged ? 1048576 : 4)) arc.addEmpty();
    return writeScene(data, arc);
}

} // namespace

std::vector<HostileCase> edition3Cases() {
    const std::vector<KeyStep> toSceneZ = {{XK_Control_R, kLoadsSceneZ}};
    const std::vector<KeyStep> toActorZ = {{XK_Control_R, kLoadsActorZ}};
    constexpr int64_t kLogLimit = 1 << 20;
    // A throttle of a second, so that a key let go once its step shows mostly acts once; a frame
    // that takes seconds still lets it act again on a busy machine, onto the next copy of the
    // archive, so the bounds of the logs below leave room for each copy's action.
    const std::string onceAKey = "o_throttle_keys 1\n";
    return {
        {.name = "edition3_actor_texture_remap_int_min_by_minus_one", .write = textureRemapIntMinByMinusOne, .keys = toActorZ},
        {.name = "edition3_actor_debug_trace_of_offsets_far_apart", .write = traceOffsetsFarApart, .config = "o_debug 1\n",
         .keys = toActorZ},
        {.name = "edition3_actor_small_vertices_on_two_joints", .write = smallVerticesOnTwoJoints, .keys = toActorZ},
        {.name = "edition3_actor_texture_the_driver_refuses", .write = textureTheDriverRefuses, .keys = toActorZ,
         .expectedLog = "The 65535 x 1 texture was not uploaded"},
        {.name = "edition3_animation_of_zero_words_in_a_hole", .write = animationOfZeroWords, .keys = toActorZ},
        {.name = "edition3_scene_steps_each_reaching_the_item_end", .write = stepsEachReachingTheItemEnd, .keys = toSceneZ},
        {.name = "edition3_scene_texture_selectors_without_pixels", .write = textureSelectorsWithoutPixels, .keys = toSceneZ},
        // Odd transforms are drawn while F8 has the even ones off.
        {.name = "edition3_scene_primitives_naming_a_missing_transform", .write = primitivesNamingAMissingTransform,
         .keys = {{XK_Control_R, kLoadsSceneZ}, {XK_F8, "RENDER ERROR: Couldn't find scene transform"}}},
        {.name = "edition3_archive_index_of_unreadable_large_records", .write = indexOfUnreadableLargeRecords,
         .keys = {{XK_Control_R, "SceneMap::getMinScene:ERROR"}}, .logLimitBytes = kLogLimit},
        {.name = "edition3_scene_texture_search_over_many_records", .write = textureSearchOverManyRecords, .keys = toSceneZ,
         .logLimitBytes = kLogLimit},
        // Each read of an action warns of every empty slot again, as far as the action's bound on
        // index warnings; of the 65,535 tries of empty slots those past its bound on repeated tries
        // write nothing: some 5.5 MB for the key, whose action goes through three such archives,
        // where the warnings of every try would be 240 GB an archive.
        {.name = "edition3_actor_search_over_an_index_of_65536_zero_records", .write = indexOfZeroRecords,
         .config = onceAKey, .keys = toActorZ, .logLimitBytes = 24 * kLogLimit},
        // Seventeen reads of 65,536 empty slots in one load: the index warnings' bound, some 3.7 MB.
        {.name = "edition3_scene_empty_slots_and_sixteen_texture_searches", .write = emptySlotsAndSixteenTextureSearches,
         .config = onceAKey, .keys = toSceneZ, .logLimitBytes = 12 * kLogLimit},
        // Right SHIFT tries 1,048,574 records of the same bytes: those past the repeated tries'
        // bound write nothing, some 1.2 MB.
        {.name = "edition3_scene_records_naming_the_same_bytes", .write = recordsNamingTheSameBytes,
         .config = onceAKey, .keys = {{XK_Control_R, kLoadsSceneZ}, {XK_Shift_R, "Could not load scene"}}, .logLimitBytes = 4 * kLogLimit},
        // The load reads the index three times, right SHIFT over a million times: each action's
        // warnings and repeated tries within their bounds, some 3.7 and 5.5 MB.
        {.name = "edition3_scene_index_of_a_million_empty_slots", .write = indexOfAMillionEmptySlots,
         .config = onceAKey, .keys = {{XK_Control_R, kLoadsSceneZ}, {XK_Shift_R, "Could not load scene"}}, .logLimitBytes = 20 * kLogLimit},
        {.name = "edition3_multi_level_slots_of_a_huge_setting", .write = multiLevelArchive,
         .config = "o_num_scenes 2147483647\n", .keys = {{XK_Control_R, "@DATA@/qv3/bgcc.arc"}}},
        {.name = "edition3_scene_vertex_not_finite", .write = vertexNotFinite, .keys = toSceneZ,
         .forbiddenLog = {"nan ", "nan]", "inf ", "inf]"}},
        {.name = "edition3_archive_directory_of_a_million_names", .write = directoryWithAMillionNames,
         .config = "o_test_mode 1\n"},
    };
}

} // namespace qvhostile
