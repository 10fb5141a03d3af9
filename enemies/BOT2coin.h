// The coin bot: pays 2 run coins when it dies and leaves a coin effect.
#pragma once

#include "enemies/BotBase.h"

class BOT2coin : public BotBase {
    BR_SCRIPT(BOT2coin)
    BOT2coin();
    br::ObjectRef coinEffect;  // spawned where the bot dies, after the death effect

    // Hides the bot, leaves the death and coin effects, kills +1, run coins +2.
    void Die2();

protected:
    void DeathRoutine() override { Die2(); }
};
