// platform/services/: what the engine offers to reach the world outside the game: the stored
// values, the ad service and its local ad network, the application (quit, open a web
// address). Uses common/ only, so every other folder may use it.
//
// The stored values: integers and strings under text keys that outlive the process.
// Reads are served from memory; a save writes a new file of this process's own and renames
// it into place, so a crash at any moment leaves the last good file, and a reader never
// meets half a file. One copy of the game writes a data folder at a time: the first to
// start holds a lock on it until it ends (the system lets go of it when a copy dies);
// another copy plays on with the values it read, says that the first keeps the progress,
// and writes nothing. A file that was read and is damaged is kept aside under another name,
// the player is told once, and the game starts from defaults; a file that cannot be read
// at all (no access, an I/O error, a folder in its place) is told and left alone, and
// nothing is written over it in that run.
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
    // The values live in dataDir/store.json, and the lock in dataDir/store.json.lock.
    // dataDir empty: nothing is read or written on disk.
    explicit Store(std::string dataDir);
    ~Store();
    Store(Store&&) noexcept = default;
    Store& operator=(Store&&) noexcept = default;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    std::string GetString(std::string_view key, const std::string& defaultValue = {}) const;
    void SetString(std::string_view key, std::string value);
    bool HasKey(std::string_view key) const;

    // Writes the values to disk now. Returns false (and reports) when it could not; false,
    // told once at the start, when this copy does not write.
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

    // Whether this copy writes the file: not when another copy of the game keeps the
    // progress, nor when the file could not be read.
    bool Writes() const { return writes_; }
    bool KeptByOtherCopy() const { return keptByOther_; }
    // Another copy keeps the progress after all (a web page whose other tab holds the
    // browser's storage): nothing is written from now on, and the player is told why.
    void LeaveToOtherCopy(const std::string& why);

    using Value = std::variant<int, std::string>;
    const std::map<std::string, Value, std::less<>>& All() const { return values_; }
    // What the player is told about the start: a damaged or unreadable save, or another copy
    // that keeps the progress. Empty when all is well.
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
    void HoldFolder();
    void RemoveStaleTemporaries() const;
    void Load();
    void SetAside(const std::string& reason);
    void AddProblem(std::string problem);
    void Tell(const std::string& message) const;
    void WrongType(const std::string& key, const char* holds, const char* wanted) const;
    std::string KeepCopy() const;
    std::string path_;
    std::string tmpPath_;  // this process's own temporary file
    // The lock file, open while this copy holds the data folder; closing it lets go.
    struct FolderLock {
        int fd = -1;
        FolderLock() = default;
        FolderLock(FolderLock&& other) noexcept : fd(other.fd) { other.fd = -1; }
        FolderLock& operator=(FolderLock&& other) noexcept;
        ~FolderLock() { Release(); }
        void Release();
    };
    FolderLock lock_;
    bool writes_ = true;
    bool keptByOther_ = false;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    double nextSaveAt_ = 0;     // real time before which SaveChanges waits
    bool lastSaveFailed_ = false;  // a failure is told once, until a save works again
    std::string loadProblem_;
    mutable std::set<std::string, std::less<>> wrongTypeTold_;
    mutable std::string keptAside_;
};

}  // namespace br
