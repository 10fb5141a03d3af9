#include "platform/program/folders.h"

#include <SDL.h>
#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace br {

namespace fs = std::filesystem;

// The assets beside the program (its build folder), else where an install lays them out:
// share/games/<name> under the prefix, beside the program's games/ folder, so that any
// prefix works. Neither there: the one beside it, for the message.
std::string DefaultAssetsDir(const std::string& installed) {
    fs::path base;
    if (char* path = SDL_GetBasePath()) {
        base = path;
        SDL_free(path);
    } else {
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (ec) return "assets";
        base = exe.parent_path();
    }
    const fs::path beside = base / "assets";
    const fs::path there = (base / ".." / installed).lexically_normal();
    std::error_code ec;
    if (!fs::is_directory(beside / "scenes", ec) && fs::is_directory(there / "scenes", ec)) return there.string();
    return beside.string();
}

std::string DefaultDataDir(const std::string& name) {
    if (char* pref = SDL_GetPrefPath(name.c_str(), name.c_str())) {
        std::string dir = pref;
        SDL_free(pref);
        return dir;
    }
    return "";
}

TemporaryFolder::~TemporaryFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

const std::string& TemporaryFolder::Make(const std::string& prefix) {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    std::string pattern = ((ec ? fs::path("/tmp") : base) / (prefix + "XXXXXX")).string();
    if (mkdtemp(pattern.data())) path_ = pattern;
    return path_;
}

}  // namespace br
