#pragma once
// Runs code in a child process in which chosen write(2) calls fail with "no space left": the
// calls are counted from the start of the code, 1 the first, so a writer's handling of a failed
// write can be seen in the file it leaves behind, whatever the lengths it writes.
#include <cstddef>
#include <functional>
#include <initializer_list>

enum class FailingWritesOutcome { Ran, Unsupported, ChildFailed };

FailingWritesOutcome runWithFailingWrites(std::initializer_list<int> failingCalls, const std::function<void()>& body);
