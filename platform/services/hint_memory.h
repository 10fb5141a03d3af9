// The first-time hints that the player has followed, by name, remembered from one start to
// the next in hints.json beside window.json in the player's data folder. They belong to the
// player on this machine, not to the game's progress, so they stay out of the stored values.
// Each hint is marked once and never unmarked; a mark reaches the file at once (a new file
// renamed into place, so a crash leaves the last good one).
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace br {

class HintMemory {
public:
    static constexpr size_t kMaxFileBytes = 16 * 1024;  // a few names; anything larger is not ours
    static constexpr size_t kMaxHints = 64;
    static constexpr size_t kMaxNameBytes = 64;
    // A hint's name: not empty, and at most kMaxNameBytes.
    static bool IsName(std::string_view name) { return !name.empty() && name.size() <= kMaxNameBytes; }

    // Reads dataDir/hints.json. dataDir empty: nothing is read or written on disk.
    explicit HintMemory(std::string dataDir);

    bool Done(std::string_view hint) const;
    // Marks the hint done and writes the file; a name already marked writes nothing.
    void MarkDone(std::string_view hint);
    const std::set<std::string, std::less<>>& All() const { return done_; }

    // From now on the hints are these, and nothing is written to disk: a replay plays with
    // the hints that its recording started with and leaves the player's own alone.
    void KeepInMemory(std::set<std::string, std::less<>> done);

    // What was wrong with the file when it was read, if anything (the hints then start over).
    const std::string& LoadProblem() const { return loadProblem_; }

    // Where a failed write is told (default: standard error).
    std::function<void(const std::string&)> reporter;
    // Told after each write that reached the file (a web page copies it on to the browser).
    std::function<void()> saved;

    // The file's text for these names, and back. Parse returns "" or what is wrong.
    static std::string Serialize(const std::set<std::string, std::less<>>& done);
    static std::string Parse(const std::string& text, std::set<std::string, std::less<>>& done);

private:
    void Load();
    void Save();
    std::string path_;
    std::set<std::string, std::less<>> done_;
    std::string loadProblem_;
    bool saveFailedTold_ = false;
};

}  // namespace br
