// What the local ad network's adverts show (platform/desktop/ad_screen.h draws them).
#pragma once

#include <string>
#include <vector>

namespace br {

// What the local ad network's advert shows, handed in by the game (the engine knows no
// game's art): a conveyor of sprites under a title, and the same title on the banner.
struct AdArt {
    std::vector<std::string> videoSprites;  // rolling along the video's conveyor, in turn
    std::string bannerSprite;               // bobbing at the banner's left
    std::string title;                      // the advertised game's name, on both
    std::vector<std::string> videoLines;    // under the video's title, 1.6 s each in turn
    std::string bannerLine;                 // under the banner's title
};

}  // namespace br
