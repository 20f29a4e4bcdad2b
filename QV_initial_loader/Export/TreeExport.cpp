#include "QV_initial_loader/Export/TreeExport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "QV_initial_loader/Export/ExportCommand.h"
#include "QV_initial_loader/Export/StagedFiles.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV3_Archive/ArcArchive.h"
#include "QV_initial_loader/QV3_Scene/SceneMap.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"

namespace fs = std::filesystem;

namespace {

const char kAnimationSkip[] = "an animation: exported with its model";
const char kNotSceneSkip[] = "not a scene";
const char kNotModelSkip[] = "not a model";
const char kUnchangedSkip[] = "unchanged since the last run";

volatile std::sig_atomic_t g_interrupted = 0;
void onInterrupt(int) { g_interrupted = 1; }

std::vector<std::string> listed(LONG count, char** list) {
    std::vector<std::string> out;
    for (LONG i = 0; i < count; ++i) out.emplace_back(list[i]);
    FreeFilelist(count, &list);
    return out;
}

std::vector<std::string> filesIn(const std::string& dir, const char* pattern) {
    char** list = nullptr;
    const LONG n = GetDirectoryFilelist(dir.c_str(), pattern, &list);
    return listed(n, list);
}

std::vector<std::string> qv2List(const std::string& dir, const char* extension, bool files) {
    char** list = nullptr;
    const LONG n = GetQV2DirectoryFilelist(dir.c_str(), extension, &list, files);
    return listed(n, list);
}

// dir and every folder below it, each once.
std::vector<std::string> foldersBelow(const std::string& dir) {
    std::vector<std::string> out{dir};
    std::error_code error;
    fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, error), end;
    for (; !error && it != end; it.increment(error))
        if (it->is_directory(error) && !it->is_symlink(error)) out.push_back(it->path().string());
    std::sort(out.begin() + 1, out.end());
    return out;
}

template <class Header, class IsKind>
void archiveItems(const std::string& path, const std::string& relative, const char* call, const char* kind,
                  int32_t first, int32_t end, ArcArchive& archive, IsKind isKind, const char* notKind,
                  std::vector<TreeItem>& out) {
    for (int32_t n = std::max(first, 0); n < end; ++n) {
        int32_t offset = 0, size = 0;
        if (!archive.item(n, &offset, &size)) continue;
        TreeItem item{path, relative, call, n, relative + "." + kind + "-" + std::to_string(n) + ".glb", ""};
        Header header{};
        RecordReader& file = archive.file();
        const bool read = file.seek(offset) && file.readBytes(&header, sizeof header) == static_cast<int64_t>(sizeof header);
        if (read && !isKind(header)) {
            item.call.clear();
            item.skipped = notKind;
        }
        out.push_back(item);
    }
}

std::string relativeTo(const std::string& path, const std::string& base, const std::string& prefix) {
    std::string rel = fs::path(path).lexically_normal().lexically_relative(fs::path(base).lexically_normal()).string();
    if (rel.empty() || rel.compare(0, 2, "..") == 0) rel = fs::path(path).filename().string();
    return prefix.empty() ? rel : prefix + "/" + rel;
}

struct SourceStamp {
    int64_t size = -1;
    int64_t mtime = -1;   // nanoseconds
};

SourceStamp stampOf(const std::string& path) {
    struct stat s {};
    if (stat(path.c_str(), &s) != 0) return {};
    return {static_cast<int64_t>(s.st_size), static_cast<int64_t>(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec};
}

struct Outcome {
    std::string status;   // "exported", "skipped", "failed"
    std::string reason;
    SourceStamp stamp;
};

// The previous report: the stamp of every output that was exported (or unchanged) then.
std::map<std::string, SourceStamp> readReport(const fs::path& file) {
    std::map<std::string, SourceStamp> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string status, size, mtime, output;
        if (!std::getline(fields, status, '\t') || !std::getline(fields, size, '\t') || !std::getline(fields, mtime, '\t') ||
            !std::getline(fields, output, '\t'))
            continue;
        if (status != "exported") continue;
        char* end = nullptr;
        const long long s = std::strtoll(size.c_str(), &end, 10);
        const long long m = std::strtoll(mtime.c_str(), &end, 10);
        out[output] = {s, m};
    }
    return out;
}

// What a worker's export said last: its error line, without the program's prefix.
std::string lastLine(std::FILE* stream) {
    std::rewind(stream);
    std::string text, line;
    for (int c; (c = std::fgetc(stream)) != EOF;) {
        if (c == '\n') {
            if (!line.empty()) text = line;
            line.clear();
        } else {
            line.push_back(static_cast<char>(c));
        }
    }
    if (!line.empty()) text = line;
    const std::string prefix = "qv_export: ";
    if (text.compare(0, prefix.size(), prefix) == 0) text.erase(0, prefix.size());
    for (char& c : text)
        if (c == '\t') c = ' ';
    return text;
}

struct Worker {
    pid_t pid = -1;
    size_t item = 0;
    int pipe = -1;
};

// A worker process: the item's export alone, its last line back through the pipe. It ignores
// Ctrl-C, so what it writes is whole; the parent starts no further worker.
[[noreturn]] void runWorker(const TreeItem& item, const std::string& output, int pipe) {
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    std::vector<std::string> args{"qv_export", item.call, item.source, "-o", output};
    if (item.number >= 0) {
        args.push_back(item.call == "level" ? "--scene" : "--model");
        args.push_back(std::to_string(item.number));
    }
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::FILE* log = std::tmpfile();
    int code = 1;
    std::string line = "the worker could not make its log";
    if (log) {
        code = runExportCommand(static_cast<int>(argv.size()), argv.data(), log, log);
        line = lastLine(log);
    }
    line += '\n';
    for (size_t at = 0; at < line.size();) {
        const ssize_t n = write(pipe, line.data() + at, line.size() - at);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
    }
    _exit(code == 0 ? 0 : 1);
}

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// A name as one field of the report: tabs and line ends would split its line.
std::string field(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = '?';
    return text;
}

std::string clock(double seconds) {
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

} // namespace

std::vector<TreeItem> treeItems(const std::vector<std::string>& dataDirs, bool walkBelow) {
    std::vector<TreeItem> out;
    std::set<std::string> seen;
    for (size_t d = 0; d < dataDirs.size(); ++d) {
        const std::string& dir = dataDirs[d];
        const std::string prefix = dataDirs.size() > 1 ? fs::path(dir).lexically_normal().filename().string() : std::string();
        auto add = [&](const std::string& path) { return seen.insert(fs::path(path).lexically_normal().string()).second; };
        for (const std::string& folder : qv2List(dir, ".map", false))
            for (const std::string& map : filesIn(folder, "*.map"))
                if (add(map)) out.push_back({map, relativeTo(map, dir, prefix), "level", -1, relativeTo(map, dir, prefix) + ".glb", ""});
        for (const std::string& folder : qv2List(dir, ".mdl", false))
            for (const std::string& model : filesIn(folder, "*.mdl"))
                if (add(model)) out.push_back({model, relativeTo(model, dir, prefix), "model", -1, relativeTo(model, dir, prefix) + ".glb", ""});
        for (const std::string& anim : qv2List(dir, ".anm", true))
            if (add(anim)) out.push_back({anim, relativeTo(anim, dir, prefix), "", -1, "", kAnimationSkip});
        for (const std::string& folder : walkBelow ? foldersBelow(dir) : std::vector<std::string>{dir}) {
            for (const std::string& arc : filesIn(folder, "bg*.arc")) {
                if (!add(arc)) continue;
                ArcArchive archive(arc.c_str());
                SceneMap query;
                const int32_t first = query.getMinScene(archive), end = query.getMaxScene(archive);
                archiveItems<qv3_scene_main_header>(arc, relativeTo(arc, dir, prefix), "level", "scene", first, end, archive,
                                                    [](const qv3_scene_main_header& h) { return SceneMap::isScene(h); },
                                                    kNotSceneSkip, out);
            }
            for (const std::string& arc : filesIn(folder, "chr*.arc")) {
                if (!add(arc)) continue;
                ArcArchive archive(arc.c_str());
                QV3_Actor actor;
                const int32_t first = actor.getMinModel(archive), end = actor.getMaxModel(archive);
                archiveItems<model_base_header>(arc, relativeTo(arc, dir, prefix), "model", "model", first, end, archive,
                                                [](const model_base_header& h) { return QV3_Actor::isModel(h); },
                                                kNotModelSkip, out);
            }
            for (const std::string& bin : filesIn(folder, "*.bin"))
                if (add(bin)) out.push_back({bin, relativeTo(bin, dir, prefix), "model", -1, relativeTo(bin, dir, prefix) + ".glb", ""});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const TreeItem& a, const TreeItem& b) {
        return std::tie(a.relative, a.number) < std::tie(b.relative, b.number);
    });
    return out;
}

int exportTree(const TreeRequest& request, std::FILE* err) {
    std::vector<std::string> dirs;
    bool walkBelow = true;
    if (!request.cfg.empty()) {
        // The viewer reads default.cfg from its own folder and takes its directories from there.
        const fs::path cfg = fs::absolute(request.cfg);
        const fs::path here = fs::current_path();
        std::error_code error;
        fs::current_path(cfg.parent_path(), error);
        float zdist = 0;
        const bool read = !error && ReadConfig(zdist);
        const std::string found[3] = {o_qv2_data_dir, o_qv3_data_dir, o_qv4_data_dir};
        fs::current_path(here, error);
        if (!read) {
            std::fprintf(err, "qv_export: %s: the configuration could not be read\n", request.cfg.c_str());
            return 2;
        }
        for (const std::string& d : found) dirs.push_back((cfg.parent_path() / d).lexically_normal().string());
        walkBelow = false;
    } else {
        dirs.push_back(request.dir);
    }
    std::vector<TreeItem> items = treeItems(dirs, walkBelow);
    const fs::path outDir(request.out);
    std::error_code error;
    fs::create_directories(outDir, error);
    const std::map<std::string, SourceStamp> before = request.force ? std::map<std::string, SourceStamp>{}
                                                                    : readReport(outDir / kTreeReportName);

    std::vector<Outcome> outcomes(items.size());
    std::vector<size_t> pending;
    for (size_t i = 0; i < items.size(); ++i) {
        outcomes[i].stamp = stampOf(items[i].source);
        if (!items[i].skipped.empty()) {
            outcomes[i] = {"skipped", items[i].skipped, outcomes[i].stamp};
            continue;
        }
        auto known = before.find(items[i].output);
        if (known != before.end() && known->second.size == outcomes[i].stamp.size &&
            known->second.mtime == outcomes[i].stamp.mtime && fs::exists(outDir / items[i].output)) {
            outcomes[i] = {"exported", kUnchangedSkip, outcomes[i].stamp};
            continue;
        }
        pending.push_back(i);
    }

    int32_t jobs = request.jobs > 0 ? request.jobs : static_cast<int32_t>(std::max<long>(1, sysconf(_SC_NPROCESSORS_ONLN)));
    g_interrupted = 0;
    struct sigaction action {}, oldInt {}, oldTerm {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt);
    sigaction(SIGTERM, &action, &oldTerm);

    const bool terminal = isatty(fileno(err)) != 0;
    const auto start = std::chrono::steady_clock::now();
    std::vector<Worker> running;
    size_t next = 0, done = 0;
    long peakKiB = 0;
    std::fflush(err);
    while ((next < pending.size() && !g_interrupted) || !running.empty()) {
        if (!g_interrupted && next < pending.size() && static_cast<int32_t>(running.size()) < jobs) {
            const size_t i = pending[next++];
            const fs::path target = outDir / items[i].output;
            fs::create_directories(target.parent_path(), error);
            int fds[2];
            if (pipe(fds) != 0) {
                outcomes[i] = {"failed", std::string("no pipe for a worker: ") + std::strerror(errno), outcomes[i].stamp};
                continue;
            }
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                runWorker(items[i], target.string(), fds[1]);
            }
            close(fds[1]);
            if (pid < 0) {
                close(fds[0]);
                outcomes[i] = {"failed", std::string("no worker process: ") + std::strerror(errno), outcomes[i].stamp};
                continue;
            }
            running.push_back({pid, i, fds[0]});
            continue;
        }
        int status = 0;
        struct rusage usage {};
        const pid_t pid = wait4(-1, &status, 0, &usage);
        if (pid < 0) {
            if (errno == EINTR) continue;
            break;
        }
        auto worker = std::find_if(running.begin(), running.end(), [pid](const Worker& w) { return w.pid == pid; });
        if (worker == running.end()) continue;
        peakKiB = std::max(peakKiB, usage.ru_maxrss);
        const std::string line = readAll(worker->pipe);
        close(worker->pipe);
        Outcome& outcome = outcomes[worker->item];
        const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        outcome.status = ok ? "exported" : "failed";
        outcome.reason = ok ? std::string() : (line.empty() ? "the worker ended without a word" : line);
        const std::string current = items[worker->item].relative;
        running.erase(worker);
        ++done;
        if (terminal) {
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double left = elapsed / static_cast<double>(done) * static_cast<double>(pending.size() - done);
            std::fprintf(err, "\r\033[K%zu of %zu files done, %s, about %s left", done, pending.size(), current.c_str(),
                         clock(left).c_str());
            std::fflush(err);
        }
    }
    if (terminal) std::fputs("\r\033[K", err);
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);

    // The report: every item, its outcome, its source's size and time, the file written.
    std::string report;
    size_t exported = 0, failed = 0, skipped = 0, notRun = 0;
    std::map<std::string, size_t> skipsByReason;
    for (size_t i = 0; i < items.size(); ++i) {
        Outcome& o = outcomes[i];
        if (o.status.empty()) {
            o = {"not run", "interrupted", o.stamp};
            ++notRun;
        } else if (o.status == "failed") {
            ++failed;
        } else if (o.status == "skipped" || o.reason == kUnchangedSkip) {
            ++skipped;
            ++skipsByReason[o.reason];
        } else {
            ++exported;
        }
        report += o.status + "\t" + std::to_string(o.stamp.size) + "\t" + std::to_string(o.stamp.mtime) + "\t" +
                  field(items[i].output) + "\t" +
                  field(items[i].source + (items[i].number >= 0 ? "#" + std::to_string(items[i].number) : "")) + "\t" +
                  field(o.reason) + "\n";
    }
    StagedFiles files;
    const bool written = files.stage((outDir / kTreeReportName).string(), report) && files.commit();
    std::string reasons;
    for (const auto& [reason, count] : skipsByReason)
        reasons += (reasons.empty() ? "" : ", ") + std::to_string(count) + " " + reason;
    std::fprintf(err, "qv_export: tree: %zu exported, %zu skipped%s%s%s, %zu failed%s; %d workers, the largest %ld KiB; report %s\n",
                 exported, skipped, reasons.empty() ? "" : " (", reasons.c_str(), reasons.empty() ? "" : ")", failed,
                 notRun ? (", " + std::to_string(notRun) + " not run (interrupted)").c_str() : "", jobs, peakKiB,
                 (outDir / kTreeReportName).c_str());
    if (!written) std::fprintf(err, "qv_export: %s: %s\n", (outDir / kTreeReportName).c_str(), files.why().c_str());
    if (g_interrupted) return 130;
    return failed == 0 && written ? 0 : 1;
}
