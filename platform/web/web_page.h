// platform/web/: the web front end: the page's frame callback, the browser's storage and
// tabs, typing through the browser's own text box. Built only for the web; uses the desktop
// front end and every folder that it uses.
//
// The game as a web page. The browser calls for each frame at the display's rate, so the
// program hands it the engine and returns. The stored values are copied on to the browser's
// own storage after each save and whenever the page is hidden; links open in a new tab; the
// page hears when the game has quit or stopped on a fault, and tells the game when the
// phone is held upright (the game then pauses as when the window loses the player).
#pragma once

#include <memory>
#include <string>

namespace br {

class Engine;
struct DesktopOptions;

// Starts the frames; the engine lives as long as the page. videoPlacement is the ad
// placement whose readiness the page's checks read (br_web_query). Returns 0, or 1 when
// there is no display to draw on.
int RunWebPage(std::unique_ptr<Engine> engine, const DesktopOptions& options, const std::string& videoPlacement);

}  // namespace br
