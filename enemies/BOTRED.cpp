#include "enemies/BOTRED.h"

#include "hero/KillsScript.h"
#include "hero/ScoreScript.h"
#include "level/CameraShaker.h"

namespace {
constexpr BotBase::Kind kRed{.speedMin = 0.7f, .speedMax = 1.2f, .impulseMin = 5, .impulseMax = 7,
                             .diesOnRedBlast = false};
constexpr int kCoinsPaid = 5;
constexpr float kBlastSeconds = 0.2f;  // how long the blast copy stays
}  // namespace

void BOTRED::Describe(br::TypeBuilder<BOTRED>& t) {
    DescribeShared(t);
    BR_FIELD(t, explosionCircle);
    t.Method("Die", &BOTRED::Die);
}
BR_REGISTER(BOTRED);

BOTRED::BOTRED() : BotBase(kRed) {}

void BOTRED::Activated() {
    countdowm = timer;
    explosionCircle->SetShown(false);
}

void BOTRED::AfterFacing() {
    countdowm -= FrameTime();
    if (countdowm <= 0 && !hasExploded) {
        // The quiet way out: no shake, no sound.
        explosionCircle->SetShown(true);
        Die();
        hasExploded = true;
    }
}

void BOTRED::DieByContact() {
    CameraShaker::Instance->ShakeOnce(4, 4, 0.1f, 1);
    explosionCircle->SetShown(true);
    Die();
}

void BOTRED::Die() {
    Object().SetShown(false);
    SpawnHere(deathEffect);
    // The copy is live only if the circle was just shown (a contact or the countdown).
    if (br::SceneObject* blast = SpawnHere(explosionCircle)) Destroy(*blast, kBlastSeconds);
    KillsScript::killsValue = br::AddSaturated(KillsScript::killsValue, 1);
    ScoreScript::coinsValue = br::AddSaturated(ScoreScript::coinsValue, kCoinsPaid);
}
