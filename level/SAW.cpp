#include "level/SAW.h"

void SAW::Describe(br::TypeBuilder<SAW>& t) { BR_FIELD(t, rotationSpeed); }
BR_REGISTER(SAW);

// About its own z axis.
void SAW::PhysicsTick() {
    Object().SetLocalRotation(Object().LocalRotation() * br::Quat::AxisAngle({0, 0, 1}, rotationSpeed));
}
