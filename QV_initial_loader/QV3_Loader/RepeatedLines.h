#pragma once
// A line that a load would write once per record of a large table: the first kRepeatedLinesShown
// are written, the rest only counted and summed up in one closing line.
#include "Kestrun/Log/LogMessage.h"

inline constexpr int kRepeatedLinesShown = 20;

class RepeatedLines {
public:
    // Whether the next line of the kind may be written (counts it either way).
    bool allow() { return ++seen_ <= kRepeatedLinesShown; }
    // One line with the count of those not written, when there were any; what names the kind.
    void finish(const char* what) const {
        if (seen_ > kRepeatedLinesShown)
            logMessage(1, "NOTE: %ld further lines of %s were not written", static_cast<long>(seen_ - kRepeatedLinesShown),
                       what);
    }

private:
    long seen_ = 0;
};
