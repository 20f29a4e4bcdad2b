#include "QV_initial_loader/QV3_ArcDirectory/ArcFile.h"

#include <cstring>

#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/Log/LogMessage.h"

namespace {

constexpr int kHeadBytes = 8;

// A count the stream could not deliver is no count at all: a negative result of the gzip read
// must stay a failure, never turn into a positive byte count.
int64_t delivered(int64_t got) { return got < 0 ? 0 : got; }

bool terminated(const std::vector<char>& name) { return std::memchr(name.data(), 0, name.size()) != nullptr; }

// The texts of one record kind's failed reads.
struct RecordTexts {
    const char* owner;      // "qv3_arc_filename::Load( )" ...
    const char* headPart;   // "filename data" ...: what "Unable to load arc ..." names
    const char* namePart;   // "filename string" ...
};

// Reads an 8-byte head whose second short is the record size, then the name behind it, which
// must hold a zero within its bytes and is charged to the directory's bytes before it is made.
// The bytes consumed, or minus them after a logged failure (name then empty).
template <class Head>
int64_t loadHeadAndName(GzRecordReader& stream, Head& head, std::vector<char>& name, LoadAllowance& nameBytes,
                        const RecordTexts& texts) {
    static_assert(sizeof(Head) == kHeadBytes);
    name.clear();
    const int64_t got = delivered(stream.readBytes(&head, kHeadBytes));
    if (got != kHeadBytes) {
        logMessage(1, "%s - ERROR: Unable to load arc %s (%ld of %ld bytes read) - REASON: %s", texts.owner, texts.headPart,
                   static_cast<long>(got), static_cast<long>(kHeadBytes), stream.lastErrorText());
        return -got;
    }
    if (head.recordSize < kHeadBytes + 1) {
        logMessage(1, "%s - ERROR: Record size %d leaves no room for a name", texts.owner, head.recordSize);
        return -kHeadBytes;
    }
    const int64_t bytes = head.recordSize - kHeadBytes;
    if (!takeRecordsOrLog(nameBytes, 1, bytes, texts.owner, 1)) return -kHeadBytes;
    name.assign(static_cast<size_t>(bytes), 0);
    const int64_t nameGot = delivered(stream.readBytes(name.data(), bytes));
    if (nameGot != bytes || !terminated(name)) {
        if (nameGot != bytes)
            logMessage(1, "%s - ERROR: Unable to load arc %s (%ld of %ld bytes read) - REASON: %s", texts.owner, texts.namePart,
                       static_cast<long>(nameGot), static_cast<long>(bytes), stream.lastErrorText());
        else
            logMessage(1, "%s - ERROR: The name of %ld bytes is not terminated", texts.owner, static_cast<long>(bytes));
        name.clear();
        return -(kHeadBytes + nameGot);
    }
    return kHeadBytes + nameGot;
}

} // namespace

int qv3_arc_filename::Load(GzRecordReader* stream, ArcDirectoryAllowance& allowance) {
    if (!stream) return 0;
    struct {
        int16_t first, recordSize, valueA, valueB;
    } head{};
    const RecordTexts texts = {"qv3_arc_filename::Load( )", "filename data", "filename string"};
    const int64_t result = loadHeadAndName(*stream, head, name, allowance.nameBytes, texts);
    if (result <= 0) return static_cast<int>(result);
    first = head.first;
    recordSize = head.recordSize;
    valueA = head.valueA;
    valueB = head.valueB;
    return static_cast<int>(result);
}

int qv3_arc_section_header::Load(GzRecordReader* stream, ArcDirectoryAllowance& allowance) {
    if (!stream) return 0;
    struct {
        int16_t first, recordSize;
        int32_t numFiles;
    } head{};
    const RecordTexts texts = {"qv3_arc_section_header::Load( )", "section header", "section name"};
    const int64_t result = loadHeadAndName(*stream, head, name, allowance.nameBytes, texts);
    if (result <= 0) return static_cast<int>(result);
    int total = static_cast<int>(result);
    if (!allowance.records.take(head.numFiles)) {
        logMessage(1, "qv3_arc_section_header::Load( ) - ERROR: File count %ld refused (at most %ld)",
                   static_cast<long>(head.numFiles), static_cast<long>(allowance.records.left()));
        name.clear();
        return -total;
    }
    first = head.first;
    recordSize = head.recordSize;
    numFiles = head.numFiles;
    files.clear();
    // Entries are added as they are read, so a count the stream cannot back costs nothing.
    for (int32_t i = 0; i < numFiles; ++i) {
        files.emplace_back();
        const int entryResult = files.back().Load(stream, allowance);
        if (entryResult <= 0) {
            logMessage(1, "qv3_arc_section_header::Load( ) - ERROR: Unable to load complete filename %ld of %ld - %ld bytes read",
                       static_cast<long>(i), static_cast<long>(numFiles), static_cast<long>(-entryResult));
            return entryResult - total;
        }
        total += entryResult;
    }
    return total;
}

int qv3_arcfile::Load(const char* filePath) {
    if (!filePath) return 0;
    GzRecordReader stream;
    if (!stream.open(filePath)) {
        logMessage(1, "qv3_arcfile::Load( %s ) - ERROR: Unable to open compressed file for reading", filePath);
        return 0;
    }
    uint8_t header[16] = {};
    const int64_t read = stream.readBytes(header, sizeof header);
    const int64_t got = delivered(read);
    if (got != static_cast<int64_t>(sizeof header)) {
        logMessage(1, "qv3_arcfile::Load( %s ) - ERROR: Unable to read arc file header (%ld of %ld bytes read) - %s",
                   filePath, static_cast<long>(got), 16L, stream.lastErrorText());
        // A stream that failed before a byte arrived must not look like a file that did not open.
        return read < 0 ? -1 : static_cast<int>(-got);
    }
    uint32_t marker;
    std::memcpy(&marker, header, 4);
    if (marker != kArcFileMarker) {
        logMessage(1,
                   "qv3_arcfile::Load( %s ) - ERROR: Does not appear to be the arc file - expected marker of 0x20030417, got "
                   "0x%08x",
                   filePath, marker);
        return -16;
    }
    struct {
        uint32_t first;
        int32_t numSections;
        uint32_t last;
    } data{};
    const int64_t dataGot = delivered(stream.readBytes(&data, 12));
    if (dataGot != 12) {
        logMessage(1, "qv3_arcfile::Load( %s ) - ERROR: Unable to read arc data header (%ld of %ld bytes read) - %s",
                   filePath, static_cast<long>(dataGot), 12L, stream.lastErrorText());
        return static_cast<int>(-(16 + dataGot));
    }
    dataFirst = data.first;
    numSections = data.numSections;
    dataLast = data.last;
    sections.clear();
    // Sections and entries share one bound, so no product of the two counts is ever read.
    ArcDirectoryAllowance allowance;
    if (!allowance.records.take(numSections)) {
        logMessage(1, "qv3_arcfile::Load( %s ) - ERROR: Section count %ld refused (at most %ld)", filePath,
                   static_cast<long>(numSections), static_cast<long>(kMaxArcRecords));
        return -28;
    }
    for (int32_t i = 0; i < numSections; ++i) {
        sections.emplace_back();
        const int result = sections.back().Load(&stream, allowance);
        if (result < 1) {
            logMessage(1, "qv3_arcfile::Load( %s ) - ERROR: Didn't load %ld of %ld arc section(%ld)", filePath,
                       static_cast<long>(i), static_cast<long>(numSections), static_cast<long>(result));
            return result - 16;
        }
    }
    path = filePath;
    return 16;
}

bool qv3_arc_filename::endsWith(const char* ext) const {
    const char* at = std::strstr(text(), ext);
    logMessage(1, "TEST: name to check is: %s, ext is %s and is at %s", text(), ext, at ? at : "NULL");
    const size_t n = std::strlen(text()), m = std::strlen(ext);
    return n >= m && std::strcmp(text() + n - m, ext) == 0;
}

long qv3_arc_section_header::countExt(const char* ext) const {
    long count = 0;
    for (const qv3_arc_filename& f : files)
        if (f.endsWith(ext)) ++count;
    return count;
}

bool qv3_dropList::buildList(const qv3_arc_section_header& section, const char* ext) {
    logMessage(1, "START - qv3_dropList::buildList - EXT [%s]", ext);
    entries.clear();
    const long wanted = section.countExt(ext);
    logMessage(1, "START - qv3_dropList::buildList - Num Filenames: %ld", wanted);
    entries.reserve(static_cast<size_t>(wanted));
    for (const qv3_arc_filename& f : section.files) {
        if (!f.endsWith(ext)) continue;
        entries.push_back(f);
        logMessage(1, "START - qv3_dropList::buildList - Found: %ld\tChecking [%s]", static_cast<long>(entries.size()),
                   f.text());
    }
    return true;
}
