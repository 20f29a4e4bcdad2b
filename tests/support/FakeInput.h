#pragma once
// Key and pointer events as the X server gets them from a device, injected through the XTest
// extension, and a look at what the screen shows.
struct _XDisplay;

namespace qvtest {

class FakeInput {
public:
    FakeInput();
    ~FakeInput();
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    // False without a display or without XTest on it.
    bool ok() const { return display_ != nullptr; }
    // Each call returns once the server has processed the event.
    void press(unsigned long keysym);
    void release(unsigned long keysym);
    void tap(unsigned long keysym);
    void movePointer(int x, int y);
    // A checksum of the root window's rectangle: it changes when what is drawn there changes.
    unsigned long long regionChecksum(int x, int y, int width, int height) const;
    // Whether any window on the root is mapped and viewable (a program's window is up).
    bool windowShown() const;
    // Counts the pixels of the root window's rectangle whose colour is within tolerance of rgb.
    int countPixels(int x, int y, int width, int height, unsigned char r, unsigned char g, unsigned char b,
                    int tolerance) const;

private:
    _XDisplay* display_ = nullptr;
};

} // namespace qvtest
