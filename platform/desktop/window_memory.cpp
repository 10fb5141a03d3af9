/*
 * Keeps the window's size and fullscreen flag in a small JSON file between runs. LoadWindowPlace
 * returns a place only if all three values are valid; otherwise place stays unset, and problem
 * says why unless the file was simply not found. mayWrite tells the caller whether the file may be
 * replaced. FitToDisplay limits a size to a display, and SaveWindowPlace writes the form that
 * loading expects.
 */
#include "platform/desktop/window_memory.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/common/text_file.h"

namespace br {
namespace {
constexpr int kMinSide = 160;  // smaller than this is no window to play in
constexpr int kMaxSide = 16384;
}  // namespace

RememberedWindow LoadWindowPlace(const std::string& path) {
    RememberedWindow out;
    std::error_code ec;
    // With ec given, a failed lookup does not throw but returns false, and so counts as no file.
    if (!std::filesystem::exists(path, ec)) return out;  // nothing yet (or a link to nothing)
    const std::string usual = "; the window opens at its usual size";
    std::string text;
    TextFileFault fault = TextFileFault::None;
    if (const std::string problem = ReadTextFile(path, kMaxWindowFileBytes, "window file", text, &fault);
        !problem.empty()) {
        out.problem = path + " " + problem + usual;
        // A readable file too large to be one holds nonsense, and is written afresh; anything
        // else (no permission, a device, a folder) could not be read at all.
        out.mayWrite = fault == TextFileFault::TooLarge;
        if (!out.mayWrite) out.problem += ", and the file is left as it is";
        return out;
    }
    // Exceptions are off: broken JSON gives a discarded value, which is not an object, so side
    // refuses it.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    const auto side = [&](const char* key) -> std::optional<int> {
        if (!j.is_object() || !j.contains(key) || !j[key].is_number_integer()) return std::nullopt;
        // The range is checked before narrowing to int; 4294967616 would otherwise turn into 320.
        const auto v = j[key].get<long long>();
        if (v < kMinSide || v > kMaxSide) return std::nullopt;
        return static_cast<int>(v);
    };
    const auto w = side("width"), h = side("height");
    // The key is tested before j[...] because reading a missing key of a const object is not
    // allowed.
    if (!w || !h || !j.contains("fullscreen") || !j["fullscreen"].is_boolean()) {
        out.problem = path + " does not hold a window size (width and height from " + std::to_string(kMinSide) +
                      " to " + std::to_string(kMaxSide) + ", fullscreen true or false)" + usual;
        return out;
    }
    out.place = WindowPlace{*w, *h, j["fullscreen"].get<bool>()};
    return out;
}

WindowPlace FitToDisplay(WindowPlace place, int displayWidth, int displayHeight) {
    // A width of 1920 on a 1366 display becomes 1366. The inner min keeps the lower bound from
    // passing the upper one, which std::clamp forbids: a display 120 wide gives 120 for both. An
    // unknown display size (0 or less) changes nothing.
    if (displayWidth > 0) place.width = std::clamp(place.width, std::min(kMinSide, displayWidth), displayWidth);
    if (displayHeight > 0) place.height = std::clamp(place.height, std::min(kMinSide, displayHeight), displayHeight);
    return place;
}

bool SaveWindowPlace(const std::string& path, const WindowPlace& place, std::string& problem) {
    problem.clear();
    const nlohmann::ordered_json j = {
        {"width", place.width}, {"height", place.height}, {"fullscreen", place.fullscreen}};
    if (const std::string failed = ReplaceTextFile(path, j.dump(2) + "\n"); !failed.empty()) {
        problem = "the window size cannot be remembered: " + failed;
        return false;
    }
    return true;
}

}  // namespace br
