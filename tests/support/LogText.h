#pragma once
// What the tests read in the log files the system writes into the current directory.
#include <cstddef>
#include <filesystem>
#include <string>

namespace qvtest {

// Error.txt of the current directory, or of dir; empty when there is none.
std::string errorLog();
std::string errorLog(const std::filesystem::path& dir);
bool contains(const std::string& text, const std::string& part);
// How often what occurs in text, occurrences not overlapping.
size_t occurrences(const std::string& text, const std::string& what);

} // namespace qvtest
