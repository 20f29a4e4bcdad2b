// qv_keys: presses keys on the X display DISPLAY names as a keyboard does, one key code at a time
// through XTest, with no modifier added.
//   qv_keys down <key> | up <key>            press or release
//   qv_keys tap <key> <seconds>              press, hold, release
//   qv_keys hold <key> <file> <text> <seconds>
//       press and hold until <file> holds one more <text> than it did before the press (at most
//       <seconds>, a hang guard), then release; exit code 1 when the text did not come.
//   qv_keys frames <count> <seconds>
//       wait until the viewer has drawn <count> frames: its overlay's frame-rate line, at the top
//       left of its window (which is at the screen's top left), changes the picture of the rows
//       there in every frame. At most <seconds> (a hang guard); exit code 1 when they did not come.
// Keys are X key names: F4, Control_L, Shift_R, Escape, ...
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tools/x_keys/LogWatch.h"

namespace {

using Clock = std::chrono::steady_clock;

int usage() {
    std::fprintf(stderr, "usage: qv_keys down|up <key> | tap <key> <seconds> | hold <key> <file> <text> <seconds> | "
                         "frames <count> <seconds>\n");
    return 2;
}

class Keyboard {
public:
    Keyboard() : display_(XOpenDisplay(nullptr)) {}
    bool connected() const { return display_ != nullptr; }
    ~Keyboard() {
        if (display_) XCloseDisplay(display_);
    }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // Empty when the key can be sent; else why not.
    std::string open(const char* name) {
        int eventBase, errorBase, major, minor;
        if (!display_) return "cannot open the X display";
        if (!XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor)) return "the X server has no XTest";
        const KeySym sym = XStringToKeysym(name);
        code_ = sym == NoSymbol ? 0 : XKeysymToKeycode(display_, sym);
        if (code_ == 0) return std::string("no key code for '") + name + "'";
        return "";
    }

    // Returns once the server has the event.
    void send(bool down) {
        XTestFakeKeyEvent(display_, code_, down ? True : False, CurrentTime);
        XSync(display_, False);
    }

    // A checksum of the rows at the top left of the screen that the overlay's first lines take,
    // whatever the window's size.
    unsigned long long topLeftRows() const {
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, 300, 120, AllPlanes, ZPixmap);
        if (image == nullptr) return 0;
        unsigned long long sum = 1469598103934665603ull;   // FNV-1a over the pixel values
        for (int row = 0; row < 120; ++row)
            for (int column = 0; column < 300; ++column) {
                sum ^= XGetPixel(image, column, row);
                sum *= 1099511628211ull;
            }
        XDestroyImage(image);
        return sum;
    }

private:
    Display* display_;
    KeyCode code_ = 0;
};

bool seconds(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string command = argv[1];
    Keyboard keyboard;
    if (command == "frames") {
        char* end = nullptr;
        const long count = std::strtol(argv[2], &end, 10);
        double limit = 0;
        if (argc != 4 || end == argv[2] || *end != '\0' || count < 0 || !seconds(argv[3], limit)) return usage();
        if (!keyboard.connected()) {
            std::fprintf(stderr, "qv_keys: cannot open the X display\n");
            return 2;
        }
        const auto guard = Clock::now() + std::chrono::duration<double>(limit);
        unsigned long long last = keyboard.topLeftRows();
        long seen = 0;
        while (seen < count && Clock::now() < guard) {
            const unsigned long long now = keyboard.topLeftRows();
            if (now != last) {
                last = now;
                ++seen;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        return seen >= count ? 0 : 1;
    }
    if (const std::string failure = keyboard.open(argv[2]); !failure.empty()) {
        std::fprintf(stderr, "qv_keys: %s\n", failure.c_str());
        return 2;
    }
    if ((command == "down" || command == "up") && argc == 3) {
        keyboard.send(command == "down");
        return 0;
    }
    double limit = 0;
    if (command == "tap" && argc == 4 && seconds(argv[3], limit)) {
        keyboard.send(true);
        std::this_thread::sleep_for(std::chrono::duration<double>(limit));
        keyboard.send(false);
        return 0;
    }
    if (command == "hold" && argc == 6 && seconds(argv[5], limit)) {
        LogWatch watch(argv[3], argv[4]);
        const long before = watch.count();
        const auto end = Clock::now() + std::chrono::duration<double>(limit);
        keyboard.send(true);
        bool seen = false;
        // Polled often: the key must be up again before the throttle lets it act a second time.
        while (!(seen = watch.count() > before) && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        keyboard.send(false);
        return seen ? 0 : 1;
    }
    return usage();
}
