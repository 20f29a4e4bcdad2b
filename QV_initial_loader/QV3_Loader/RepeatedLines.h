#pragma once
// A line that a load would write once per record of a large table: the first kRepeatedLinesShown
// are written, the rest only counted and summed up in one closing line.

inline constexpr int kRepeatedLinesShown = 20;

class RepeatedLines {
public:
    // Whether the next line of the kind may be written (counts it either way).
    bool allow() { return ++seen_ <= kRepeatedLinesShown; }
    // How many were counted and not written.
    long held() const { return seen_ > kRepeatedLinesShown ? seen_ - kRepeatedLinesShown : 0; }
    // One line with the count of those not written, when there were any; what names the kind.
    void finish(const char* what) const;

private:
    long seen_ = 0;
};
