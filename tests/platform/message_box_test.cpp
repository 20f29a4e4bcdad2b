#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/win32.h"
#include "tests/platform/TestWindow.h"

namespace {

// Runs a box with the given bytes as all of standard input and returns its result; what the box
// wrote to standard error goes to *shown.
int answerBox(const std::string& input, UINT type, std::string* shown = nullptr) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    EXPECT_EQ(write(pipeFds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(pipeFds[1]);
    int savedStdin = dup(STDIN_FILENO);
    dup2(pipeFds[0], STDIN_FILENO);
    close(pipeFds[0]);
    clearerr(stdin);

    testing::internal::CaptureStderr();
    int result = MessageBoxA(nullptr, "Do you want to create a generic 'default.cfg'?", "FATAL ERROR: Config", type);
    std::string err = testing::internal::GetCapturedStderr();
    if (shown) *shown = err;

    dup2(savedStdin, STDIN_FILENO);
    close(savedStdin);
    clearerr(stdin);
    return result;
}

} // namespace

TEST(MessageBox, YesNoReadsOneLine) {
    struct Case {
        const char* input;
        int result;
    };
    const Case cases[] = {
        {"y\n", IDYES}, {"YES\n", IDYES}, {"Yes\r\n", IDYES}, {"  y  \n", IDYES}, {"y", IDYES},
        {"n\n", IDNO},  {"\n", IDNO},     {"", IDNO},         {"yes please\n", IDNO}, {"ja\ny\n", IDNO},
    };
    for (const Case& c : cases) EXPECT_EQ(answerBox(c.input, MB_YESNO | MB_ICONQUESTION), c.result) << c.input;
}

TEST(MessageBox, ShowsCaptionAndTextOnStandardError) {
    std::string shown;
    EXPECT_EQ(answerBox("", MB_OK, &shown), IDOK);
    EXPECT_NE(shown.find("FATAL ERROR: Config"), std::string::npos);
    EXPECT_NE(shown.find("Do you want to create a generic 'default.cfg'?"), std::string::npos);
}

TEST(MessageBox, OkReturnsWithoutReadingInput) {
    EXPECT_EQ(answerBox("n\n", MB_OK), IDOK);
    EXPECT_EQ(answerBox("y\n", MB_OK | MB_ICONERROR), IDOK);
}

TEST(MessageBox, RunsNoFramesOfAShownWindow) {
    // A frame that opens a box must not be entered again by the frames of its own window.
    qvtest::TestWindow window;
    window.show();
    PostMessage(window.hwnd(), WM_USER, 0, 0);
    qvtest::TestWindow::clear();
    EXPECT_EQ(answerBox("y\n", MB_YESNO), IDYES);
    EXPECT_EQ(answerBox("", MB_OK), IDOK);
    EXPECT_TRUE(qvtest::TestWindow::log().empty());
    MSG message{};
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER) << "the box took nothing from the queue";
}
