/*
 * Runs a test's function in a forked copy of the test program and hands its exit code, and on
 * request its text, back to the parent. A global test environment notes the value of each
 * registered counter, and the child writes those values back before its function runs. Text
 * travels through a pipe, which the parent reads to its end before it waits for the child.
 */
#include "tests/support/child_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <utility>
#include <vector>

#include "platform/core/registry.h"

namespace brtest {
namespace {

std::vector<std::pair<int*, int>>& StartCounters() {
    static std::vector<std::pair<int*, int>> counters;
    return counters;
}

// Notes the counters once every type has registered and before any test has run.
class StartCountersNote : public ::testing::Environment {
public:
    void SetUp() override {
        StartCounters().clear();
        for (const br::TypeInfo* t : br::Registry::Get().All())
            for (const br::StaticInfo& s : t->statics) StartCounters().emplace_back(s.value, *s.value);
    }
};

[[maybe_unused]] ::testing::Environment* const note = ::testing::AddGlobalTestEnvironment(new StartCountersNote);

// Forks a child that runs body from the start counters and exits with its code; the child's
// id, or -1.
pid_t StartChild(const std::function<int()>& body) {
    // The child inherits unflushed output and flushes it at its own end, so text still buffered
    // here would be printed twice.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child != 0) return child;
    RestoreStartCounters();
    int code = 101;
    try {
        code = body();
    } catch (const std::exception& e) {  // must not go on to run the other tests in here
        std::cerr << "the child process stopped: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "the child process stopped on an exception\n";
    }
    std::cout.flush();
    std::cerr.flush();
    // _exit runs none of the exit handlers or static destructors inherited from the parent, and
    // flushes nothing itself. Only the low eight bits arrive: 256 reads as 0.
    _exit(code);
}

int WaitForChild(pid_t child) {
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

void RestoreStartCounters() {
    for (const auto& [value, start] : StartCounters()) *value = start;
}

int RunInChild(const std::function<int()>& body) { return WaitForChild(StartChild(body)); }

ChildRun RunInChildTelling(const std::function<int(const Tell& tell)>& body) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, ""};
    const pid_t child = StartChild([&] {
        close(fds[0]);
        const Tell tell = [out = fds[1]](const std::string& text) {
            // write may take only part of the text: of 5000 bytes it may take 4096, and the next
            // turn sends the other 904.
            for (size_t at = 0; at < text.size();) {
                const ssize_t n = write(out, text.data() + at, text.size() - at);
                if (n <= 0) return;
                at += static_cast<size_t>(n);
            }
        };
        return body(tell);
    });
    // While this copy of the write end is open, the read loop below cannot see the end of the
    // text.
    close(fds[1]);
    ChildRun run{-1, ""};
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) run.told.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    // The wait comes after the reading, because a child blocked on a full pipe would never exit.
    run.code = WaitForChild(child);
    return run;
}

void ShowWindowsOn(const std::string& display) {
    if (display.empty()) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    } else {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace brtest
