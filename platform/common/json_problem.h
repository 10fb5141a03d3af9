// Reading JSON text that players and scene authors wrote: every way it can be broken ends
// in one message without the library's "[json.exception...]" prefix.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace br {

inline std::string JsonProblem(const nlohmann::json::exception& e) {
    const std::string what = e.what();
    const size_t close = what.find("] ");
    return close == std::string::npos ? what : what.substr(close + 2);
}

// Deeper nesting than this is no file of ours, and the readers walk the tree recursively.
constexpr int kMaxJsonDepth = 256;

// Parses text into out. Returns "" or what is wrong: bad syntax, a number too large for a
// double, nesting too deep, or anything after the value (a zero byte ends the library's
// input early, so bytes after one would be taken for the end of the file).
template <class Json>
std::string ParseJsonText(const std::string& text, Json& out) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') return "a zero byte at offset " + std::to_string(i) + " (a JSON file holds text only)";
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                return "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at offset " + std::to_string(i);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    try {
        out = Json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // parse_error, and out_of_range for 1e400
        return JsonProblem(e);
    }
    return "";
}

}  // namespace br
