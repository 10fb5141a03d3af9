// platform/services/: what the engine offers to reach the world outside the game: the stored
// values, the ad service and its local ad network, the application (quit, open a web
// address). Uses common/ only, so every other folder may use it.
//
// The stored values: integers and strings under text keys that outlive the process.
// Reads are served from memory; a save writes a new file and renames it into place, so a
// crash at any moment leaves the last good file. An unreadable file is kept aside under
// another name, the player is told once, and the game starts from defaults.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace br {

class Store {
public:
    // The values live in dataDir/store.json. dataDir empty: nothing is read or written on disk.
    explicit Store(std::string dataDir);
    ~Store();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    std::string GetString(std::string_view key, const std::string& defaultValue = {}) const;
    void SetString(std::string_view key, std::string value);
    bool HasKey(std::string_view key) const;

    // Writes the values to disk now. Returns false (and reports) when it could not.
    bool Save();
    // Saves only if something changed since the last save (exit, focus lost, background).
    bool SaveIfChanged();
    // The engine's call at the end of every frame, with the real time in seconds: values
    // written without an explicit save reach the disk in the frame they changed, but the file
    // is written at most once per kMinSaveInterval (a change that comes sooner waits for the
    // first frame after it), and after a failed save not again before kRetryInterval.
    void SaveChanges(double now);
    static constexpr double kMinSaveInterval = 0.25;
    static constexpr double kRetryInterval = 5;
    bool HasUnsavedChanges() const { return dirty_; }

    using Value = std::variant<int, std::string>;
    const std::map<std::string, Value, std::less<>>& All() const { return values_; }
    const std::string& FilePath() const { return path_; }
    // The message about a broken save file, if the last load found one.
    const std::string& LoadProblem() const { return loadProblem_; }

    // Where a failed save is told (default: standard error).
    std::function<void(const std::string&)> reporter;
    // Told after each save that reached the file (a web page copies the file on to the
    // browser's own storage).
    std::function<void()> saved;
    // Told after each write of a value, with its key (tests follow the order of writes).
    std::function<void(std::string_view key)> written;

    // The file's text for these values, and back. Parse returns "" or what is wrong.
    static std::string Serialize(const std::map<std::string, Value, std::less<>>& values);
    static std::string Parse(const std::string& text, std::map<std::string, Value, std::less<>>& values);

private:
    void Load();
    void SetAside(const std::string& reason);
    void Tell(const std::string& message) const;
    void WrongType(const std::string& key, const char* holds, const char* wanted) const;
    std::string KeepCopy() const;
    std::string path_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    double nextSaveAt_ = 0;     // real time before which SaveChanges waits
    bool lastSaveFailed_ = false;  // a failure is told once, until a save works again
    std::string loadProblem_;
    mutable std::set<std::string, std::less<>> wrongTypeTold_;
    mutable std::string keptAside_;
};

}  // namespace br
