// The window's size and full-screen state, remembered from one start to the next in a small
// file of the player's data folder (not among the stored values: it belongs to the machine,
// not to the game's progress).
#pragma once

#include <optional>
#include <string>

namespace br {

struct WindowPlace {
    int width = 1280;  // the size of the window when it is not full screen, in screen points
    int height = 720;
    bool fullscreen = false;
};

// The remembered place; none when nothing is remembered yet. A file that cannot be read or
// holds nonsense gives none and says what is wrong in problem (the window opens as usual
// and the file is written afresh when the game ends).
std::optional<WindowPlace> LoadWindowPlace(const std::string& path, std::string& problem);
// Writes a new file and renames it into place, so a crash never leaves half a file.
bool SaveWindowPlace(const std::string& path, const WindowPlace& place, std::string& problem);

}  // namespace br
