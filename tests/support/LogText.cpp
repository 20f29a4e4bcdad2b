#include "tests/support/LogText.h"

#include "tests/support/TempDir.h"

namespace qvtest {

std::string errorLog() { return readFile("Error.txt"); }

std::string errorLog(const std::filesystem::path& dir) { return readFile(dir / "Error.txt"); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    if (what.empty()) return n;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

} // namespace qvtest
