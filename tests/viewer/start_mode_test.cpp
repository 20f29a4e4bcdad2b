// The start-mode choice: the warning box for each empty list, in their order, and the first
// edition and view with data, seen through its mode flags and the edition loader the start calls.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/Viewer/Startup.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"

namespace {

char qv3Model[] = "q3/chr01.arc";
char qv3Scene[] = "q3/bg01.arc";
char qv2Scene[] = "q2/maps/";
char qv2Model[] = "q2/models/";
char qv2Anim[] = "q2/chr/walk.anm";
char qv4File[] = "q4/hero.bin";
char* qv3ModelList[] = {qv3Model};
char* qv3SceneList[] = {qv3Scene};
char* qv2SceneList[] = {qv2Scene};
char* qv2ModelList[] = {qv2Model};
char* qv2AnimList[] = {qv2Anim};
char* qv4List[] = {qv4File};

// The six start-up lists, in the order their empty-list boxes come.
struct Slot {
    char*** list;
    LONG* count;
    char** entries;
    const char* emptyBox;
};

const Slot kSlots[] = {
    {&qv3ModelFiles, &numQV3ModelFiles, qv3ModelList, "No QV3 Model Files Found - Model Mode Not Available"},
    {&qv3SceneFiles, &numQV3SceneFiles, qv3SceneList, "No QV3 Level Files Found - Scene Mode Not Available"},
    {&qv2SceneDirs, &numQV2SceneDirs, qv2SceneList, "No QV2 Level Files Found - QV2 Scene Mode Not Available"},
    {&qv2ModelDirs, &numQV2ModelDirs, qv2ModelList, "No QV2 Model Files Found - QV2 Model Mode Not Available"},
    {&qv2AnimFiles, &numQV2AnimFiles, qv2AnimList, "No QV2 Anim Files Found - QV2 Model Animation Mode Not Available"},
    {&qv4Files, &numQV4Files, qv4List, "No QV4 Files Found - QV4 Mode Not Available"},
};

// The flags as "qv2 qv3 qv4 / scene model / auxQV2 auxQV3Scene auxModel".
std::string modeFlags() {
    auto d = [](uint8_t flag) { return std::to_string(flag); };
    return d(qv2Mode) + d(qv3Mode) + d(qv4Mode) + " " + d(sceneMode) + d(modelMode) + " " + d(auxModeQV2) +
           d(auxModeQV3Scene) + d(auxModeModel);
}

void setAllModes(uint8_t value) {
    qv2Mode = qv3Mode = qv4Mode = sceneMode = modelMode = auxModeQV2 = auxModeQV3Scene = auxModeModel = value;
}

class StartMode : public ::testing::Test {
protected:
    void TearDown() override {
        for (const Slot& slot : kSlots) {
            *slot.list = nullptr;
            *slot.count = 0;
        }
        setAllModes(0);
        badDirCount = 0;
    }
};

TEST_F(StartMode, FirstListWithDataChoosesModeAndLoaderAfterTheWarnings) {
    using Loader = void (*)(const char*);
    struct Case {
        const char* name;
        const char* filled;  // one letter per list of kSlots: x holds one entry
        Loader loader;
        const char* path;
        const char* flags;
        int badDirCount;
    };
    const Case cases[] = {
        {"edition-2 levels come first", "xxxxxx", Load_QV2_SceneFile, qv2Scene, "100 10 100", 0},
        {"edition-2 models next", "xx.xxx", Load_QV2_ModelFile, qv2Model, "100 01 100", 0},
        {"edition-3 levels before edition-3 models", "xx..xx", Load_QV3_SceneFile, qv3Scene, "010 10 010", 7},
        {"edition-3 models", "x...xx", Load_QV3_ModelFile, qv3Model, "010 01 001", 7},
        {"only edition 4", ".....x", Load_QV4_File, qv4File, "001 00 001", 7},
        {"edition-2 animations alone are no data", "....x.", nullptr, nullptr, "111 11 111", 7},
        {"nothing at all", "......", nullptr, nullptr, "111 11 111", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string boxes;
        for (size_t i = 0; i < std::size(kSlots); ++i) {
            const bool filled = c.filled[i] == 'x';
            *kSlots[i].list = filled ? kSlots[i].entries : nullptr;
            *kSlots[i].count = filled ? 1 : 0;
            if (!filled) boxes += std::string("[ERROR]\n") + kSlots[i].emptyBox + "\n";
        }
        if (c.loader == nullptr) boxes.clear();  // no data: no warnings, the start ends
        setAllModes(1);                          // a choice sets every flag; no choice leaves them
        badDirCount = 7;

        testing::internal::CaptureStderr();
        const StartLoad start = chooseStartMode();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), boxes);
        EXPECT_EQ(start.load, c.loader);
        EXPECT_EQ(start.path, c.path);
        EXPECT_EQ(modeFlags(), c.flags);
        EXPECT_EQ(badDirCount, c.badDirCount);
    }
}

TEST_F(StartMode, LoadsTheCurrentEntryOfTheChosenList) {
    char second[] = "q4/second.bin";
    char* twoFiles[] = {qv4File, second};
    qv4Files = twoFiles;
    numQV4Files = 2;
    curQV4File = 1;
    testing::internal::CaptureStderr();
    const StartLoad start = chooseStartMode();
    testing::internal::GetCapturedStderr();
    curQV4File = 0;
    EXPECT_EQ(start.load, Load_QV4_File);
    EXPECT_STREQ(start.path, "q4/second.bin");
}

} // namespace
