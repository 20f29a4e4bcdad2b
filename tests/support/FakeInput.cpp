#include "tests/support/FakeInput.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace qvtest {

FakeInput::FakeInput() {
    display_ = XOpenDisplay(nullptr);
    int eventBase, errorBase, major, minor;
    if (display_ && !XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

FakeInput::~FakeInput() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

void FakeInput::press(unsigned long keysym) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), True, CurrentTime);
    XSync(display_, False);
}

void FakeInput::release(unsigned long keysym) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), False, CurrentTime);
    XSync(display_, False);
}

void FakeInput::tap(unsigned long keysym) {
    press(keysym);
    release(keysym);
}

void FakeInput::movePointer(int x, int y) {
    XTestFakeMotionEvent(display_, 0, x, y, CurrentTime);
    XSync(display_, False);
}

bool FakeInput::windowShown() const {
    Window root, parent;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return false;
    bool shown = false;
    for (unsigned i = 0; i < count && !shown; ++i) {
        XWindowAttributes attributes;
        shown = XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable;
    }
    if (children != nullptr) XFree(children);
    return shown;
}

unsigned long long FakeInput::regionChecksum(int x, int y, int width, int height) const {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    unsigned long long sum = 1469598103934665603ull;   // FNV-1a over the pixel values
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            sum ^= XGetPixel(image, column, row);
            sum *= 1099511628211ull;
        }
    XDestroyImage(image);
    return sum;
}

int FakeInput::countPixels(int x, int y, int width, int height, unsigned char r, unsigned char g, unsigned char b,
                           int tolerance) const {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return -1;
    int count = 0;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            unsigned long pixel = XGetPixel(image, column, row);
            int pr = static_cast<int>((pixel >> 16) & 0xFF);
            int pg = static_cast<int>((pixel >> 8) & 0xFF);
            int pb = static_cast<int>(pixel & 0xFF);
            if (std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance && std::abs(pb - b) <= tolerance) {
                ++count;
            }
        }
    }
    XDestroyImage(image);
    return count;
}

} // namespace qvtest
