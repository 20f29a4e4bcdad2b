#pragma once
// What one load (or one viewer action) may still spend of something a file asks for: bytes to
// read or allocate, records to search, tries. Every reader keeps its bounds this way. Like the
// reader it never logs: a refused take leaves the allowance as it was and counts the refusal,
// and the caller writes its own line naming the bound.
#include <cstdint>

class LoadAllowance {
public:
    // Nothing may be taken.
    LoadAllowance() = default;
    // total, or nothing for a negative total.
    explicit LoadAllowance(int64_t total) : total_(total > 0 ? total : 0), left_(total_) {}

    // perByte x bytes + fixed, and never more than cap, without overflow: a bound proportional to
    // what a file holds. A negative byte count counts as none.
    static constexpr int64_t proportional(int64_t bytes, int64_t perByte, int64_t fixed, int64_t cap) {
        const int64_t b = bytes > 0 ? bytes : 0;
        if (fixed >= cap) return cap;
        if (perByte > 0 && b > (cap - fixed) / perByte) return cap;
        return perByte * b + fixed;
    }

    // Whether n may be taken once `pending` more were used; a negative n never may. A refusal is
    // counted.
    bool allows(int64_t n, int64_t pending = 0) {
        if (n >= 0 && pending >= 0 && pending <= left_ && n <= left_ - pending) return true;
        ++refusals_;
        return false;
    }
    // Takes n when allowed; otherwise nothing.
    bool take(int64_t n) {
        if (!allows(n)) return false;
        left_ -= n;
        return true;
    }
    // Takes count records of `each` bytes, by division so no product can overflow.
    bool takeRecords(int64_t count, int64_t each) {
        if (count < 0 || each <= 0 || (count > 0 && count > left_ / each)) {
            ++refusals_;
            return false;
        }
        left_ -= count * each;
        return true;
    }
    // What was used already, whatever is left: takes n, or all that is left.
    void spend(int64_t n) {
        if (n > 0) left_ = n < left_ ? left_ - n : 0;
    }
    // More to spend (what a bound proportional to bytes read earns as they are read).
    void grant(int64_t n) {
        if (n <= 0) return;
        left_ = n < INT64_MAX - left_ ? left_ + n : INT64_MAX;
        total_ = n < INT64_MAX - total_ ? total_ + n : INT64_MAX;
    }

    int64_t total() const { return total_; }
    int64_t left() const { return left_; }
    int64_t used() const { return total_ - left_; }
    // Refused takes so far; the first is the one whose line the caller writes.
    int64_t refusals() const { return refusals_; }
    bool refused() const { return refusals_ > 0; }

private:
    int64_t total_ = 0;
    int64_t left_ = 0;
    int64_t refusals_ = 0;
};

// A bound proportional to what a file holds, as the readers keep one per load: perByte bytes for
// every byte of the file plus fixed, never more than cap (what a sparse file of any size cannot
// pass). Each edition names its rules in its limits header.
struct AllowanceRule {
    int64_t perByte;
    int64_t fixed;
    int64_t cap;

    constexpr int64_t totalFor(int64_t fileBytes) const {
        return LoadAllowance::proportional(fileBytes, perByte, fixed, cap);
    }
    LoadAllowance forFile(int64_t fileBytes) const { return LoadAllowance(totalFor(fileBytes)); }
};
