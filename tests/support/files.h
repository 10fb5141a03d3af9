// Files on disk for tests: a folder of the test's own that goes away afterwards, and whole
// files read and written as text.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace brtest {

// A new empty folder under the system's temporary folder, named "botrush-<name>-" and six
// characters of its own; it is removed with all it holds when this goes.
struct TempDir {
    std::filesystem::path path;

    explicit TempDir(const std::string& name = "run") {
        std::string pattern = (std::filesystem::temp_directory_path() / ("botrush-" + name + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder could be made at " + pattern);
        path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// The whole file, byte for byte; "" when it cannot be read.
inline std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace brtest
