// An X server of our own for a test that opens real windows.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

extern char** environ;

namespace brtest {

// An X server of our own for the test, on a display that Xvfb picks itself.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                              "1280x720x24", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            pid_ = -1;
            close(fds[0]);
            return;
        }
        // Xvfb writes its display number once it is ready.
        std::string number;
        char ch;
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            const ssize_t n = read(fds[0], &ch, 1);
            if (n == 1 && ch == '\n') break;
            if (n == 1)
                number += ch;
            else if (n == 0)
                break;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Under CI (CI=true) every window test must run: one that finds no X server fails there
// rather than passing unnoticed as skipped.
inline bool WindowTestsMustRun() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

}  // namespace brtest

// In a test body: ends the test when there is no X server, skipped here and failed under CI.
#define BR_NEED_X_SERVER(haveIt)                                                                    \
    do {                                                                                            \
        if (!(haveIt)) {                                                                            \
            if (::brtest::WindowTestsMustRun()) FAIL() << "no X server: Xvfb could not be started"; \
            GTEST_SKIP() << "no X server: Xvfb could not be started here";                          \
        }                                                                                           \
    } while (0)
