/*
 * Sets one bot kind's speed and impulse ranges and what its death does.
 */
#include "enemies/BOT.h"

#include "hero/KillsScript.h"

namespace {
constexpr BotBase::Kind kBasic{
    .speedMin = 0.2f, .speedMax = 0.6f, .impulseMin = 6, .impulseMax = 8, .diesOnRedBlast = true};
}

void BOT::Describe(br::TypeBuilder<BOT>& t) {
    DescribeShared(t);
    t.Method("Die", &BOT::Die);
}
BR_REGISTER(BOT);

BOT::BOT() : BotBase(kBasic) {}

void BOT::Die() {
    KillsScript::killsValue = br::AddSaturated(KillsScript::killsValue, 1);
    // Hidden, not destroyed: the dead bot stays among the scene's objects.
    Object().SetShown(false);
    SpawnHere(deathEffect);
}
