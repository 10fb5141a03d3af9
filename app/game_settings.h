// The game's build settings: the addresses its link buttons open.
#pragma once

namespace game {

const char* PrivacyPolicyURL();
const char* InstagramURL();
const char* YouTubeURL();

}  // namespace game
