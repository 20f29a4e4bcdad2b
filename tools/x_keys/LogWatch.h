#pragma once
// Counts the occurrences of a text in a log that only grows, reading each byte once: a key held
// until its step shows is released the moment the line is written.
#include <fstream>
#include <string>
#include <utility>

class LogWatch {
public:
    LogWatch(std::string path, std::string text) : path_(std::move(path)), text_(std::move(text)) {}

    long count() {
        std::ifstream in(path_, std::ios::binary | std::ios::ate);
        if (!in) return count_;
        // What is there now, in one read: a log that grows while it is read is read on next time.
        const std::streamoff end = in.tellg();
        if (end <= offset_) return count_;
        std::string fresh(static_cast<size_t>(end - offset_), '\0');
        in.seekg(offset_);
        in.read(fresh.data(), static_cast<std::streamsize>(fresh.size()));
        fresh.resize(static_cast<size_t>(in.gcount()));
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
