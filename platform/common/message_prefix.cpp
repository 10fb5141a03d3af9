/*
 * Keeps one prefix string for the whole process and puts it before text bound for the standard
 * error; a reporter given to Tell gets the message without it.
 */
#include "platform/common/message_prefix.h"

#include <iostream>
#include <utility>

namespace br {
namespace {
std::string& Prefix() {
    static std::string prefix;  // read at static initialisation too (the registry's check)
    return prefix;
}
}  // namespace

void SetMessagePrefix(std::string prefix) { Prefix() = std::move(prefix); }
const std::string& MessagePrefix() { return Prefix(); }
void TellStandardError(const std::string& message) { std::cerr << Prefix() << message << "\n"; }

void Tell(const std::function<void(const std::string&)>& reporter, const std::string& message) {
    // Calling an empty std::function would throw.
    if (reporter)
        reporter(message);
    else
        TellStandardError(message);
}

}  // namespace br
