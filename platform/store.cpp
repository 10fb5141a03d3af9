// Placeholder store until the file-backed one lands: values live in memory only.
#include "platform/store.h"

namespace br {

Store::Store(std::string dataDir) : path_(std::move(dataDir)) {}
Store::~Store() = default;

int Store::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // A key that holds a string gives null here, so it reads as the default, just like a missing
    // key.
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return defaultValue;
}
void Store::SetInt(std::string_view key, int value) {
    // Replaces a value of either type: SetInt("a", 3) after SetString("a", "x") leaves the int 3,
    // and GetString("a") then returns its default.
    values_[std::string(key)] = value;
    dirty_ = true;
}
std::string Store::GetString(std::string_view key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return defaultValue;
}
void Store::SetString(std::string_view key, std::string value) {
    values_[std::string(key)] = std::move(value);
    // Set even when the new value equals the old, since nothing is compared.
    dirty_ = true;
}
bool Store::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
bool Store::Save() {
    dirty_ = false;
    return true;
}
// With nothing changed this counts as success.
bool Store::SaveIfChanged() { return dirty_ ? Save() : true; }
void Store::Load() {}

}  // namespace br
