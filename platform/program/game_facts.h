// What the program says of the game that it runs. The engine knows no game: the game fills
// these in (app/game_settings.cpp) and hands them to RunProgram.
#pragma once

#include <functional>
#include <string>

#include "platform/desktop/ad_art.h"

namespace br {

class Engine;

struct GameFacts {
    std::string command;          // the program's name as typed: --help, --version, and its messages ("name: ...")
    std::string version;          // --version
    std::string title;            // the window's title
    std::string dataFolder;       // the player's data folder, in the system's place for them
    std::string installedAssets;  // where an install lays the assets out, under its prefix
    std::string scenes;           // --help's names of the scene numbers ("0 title, 1 level")
    std::string players;          // --help's list of the automatic players, as it wraps
    std::string adGameId;         // the game's identifier with the ad network
    std::string videoPlacement;   // the ad placement whose readiness a web page's checks read
    AdArt adArt;                  // what the local ad network's adverts show
    // The game's own set-up, run once the engine and its stored values exist and before the
    // first scene (firstScene) loads: also what the game would have done on the way there had
    // it started at the title.
    std::function<void(Engine&, int firstScene)> start;
};

}  // namespace br
