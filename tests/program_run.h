// Runs the game's own program in tests, in a folder of its own that goes away afterwards.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/files.h"

extern char** environ;

namespace brtest {

struct ProgramResult {
    int code;
    std::string out, err;
};

// botrush with the shipped assets; env goes before the command ("HOME=/x SDL_VIDEODRIVER=dummy").
inline ProgramResult RunBotrushIn(const TempDir& dir, const std::string& args, const std::string& env = "") {
    const std::string out = dir / "stdout", err = dir / "stderr";
    const std::string cmd = env + " " + std::string(BR_BINARY) + " --assets " BR_SOURCE_DIR "/assets " + args + " >" +
                            out + " 2>" + err + " </dev/null";
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

// botrush with the shipped assets and the folder as its data folder (a store of its own).
inline ProgramResult RunBotrush(const TempDir& dir, const std::string& args) {
    return RunBotrushIn(dir, "--data-dir " + (dir / "data") + " " + args);
}

// Starts argv[0] (a path) with the arguments after it, its standard output thrown away and
// its standard error written to errFile; gives back its process id, for the test to wait for
// or kill, or -1 when it could not be started.
inline pid_t StartProgram(std::vector<std::string> argv, const std::string& errFile) {
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// The last line of what the program wrote to standard output, read as JSON (the automatic
// player's summary of its session).
inline nlohmann::json LastLine(const std::string& out) {
    const size_t nl = out.find_last_of('\n', out.size() - 2);
    return nlohmann::json::parse(nl == std::string::npos ? out : out.substr(nl + 1));
}

}  // namespace brtest
