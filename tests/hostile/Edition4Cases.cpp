// Edition-4 model files aimed at the palette, the texture sizes, the skeleton's counts and the
// file search. The viewer starts on the sound "a.bin" and right SHIFT steps onto "b1.bin".
#include <X11/keysym.h>

#include "tests/hostile/HostileCase.h"
#include "tests/hostile/HostileTrees.h"
#include "tools/writers/QV4ModelWriter.h"

namespace qvhostile {

namespace {

const char* const kLoadsB = "qv4_model::loadData( @DATA@/qv4/b";

// The one-box model with four joints and two bones, so the palette's entries can name the first
// past the end (joint 5 of 4, bone 3 of 2, counted from 1).
QV4ModelFile fourJointModel() {
    QV4ModelFile f = qv4OneBoxModel();
    for (int j = 1; j < 4; ++j) {
        f.skeleton.joints.push_back(qv4Translation(0, static_cast<float>(j), -5));
        f.skeleton.parents.push_back(0);
    }
    f.skeleton.bones = {qv4Translation(0, 1, 0), qv4Translation(0, 2, 0)};
    f.skeleton.boneJoints = {1, 2};
    return f;
}

bool writeSecond(const fs::path& data, const std::vector<uint8_t>& bytes) {
    return writeSoundStart(data, "qv4") &&
           writeCopies([&](const std::string& n) { return write(data / ("qv4/b" + n + ".bin"), bytes); });
}

template <class Damage>
bool writeDamagedModel(const fs::path& data, bool damaged, Damage damage) {
    QV4ModelFile f = fourJointModel();
    if (damaged) damage(f);
    return writeSecond(data, qv4ModelFileBytes(f));
}

bool paletteJointPastSkeleton(const fs::path& data, bool damaged) {
    return writeDamagedModel(data, damaged, [](QV4ModelFile& f) { f.prims[0].seq1 = {4}; });
}

bool paletteJointNegative(const fs::path& data, bool damaged) {
    return writeDamagedModel(data, damaged, [](QV4ModelFile& f) { f.prims[0].seq1 = {-1}; });
}

bool paletteBonePastSkeleton(const fs::path& data, bool damaged) {
    return writeDamagedModel(data, damaged, [](QV4ModelFile& f) {
        f.prims[0].seq1.clear();
        f.prims[0].seq2 = {2};
    });
}

bool paletteBoneOnJoint200(const fs::path& data, bool damaged) {
    return writeDamagedModel(data, damaged, [](QV4ModelFile& f) {
        f.prims[0].seq1.clear();
        f.prims[0].seq2 = {1};
        f.skeleton.boneJoints = {1, 200};
    });
}

// A format-21 texture of 2^31 - 1 pixels square: four bytes a pixel do not fit 64 bits.
bool textureSizeOverflows(const fs::path& data, bool damaged) {
    QV4FileLayout layout;
    ByteWriter file;
    file.bytes(qv4ModelFileBytes(fourJointModel(), &layout));
    if (damaged) {
        file.patchI32(layout.type3[0] + 32, 0x7fffffff);
        file.patchI32(layout.type3[0] + 36, 0x7fffffff);
    }
    return writeSecond(data, file.data());
}

// A rotation assembly of 2^28 entries of 8 bytes, its data in a sparse 2 GiB tail of the file.
bool assemblyCountOverflows(const fs::path& data, bool damaged) {
    QV4ModelFile f = fourJointModel();
    f.skeleton.assemblies = {std::vector<uint8_t>(8, 1)};
    QV4FileLayout layout;
    ByteWriter file;
    file.bytes(qv4ModelFileBytes(f, &layout));
    if (!damaged) return writeSecond(data, file.data());
    file.patchI32(layout.header.assemblyRecords, 0x10000000);
    return writeSoundStart(data, "qv4") && writeCopies([&](const std::string& n) {
               return writeSparse(data / ("qv4/b" + n + ".bin"),
                                  static_cast<int64_t>(file.size()) + (int64_t{1} << 31) + 4096, file.data());
           });
}

// 140 GiB, nearly all hole, whose joint count asks for 128 GiB of matrices that "fit" the file.
bool sparseFileAsksForItsSize(const fs::path& data, bool damaged) {
    QV4FileLayout layout;
    ByteWriter file;
    file.bytes(qv4ModelFileBytes(fourJointModel(), &layout));
    if (!damaged) return writeSecond(data, file.data());
    file.patchI32(layout.header.base + qv4_header_field::numMatSet1, 0x7fffffff);
    return writeSoundStart(data, "qv4") && writeCopies([&](const std::string& n) {
               return writeSparse(data / ("qv4/b" + n + ".bin"), int64_t{140} << 30, file.data());
           });
}

// Edition 4 entered from an edition-2 level, so F11 acts again later: every file but the last
// fails, and left SHIFT searched backwards past the first file twice.
bool searchRanOffTheList(const fs::path& data, bool damaged) {
    ByteWriter broken;
    broken.bytes(soundQV4Model());
    broken.data().resize(40);
    return writeSoundStart(data, "qv2 level") && write(data / "qv4/a.bin", broken) &&
           write(data / "qv4/b.bin", damaged ? broken.data() : soundQV4Model()) &&
           write(data / "qv4/c.bin", soundQV4Model());
}

// 110,000 images of 4 x 4 texels in a file whose hole makes it 32 MiB, so all of them lie within
// the load's allowance: every one is a texture of the manager, which leaving the file releases.
bool manyTextures(const fs::path& data, bool damaged) {
    QV4ModelFile f = qv4OneBoxModel();
    const QV4Image image = qv4SolidImage(QV4TexFormat::Uncompressed21, 4, 4, 30, 160, 90);
    f.textures[0].images.assign(damaged ? 110000 : 4, image);
    const std::vector<uint8_t> bytes = qv4ModelFileBytes(f);
    return writeSoundStart(data, "qv4") && writeCopies([&](const std::string& n) {
               return writeSparse(data / ("qv4/b" + n + ".bin"), int64_t{32} << 20, bytes);
           });
}

} // namespace

std::vector<HostileCase> edition4Cases() {
    const std::vector<KeyStep> toB = {{XK_Shift_R, kLoadsB}};
    // Each backward search begins with the file before the current one.
    const KeyStep backwards = {XK_Shift_L, "qv4_model::loadData( @DATA@/qv4/b.bin"};
    return {
        {.name = "edition4_palette_joint_past_the_skeleton", .write = paletteJointPastSkeleton, .keys = toB},
        {.name = "edition4_palette_joint_minus_one", .write = paletteJointNegative, .keys = toB},
        {.name = "edition4_palette_bone_past_the_skeleton", .write = paletteBonePastSkeleton, .keys = toB},
        {.name = "edition4_palette_bone_on_joint_200", .write = paletteBoneOnJoint200, .keys = toB},
        {.name = "edition4_texture_size_beyond_64_bits", .write = textureSizeOverflows, .keys = toB},
        {.name = "edition4_assembly_count_past_2gib", .write = assemblyCountOverflows, .keys = toB},
        {.name = "edition4_sparse_140gib_file_asks_for_its_size", .write = sparseFileAsksForItsSize, .keys = toB},
        // The load writes its lines for each of the 110,000 images (95 MB of log), the last image's
        // at its end; ESC pressed while it runs ends the viewer after it. The release's own growth
        // is held by a test of its own (QV4Hooks).
        {.name = "edition4_leaving_a_file_of_110000_textures", .write = manyTextures,
         .keys = {toB[0], {XK_Shift_L, "qv4_model::loadData( @DATA@/qv4/a.bin"}},
         .escapeDuringLoad = {{0, "for k = 109999   - Actual texID"}}},
        {.name = "edition4_key_after_a_search_off_the_list",
         .write = searchRanOffTheList,
         .keys = {{XK_F11, "qv4_model::loadData( @DATA@/qv4/a.bin"}, backwards, backwards,
                  {XK_F11, "qv4_model::loadData("}}},
    };
}

} // namespace qvhostile
