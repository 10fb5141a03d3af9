#include "menus/StartGameBTN.h"

#include "hero/KillsScript.h"
#include "hero/ScoreScript.h"
#include "platform/core/engine.h"
#include "platform/media/audio.h"
#include "platform/services/ads.h"

void StartGameBTN::Describe(br::TypeBuilder<StartGameBTN>& t) {
    BR_FIELD(t, loadingScreen);
    BR_FIELD(t, playerAnim);
    t.Handler("StartGame", &StartGameBTN::StartGame);
}
BR_REGISTER(StartGameBTN);

void StartGameBTN::OnActivate() { loadingScreen->SetShown(false); }

void StartGameBTN::StartGame() {
    Own<br::AudioSource>()->Play();
    Ads().HideBanner(false);  // kept: the next visit of the menu shows it again
    loadingScreen->SetShown(true);
    playerAnim->SetShown(false);
    KillsScript::killsValue = 0;
    ScoreScript::coinsValue = 0;
    // A menu entered from the pause panel or after the death freeze runs at 0.
    SetTimeScale(1);
    StartRoutine(LoadAsync());
}

br::Routine StartGameBTN::LoadAsync() {
    auto op = LoadSceneInBackground(1);
    while (!op->isDone) co_await br::NextFrame{};
}
