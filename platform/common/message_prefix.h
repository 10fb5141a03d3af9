// Messages that nothing else takes go to the standard error, each on a line that starts with
// the program's name ("name: ..."). The program sets the prefix at start: the engine knows
// no game's name. Until then, and in a test, lines have none.
#pragma once

#include <functional>
#include <string>

namespace br {

void SetMessagePrefix(std::string prefix);
const std::string& MessagePrefix();
// Writes the prefix, the message and a new line to the standard error.
void TellStandardError(const std::string& message);
// Hands the message to reporter, or to the standard error when there is none.
void Tell(const std::function<void(const std::string&)>& reporter, const std::string& message);

}  // namespace br
