#include "ads/Reward2xCoinsAd.h"

#include "hero/ScoreScript.h"
#include "hero/TotalCoinsValue.h"
#include "platform/services/store.h"

void Reward2xCoinsAd::Describe(br::TypeBuilder<Reward2xCoinsAd>& t) {
    BR_FIELD(t, player_script);
    BR_FIELD(t, placementId);
    t.Handler("ShowRewardedVideo", &Reward2xCoinsAd::ShowRewardedVideo);
}
BR_REGISTER(Reward2xCoinsAd);

void Reward2xCoinsAd::OnActivate() {
    if (Ads().IsSupported()) Ads().Initialize(gameId, false);
}

void Reward2xCoinsAd::ShowRewardedVideo() {
    // One press per death: the button goes whether or not a video is there to play.
    player_script->xcoins->SetShown(false);
    if (Ads().IsReady("rewardedVideo")) {
        br::ShowOptions options;
        options.resultCallback = AnswerTo(&Reward2xCoinsAd::Resultmoney, "Resultmoney");
        Ads().Show("rewardedVideo", std::move(options));
    }
}

void Reward2xCoinsAd::Resultmoney(br::ShowResult result) {
    if (result != br::ShowResult::Finished) return;
    // The death has banked the run coins once already; twice more makes the run pay
    // three times in all, and the panel then shows the doubled figure.
    TotalCoinsValue::totalCoins = br::AddSaturated(TotalCoinsValue::totalCoins, 2LL * ScoreScript::coinsValue);
    Stored().SetInt("Total Score", TotalCoinsValue::totalCoins);
    // Saved at once: a phone may end the app right after the video, and a reward the
    // player sat through must not be lost with it.
    Stored().Save();
    ScoreScript::coinsValue = br::AddSaturated(ScoreScript::coinsValue, ScoreScript::coinsValue);
}
