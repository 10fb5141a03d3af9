// Looks things up in a state of the game's dump (`--dump`).
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace brtest {

// The object of a dump's state whose "name" (or other text field, such as "path") is the given
// text; a failure and an empty value when there is none.
inline const nlohmann::json& DumpObject(const nlohmann::json& state, const std::string& text,
                                        const char* field = "name") {
    for (const nlohmann::json& o : state["objects"])
        if (o[field] == text) return o;
    static const nlohmann::json none;
    ADD_FAILURE() << "no object with " << field << " " << text;
    return none;
}

}  // namespace brtest
