/*
 * Redraws a label from a class-wide coin count each frame, so a change shows at the next tick
 * without any notification.
 */
#include "hero/ScoreScript.h"

#include <string>

int ScoreScript::coinsValue = 0;

void ScoreScript::Describe(br::TypeBuilder<ScoreScript>& t) {
    BR_FIELD(t, coins);
    t.Static("coinsValue", &ScoreScript::coinsValue);
}
BR_REGISTER(ScoreScript);

// Fetched once here because FrameTick uses it every frame.
void ScoreScript::OnActivate() { coins = Own<br::TextLabel>(); }

void ScoreScript::FrameTick() { coins->text = std::to_string(coinsValue); }
