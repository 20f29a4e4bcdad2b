// A program of its own on the readers alone (qv_readers): with no display, window or GL context it
// loads a file of every edition from a sample tree, writes no file into its working directory
// until it asks for the log files, and then finds a load's lines there. Exit code 0 when all holds.
// Usage: readers_alone <sample data dir>
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Kestrun/Log/LogFiles.h"
#include "Kestrun/Log/LogWriter.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"
#include "QV_initial_loader/QV2_Model/QV2Model.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV3_ArcDirectory/ArcFile.h"
#include "QV_initial_loader/QV3_Archive/ArcArchive.h"
#include "QV_initial_loader/QV3_Scene/SceneMap.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"

namespace {

int failures = 0;

void expect(bool holds, const std::string& what) {
    if (holds) return;
    std::fprintf(stderr, "readers_alone: %s\n", what.c_str());
    ++failures;
}

int filesInWorkingDirectory() {
    DIR* dir = opendir(".");
    if (!dir) return -1;
    int count = 0;
    while (const dirent* entry = readdir(dir))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") ++count;
    closedir(dir);
    return count;
}

std::string fileText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One load of every edition, as a program that draws nothing makes it.
void loadEveryEdition(const std::string& data) {
    QV2_MapLoader map;
    expect(map.LoadMap((data + "/qv2/base/room.map").c_str()) > 0, "the edition-2 map did not load");

    qv2_model figure;
    expect(figure.loadData((data + "/qv2/chr/hero/hero.mdl").c_str()) > 0, "the edition-2 model did not load");
    QV_Anim_Loader holder;
    expect(figure.loadAnim(&holder, (data + "/qv2/chr/hero/hero_walk.anm").c_str()) > 0,
           "the edition-2 animation did not load");
    figure.releaseData();

    const std::string levels = data + "/qv3/bgaa.arc";
    SceneMap scene;
    scene.decodeOnly = true;
    expect(scene.loadArcScene(levels.c_str(), scene.getMinScene(levels.c_str())) == 1 && scene.numPrims > 0,
           "the edition-3 scene did not load");

    RecordReader characters;
    expect(characters.open((data + "/qv3/chra.arc").c_str()), "the edition-3 character archive did not open");
    ArcArchive archive(characters, "chra.arc");
    QV3_Actor actor;
    expect(actor.loadModel(archive, 4, ActorTextures::DecodeOnly) != 0 && actor.numPrimitives > 0,
           "the edition-3 actor did not load");
    expect(actor.loadAnim(characters, actor.baseHeader.modelID, 0) > 0, "the edition-3 animation did not load");

    qv3_arcfile directory;
    expect(directory.Load((data + "/qv3/arc.arc").c_str()) == 16, "the archive directory did not load");

    qv4_model model;
    model.uploadTextures = false;
    expect(model.loadData((data + "/qv4/01_figure.bin").c_str()) > 0, "the edition-4 model did not load");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: readers_alone <sample data dir>\n");
        return 2;
    }
    expect(std::getenv("DISPLAY") == nullptr, "DISPLAY is set: the readers must run without one");
    expect(filesInWorkingDirectory() == 0, "the working directory is not empty at the start");

    const int64_t linesBefore = logMessageCount(1);
    loadEveryEdition(argv[1]);
    expect(logMessageCount(1) > linesBefore, "the loads wrote no line at all");
    expect(filesInWorkingDirectory() == 0, "a file was written into the working directory before logs were asked for");

    askForLogFiles();
    QV2_MapLoader map;
    map.LoadMap((std::string(argv[1]) + "/qv2/base/room.map").c_str());
    expect(fileText("Error.txt").find("room.map") != std::string::npos,
           "the map load's lines are not in Error.txt once the log files were asked for");
    return failures == 0 ? 0 : 1;
}
