#include "weapons/bulletcore.h"

#include "weapons/Launch.h"

void bulletcore::Describe(br::TypeBuilder<bulletcore>& t) {
    t.Field("speed", &bulletcore::speed);
    t.Field("rb", &bulletcore::rb);
}
BR_REGISTER(bulletcore);

void bulletcore::OnActivate() { LaunchAlongFacing(Object(), *rb, speed); }
