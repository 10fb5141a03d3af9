// Runs the game's own program in tests, in a folder of its own that goes away afterwards.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/files.h"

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

// The last line of what the program wrote to standard output, read as JSON (the automatic
// player's summary of its session).
inline nlohmann::json LastLine(const std::string& out) {
    const size_t nl = out.find_last_of('\n', out.size() - 2);
    return nlohmann::json::parse(nl == std::string::npos ? out : out.substr(nl + 1));
}

}  // namespace brtest
