/*
 * Differs from the red tank only in the field that Body() returns for hiding.
 */
#include "level/Explosion2.h"

void Explosion2::Describe(br::TypeBuilder<Explosion2>& t) {
    DescribeTank(t, "fueltankGreen", &Explosion2::fueltankGreen);
}
BR_REGISTER(Explosion2);
