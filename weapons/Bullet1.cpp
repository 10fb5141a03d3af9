#include "weapons/Bullet1.h"

#include "weapons/Launch.h"

void Bullet1::Describe(br::TypeBuilder<Bullet1>& t) {
    t.Field("speed", &Bullet1::speed);
    t.Field("damage", &Bullet1::damage);
    t.Field("rb", &Bullet1::rb);
}
BR_REGISTER(Bullet1);

void Bullet1::OnActivate() { LaunchAlongFacing(Object(), *rb, speed); }

void Bullet1::OnCollisionBegin(br::SceneObject&) { Destroy(Object()); }
