// Typing on a phone in a browser: the page has no keyboard of its own until a text box of the
// browser's has the focus, so a text input asks through the browser's own text box.
#pragma once

#include <string>

namespace br {

// True where the player points with a finger (a phone or tablet), not a mouse.
bool WebPrefersOwnTextBox();
// Asks for text with `prompt` above it, `current` filled in; false when the player cancelled.
bool WebAskForText(const std::string& prompt, const std::string& current, std::string& typed);

}  // namespace br
