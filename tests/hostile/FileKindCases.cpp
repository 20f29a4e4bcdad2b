// Entries that are no regular file, named like a data file in each edition's directory (and like
// a texture or the configuration in the working directory): a FIFO would block an open for good, a
// device never ends, a directory reads as nothing. The lists may keep such a name; its load fails
// and the viewer goes on.
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdio>

#include "tests/hostile/HostileCase.h"
#include "tests/hostile/HostileTrees.h"

namespace qvhostile {

namespace {

// Under each copy's name (relative with "#" standing for the copy's number): a FIFO, or in the
// undamaged tree the sound file sound() writes.
template <class Sound>
bool fifosOr(const fs::path& data, const std::string& relative, bool damaged, Sound sound) {
    return writeCopies([&](const std::string& n) {
        std::string name = relative;
        name.replace(name.find('#'), 1, n);
        return damaged ? makeFifo(data / name) : sound(data / name);
    });
}

bool mapFifo(const fs::path& data, bool damaged) {
    return writeSoundStart(data, "qv2 level") &&
           fifosOr(data, "qv2/b#/b.map", damaged, [](const fs::path& p) { return write(p, soundMap()); });
}

// The first map directory's only map is a FIFO: the start itself meets it, then moves on to "b/".
bool mapFifoAtStart(const fs::path& data, bool damaged) {
    return write(data / "qv2/b/b.map", soundMap()) &&
           (damaged ? makeFifo(data / "qv2/a/a.map") : write(data / "qv2/a/a.map", soundMap()));
}

// Each directory's second model is a FIFO: right SHIFT steps onto it from the first.
bool modelFifo(const fs::path& data, bool damaged) {
    return writeSoundStart(data, "qv2 model") &&
           writeCopies([&](const std::string& n) { return write(data / ("qv2/n" + n + "/a.mdl"), soundQV2Model()); }) &&
           fifosOr(data, "qv2/n#/b.mdl", damaged, [](const fs::path& p) { return write(p, soundQV2Model()); });
}

// The animation the model's name finds is a FIFO.
bool animationFifo(const fs::path& data, bool damaged) {
    return writeSoundStart(data, "qv2 model") &&
           writeCopies([&](const std::string& n) { return write(data / ("qv2/n" + n + "/hero.mdl"), soundQV2Model()); }) &&
           (damaged ? makeFifo(data / "qv2/anim/hero.anm") : makeDirectories((data / "qv2/anim").string()));
}

bool sceneArchiveFifo(const fs::path& data, bool damaged) {
    return writeSoundStart(data, "qv3 level") && fifosOr(data, "qv3/bgz#.arc", damaged, [](const fs::path& p) {
               return sceneArchive(soundScene()).writeSparse(p.string());
           });
}

bool characterArchiveFifo(const fs::path& data, bool damaged) {
    return writeSoundStart(data, "qv3 model") && fifosOr(data, "qv3/chrz#.arc", damaged, [](const fs::path& p) {
               return actorArchive(soundActor(1)).writeSparse(p.string());
           });
}

bool archiveDirectoryFifo(const fs::path& data, bool damaged) {
    return makeDirectories((data / "qv3").string()) && (!damaged || makeFifo(data / "qv3/arc.arc"));
}

bool qv4Fifo(const fs::path& data, bool damaged) {
    return writeSoundStart(data, "qv4") &&
           fifosOr(data, "qv4/b#.bin", damaged, [](const fs::path& p) { return write(p, soundQV4Model()); });
}

bool qv4Device(const fs::path& data, bool damaged) {
    return writeSoundStart(data, "qv4") && writeCopies([&](const std::string& n) {
               const fs::path p = data / ("qv4/b" + n + ".bin");
               return damaged ? symlink("/dev/zero", p.c_str()) == 0 : write(p, soundQV4Model());
           });
}

bool qv4Directory(const fs::path& data, bool damaged) {
    return writeSoundStart(data, "qv4") && writeCopies([&](const std::string& n) {
               const fs::path p = data / ("qv4/b" + n + ".bin");
               return damaged ? makeDirectories(p.string()) : write(p, soundQV4Model());
           });
}

// Copies of the sound scene's archive, whose texture the viewer first asks the texture manager
// for: a miss there reads a TGA file of the texture's name from the working directory.
bool textureNameFifo(const fs::path& data, bool damaged) {
    const QV3ArcWriter arc = sceneArchive(soundScene());
    char name[48];
    std::snprintf(name, sizeof name, "%ld_3_0", static_cast<long>(arc.itemOffset(0)));
    return writeSoundStart(data, "qv3 level") &&
           writeCopies([&](const std::string& n) { return arc.writeSparse((data / ("qv3/bgz" + n + ".arc")).string()); }) &&
           (!damaged || makeFifo(data.parent_path() / name));
}

// The configuration itself: the start must refuse it, offer the generic file (answered yes) and
// end with the start's failure, without blocking on either the read or the write.
bool configurationFifo(const fs::path& data, bool damaged) {
    return !damaged || makeFifo(data.parent_path() / "default.cfg");
}

} // namespace

std::vector<HostileCase> fileKindCases() {
    const std::vector<KeyStep> toQV4B = {{XK_Shift_R, "qv4_model::loadData( @DATA@/qv4/b"}};
    const std::vector<KeyStep> toSceneZ = {{XK_Control_R, "@DATA@/qv3/bgz"}};
    return {
        {.name = "fifo_named_like_a_map", .write = mapFifo, .keys = {{XK_Control_R, "@DATA@/qv2/b"}}},
        {.name = "fifo_named_like_the_first_map", .write = mapFifoAtStart},
        {.name = "fifo_named_like_a_model", .write = modelFifo,
         .keys = {{XK_Control_R, "@DATA@/qv2/n"},
                  {XK_Shift_R, "qv2_model::loadData( ) - ERROR: Couldn't open file '@DATA@/qv2/n"}}},
        {.name = "fifo_named_like_an_animation", .write = animationFifo,
         .keys = {{XK_Control_R, "@DATA@/qv2/n"}},
         .expectedLog = "Unable to open file '@DATA@/qv2/anim/hero.anm': not a regular file"},
        {.name = "fifo_named_like_a_scene_archive", .write = sceneArchiveFifo, .keys = toSceneZ},
        {.name = "fifo_named_like_a_character_archive", .write = characterArchiveFifo,
         .keys = {{XK_Control_R, "@DATA@/qv3/chrz"}}},
        {.name = "fifo_named_like_the_archive_directory", .write = archiveDirectoryFifo, .config = "o_test_mode 1\n",
         .expectedLog = "qv3_arcfile::Load( @DATA@/qv3/arc.arc ) - ERROR: Unable to open compressed file for reading"},
        {.name = "fifo_named_like_an_edition4_model", .write = qv4Fifo, .keys = toQV4B, .expectedLog = "not a regular file"},
        {.name = "device_named_like_an_edition4_model", .write = qv4Device, .keys = toQV4B,
         .expectedLog = "not a regular file"},
        {.name = "directory_named_like_an_edition4_model", .write = qv4Directory, .keys = toQV4B,
         .expectedLog = "Is a directory"},
        {.name = "fifo_named_like_a_texture_in_the_working_directory", .write = textureNameFifo, .keys = toSceneZ},
        {.name = "fifo_named_like_the_configuration", .write = configurationFifo, .input = "y\n", .window = false,
         .exitCode = 1},
    };
}

} // namespace qvhostile
