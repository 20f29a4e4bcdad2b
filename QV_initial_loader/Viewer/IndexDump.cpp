#include "QV_initial_loader/Viewer/IndexDump.h"

#include <cstring>
#include <vector>

#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/RecordReader.h"

namespace {

char shown(uint8_t byte) { return byte > 0x20 && byte < 0x7f ? static_cast<char>(byte) : '.'; }

} // namespace

void readIndexData(const char* path, int32_t wordCount, int32_t offset) {
    RecordReader file;
    if (!path || !file.open(path)) {
        logMessage(1, "ERROR: Unable to open file for reading in 'readIndexData'");
        return;
    }
    // A count or offset the file cannot hold reads what is there: nothing is sized from the
    // request itself. The note shows the count's bytes as asked, a negative count's too.
    const int64_t asked = int64_t(wordCount) * 4;
    const int64_t wanted = asked > 0 ? asked : 0;
    int64_t got = 0;
    std::vector<uint8_t> bytes;
    if (file.seek(offset)) {
        bytes.resize(static_cast<size_t>(wanted < file.remaining() ? wanted : file.remaining()));
        got = bytes.empty() ? 0 : file.readBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
    }
    file.close();
    logMessage(1, "NOTE: Read %lld of %lld bytes from %s at offset %d", static_cast<long long>(got),
               static_cast<long long>(asked), path, static_cast<int>(offset));
    logMessage(1, ">------===[ D A T A   F R O M   O F F S E T   %d   O F   F I L E ]===------<",
               static_cast<int>(offset));
    for (int64_t position = 0; position + 4 <= got; position += 4) {
        const uint8_t* b = bytes.data() + position;
        uint32_t word = 0;
        std::memcpy(&word, b, 4);
        float asFloat = 0.0f;
        std::memcpy(&asFloat, b, 4);
        logMessage(1, "%6lld - [ %08x ][ %f ] [ %u ] [ %d %d ] [ %d %d %d %d ] [%c%c%c%c]",
                   static_cast<long long>(offset / 4 + position / 4), word, static_cast<double>(asFloat), word,
                   static_cast<int>(word & 0xffff), static_cast<int>(word >> 16), b[0], b[1], b[2], b[3],
                   shown(b[0]), shown(b[1]), shown(b[2]), shown(b[3]));
    }
    logMessage(1, "%s", "");
}
