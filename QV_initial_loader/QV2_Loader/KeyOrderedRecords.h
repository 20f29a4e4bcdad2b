#pragma once
// Records in ascending order of a unique key. A record added goes behind the others and is
// merged into the order by the next read, so filling the list in any key order costs n log n
// moves; an insert at its place would move every record behind it, n squared over a list
// filled in descending order.
//
// The keys come from files, so the records behind the order are found through a balanced tree,
// not a hash: a file chooses its keys, and keys that share a bucket (multiples of the bucket
// count under the identity hash of integers) would make every lookup walk them all. A tree's
// comparisons depend on how many keys it holds, never on which.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

template <class Record, class Key, Key (*keyOf)(const Record&)>
class KeyOrderedRecords {
public:
    KeyOrderedRecords() = default;
    // The tree's comparisons count into this object.
    KeyOrderedRecords(const KeyOrderedRecords&) = delete;
    KeyOrderedRecords& operator=(const KeyOrderedRecords&) = delete;

    // The record with key k, ordered or added since the last read; null when there is none.
    const Record* find(Key k) const {
        size_t lo = 0, hi = ordered_;   // lo becomes the first ordered record whose key is not below k
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            ++probes_;
            if (keyOf(records_[mid]) < k) lo = mid + 1;
            else hi = mid;
        }
        if (lo < ordered_ && (++probes_, keyOf(records_[lo]) == k)) return &records_[lo];
        const auto added = added_.find(k);
        return added == added_.end() ? nullptr : &records_[added->second];
    }
    // A record whose key find() does not know.
    void add(const Record& record) {
        added_.emplace(keyOf(record), records_.size());
        records_.push_back(record);
    }
    // Every record in key order.
    const std::vector<Record>& ordered() const {
        merge();
        return records_;
    }
    std::vector<Record>& ordered() {
        merge();
        return records_;
    }
    size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    // Destroys every record; the array keeps its capacity.
    void clear() {
        records_.clear();
        added_.clear();
        ordered_ = 0;
    }
    // Key comparisons made by find() and add() so far: what a lookup costs, counted.
    uint64_t probes() const { return probes_; }

private:
    struct CountingLess {
        uint64_t* probes;
        bool operator()(Key a, Key b) const {
            ++*probes;
            return a < b;
        }
    };

    void merge() const {
        if (ordered_ == records_.size()) return;
        const auto byKey = [](const Record& a, const Record& b) { return keyOf(a) < keyOf(b); };
        const auto middle = records_.begin() + static_cast<std::ptrdiff_t>(ordered_);
        std::sort(middle, records_.end(), byKey);
        std::inplace_merge(records_.begin(), middle, records_.end(), byKey);
        ordered_ = records_.size();
        added_.clear();
    }

    // Reads merge: the order is kept by the const reads as well.
    mutable uint64_t probes_ = 0;
    mutable std::vector<Record> records_;
    mutable size_t ordered_ = 0;   // records_[0, ordered_) are in key order
    // key -> position of each record behind them
    mutable std::map<Key, size_t, CountingLess> added_{CountingLess{&probes_}};
};
