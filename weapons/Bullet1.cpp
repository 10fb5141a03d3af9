/*
 * Sets the velocity once on activation, then destroys its object on the first collision, whatever
 * the other object is.
 */
#include "weapons/Bullet1.h"

#include "weapons/Launch.h"

void Bullet1::Describe(br::TypeBuilder<Bullet1>& t) {
    BR_FIELD(t, speed);
    BR_FIELD(t, damage);
    BR_FIELD(t, rb);
}
BR_REGISTER(Bullet1);

void Bullet1::OnActivate() { LaunchAlongFacing(Object(), *rb, speed); }

void Bullet1::OnCollisionBegin(br::SceneObject&) { Destroy(Object()); }
