#pragma once
// The viewer's own window and GL context in the test program, made as the program's start makes
// them, on a private X server with its own working directory and default.cfg: for tests that run
// its frames and call its loaders and releases directly.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/FakeInput.h"
#include "tests/support/TempDir.h"
#include "tests/viewer/ViewerTestSupport.h"

namespace qvviewertest {

// The viewer's window, GL context and font as its start makes them, on the display DISPLAY names,
// from the default.cfg in the working directory. Empty when they are up; else what failed.
std::string openViewerWindow();

class InProcessViewer {
public:
    // Empty when the window and context are up; else what failed. The X server's screen has the
    // given size.
    std::string start(const std::string& extraConfig, const std::string& screen = "1024x768");
    // Releases everything through the viewer's own shutdown.
    void stop();

    // The working directory; default.cfg names <cwd>/data for every edition.
    const std::filesystem::path& cwd() const { return cwd_->path(); }
    std::filesystem::path dataDir() const { return cwd() / "data"; }
    qvtest::FakeInput& input() { return *input_; }

    // Pumps the message queue until n frames (WM_PAINT) have run, calling after() after each.
    static void runFrames(int n, const std::function<void()>& after = [] {});

private:
    std::unique_ptr<PrivateXServer> server_;
    std::unique_ptr<qvtest::ScopedTempCwd> cwd_;
    std::unique_ptr<qvtest::FakeInput> input_;
};

} // namespace qvviewertest
