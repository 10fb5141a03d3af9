// The main menu's coins video: a finished video grants 10 to 99 coins, shows them for two
// seconds and takes the banner away for good.
#pragma once

#include <string>

#include "platform/core/script.h"
#include "platform/media/ui.h"
#include "platform/services/ads.h"

class RewardedVideoAd : public br::Script {
    BR_SCRIPT(RewardedVideoAd)
    std::string placementId = "rewardedVideo";  // kept for the scene data; the calls use "rewardedVideo"
    br::Ref<br::RichTextLabel> rewardedCoins;   // "COINS + n" after a finished video
    static int rewardCoin;                      // the last reward granted

    void OnActivate() override;
    void ShowRewardedVideo();

private:
    void Resultmoney(br::ShowResult result);

    std::string gameId = br::AdGameId();
};
