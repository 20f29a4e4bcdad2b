// Edition-2 maps, models and animations aimed at the map's primitive references, the whole-file
// read, the draw's per-frame lines, the animation decoder and the give-up searches over the
// directories. Level cases start on the sound "a/a.map", model cases on the sound "m/wyvern.mdl";
// right CTRL steps to the next directory, "b1/" or "n1/".
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "tests/hostile/HostileCase.h"
#include "tests/hostile/HostileTrees.h"
#include "tools/writers/QV2MapWriter.h"
#include "tools/writers/QV2ModelFigureWriter.h"
#include "tools/writers/QV2ModelTextureWriter.h"
#include "tools/writers/QV2TexSectionWriter.h"

namespace qvhostile {

namespace {

bool writeLevel(const fs::path& data, const std::vector<uint8_t>& map) {
    return writeSoundStart(data, "qv2 level") &&
           writeCopies([&](const std::string& n) { return write(data / ("qv2/b" + n + "/b.map"), map); });
}

bool writeModel(const fs::path& data, const char* name, const std::vector<uint8_t>& model) {
    return writeSoundStart(data, "qv2 model") &&
           writeCopies([&](const std::string& n) { return write(data / ("qv2/n" + n) / name, model); });
}

// The sound map, 2 TiB long: the rest of the file is a hole.
bool sparse2TiBMap(const fs::path& data, bool damaged) {
    if (!damaged) return writeLevel(data, soundMap());
    return writeSoundStart(data, "qv2 level") && writeCopies([&](const std::string& n) {
               return writeSparse(data / ("qv2/b" + n + "/b.map"), int64_t{2} << 40, soundMap());
           });
}

// 24 KB of map: 600 block records, each naming the same offset index of 3000 entries, every entry
// the same one primitive: 1.8 million references to 300 bytes.
bool indexNamesOnePrimitive(const fs::path& data, bool damaged) {
    if (!damaged) return writeLevel(data, soundMap());
    constexpr int kBlocks = 600, kEntries = 3000;
    ByteWriter out;
    writeQV2MapFileHeader(out, 0, 0, 1);
    const size_t record = out.size();
    writeQV2MapOffsetUnknown(out, kBlocks, 0, 2);
    const size_t blocks = out.size();
    out.zeros(20 * kBlocks);
    const size_t index = out.size();
    out.i32(kEntries);
    const size_t entries = out.size();
    out.zeros(4 * kEntries);
    const size_t prim = out.size();
    writeQV2VarPrim(out, qv2Quad(0, 0, 1, -1, 10));
    for (int e = 0; e < kEntries; ++e) out.patchI32(entries + 4 * e, static_cast<int32_t>(prim - index));
    for (int k = 0; k < kBlocks; ++k) {
        const size_t at = blocks + 20 * static_cast<size_t>(k);
        ByteWriter block;
        writeQV2MapOffsetPrims(block, 0, 20, static_cast<int32_t>(index) - static_cast<int32_t>(at), 0, 0);
        out.patch(at, block.data().data(), block.size());
    }
    out.patchI32(record + 8, static_cast<int32_t>(out.size()));
    writeQV2MapMaterial(out, 0);
    writeQV2MapMaterial(out, 101);
    out.patchI32(4, static_cast<int32_t>(out.size()));
    return writeLevel(data, out.data());
}

// A variable range of primitive type 2, which the draw does not know.
bool variableRangeOfType2(const fs::path& data, bool damaged) {
    QV2Map map;
    map.withTextures = false;
    map.materialIds = {0, 101};
    QV2Block block;
    for (int i = 0; i < 4; ++i) {
        QV2VarPrim p = qv2Quad(static_cast<float>(i), 0, i + 1.0f, -1, 10);
        if (damaged) p.ranges[0].tris[0].primType = 2;
        block.mainPrims.push_back(p);
    }
    map.blocks.push_back(block);
    return writeLevel(data, qv2MapBytes(map));
}

// Directories d00000 to d09999 after the sound "a/" (a level, or for the model search a model and
// no level, so that the model view is the start), each holding one file of the extension that
// does not load: the search for a loadable one walks them all before it wraps back to "a/". The
// viewer runs on a 1 MiB stack, so a search that takes a stack frame per directory runs out
// (the sanitizer build's frames of a level search fill it after about 4,000 directories).
constexpr int kFailingDirectories = 10000;
constexpr int64_t kSearchStack = 1 << 20;

bool failingDirectories(const fs::path& data, const char* extension) {
    ByteWriter broken;
    broken.zeros(24);
    for (int i = 0; i < kFailingDirectories; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "d%05d", i);
        if (!write(data / "qv2" / name / (std::string("x") + extension), broken)) return false;
    }
    return true;
}

bool levelSearchOverFailingDirectories(const fs::path& data, bool damaged) {
    return writeSoundStart(data, "qv2 level") && (!damaged || failingDirectories(data, ".map"));
}

bool modelSearchOverFailingDirectories(const fs::path& data, bool damaged) {
    return write(data / "qv2/a/a.mdl", soundQV2Model()) && (!damaged || failingDirectories(data, ".mdl"));
}

// The figure's texture set is 7; its file's texture section holds set 1 only.
bool modelTextureKeyMissing(const fs::path& data, bool damaged) {
    QV2FigureOptions options;
    options.texSetIDs = {damaged ? 7 : 1};
    options.texSection = qv2SampleTextureSection({{1, {200, 120, 60}}});
    return writeModel(data, "b.mdl", qv2ModelFileBytes(qv2FigureModel(options)));
}

// The animation of "hero.mdl" is 1 MiB of zero words.
bool animationOfZeroWords(const fs::path& data, bool damaged) {
    std::vector<uint8_t> anim = damaged ? std::vector<uint8_t>(1 << 20, 0)
                                        : qv2FigureAnimation(qv2FigureWalk(8, 20.0f));
    return writeModel(data, "hero.mdl", soundQV2Model()) && write(data / "qv2/anim/hero.anm", anim);
}

// A map of texture batches only, each 64 bytes without pixels, their set numbers descending or
// ascending.
ByteWriter textureOnlyMap(int32_t batches, bool descending) {
    ByteWriter section;
    writeQV2TexBaseHeader(section);
    for (int32_t k = 0; k < batches; ++k) {
        writeQV2TexBatchHeader(section, 200000 + (descending ? batches - k : k + 1), 1);
        writeQV2TexHeader(section, 0, 4, 4, 1, 0, 0);
    }
    section.zeros(64);   // the tail the walk stops before
    ByteWriter map;
    writeQV2MapFileHeader(map, static_cast<int32_t>(32 + section.size()), static_cast<int32_t>(section.size()));
    map.bytes(section.data());
    return map;
}

// Beside the sound level, a map of texture batches only: 65,536 batches without pixels (4 MiB), their
// set numbers in descending order, so each would go before every one indexed so far.
bool textureIndexInDescendingOrder(const fs::path& data, bool damaged) {
    const ByteWriter map = textureOnlyMap(damaged ? 65536 : 4, true);
    return writeLevel(data, soundMap()) &&
           writeCopies([&](const std::string& n) { return write(data / ("qv2/b" + n + "/t.map"), map); });
}

// The path of a file named name in folders under dir, exactly length bytes long: folders of at
// most 200 characters, as deep as it takes.
fs::path pathOfLength(const fs::path& dir, size_t length, const std::string& name) {
    fs::path path = dir;
    size_t left = length - std::min(length, dir.string().size() + 1 + name.size());
    while (left > 0) {
        // A folder of k characters adds k + 1; the last one takes all that is left.
        const size_t k = left > 202 ? 200 : left - 1;
        path /= std::string(k, 'p');
        left -= k + 1;
    }
    return path / name;
}

// Beside the sound level, in folders of its directory, a map of 32 MiB of texture batches (524,288
// of 64 bytes) under a path of 3,990 bytes: the index keeps that path once, not once a batch.
bool textureSectionUnderALongPath(const fs::path& data, bool damaged) {
    const ByteWriter map = textureOnlyMap(damaged ? (32 << 20) / 64 : 4, false);
    return writeLevel(data, soundMap()) && writeCopies([&](const std::string& n) {
               return write(pathOfLength(data / ("qv2/b" + n), damaged ? 3990 : 0, "t.map"), map);
           });
}

// The sound level with its corner not finite: the camera stays where it was.
bool extentNotFinite(const fs::path& data, bool damaged) {
    QV2Map level = soundLevel();
    if (damaged) level.blocks[0].mainPrims[0].minExtent[1] = std::numeric_limits<float>::quiet_NaN();
    return writeLevel(data, qv2MapBytes(level));
}

// A multi-level directory ("bc1/": its name's next-to-last letter is c) of two sound levels.
bool multiLevelDirectory(const fs::path& data, bool) {
    return writeSoundStart(data, "qv2 level") && write(data / "qv2/bc1/a.map", soundMap()) &&
           write(data / "qv2/bc1/b.map", soundMap());
}

} // namespace

std::vector<HostileCase> edition2Cases() {
    const std::vector<KeyStep> toB = {{XK_Control_R, "@DATA@/qv2/b"}};
    const std::vector<KeyStep> toN = {{XK_Control_R, "@DATA@/qv2/n"}};
    return {
        {.name = "edition2_sparse_2tib_map", .write = sparse2TiBMap, .keys = toB},
        {.name = "edition2_map_index_names_one_primitive_a_million_times", .write = indexNamesOnePrimitive, .keys = toB},
        {.name = "edition2_variable_range_of_unknown_primitive_type", .write = variableRangeOfType2, .keys = toB},
        // Each search writes some 11 MB of lines, the last failing directory's at its end.
        {.name = "edition2_level_search_over_10000_failing_directories", .write = levelSearchOverFailingDirectories,
         .keys = {{XK_Control_R, "@DATA@/qv2/d00000/"}},
         .escapeDuringLoad = {{0, "Load_QV2_SceneFile( @DATA@/qv2/d09999/ ) - ERROR: No Map Files Found In Directory"}},
         .stackLimitBytes = kSearchStack},
        {.name = "edition2_model_search_over_10000_failing_directories", .write = modelSearchOverFailingDirectories,
         .keys = {{XK_Control_R, "@DATA@/qv2/d00000/"}},
         .escapeDuringLoad = {{0, "Load_QV2_ModelFile( @DATA@/qv2/d09999/ ) - ERROR: No MDL Files Found In Directory"}},
         .stackLimitBytes = kSearchStack},
        {.name = "edition2_texture_index_in_descending_order", .write = textureIndexInDescendingOrder, .keys = toB},
        // Indexed whole: the path is one a file system holds, and the allowance refuses no such file.
        {.name = "edition2_texture_section_under_a_long_path", .write = textureSectionUnderALongPath, .keys = toB,
         .forbiddenLog = {"Couldn't Add file"}},
        {.name = "edition2_level_extent_not_finite", .write = extentNotFinite, .keys = toB,
         .expectedLog = "viewCam - NOTE: The level's position is not finite - the camera stays where it was"},
        {.name = "edition2_multi_level_slots_of_a_huge_setting", .write = multiLevelDirectory,
         .config = "o_num_scenes 2147483647\n", .keys = toB},
        {.name = "edition2_model_texture_key_missing_while_debugging", .write = modelTextureKeyMissing,
         .config = "o_debug 1\n", .keys = toN},
        {.name = "edition2_animation_of_zero_words", .write = animationOfZeroWords, .keys = toN},
    };
}

} // namespace qvhostile
