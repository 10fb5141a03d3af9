#include "app/game_settings.h"

#ifndef BR_PRIVACY_URL
#define BR_PRIVACY_URL "https://botrush.example.com/privacy"
#endif
#ifndef BR_INSTAGRAM_URL
#define BR_INSTAGRAM_URL "https://www.instagram.com/botrushgame"
#endif
#ifndef BR_YOUTUBE_URL
#define BR_YOUTUBE_URL "https://www.youtube.com/@botrushgame"
#endif

namespace game {

const char* PrivacyPolicyURL() { return BR_PRIVACY_URL; }
const char* InstagramURL() { return BR_INSTAGRAM_URL; }
const char* YouTubeURL() { return BR_YOUTUBE_URL; }

}  // namespace game
