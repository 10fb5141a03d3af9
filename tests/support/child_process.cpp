#include "tests/support/child_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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

}  // namespace

void RestoreStartCounters() {
    for (const auto& [value, start] : StartCounters()) *value = start;
}

int RunInChild(const std::function<int()>& body) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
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
        _exit(code);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace brtest
