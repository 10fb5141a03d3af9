// A piece of a test run in a child process of its own (a window, whose display libraries
// keep allocations for the life of a process, or a run that must not leave anything behind).
// The child starts from the process-wide counters that every run of the game starts from,
// not from what the tests before it left in this process.
#pragma once

#include <functional>

namespace brtest {

// Sets the registered scripts' process-wide counters back to their values at the start of
// this test program, before its first test ran.
void RestoreStartCounters();

// Runs body in a forked child, from the start counters, and returns the exit code it gives
// back, or -1 when the child could not be made or did not exit by itself.
int RunInChild(const std::function<int()>& body);

}  // namespace brtest
