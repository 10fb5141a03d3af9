// A piece of a test run in a child process of its own (a window, whose display libraries
// keep allocations for the life of a process, or a run that must not leave anything behind).
// The child starts from the process-wide counters that every run of the game starts from,
// not from what the tests before it left in this process.
#pragma once

#include <functional>
#include <string>

namespace brtest {

// Sets the registered scripts' process-wide counters back to their values at the start of
// this test program, before its first test ran.
void RestoreStartCounters();

// Runs body in a forked child, from the start counters, and returns the exit code it gives
// back, or -1 when the child could not be made or did not exit by itself.
int RunInChild(const std::function<int()>& body);

// What a child passes back to the test as text, piece by piece.
using Tell = std::function<void(const std::string&)>;

struct ChildRun {
    int code;          // as RunInChild returns it
    std::string told;  // all the child told, in order
};

// RunInChild, with a way for body to tell the test what it saw: the text is read while the
// child runs, so there is no limit to how much it tells.
ChildRun RunInChildTelling(const std::function<int(const Tell& tell)>& body);

// Points SDL in this process (a child's) at a window on the X display, or at its dummy video
// driver when display is "", with sound through its dummy audio driver.
void ShowWindowsOn(const std::string& display);

}  // namespace brtest
