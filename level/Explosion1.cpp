/*
 * Registers the body field through DescribeTank, which also exposes OnActivate for Explode's
 * delayed call by name.
 */
#include "level/Explosion1.h"

void Explosion1::Describe(br::TypeBuilder<Explosion1>& t) { DescribeTank(t, "fueltankRed", &Explosion1::fueltankRed); }
BR_REGISTER(Explosion1);
