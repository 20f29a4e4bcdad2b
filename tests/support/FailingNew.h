#pragma once
// A test's way to make one allocation fail: the program's operator new counts down and throws
// std::bad_alloc at the chosen one, so a test can walk a load through every allocation it makes
// and see that none lets the exception out. Linking this replaces operator new for the program.
namespace qvtest {

// The n-th allocation from now (counted from 0) throws; a negative n turns the countdown off.
void failNewAfter(long n);
// Whether the countdown reached its allocation since it was last set.
bool newFailed();

} // namespace qvtest
