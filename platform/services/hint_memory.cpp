/*
 * Keeps a set of hint names in memory and mirrors it to a small JSON file. The constructor loads
 * the set once, and each new mark rewrites the whole file. An empty path_ is the switch that turns
 * all disk access off.
 */
#include "platform/services/hint_memory.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/common/json_problem.h"
#include "platform/common/message_prefix.h"
#include "platform/common/text_file.h"

namespace br {
namespace fs = std::filesystem;

HintMemory::HintMemory(std::string dataDir)
    : path_(dataDir.empty() ? "" : (fs::path(dataDir) / "hints.json").string()) {
    Load();
}

bool HintMemory::Done(std::string_view hint) const { return done_.count(hint) > 0; }

void HintMemory::MarkDone(std::string_view hint) {
    // A 65th hint is dropped too, because Parse would reject a file that held it.
    if (!IsName(hint) || done_.size() >= kMaxHints || Done(hint)) return;
    done_.emplace(hint);
    Save();
}

void HintMemory::KeepInMemory(std::set<std::string, std::less<>> done) {
    done_ = std::move(done);
    // With no path, Save returns early, so later marks stay in memory.
    path_.clear();
}

std::string HintMemory::Serialize(const std::set<std::string, std::less<>>& done) {
    const nlohmann::ordered_json j = {{"version", 1}, {"done", done}};
    return j.dump(2) + "\n";
}

std::string HintMemory::Parse(const std::string& text, std::set<std::string, std::less<>>& done) {
    done.clear();
    nlohmann::json j;
    if (!ParseJsonText(text, j).empty() || !j.is_object() || !j.contains("done") || !j["done"].is_array())
        return "does not hold a list of hints followed ({\"done\": [names]})";
    if (j["done"].size() > kMaxHints) return "holds more hints than the game has";
    for (const nlohmann::json& name : j["done"]) {
        if (!name.is_string() || !IsName(name.get_ref<const std::string&>())) {
            // Names before the bad one are already in, so they are cleared: a failed parse leaves
            // an empty set.
            done.clear();
            return "holds a hint that is not a short name";
        }
        done.insert(name.get<std::string>());
    }
    return "";
}

// A missing file is a first start. A file that is no list of names is left as it is until
// the next hint is followed, and the hints start over: at worst the player sees one again.
void HintMemory::Load() {
    if (path_.empty()) return;
    std::error_code ec;
    // The link itself is examined, so a dangling link does not pass for a missing file.
    if (fs::symlink_status(path_, ec).type() == fs::file_type::not_found) return;
    std::string text;
    std::string problem = ReadTextFile(path_, kMaxFileBytes, "hints file", text);
    if (problem.empty()) problem = Parse(text, done_);
    if (!problem.empty()) loadProblem_ = path_ + " " + problem + "; the first-time hints show again";
}

void HintMemory::Save() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::create_directories(fs::path(path_).parent_path(), ec);  // as the store makes it, on first need
    if (const std::string failed = ReplaceTextFile(path_, Serialize(done_)); !failed.empty()) {
        // Told once per run of failures; a successful write arms the message again.
        if (!saveFailedTold_) Tell(reporter, "the hints followed cannot be remembered: " + failed);
        saveFailedTold_ = true;
        // The mark stays in done_, so the next new hint's save writes it too.
        return;
    }
    saveFailedTold_ = false;
    if (saved) saved();
}

}  // namespace br
