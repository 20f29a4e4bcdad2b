#pragma once
// A hidden X window with a current GLX context, for tests of GL code that do not need
// the platform layer's own window. Needs DISPLAY (the test script starts Xvfb).
#include <memory>
#include <string>
#include <vector>

namespace qvtest {

// The paths of the shared libraries loaded into this process now.
std::vector<std::string> loadedLibraries();

class GlTestContext {
public:
    GlTestContext(int width = 256, int height = 256);
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    // Every library loaded once the context exists (the GL driver among them) stays loaded until
    // the process ends, whatever closing the display unloads.
    bool ok() const;
    void swap();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace qvtest
