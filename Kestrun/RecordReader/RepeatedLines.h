#pragma once
// A line a load writes once per record that only a damaged file makes (an error, a warning), or
// one a draw would repeat every frame: the first `shown` are written, the rest only counted and
// summed up by one closing line, kRepeatedLinesClosing, which the caller writes in its own module.
// Lines a sound file writes are never counted here: they stay whole.
#include <cstdint>

// The closing line: the caller's prefix, the count not written, what they were.
inline constexpr const char* kRepeatedLinesClosing = "%s - NOTE: %ld further lines of %s were not written";
// How many a table's lines show unless the caller says otherwise.
inline constexpr int64_t kRepeatedLinesShown = 20;

class RepeatedLines {
public:
    explicit RepeatedLines(int64_t shown = kRepeatedLinesShown) : shown_(shown > 0 ? shown : 0) {}
    // Whether the next line of the kind is written (it is counted either way).
    bool allow() { return ++seen_ <= shown_; }
    // Of the next n lines of the kind, how many are written (the first ones; all are counted), in
    // one step however many they are.
    int64_t allowMany(int64_t n) {
        const int64_t room = seen_ < shown_ ? shown_ - seen_ : 0;
        seen_ += n;
        return n < room ? n : room;
    }
    // Whether the next line of the kind would be written (for work that only serves the lines).
    bool nextShown() const { return seen_ < shown_; }
    // How many were counted and not written.
    long held() const { return seen_ > shown_ ? static_cast<long>(seen_ - shown_) : 0L; }

private:
    int64_t shown_;
    int64_t seen_ = 0;
};
