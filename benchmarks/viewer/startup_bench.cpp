// The viewer's start-up to its first frame on the sample data, with the tour's default.cfg,
// against reading the bytes of the files that start-up reads. The subject is the real program,
// started as a process; its first frame is the moment the clear colour shows on the screen. The
// references read, in this process: the configuration, the same directory walks, the level file
// it loads; and, for the second, every file it has mapped by its first frame as well (libraries,
// GL driver, font). The third reference is a process too: a minimal GLX program that opens a
// window of the same size and pixel format, makes its context current, loads the first level
// view's maps and draws them as minimal array draws under the viewer's first camera, with the
// overlay's lines of text, and shows that frame. Needs an X display with nothing else on it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/support/SideBySide.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTurns = 9;
constexpr int kProbeRow = 100;   // below the overlay's lines, background on the first level view
// The tour's d_screen_color 0.2 0.4 0.2.
constexpr int kClearRed = 51, kClearGreen = 102, kClearBlue = 51;

bool near(unsigned long value, int wanted) {
    const int v = static_cast<int>(value & 0xFF);
    return v >= wanted - 2 && v <= wanted + 2;
}

// Whether the probe row of the screen shows the clear colour anywhere.
bool clearColourShown(Display* display) {
    const Window root = DefaultRootWindow(display);
    const int width = DisplayWidth(display, DefaultScreen(display));
    XImage* row = XGetImage(display, root, 0, kProbeRow, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
    if (!row) return false;
    bool shown = false;
    for (int x = 0; x < width && !shown; x += 8) {
        const unsigned long p = XGetPixel(row, x, 0);
        shown = near(p >> 16, kClearRed) && near(p >> 8, kClearGreen) && near(p, kClearBlue);
    }
    XDestroyImage(row);
    return shown;
}

bool readWhole(const fs::path& path, std::vector<char>& buffer, size_t& total) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        total += static_cast<size_t>(in.gcount());
    }
    return true;
}

// The files the process has mapped (executable, libraries, driver, font), from its memory map.
std::vector<fs::path> mappedFiles(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> found;
    for (std::string line; std::getline(maps, line);) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos || line.find(" (deleted)") != std::string::npos) continue;
        found.insert(line.substr(slash));
    }
    return {found.begin(), found.end()};
}

struct RunDir {
    fs::path dir, qv2, qv3, qv4;
    std::vector<fs::path> levelFiles;   // what the first view loads
};

// The first edition-2 level directory in name order and its maps: the view the start-up shows.
std::vector<fs::path> firstLevelFiles(const fs::path& qv2) {
    std::vector<fs::path> maps;
    for (const auto& entry : fs::recursive_directory_iterator(qv2, fs::directory_options::follow_directory_symlink)) {
        if (entry.is_regular_file() && entry.path().extension() == ".map") maps.push_back(entry.path());
    }
    std::sort(maps.begin(), maps.end());
    std::vector<fs::path> first;
    for (const fs::path& p : maps) {
        if (p.parent_path() == maps.front().parent_path()) first.push_back(p);
    }
    return first;
}

// A directory walk as the start-up does one: every entry listed and looked at, depth first.
size_t walk(const fs::path& dir, bool recursive) {
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        ++entries;
        if (recursive && entry.is_directory()) entries += walk(entry.path(), true);
    }
    return entries;
}

// The start-up's reading: the configuration, its six list walks (the edition-2 tree once for each
// of its three kinds), and the level it loads.
double readStartupData(const RunDir& run, std::vector<char>& buffer, size_t& bytes) {
    const auto start = qvbench::Clock::now();
    size_t entries = 0;
    if (!readWhole(run.dir / "default.cfg", buffer, bytes)) return -1;
    entries += walk(run.qv3, false);
    for (int kind = 0; kind < 3; ++kind) entries += walk(run.qv2, true);
    entries += walk(run.qv3, false);
    entries += walk(run.qv4, false);
    for (const fs::path& p : run.levelFiles) {
        if (!readWhole(p, buffer, bytes)) return -1;
    }
    const double seconds = qvbench::secondsSince(start);
    return entries > 0 ? seconds : -1;
}

// A program started in the run directory, ended when the object goes.
class Viewer {
public:
    explicit Viewer(const RunDir& run, const char* program = QV_VIEWER_PROGRAM, const std::vector<std::string>& args = {}) {
        std::vector<char*> argv = {const_cast<char*>(program)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        fs::remove(run.dir / "Error.txt");
        fs::remove(run.dir / "Test.txt");
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(run.dir.c_str()) != 0) _exit(126);
            const int in = open("/dev/null", O_RDONLY);
            const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(in, 0);
            dup2(err, 1);
            dup2(err, 2);
            execv(program, argv.data());
            _exit(127);
        }
    }
    ~Viewer() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = -1;
};

} // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("startup_bench: needs an X display\n", stderr);
        return 1;
    }
    RunDir run;
    run.dir = fs::temp_directory_path() / ("qv-startup-bench-" + std::to_string(getpid()));
    const std::string prepare = "bash -c 'source \"" QV_SOURCE_DIR "/scripts/tour.sh\" && qv_prepare_sample_run \"" +
                                run.dir.string() + "\" \"" QV_SAMPLE_DATA_PROGRAM "\"' >/dev/null";
    if (std::system(prepare.c_str()) != 0) {
        std::fputs("startup_bench: the sample run directory could not be written\n", stderr);
        return 1;
    }
    run.qv2 = run.dir / "data/qv2";
    run.qv3 = run.dir / "data/qv3";
    run.qv4 = run.dir / "data/qv4";
    run.levelFiles = firstLevelFiles(run.qv2);
    if (clearColourShown(display)) {
        std::fputs("startup_bench: the screen already shows the clear colour\n", stderr);
        return 1;
    }

    std::vector<char> buffer(1 << 16);
    std::vector<fs::path> mapped;
    size_t dataBytes = 0, mappedBytes = 0;
    // The minimal program draws the first level view: the edition-2 tree and that view's maps.
    std::vector<std::string> minimalArgs = {run.qv2.string()};
    for (const fs::path& p : run.levelFiles) minimalArgs.push_back(p.string());
    auto programTurn = [&](const char* program) -> double {
        const auto start = qvbench::Clock::now();
        double seconds = -1;
        {
            const bool isViewer = program == std::string(QV_VIEWER_PROGRAM);
            Viewer viewer(run, program, isViewer ? std::vector<std::string>{} : minimalArgs);
            const auto limit = start + std::chrono::seconds(60);
            while (qvbench::Clock::now() < limit && viewer.running()) {
                if (clearColourShown(display)) {
                    seconds = qvbench::secondsSince(start);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            if (seconds > 0 && mapped.empty() && program == std::string(QV_VIEWER_PROGRAM)) mapped = mappedFiles(viewer.pid());
        }
        // Its window gone, the screen is back to what it was.
        for (int i = 0; i < 2000 && clearColourShown(display); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (seconds < 0) std::fprintf(stderr, "startup_bench: no first frame; see %s\n", (run.dir / "stderr.txt").c_str());
        return seconds;
    };
    auto dataTurn = [&] {
        dataBytes = 0;
        return readStartupData(run, buffer, dataBytes);
    };
    auto everythingTurn = [&]() -> double {
        mappedBytes = 0;
        const double data = readStartupData(run, buffer, mappedBytes);
        if (data < 0) return -1;
        const auto start = qvbench::Clock::now();
        for (const fs::path& p : mapped) readWhole(p, buffer, mappedBytes);
        return data + qvbench::secondsSince(start);
    };

    // The subject's median serves both ratios.
    const std::vector<double> m = qvbench::interleave(
        kTurns, {[&] { return programTurn(QV_VIEWER_PROGRAM); }, dataTurn, everythingTurn,
                 [&] { return programTurn(QV_MINIMAL_PROGRAM); }});
    if (m.empty()) return 1;
    const double startup = m[0], readData = m[1], readAll = m[2], minimal = m[3];
    std::printf("start-up: qv_viewer started as a process in a directory with the tour's default.cfg and the sample "
                "data, until its first frame shows on the screen (screen pixels polled every 0.5 ms); %d turns, "
                "medians\n", kTurns);
    std::printf("data reference: default.cfg, 6 directory walks, %zu level file(s), %zu bytes; full reference adds "
                "%zu mapped files, %zu bytes in all\n",
                run.levelFiles.size(), dataBytes, mapped.size(), mappedBytes);
    std::printf("start-up %.1f ms, data read %.3f ms, data and mapped files read %.1f ms, minimal GLX program %.1f ms\n",
                startup * 1e3, readData * 1e3, readAll * 1e3, minimal * 1e3);
    std::printf("start-up to first frame / reading its data files:   %.2f\n", startup / readData);
    std::printf("start-up to first frame / reading its data and every file it maps:   %.2f\n", startup / readAll);
    std::printf("start-up to first frame / a minimal GLX program loading and showing the same first frame:   %.2f\n",
                startup / minimal);
    XCloseDisplay(display);
    fs::remove_all(run.dir);
    return 0;
}
