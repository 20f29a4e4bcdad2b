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
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

int usage() {
    std::fprintf(stderr, "usage: qv_keys down|up <key> | tap <key> <seconds> | hold <key> <file> <text> <seconds>\n");
    return 2;
}

// Counts the occurrences of a text in a file that only grows, reading each byte once.
class LogWatch {
public:
    LogWatch(std::string path, std::string text) : path_(std::move(path)), text_(std::move(text)) {}

    long count() {
        std::ifstream in(path_, std::ios::binary);
        if (!in) return count_;
        in.seekg(offset_);
        std::string fresh((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (fresh.empty()) return count_;
        offset_ += static_cast<std::streamoff>(fresh.size());
        // The tail of the last read may begin an occurrence that this read completes.
        std::string window = tail_ + fresh;
        for (size_t at = window.find(text_); at != std::string::npos; at = window.find(text_, at + text_.size()))
            ++count_;
        const size_t keep = text_.size() > 1 ? text_.size() - 1 : 0;
        // Shorter than the text: it never holds a whole occurrence counted already.
        tail_ = window.size() > keep ? window.substr(window.size() - keep) : window;
        return count_;
    }

private:
    std::string path_, text_, tail_;
    std::streamoff offset_ = 0;
    long count_ = 0;
};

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
