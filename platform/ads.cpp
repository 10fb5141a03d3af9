/*
 * Supplies the ad game identifier; a build overrides it by defining BR_AD_GAME_ID.
 */
#include "platform/ads.h"

#ifndef BR_AD_GAME_ID
#define BR_AD_GAME_ID "3719264"
#endif

namespace br {

const char* AdGameId() { return BR_AD_GAME_ID; }

}  // namespace br
