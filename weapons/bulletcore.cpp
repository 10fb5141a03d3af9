/*
 * Activation dereferences rb to launch the body, so it must be set by then.
 */
#include "weapons/bulletcore.h"

#include "weapons/Launch.h"

void bulletcore::Describe(br::TypeBuilder<bulletcore>& t) {
    BR_FIELD(t, speed);
    BR_FIELD(t, rb);
}
BR_REGISTER(bulletcore);

void bulletcore::OnActivate() { LaunchAlongFacing(Object(), *rb, speed); }
