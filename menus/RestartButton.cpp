#include "menus/RestartButton.h"

#include "hero/KillsScript.h"
#include "hero/ScoreScript.h"

void RestartButton::Describe(br::TypeBuilder<RestartButton>& t) {
    t.Handler("RestartGame", &RestartButton::RestartGame);
}
BR_REGISTER(RestartButton);

void RestartButton::RestartGame() {
    KillsScript::killsValue = 0;
    ScoreScript::coinsValue = 0;
    LoadScene(1);
    // The pause panel and the death freeze both leave the clock stopped; the new run
    // must not start frozen.
    SetTimeScale(1);
}
