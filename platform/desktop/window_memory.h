// The window's size and full-screen state, remembered from one start to the next in a small
// file of the player's data folder (not among the stored values: it belongs to the machine,
// not to the game's progress).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace br {

struct WindowPlace {
    int width = 1280;  // the size of the window when it is not full screen, in screen points
    int height = 720;
    bool fullscreen = false;
};

// What the file said, read as carefully as the save: only a regular file, never more than
// kMaxWindowFileBytes, every value of its type and in range.
struct RememberedWindow {
    std::optional<WindowPlace> place;  // none: nothing remembered yet, or the file is no good
    std::string problem;               // what is wrong with the file, for the player; "" when nothing
    // False for a file that could not be read at all (no permission, a device, a folder): it
    // is left as it is, not written over at the end. A file that was read and holds nonsense
    // is written afresh.
    bool mayWrite = true;
};
constexpr size_t kMaxWindowFileBytes = 4096;  // the file holds three values

// The window opens as usual whenever no place comes back.
RememberedWindow LoadWindowPlace(const std::string& path);
// Writes a new file and renames it into place, so a crash never leaves half a file.
bool SaveWindowPlace(const std::string& path, const WindowPlace& place, std::string& problem);
// A remembered size kept inside the room the display gives windows (a size saved on a larger
// display, or a file that asks for a huge window, would cost memory for nothing).
WindowPlace FitToDisplay(WindowPlace place, int displayWidth, int displayHeight);

}  // namespace br
