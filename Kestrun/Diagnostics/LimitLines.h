#pragma once
// The lines of the shared limits: one wording for each refusal of a table read or a claim, the
// table read and the claim that write it, an allowance's take that does, and the closing line of
// a RepeatedLines. Header code: each module that includes it logs through its own writer state,
// so every edition writes these lines as its own.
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

// The allowance's refusal of count objects of `each` bytes.
static inline std::string allowanceRefusal(int64_t count, int64_t each, const LoadAllowance& allowance) {
    return formatText("%ld records of %ld bytes pass the %ld bytes this load may still allocate",
                      static_cast<long>(count), static_cast<long>(each), static_cast<long>(allowance.left()));
}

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
        return allowanceRefusal(count, heldEach, allowance ? *allowance : LoadAllowance());
    case TableRead::Short:
        return in.lastErrorText();
    }
    return std::string();
}

// The reason of a table read (readTable): its records are the same bytes in the file and in memory.
static inline std::string tableRefusal(TableRead result, const RecordReader& in, int64_t at, int64_t count,
                                       int64_t each, const LoadAllowance* allowance) {
    return limitRefusal(result, in, at, count, each, each, allowance);
}

// The reason of a claim (claimTable).
static inline std::string claimRefusal(TableRead result, const RecordReader& in, int64_t at, int64_t count,
                                       int64_t fileEach, const LoadAllowance* allowance, int64_t heldEach) {
    return limitRefusal(result, in, at, count, fileEach, heldEach, allowance);
}

// The line of a table read or claim that was not whole, headed by `context`: the refusal's wording,
// or the guarded read's line for a short read (bytes read, bytes wanted, the reader's error).
static inline void logLimitRefusal(TableRead result, const RecordReader& in, int64_t at, int64_t count,
                                   int64_t fileEach, int64_t heldEach, const LoadAllowance* allowance,
                                   const char* context, int level) {
    if (result == TableRead::Whole) return;
    if (result == TableRead::Short) {
        logMessage(level, "%s (%ld of %ld read ) - REASON: %s", context, static_cast<long>(in.lastCount()),
                   static_cast<long>(count * fileEach), in.lastErrorText());
        return;
    }
    logMessage(level, "%s - ERROR: %s", context,
               limitRefusal(result, in, at, count, fileEach, heldEach, allowance).c_str());
}

static inline void logTableRefusal(TableRead result, const RecordReader& in, int64_t at, int64_t count, int64_t each,
                                   const LoadAllowance* allowance, const char* context, int level) {
    logLimitRefusal(result, in, at, count, each, each, allowance, context, level);
}

// The line of a guarded table read (readTable) that the data refused or that came back short,
// headed by `context`; a refusal by an allowance is left to the caller (logTableRefusal writes it).
static inline void logTableRead(TableRead result, const RecordReader& in, int64_t at, int64_t count, int64_t each,
                                const char* context, int level) {
    if (result == TableRead::OverAllowance) return;
    logTableRefusal(result, in, at, count, each, nullptr, context, level);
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
    logTableRefusal(read, in, at, count, each, allowance, context, level);
    if (reason) *reason = tableRefusal(read, in, at, count, each, allowance);
    return false;
}

// claimTable, and the line of a refused claim; false then, with reason as for readTableOrLog.
static inline bool claimTableOrLog(const RecordReader& in, int64_t at, int64_t count, int64_t fileEach,
                                   LoadAllowance* allowance, int64_t heldEach, const char* context, int level,
                                   std::string* reason = nullptr) {
    const TableRead claim = claimTable(in, at, count, fileEach, allowance, heldEach);
    if (claim == TableRead::Whole) return true;
    logLimitRefusal(claim, in, at, count, fileEach, heldEach, allowance, context, level);
    if (reason) *reason = claimRefusal(claim, in, at, count, fileEach, allowance, heldEach);
    return false;
}

// Memory for count objects of `each` bytes that no table of the file stands for (what a draw
// builds from records already read), taken from the allowance; false after the allowance's
// refusal line when they are not left (count and each not negative; none is always allowed).
static inline bool takeRecordsOrLog(LoadAllowance& allowance, int64_t count, int64_t each, const char* context,
                                    int level) {
    if (count == 0 || allowance.takeRecords(count, each)) return true;
    logMessage(level, "%s - ERROR: %s", context, allowanceRefusal(count, each, allowance).c_str());
    return false;
}

// The closing line of a kind of repeated lines, when any were held back:
// "<prefix> - NOTE: <held> further lines of <what> were not written".
static inline void logRepeatedLinesClosing(const RepeatedLines& lines, const char* prefix, const char* what, int level) {
    if (lines.held() > 0) logMessage(level, kRepeatedLinesClosing, prefix, lines.held(), what);
}
