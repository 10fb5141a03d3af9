#include "ads/RewardedVideoAd.h"

#include "hero/TotalCoinsValue.h"
#include "platform/common/random.h"
#include "platform/media/audio.h"
#include "platform/services/store.h"

int RewardedVideoAd::rewardCoin = 0;

void RewardedVideoAd::Describe(br::TypeBuilder<RewardedVideoAd>& t) {
    BR_FIELD(t, placementId);
    BR_FIELD(t, rewardedCoins);
    t.Static("rewardCoin", &RewardedVideoAd::rewardCoin);
    t.Handler("ShowRewardedVideo", &RewardedVideoAd::ShowRewardedVideo);
    t.Method("OnActivate", &RewardedVideoAd::OnActivate);  // re-run 2 s after a reward
}
BR_REGISTER(RewardedVideoAd);

void RewardedVideoAd::OnActivate() {
    rewardedCoins->Object().SetShown(false);
    if (Ads().IsSupported()) Ads().Initialize(gameId, false);
}

void RewardedVideoAd::ShowRewardedVideo() {
    Own<br::AudioSource>()->Play();
    // The banner makes way for the video; if no video comes it stays away all the same.
    Ads().HideBanner(false);
    if (Ads().IsReady("rewardedVideo")) {
        br::ShowOptions options;
        options.resultCallback = AnswerTo(&RewardedVideoAd::Resultmoney, "Resultmoney");
        Ads().Show("rewardedVideo", std::move(options));
    }
}

void RewardedVideoAd::Resultmoney(br::ShowResult result) {
    if (result != br::ShowResult::Finished) return;
    rewardCoin = Rng().Range(10, 100);  // 10 to 99
    rewardedCoins->text = "COINS + " + std::to_string(rewardCoin);
    rewardedCoins->Object().SetShown(true);
    Later("OnActivate", 2);  // hides the label again, in game time
    TotalCoinsValue::totalCoins = br::AddSaturated(TotalCoinsValue::totalCoins, rewardCoin);
    Stored().SetInt("Total Score", TotalCoinsValue::totalCoins);
    Stored().Save();  // a reward the player sat through is kept even if the app is ended now
    Ads().HideBanner(true);
}
