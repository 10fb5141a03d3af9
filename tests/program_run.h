// Runs the game's own program in tests, in a folder of its own that goes away afterwards.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace brtest {

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        static int n = 0;
        path = std::filesystem::temp_directory_path() /
               ("botrush_run_" + std::to_string(getpid()) + "_" + std::to_string(n++));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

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

}  // namespace brtest
