#pragma once
// Writer-made character archives held in memory for the actor tests, and the log lines the
// actor wrote into the current directory.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "tests/support/LogText.h"
#include "tests/support/TempDir.h"
#include "tools/writers/QV3ActorWriter.h"
#include "tools/writers/QV3ArcWriter.h"

namespace qv3actortest {

// Large enough for the viewer's model scans to see the item as a model.
constexpr int64_t kModelSize = 0x180000;

struct Archive {
    std::vector<uint8_t> bytes;
    RecordReader in;
    explicit Archive(std::vector<uint8_t> b) : bytes(std::move(b)) { in.openMemory(bytes.data(), bytes.size()); }
};

using ItemPatch = std::function<void(ByteWriter&, const QV3ActorLayout&)>;

// One model item, patched by fix (offsets from the item's start).
inline std::vector<uint8_t> modelItem(const QV3ActorModel& model, const ItemPatch& fix = {}) {
    QV3ActorLayout layout;
    ByteWriter item;
    item.bytes(qv3ActorItemBytes(model, &layout));
    if (fix) fix(item, layout);
    return item.data();
}

// An archive of that one item at record 0; itemSize -1 keeps the archive as small as the item.
inline std::vector<uint8_t> oneModel(const QV3ActorModel& model, const ItemPatch& fix = {},
                                     int64_t itemSize = kModelSize) {
    QV3ArcWriter arc;
    arc.addItem(modelItem(model, fix), itemSize);
    return arc.bytes();
}

inline int32_t i32At(const std::vector<uint8_t>& bytes, int64_t at) {
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

using qvtest::errorLog;
inline std::string testLog() { return qvtest::readFile("Test.txt"); }

// The line of log that starts with start, from there to its end; empty when there is none.
inline std::string lineStarting(const std::string& log, const std::string& start) {
    for (size_t at = log.find(start); at != std::string::npos; at = log.find(start, at + 1)) {
        if (at == 0 || log[at - 1] == '\n') return log.substr(at, log.find('\n', at) - at);
    }
    return std::string();
}

using qvtest::occurrences;

} // namespace qv3actortest
