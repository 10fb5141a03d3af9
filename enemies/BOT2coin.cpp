/*
 * Sets up a bot whose Die2 pays coins on top of the kill; both totals are static, so they outlive
 * the bot.
 */
#include "enemies/BOT2coin.h"

#include "hero/KillsScript.h"
#include "hero/ScoreScript.h"

namespace {
constexpr BotBase::Kind kCoin{.speedMin = 0.2f, .speedMax = 0.7f, .impulseMin = 5, .impulseMax = 9,
                              .diesOnRedBlast = true};
constexpr int kCoinsPaid = 2;
}  // namespace

void BOT2coin::Describe(br::TypeBuilder<BOT2coin>& t) {
    DescribeShared(t);
    BR_FIELD(t, coinEffect);
    t.Method("Die2", &BOT2coin::Die2);
}
BR_REGISTER(BOT2coin);

BOT2coin::BOT2coin() : BotBase(kCoin) {}

void BOT2coin::Die2() {
    Object().SetShown(false);
    SpawnHere(deathEffect);
    SpawnHere(coinEffect);
    KillsScript::killsValue = br::AddSaturated(KillsScript::killsValue, 1);
    // Adds two, so 5 coins become 7; a total near its limit stops there instead of overflowing.
    ScoreScript::coinsValue = br::AddSaturated(ScoreScript::coinsValue, kCoinsPaid);
}
