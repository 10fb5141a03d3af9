/*
 * Copies one counter, shared by all instances, into a text label every frame; nothing here changes
 * or resets it.
 */
#include "hero/KillsScript.h"

#include <string>

int KillsScript::killsValue = 0;

void KillsScript::Describe(br::TypeBuilder<KillsScript>& t) {
    BR_FIELD(t, kills);
    t.Static("killsValue", &KillsScript::killsValue);
}
BR_REGISTER(KillsScript);

// FrameTick writes through this reference unchecked, so the object needs a TextLabel.
void KillsScript::OnActivate() { kills = Own<br::TextLabel>(); }

void KillsScript::FrameTick() { kills->text = std::to_string(killsValue); }
