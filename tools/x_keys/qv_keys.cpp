// qv_keys: presses keys on the X display DISPLAY names as a keyboard does, one key code at a time
// through XTest, with no modifier added.
//   qv_keys down <key> | up <key>            press or release
//   qv_keys tap <key> <seconds>              press, hold, release
//   qv_keys hold <key> <file> <text> <seconds>
//       press and hold until <file> holds one more <text> than it did before the press (at most
//       <seconds>), then release; exit code 1 when the text did not come in time.
// Keys are X key names: F4, Control_L, Shift_R, Escape, ...
#include <X11/Xlib.h>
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
    std::fprintf(stderr, "usage: qv_keys down|up <key> | tap <key> <seconds> | hold <key> <file> <text> <seconds>\n");
    return 2;
}

class Keyboard {
public:
    Keyboard() : display_(XOpenDisplay(nullptr)) {}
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
