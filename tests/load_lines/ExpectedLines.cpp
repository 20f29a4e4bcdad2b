#include "tests/load_lines/ExpectedLines.h"

#include <strings.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace qvlines {

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, fmt, again);
    va_end(again);
    return text;
}

FileBytes::FileBytes(const std::filesystem::path& path) : path_(path.string()) {
    std::ifstream in(path, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint8_t FileBytes::u8(int64_t at) const {
    return at >= 0 && static_cast<uint64_t>(at) < bytes_.size() ? bytes_[static_cast<size_t>(at)] : 0;
}
uint16_t FileBytes::u16(int64_t at) const { return static_cast<uint16_t>(u8(at) | (u8(at + 1) << 8)); }
int16_t FileBytes::i16(int64_t at) const { return static_cast<int16_t>(u16(at)); }
int32_t FileBytes::i32(int64_t at) const {
    return static_cast<int32_t>(static_cast<uint32_t>(u16(at)) | (static_cast<uint32_t>(u16(at + 2)) << 16));
}
float FileBytes::f32(int64_t at) const {
    const int32_t bits = i32(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void LogLines::log(int level, const std::string& message) {
    std::vector<std::string>& file = level == 1 ? errors : tests;
    for (std::string& line : splitLines(message + "\n")) file.push_back(std::move(line));
}

void LogLines::append(const LogLines& more) {
    errors.insert(errors.end(), more.errors.begin(), more.errors.end());
    tests.insert(tests.end(), more.tests.begin(), more.tests.end());
}

void Dump::fields(std::initializer_list<Field> list) {
    for (const Field& f : list) {
        if (f.kind == 'L') longField(f.label, f.offset);
        else if (f.kind == 'S') shortField(f.label, f.offset);
        else floatField(f.label, f.offset);
    }
}

void Dump::longField(const std::string& label, int64_t offset) {
    out_.log(1, format("\tLong  %s: %ld", label.c_str(), static_cast<long>(file_.i32(at_ + offset))));
}

void Dump::shortField(const std::string& label, int64_t offset, bool isSigned) {
    const int value = isSigned ? file_.i16(at_ + offset) : file_.u16(at_ + offset);
    out_.log(1, format("\tShort %s: %d", label.c_str(), value));
}

void Dump::charField(const std::string& label, int64_t offset) {
    out_.log(1, format("\tChar  %s: %d", label.c_str(), file_.u8(at_ + offset)));
}

void Dump::floatField(const std::string& label, int64_t offset) {
    out_.log(1, format("\tFloat %s: %f", label.c_str(), static_cast<double>(file_.f32(at_ + offset))));
}

void Dump::longArray(const std::string& label, int64_t offset, int count) {
    out_.log(1, format("\tLong  %s:", label.c_str()));
    for (int k = 0; k < count; ++k)
        out_.log(1, format("\t\t%d - [ %ld ]", k, static_cast<long>(file_.i32(at_ + offset + 4 * k))));
}

void Dump::vec4(const std::string& label, int64_t offset) {
    const auto f = [&](int k) { return static_cast<double>(file_.f32(at_ + offset + 4 * k)); };
    out_.log(1, format("\t      %s: %f %f %f %f", label.c_str(), f(0), f(1), f(2), f(3)));
}

void Dump::matrix(const std::string& label, int64_t offset) {
    double m[16];
    for (int k = 0; k < 16; ++k) m[k] = static_cast<double>(file_.f32(at_ + offset + 4 * k));
    out_.log(1, format("\t%s: \n\t[[ %.3f\t%.3f\t%.3f\t%.3f ]\n\t [ %.3f\t%.3f\t%.3f\t%.3f ]\n\t [ %.3f\t%.3f\t%.3f\t%.3f ]"
                       "\n\t [ %.3f\t%.3f\t%.3f\t%.3f ]]",
                       label.c_str(), m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12],
                       m[13], m[14], m[15]));
}

std::string masked(const std::string& line, const std::string& dataDir) {
    std::string out = line;
    for (size_t at = out.find(dataDir); at != std::string::npos; at = out.find(dataDir, at))
        out.replace(at, dataDir.size(), "<data>");
    // GL texture names differ from run to run.
    const std::string name = "texID = ";
    for (size_t at = out.find(name); at != std::string::npos; at = out.find(name, at)) {
        at += name.size();
        size_t digits = at;
        while (digits < out.size() && out[digits] >= '0' && out[digits] <= '9') ++digits;
        if (digits > at) out.replace(at, digits - at, "<n>");
    }
    return out;
}

std::vector<std::filesystem::path> listedFiles(const std::filesystem::path& dir, std::vector<std::string> extensions) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        for (const std::string& ext : extensions)
            if (name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
                files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        const int folded = strcasecmp(a.filename().c_str(), b.filename().c_str());
        return folded != 0 ? folded < 0 : a.filename() < b.filename();
    });
    return files;
}

} // namespace qvlines
