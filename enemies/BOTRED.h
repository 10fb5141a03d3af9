// The red bot: fast, pays 5 run coins, explodes when it dies, and blows itself up 30 s of
// game time after its activation. Its blast kills the other kinds, not red bots.
#pragma once

#include "enemies/BotBase.h"

class BOTRED : public BotBase {
    BR_SCRIPT(BOTRED)
    BOTRED();
    br::ObjectRef explosionCircle;  // own blast circle: hidden at activation, shown when it explodes

    // Hides the bot, leaves the death effect and a 0.2 s copy of the blast circle,
    // kills +1, run coins +5.
    void Die();

protected:
    void DeathRoutine() override { Die(); }
    void DieByContact() override;
    void Activated() override;
    void AfterFacing() override;

private:
    float timer = 30;          // seconds of game time from activation to self-destruct
    float countdowm = 0;       // seconds left
    bool hasExploded = false;  // the countdown has fired
};
