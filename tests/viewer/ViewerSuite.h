#pragma once
// A test suite whose tests share one in-process viewer: a program has one window, as the viewer
// has.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/viewer/InProcessViewer.h"

namespace qvviewertest {

// Started by the suite's SetUpTestSuite through startViewer, stopped after its last test.
class ViewerSuite : public ::testing::Test {
protected:
    static void startViewer(const std::string& extraConfig, const std::string& screen = "1024x768") {
        viewer_ = std::make_unique<InProcessViewer>();
        const std::string failure = viewer_->start(extraConfig, screen);
        ASSERT_TRUE(failure.empty()) << failure;
        input_ = &viewer_->input();
    }
    static void TearDownTestSuite() { viewer_->stop(); }

    static inline std::unique_ptr<InProcessViewer> viewer_;
    static inline qvtest::FakeInput* input_ = nullptr;
};

} // namespace qvviewertest
