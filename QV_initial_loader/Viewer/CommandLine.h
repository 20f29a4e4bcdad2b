#pragma once
// The viewer's command line: --help and --version answer and end; no argument starts the viewer.
#include <cstdio>
#include <optional>

// The exit code when the arguments end the program before it starts (help, version, a wrong
// argument: usage on stderr and 2); nothing when there are no arguments.
std::optional<int> answerCommandLine(int argc, const char* const* argv, FILE* out, FILE* err);
