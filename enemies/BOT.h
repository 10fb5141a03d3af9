// The basic bot: slow, pays no run coins. The laser hurts it through TakeDamage and Die.
#pragma once

#include "enemies/BotBase.h"

class BOT : public BotBase {
    BR_SCRIPT(BOT)
    BOT();

    // Kills +1, hides the bot, leaves the death effect where it stood.
    void Die();

protected:
    void DeathRoutine() override { Die(); }
};
