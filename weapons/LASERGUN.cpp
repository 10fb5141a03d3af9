#include "weapons/LASERGUN.h"

#include "enemies/BOT.h"
#include "weapons/Launch.h"

void LASERGUN::Describe(br::TypeBuilder<LASERGUN>& t) {
    BR_FIELD(t, speed);
    BR_FIELD(t, damage);
    BR_FIELD(t, rb);
}
BR_REGISTER(LASERGUN);

void LASERGUN::OnCreate() { Destroy(Object(), lifetime); }

void LASERGUN::OnActivate() { LaunchAlongFacing(Object(), *rb, speed); }

// Only the basic bot feels the beam; the beam itself flies on. A bot that died of this same
// contact already (its own reaction may come first) is not killed a second time.
void LASERGUN::OnTriggerBegin(br::SceneObject& other) {
    BOT* bot = other.Get<BOT>();
    if (!bot || !other.Shown()) return;
    bot->health -= damage;
    if (bot->health <= 0) bot->Die();
}
