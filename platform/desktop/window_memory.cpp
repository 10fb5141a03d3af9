#include "platform/desktop/window_memory.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace br {
namespace {
constexpr int kMinSide = 160;  // smaller than this is no window to play in
constexpr int kMaxSide = 16384;
}  // namespace

std::optional<WindowPlace> LoadWindowPlace(const std::string& path, std::string& problem) {
    problem.clear();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        problem = path + " cannot be read; the window opens at its usual size";
        return std::nullopt;
    }
    const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    const auto side = [&](const char* key) -> std::optional<int> {
        if (!j.is_object() || !j.contains(key) || !j[key].is_number_integer()) return std::nullopt;
        const auto v = j[key].get<long long>();
        if (v < kMinSide || v > kMaxSide) return std::nullopt;
        return static_cast<int>(v);
    };
    const auto w = side("width"), h = side("height");
    if (!w || !h || !j.contains("fullscreen") || !j["fullscreen"].is_boolean()) {
        problem = path + " does not hold a window size (width and height from " + std::to_string(kMinSide) +
                  " to " + std::to_string(kMaxSide) + ", fullscreen true or false); the window opens at its usual size";
        return std::nullopt;
    }
    return WindowPlace{*w, *h, j["fullscreen"].get<bool>()};
}

bool SaveWindowPlace(const std::string& path, const WindowPlace& place, std::string& problem) {
    problem.clear();
    const nlohmann::ordered_json j = {{"width", place.width}, {"height", place.height}, {"fullscreen", place.fullscreen}};
    const std::string tmp = path + ".new";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << j.dump(2) << "\n";
        out.flush();
        if (!out) {
            problem = "the window size cannot be remembered: " + tmp + " cannot be written";
            std::remove(tmp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        problem = "the window size cannot be remembered: " + path + ": " + ec.message();
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace br
