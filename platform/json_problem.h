// What a JSON parse error says, without the library's "[json.exception...]" prefix, for
// messages that players and scene authors read.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace br {

inline std::string JsonProblem(const nlohmann::json::parse_error& e) {
    const std::string what = e.what();
    const size_t close = what.find("] ");
    return close == std::string::npos ? what : what.substr(close + 2);
}

}  // namespace br
