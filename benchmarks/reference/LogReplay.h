#pragma once
// The log a load writes, as a reference writes it minimally: the same number of messages to each
// level's file with the same bytes, each message one open for appending, one write and one close
// (what the log itself does per message, without formatting). Taken from one load of the subject:
// the messages it handed to the writer and the bytes its files grew by.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "Kestrun/Log/LogWriter.h"

class LogReplay {
public:
    // Runs load once in the current directory and keeps what it logged there.
    void capture(const std::function<void()>& load) {
        namespace fs = std::filesystem;
        int64_t before[3];
        uintmax_t sizes[3];
        for (int level = 1; level <= 3; ++level) {
            before[level - 1] = logMessageCount(level);
            std::error_code error;
            const uintmax_t size = fs::file_size(logFileName(level), error);
            sizes[level - 1] = error ? 0 : size;
        }
        load();
        for (int level = 1; level <= 3; ++level) {
            Level& l = levels_[level - 1];
            l.messages = logMessageCount(level) - before[level - 1];
            std::error_code error;
            const uintmax_t size = fs::file_size(logFileName(level), error);
            // Data.txt is emptied by a module's first message: then the file is all this load's.
            const uintmax_t grown = error ? 0 : size >= sizes[level - 1] ? size - sizes[level - 1] : size;
            l.text.assign(static_cast<size_t>(grown), 'x');
        }
    }

    int64_t messages() const { return levels_[0].messages + levels_[1].messages + levels_[2].messages; }
    size_t bytes() const { return levels_[0].text.size() + levels_[1].text.size() + levels_[2].text.size(); }

    // Writes the messages into the files of directory dir (not the subject's files).
    void write(const std::filesystem::path& dir) const {
        for (int level = 1; level <= 3; ++level) {
            const Level& l = levels_[level - 1];
            if (l.messages <= 0) continue;
            const std::string path = (dir / logFileName(level)).string();
            const size_t each = l.text.size() / static_cast<size_t>(l.messages);
            size_t at = 0;
            for (int64_t m = 0; m < l.messages; ++m) {
                const size_t n = m + 1 == l.messages ? l.text.size() - at : each;
                const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
                if (fd < 0) continue;
                if (::write(fd, l.text.data() + at, n) != static_cast<ssize_t>(n)) std::abort();
                ::close(fd);
                at += n;
            }
        }
    }

private:
    struct Level {
        int64_t messages = 0;
        std::string text;
    };
    Level levels_[3];
};

// Reads a whole file the way the loaders do: one open, one buffer of its size (not cleared:
// every byte is read into it), one read, one close. The bytes read.
inline size_t readFileOnce(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return 0;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    size_t got = 0;
    if (size > 0) {
        uint8_t* bytes = new uint8_t[static_cast<size_t>(size)];
        while (got < static_cast<size_t>(size)) {
            const ssize_t n = ::pread(fd, bytes + got, static_cast<size_t>(size) - got, static_cast<off_t>(got));
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        delete[] bytes;
    }
    ::close(fd);
    return got;
}
