#pragma once
// Real key events from the X server, injected through the XTest extension.
#include <X11/Xlib.h>

namespace qvtest {

class FakeInput {
public:
    FakeInput();
    ~FakeInput();
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    bool ok() const;
    // Each call returns once the server has processed the event.
    void press(KeySym key);
    void release(KeySym key);
    void tap(KeySym key);

private:
    Display* display_ = nullptr;
};

} // namespace qvtest
