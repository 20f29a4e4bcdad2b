#pragma once
// A hidden X window with a current GLX context, for tests of GL code that do not need
// the platform layer's own window. Needs DISPLAY (the test script starts Xvfb).
#include <memory>

namespace qvtest {

class GlTestContext {
public:
    GlTestContext(int width = 256, int height = 256);
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    bool ok() const;
    void swap();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace qvtest
