// Where the program finds its assets and keeps the stored values.
#pragma once

#include <string>

namespace br {

// The assets beside the program, else where an install lays them out: `installed` under
// the install's prefix ("share/games/name").
std::string DefaultAssetsDir(const std::string& installed);
// The player's data folder of that name, or "" when the system offers none.
std::string DefaultDataDir(const std::string& name);

// A folder of the run's own for the stored values, removed when the run ends: a run that
// plays itself starts from a store of its own and leaves the player's progress alone.
class TemporaryFolder {
public:
    TemporaryFolder() = default;
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();
    // The new folder's path, named from `prefix` ("name-data-"), or "" when none can be made.
    const std::string& Make(const std::string& prefix);

private:
    std::string path_;
};

}  // namespace br
