// The death panel's double-coins video: a finished video pays the run's coins into the
// bank a second time and doubles the run coins on the panel.
#pragma once

#include <string>

#include "hero/HEROSCRIPT.h"
#include "platform/core/script.h"
#include "platform/services/ads.h"

class Reward2xCoinsAd : public br::Script {
    BR_SCRIPT(Reward2xCoinsAd)
    br::Ref<HEROSCRIPT> player_script;          // reaches the panel's xcoins button
    std::string placementId = "rewardedVideo";  // kept for the scene data; the calls use "rewardedVideo"

    void OnActivate() override;
    void ShowRewardedVideo();

private:
    void Resultmoney(br::ShowResult result);

    std::string gameId = br::AdGameId();
};
