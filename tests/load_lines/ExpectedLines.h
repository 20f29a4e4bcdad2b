#pragma once
// The lines a load is expected to write, built from the loaders' descriptions: each message goes
// to the level's file as one write that ends with a line end (level 1 Error.txt, level 3
// Test.txt), and record dumps follow the dump convention (a heading, then a line per field).
// The values come from the file's own bytes, read by the record layouts the descriptions give.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace qvlines {

// printf into a string, as the log formats its messages.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A file's bytes with little-endian reads at absolute offsets; a read past the end gives 0.
class FileBytes {
public:
    explicit FileBytes(const std::filesystem::path& path);
    size_t size() const { return bytes_.size(); }
    int32_t i32(int64_t at) const;
    int16_t i16(int64_t at) const;
    uint16_t u16(int64_t at) const;
    uint8_t u8(int64_t at) const;
    float f32(int64_t at) const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::vector<uint8_t> bytes_;
};

// The physical lines of Error.txt and Test.txt.
struct LogLines {
    std::vector<std::string> errors;
    std::vector<std::string> tests;

    // One message at a level (1 or 3), split at its line ends.
    void log(int level, const std::string& message);
    // A message the editions write at levels 3 and 1 (Test.txt first).
    void log31(const std::string& message) {
        log(3, message);
        log(1, message);
    }
    void append(const LogLines& more);
};

// The physical lines of a whole log file's text.
std::vector<std::string> splitLines(const std::string& text);

// One field of a record as a dump shows it: 'L' a long, 'S' a short, 'F' a float; the label and
// the field's offset in the record.
struct Field {
    char kind;
    const char* label;
    int64_t offset;
};

// A record dump at level 1, field by field in the dump convention.
class Dump {
public:
    Dump(LogLines& out, const FileBytes& file, int64_t recordStart) : out_(out), file_(file), at_(recordStart) {}
    void heading(const std::string& text) { out_.log(1, text); }
    void fields(std::initializer_list<Field> list);
    // Field lines from the record's bytes, each at the offset given from the record's start.
    void longField(const std::string& label, int64_t offset);
    void shortField(const std::string& label, int64_t offset, bool isSigned = true);
    void charField(const std::string& label, int64_t offset);
    void floatField(const std::string& label, int64_t offset);
    void longArray(const std::string& label, int64_t offset, int count);
    void vec4(const std::string& label, int64_t offset);
    void matrix(const std::string& label, int64_t offset);

private:
    LogLines& out_;
    const FileBytes& file_;
    int64_t at_;
};

// Paths under the data directory and the numbers of GL objects and memory addresses, which no
// file decides, replaced by fixed words in both the expected and the written lines.
std::string masked(const std::string& line, const std::string& dataDir);

// The files of dir whose name ends in one of the extensions, in the order the platform's
// directory search returns them (by name, ignoring case).
std::vector<std::filesystem::path> listedFiles(const std::filesystem::path& dir, std::vector<std::string> extensions);

} // namespace qvlines
