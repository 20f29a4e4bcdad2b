#pragma once
// The lines of the shared limits: the table read, the claim and an allowance's take that write
// the one wording of each refusal, the reason alone for a line of a format's own shape, and the
// closing line of a RepeatedLines. Header code: each module that includes it logs through its own
// writer state, so every edition writes these lines as its own.
//
// The refusals, each after "<context> - ERROR: ":
//   the data:      "%ld records of %ld bytes at offset %ld pass the %ld bytes left"
//                  (a negative count too: no bytes hold it);
//   the allowance: "%ld records of %ld bytes pass the %ld bytes this load may still allocate".
// A read both bounds agreed to that came back short writes the guarded read's own line,
// "<context> (%ld of %ld read ) - REASON: %s".
#include <cstdint>
#include <string>
#include <vector>

#include "Kestrun/Log/FormatText.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/LoadAllowance.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "Kestrun/RecordReader/RepeatedLines.h"
#include "Kestrun/RecordReader/TableRead.h"

inline constexpr char kAllowanceRefusalText[] =
    "%ld records of %ld bytes pass the %ld bytes this load may still allocate";

// Why count records were refused, for a line whose own shape carries a reason: the wording of the
// bound that refused them (fileEach bytes a record in the file, heldEach an object in memory), or
// the reader's error text for a short read; empty when the read was whole.
static inline std::string limitRefusal(TableRead result, const RecordReader& in, int64_t at, int64_t count,
                                       int64_t fileEach, int64_t heldEach, const LoadAllowance* allowance) {
    switch (result) {
    case TableRead::Whole:
        return std::string();
    case TableRead::Negative:
    case TableRead::PastEnd:
        return formatText("%ld records of %ld bytes at offset %ld pass the %ld bytes left", static_cast<long>(count),
                          static_cast<long>(fileEach), static_cast<long>(at), static_cast<long>(tableBytesLeft(in, at)));
    case TableRead::OverAllowance:
        return formatText(kAllowanceRefusalText, static_cast<long>(count), static_cast<long>(heldEach),
                          static_cast<long>(allowance ? allowance->left() : 0));
    case TableRead::Short:
        return in.lastErrorText();
    }
    return std::string();
}

// readTable, and the line of a read that is not whole; false then. reason, when given, gets the
// line's reason (limitRefusal) for a line of the caller's own that names it.
template <class T, class Allocator>
static inline bool readTableOrLog(RecordReader& in, int64_t at, int64_t count, std::vector<T, Allocator>& out,
                                  LoadAllowance* allowance, const char* context, int level,
                                  std::string* reason = nullptr) {
    const int64_t each = static_cast<int64_t>(sizeof(T));
    const TableRead read = readTable(in, at, count, out, allowance);
    if (read == TableRead::Whole) return true;
    const std::string why = limitRefusal(read, in, at, count, each, each, allowance);
    if (read == TableRead::Short)
        logMessage(level, "%s (%ld of %ld read ) - REASON: %s", context, static_cast<long>(in.lastCount()),
                   static_cast<long>(count * each), why.c_str());
    else
        logMessage(level, "%s - ERROR: %s", context, why.c_str());
    if (reason) *reason = why;
    return false;
}

// claimTable, and the line of a refused claim; false then, with reason as for readTableOrLog.
static inline bool claimTableOrLog(const RecordReader& in, int64_t at, int64_t count, int64_t fileEach,
                                   int64_t heldEach, LoadAllowance* allowance, const char* context, int level,
                                   std::string* reason = nullptr) {
    const TableRead claim = claimTable(in, at, count, fileEach, heldEach, allowance);
    if (claim == TableRead::Whole) return true;
    const std::string why = limitRefusal(claim, in, at, count, fileEach, heldEach, allowance);
    logMessage(level, "%s - ERROR: %s", context, why.c_str());
    if (reason) *reason = why;
    return false;
}

// Memory for count objects of `each` bytes that no table of the file stands for (what a draw
// builds from records already read), taken from the allowance; false after the allowance's
// refusal line when they are not left (count and each not negative; none is always allowed).
static inline bool takeRecordsOrLog(LoadAllowance& allowance, int64_t count, int64_t each, const char* context,
                                    int level) {
    if (count == 0 || allowance.takeRecords(count, each)) return true;
    logMessage(level, "%s - ERROR: %s", context,
               formatText(kAllowanceRefusalText, static_cast<long>(count), static_cast<long>(each),
                          static_cast<long>(allowance.left()))
                   .c_str());
    return false;
}

// The closing line of a kind of repeated lines, when any were held back:
// "<prefix> - NOTE: <held> further lines of <what> were not written".
static inline void logRepeatedLinesClosing(const RepeatedLines& lines, const char* prefix, const char* what, int level) {
    if (lines.held() > 0) logMessage(level, kRepeatedLinesClosing, prefix, lines.held(), what);
}
