// The stored values on disk: dataDir/store.json, written through dataDir/store.json.PID.tmp
// by the one copy of the game that holds dataDir/store.json.lock.
//
//   {"version": 1,
//    "values": {"Total Score": 1200, "NICKNAME": "Ann", "odd": {"bytes": "ff41"}},
//    "byteKeys": [{"key": "ff00", "value": 3}]}
//
// A value is an integer or a string. Text that is not valid UTF-8 (JSON cannot hold it) is
// written as its bytes in hex under "bytes"; keys that are not valid UTF-8 go, in hex, to
// "byteKeys". So any key and any string comes back exactly as it was stored.
#include "platform/services/store.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/common/json_problem.h"
#include "platform/common/message_prefix.h"
#include "platform/common/text_file.h"

namespace br {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

constexpr int kVersion = 1;
// Far above what six keys and a nickname take; a larger file is no save of ours.
constexpr size_t kMaxFileBytes = 64 * kMegabyte;

// Well-formed UTF-8 as Unicode defines it: no overlong forms, no surrogates, nothing past
// U+10FFFF. The JSON writer refuses anything else.
bool IsUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int len;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF)
            len = 2;
        else if (b == 0xE0)
            len = 3, lo = 0xA0;
        else if (b >= 0xE1 && b <= 0xEC)
            len = 3;
        else if (b == 0xED)
            len = 3, hi = 0x9F;
        else if (b >= 0xEE && b <= 0xEF)
            len = 3;
        else if (b == 0xF0)
            len = 4, lo = 0x90;
        else if (b >= 0xF1 && b <= 0xF3)
            len = 4;
        else if (b == 0xF4)
            len = 4, hi = 0x8F;
        else
            return false;
        if (i + len > s.size()) return false;
        for (int k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if (k == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) return false;
        }
        i += len;
    }
    return true;
}

std::string ToHex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool FromHex(const std::string& hex, std::string& out) {
    auto nib = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (hex.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = nib(hex[i]), lo = nib(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

json ValueToJson(const Store::Value& v) {
    if (const int* i = std::get_if<int>(&v)) return *i;
    const std::string& s = std::get<std::string>(v);
    if (IsUtf8(s)) return s;
    return json{{"bytes", ToHex(s)}};
}

// Returns "" or what is wrong with the value.
std::string ValueFromJson(const json& j, Store::Value& out) {
    if (j.is_number_integer()) {
        const bool fits = j.is_number_unsigned()
                              ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                              : j.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                    j.get<int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) return "an integer out of range";
        out = j.get<int>();
        return "";
    }
    if (j.is_string()) {
        out = j.get<std::string>();
        return "";
    }
    std::string bytes;
    if (j.is_object() && j.size() == 1 && j.contains("bytes") && j["bytes"].is_string() &&
        FromHex(j["bytes"].get<std::string>(), bytes)) {
        out = std::move(bytes);
        return "";
    }
    return "a value that is neither an integer nor a string";
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Whether a process of that number lives. One that the system will not let us signal lives
// too; only "no such process" is taken for a dead one.
bool Alive(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

}  // namespace

Store::Store(std::string dataDir) : path_(dataDir.empty() ? "" : (fs::path(dataDir) / "store.json").string()) {
    if (path_.empty()) return;
    tmpPath_ = path_ + "." + std::to_string(::getpid()) + ".tmp";
    HoldFolder();
    Load();
}

Store::~Store() = default;

Store::FolderLock& Store::FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd = other.fd;
        other.fd = -1;
    }
    return *this;
}

void Store::FolderLock::Release() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

void Store::HoldFolder() {
#ifndef __EMSCRIPTEN__  // a page has one writer per browser, chosen by the page itself
    // flock, not fcntl: its lock belongs to this open file, so another Store of the same
    // process does not share it, and closing some other descriptor of the file keeps it.
    const std::string lock = path_ + ".lock";
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ENOENT) {
        std::error_code ec;
        fs::create_directories(fs::path(path_).parent_path(), ec);
        fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    }
    if (fd < 0) fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);  // a folder we may not write
    // A folder that cannot hold the lock cannot hold a save either: the first save says so.
    if (fd < 0) return;
    int locked;
    do locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        lock_.fd = fd;
        return;
    }
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
        writes_ = false;
        keptByOther_ = true;
        loadProblem_ = "another copy of the game is running on " + fs::path(path_).parent_path().string() +
                       " and keeps the progress; this copy plays on with the values it read and saves nothing";
        return;
    }
    // File systems without locks: this copy writes, as it would alone.
    loadProblem_ = "the data folder " + fs::path(path_).parent_path().string() + " cannot be locked (" +
                   std::strerror(err) +
                   "); should another copy of the game run on it, the two may undo each other's progress";
#endif
}

void Store::LeaveToOtherCopy(const std::string& why) {
    writes_ = false;
    keptByOther_ = true;
    lock_.Release();
    Tell(why);
}

void Store::RemoveStaleTemporaries() const {
    // Only the copy that holds the folder writes, so every temporary file but its own was
    // left by a copy that died while saving (its last good file is intact). Still, one whose
    // process lives is left alone: it may be a copy that could not lock the folder.
    const fs::path file(path_);
    const std::string prefix = file.filename().string() + ".";
    std::error_code ec;
    for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // "store.json.tmp" is what earlier versions wrote through, and removed at every start.
        const bool older = name == prefix + "tmp";
        if (!older) {
            if (name.size() <= prefix.size() + 4 || !name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
            const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - 4);
            if (number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos) continue;
            const long pid = std::stol(number);
            if (pid != ::getpid() && Alive(pid)) continue;
        }
        ::unlink(it->path().c_str());
    }
}

int Store::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    WrongType(it->first, "a string", "a whole number");
    return defaultValue;
}

void Store::SetInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    dirty_ = true;
    if (written) written(key);
}

std::string Store::GetString(std::string_view key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    WrongType(it->first, "a whole number", "text");
    return defaultValue;
}

void Store::WrongType(const std::string& key, const char* holds, const char* wanted) const {
    // Told once per key. The game goes on with the default and will write over the value,
    // so the file as it was is kept aside first: whatever the player had is not lost.
    // A copy that does not write leaves the file as it is, and needs no copy of it.
    if (!wrongTypeTold_.insert(key).second) return;
    const bool keep = !path_.empty() && writes_;
    std::string kept;
    if (keep && !keptAside_.empty())
        kept = keptAside_;
    else if (keep)
        kept = keptAside_ = KeepCopy();
    Tell("the saved value \"" + key + "\" in " + (path_.empty() ? std::string("the store") : path_) + " holds " +
         holds + " where " + wanted + " belongs; the game uses the default" +
         (!keep          ? std::string()
          : kept.empty() ? std::string(" (the file could not be kept aside)")
                         : " (the file as it was is kept as " + kept + ")"));
}

std::string Store::KeepCopy() const {
    // A hard link to the file on disk: a save writes a new file and renames it over the
    // name, so the link goes on holding the old contents.
    std::error_code ec;
    if (!fs::is_regular_file(path_, ec)) return "";
    for (int n = 1; n < 100000; ++n) {
        const std::string candidate = path_ + ".wrong-type-" + std::to_string(n);
        if (::link(path_.c_str(), candidate.c_str()) == 0) return candidate;
        if (errno == EEXIST) continue;
        fs::copy_file(path_, candidate, fs::copy_options::none, ec);  // file systems without links
        return ec ? "" : candidate;
    }
    return "";
}

void Store::SetString(std::string_view key, std::string value) {
    values_[std::string(key)] = std::move(value);
    dirty_ = true;
    if (written) written(key);
}

bool Store::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::string Store::Serialize(const std::map<std::string, Value, std::less<>>& values) {
    json doc = {{"version", kVersion}, {"values", json::object()}};
    json byteKeys = json::array();
    for (const auto& [key, value] : values) {
        if (IsUtf8(key))
            doc["values"][key] = ValueToJson(value);
        else
            byteKeys.push_back({{"key", ToHex(key)}, {"value", ValueToJson(value)}});
    }
    if (!byteKeys.empty()) doc["byteKeys"] = std::move(byteKeys);
    return doc.dump(2) + "\n";
}

std::string Store::Parse(const std::string& text, std::map<std::string, Value, std::less<>>& values) {
    json doc;
    if (const std::string problem = ParseJsonText(text, doc); !problem.empty()) return "bad JSON: " + problem;
    if (!doc.is_object()) return "not an object of stored values";
    if (!doc.contains("version") || doc["version"] != kVersion)
        return "not a version " + std::to_string(kVersion) + " file";
    if (!doc.contains("values") || !doc["values"].is_object()) return "no \"values\"";
    std::map<std::string, Value, std::less<>> read;
    for (auto it = doc["values"].begin(); it != doc["values"].end(); ++it) {
        const std::string problem = ValueFromJson(it.value(), read[it.key()]);
        if (!problem.empty()) return "\"" + it.key() + "\" holds " + problem;
    }
    if (doc.contains("byteKeys")) {
        const json& list = doc["byteKeys"];
        if (!list.is_array()) return "\"byteKeys\" is not a list";
        for (const json& e : list) {
            std::string key;
            if (!e.is_object() || !e.contains("key") || !e["key"].is_string() || !e.contains("value") ||
                !FromHex(e["key"].get<std::string>(), key))
                return "a broken entry in \"byteKeys\"";
            const std::string problem = ValueFromJson(e["value"], read[key]);
            if (!problem.empty()) return "a key in \"byteKeys\" holds " + problem;
        }
    }
    values = std::move(read);
    return "";
}

void Store::Tell(const std::string& message) const { br::Tell(reporter, message); }

void Store::Load() {
    if (writes_) RemoveStaleTemporaries();
    // What the system does not let us read may be the player's whole progress: it stays,
    // and nothing is written over it until a start that can read it.
    auto unreadable = [this](const std::string& problem) {
        writes_ = false;
        AddProblem("the saved progress in " + path_ + " " + problem +
                   "; it is left as it is, and the game plays from fresh values and saves nothing this time");
    };
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path_, ec);
    // "Not found" comes with an error code too; only a status left unknown is a failure.
    if (status.type() == fs::file_type::none) {
        unreadable("cannot be looked at: " + ec.message());
        return;
    }
    if (!fs::exists(status)) return;  // a fresh installation

    // Whatever is wrong with the file, a copy that does not write leaves it as it is: the
    // copy that keeps the progress deals with it.
    std::string text;
    TextFileFault fault = TextFileFault::None;
    if (std::string problem = ReadTextFile(path_, kMaxFileBytes, "save file", text, &fault); !problem.empty()) {
        // A file far too large is a regular file, and no save of ours: it goes aside whole.
        if (fault == TextFileFault::TooLarge && writes_) {
            SetAside("it " + problem);
            return;
        }
        unreadable(problem);
        return;
    }
    if (const std::string problem = Parse(text, values_); !problem.empty()) {
        if (writes_) {
            SetAside(problem);
        } else {
            values_.clear();
            AddProblem("the saved progress in " + path_ + " is damaged (" + problem +
                       "); the game plays from fresh values");
        }
    }
}

void Store::AddProblem(std::string problem) {
    // What is wrong with the file comes first, then how this copy stands with the folder.
    loadProblem_ = loadProblem_.empty() ? std::move(problem) : std::move(problem) + "; " + loadProblem_;
}

void Store::SetAside(const std::string& reason) {
    values_.clear();
    std::string kept;
    for (int n = 1; n < 100000 && kept.empty(); ++n) {
        const std::string candidate = path_ + ".corrupt-" + std::to_string(n);
        // link() never replaces an existing file, so an older kept file is never lost.
        if (::link(path_.c_str(), candidate.c_str()) == 0) {
            ::unlink(path_.c_str());
            kept = candidate;
        } else if (errno != EEXIST) {
            std::error_code ec;  // file systems without hard links
            if (fs::exists(candidate, ec)) continue;
            fs::rename(path_, candidate, ec);
            if (ec) break;
            kept = candidate;
        }
    }
    // A file that cannot be moved aside is not written over either.
    if (kept.empty()) writes_ = false;
    AddProblem("the saved progress in " + path_ + " is damaged (" + reason + "); " +
               (kept.empty() ? "it could not be moved aside, so it is left as it is, the game starts from fresh "
                               "values and saves nothing this time"
                             : "it is kept as " + kept + ", and the game starts from fresh values"));
}

bool Store::Save() {
    if (path_.empty()) {
        dirty_ = false;
        return true;
    }
    if (!writes_) return false;  // told at the start; the changes stay in memory
    const std::string text = Serialize(values_);
    const fs::path file(path_);
    const std::string& tmp = tmpPath_;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);

    auto failed = [&](const char* step) {
        const std::string why = std::strerror(errno);
        ::unlink(tmp.c_str());
        if (!lastSaveFailed_) Tell("the progress could not be saved to " + path_ + " (" + step + ": " + why + ")");
        lastSaveFailed_ = true;
        return false;
    };
    // A new file, flushed to the disk, then renamed over the old one: a crash at any moment
    // leaves either the old file or the new one, never half of one.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return failed("open");
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return failed("write");
    }
    if (::close(fd) != 0) return failed("close");
    if (::rename(tmp.c_str(), path_.c_str()) != 0) return failed("rename");
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    dirty_ = false;
    if (lastSaveFailed_) Tell("the progress is saved again to " + path_);
    lastSaveFailed_ = false;
    if (saved) saved();
    return true;
}

bool Store::SaveIfChanged() { return dirty_ ? Save() : true; }

void Store::SaveChanges(double now) {
    if (!dirty_ || !writes_ || now < nextSaveAt_) return;
    const bool ok = Save();
    nextSaveAt_ = now + (ok ? kMinSaveInterval : kRetryInterval);
}

}  // namespace br
