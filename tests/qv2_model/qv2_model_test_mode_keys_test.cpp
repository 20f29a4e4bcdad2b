// The test-mode keys in the program's own process, one call of the handler per held key: each
// of F7 to F12 inverts its own decoding flag and reloads the test animation with the traces off,
// and a test animation that does not load ends the program.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "QV_initial_loader/QV2_Model/QV2Model.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/Viewer/DataRelease.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"
#include "platform/detail/KeyboardSnapshot.h"
#include "platform/win32.h"
#include "tests/qv2_model/QV2ModelFixture.h"
#include "tests/support/FakeInput.h"
#include "tests/support/TempDir.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "tools/writers/QV2ModelFigureWriter.h"

namespace fs = std::filesystem;
using namespace qv2test;

namespace {

class QV2TestModeKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server() = std::make_unique<qvviewertest::PrivateXServer>(); }
    static void TearDownTestSuite() { server().reset(); }
    void SetUp() override {
        ASSERT_TRUE(server()->ok());
        input = std::make_unique<qvtest::FakeInput>();
        ASSERT_TRUE(input->ok());
        const fs::path data = cwd.path() / "data";
        QV2FigureOptions options;
        options.texSetIDs = {1};
        writeBytes(data / "chr/red/red.mdl", qv2ModelFileBytes(qv2FigureModel(options)));
        writeBytes(data / "chr/red/red.anm", qv2FigureAnimation(qv2FigureWalk(5, 20.0f)));
        fs::create_directories(cwd.path() / "empty");
        setDataDir(data);
    }
    void TearDown() override {
        g_qv2Model.releaseData();
        g_animLoader.ReleaseData();
        for (uint8_t* flag : flags()) *flag = 0;
        o_debug = o_anim_debug = false;
    }
    static void setDataDir(const fs::path& dir) {
        std::snprintf(o_qv2_data_dir, sizeof o_qv2_data_dir, "%s/", dir.c_str());
    }
    static std::vector<uint8_t*> flags() {
        return {&testTrnsps0, &testTrnsps8, &testSwap0, &testSwap8, &testUse1st0, &testUse1st8};
    }
    static std::vector<int> flagValues() {
        std::vector<int> values;
        for (uint8_t* flag : flags()) values.push_back(*flag);
        return values;
    }
    // One call of the handler with the key held (each event is the server's once press or release
    // returns, so the snapshot taken after it holds it).
    void step(unsigned long key) {
        input->press(key);
        qvplatform::refreshKeyboardSnapshot();
        Process_QV2_AnimTestKeyInput();
        input->release(key);
        qvplatform::refreshKeyboardSnapshot();
    }
    std::string log(const char* file) const { return qvtest::readFile(cwd.path() / file); }

    qvtest::ScopedTempCwd cwd;
    std::unique_ptr<qvtest::FakeInput> input;

private:
    static std::unique_ptr<qvviewertest::PrivateXServer>& server() {
        static std::unique_ptr<qvviewertest::PrivateXServer> instance;
        return instance;
    }
};

} // namespace

TEST_F(QV2TestModeKeys, EachFunctionKeyInvertsItsOwnFlagAndReloadsWithTheTracesOff) {
    o_debug = o_anim_debug = true;
    const unsigned long keys[] = {XK_F7, XK_F8, XK_F9, XK_F10, XK_F11, XK_F12};
    std::vector<int> expected(6, 0);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k + 7);
        step(keys[k]);
        expected[static_cast<size_t>(k)] = 1;
        EXPECT_EQ(flagValues(), expected);
        EXPECT_EQ(occurrences(log("Error.txt"), "NOTE: Loaded 5 animations for QV2 Model\n"), k + 1);
        EXPECT_TRUE(o_debug);
        EXPECT_TRUE(o_anim_debug);
    }
    // F7 again: back, and only its flag.
    step(XK_F7);
    expected[0] = 0;
    EXPECT_EQ(flagValues(), expected);
    EXPECT_TRUE(g_qv2Model.m_bAnimLoaded);
    // The reloads ran with both traces off.
    EXPECT_FALSE(contains(log("Test.txt"), "Looking for animation in"));
    EXPECT_FALSE(contains(log("Error.txt"), "DEBUG: Loaded 5 sets for model"));
    // No key held: nothing changes, nothing loads.
    qvplatform::refreshKeyboardSnapshot();
    Process_QV2_AnimTestKeyInput();
    EXPECT_EQ(flagValues(), expected);
    EXPECT_EQ(occurrences(log("Error.txt"), "NOTE: Loaded 5 animations for QV2 Model\n"), 7);
}

TEST_F(QV2TestModeKeys, ATestAnimationThatDoesNotLoadEndsTheProgram) {
    setDataDir(cwd.path() / "empty");
    MSG message{};
    while (PeekMessage(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    step(XK_F9);
    EXPECT_EQ(testSwap0, 1);
    EXPECT_FALSE(contains(log("Error.txt"), "NOTE: Loaded"));
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 1u);
}
