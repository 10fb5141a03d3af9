#include "app/game_settings.h"

// The build sets these from its cache variables of the same names (CMakeLists.txt).
#ifndef BR_PRIVACY_URL
#error "BR_PRIVACY_URL is a build setting"
#endif

namespace game {

const char* PrivacyPolicyURL() { return BR_PRIVACY_URL; }
const char* InstagramURL() { return BR_INSTAGRAM_URL; }
const char* YouTubeURL() { return BR_YOUTUBE_URL; }

}  // namespace game
