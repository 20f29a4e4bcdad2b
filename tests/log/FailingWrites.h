#pragma once
// Runs code in a child process in which every write(2) of exactly `length` bytes fails with
// "no space left", so a writer's short-write handling can be seen in the file it leaves behind.
#include <cstddef>
#include <functional>

enum class FailingWritesOutcome { Ran, Unsupported, ChildFailed };

FailingWritesOutcome runWithFailingWrites(std::size_t length, const std::function<void()>& body);
