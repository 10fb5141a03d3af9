/*
 * Reacts only to triggers tagged DeathLine; other triggers leave the object alone.
 */
#include "level/DestroyObjects.h"

void DestroyObjects::Describe(br::TypeBuilder<DestroyObjects>&) {}
BR_REGISTER(DestroyObjects);

void DestroyObjects::OnTriggerBegin(br::SceneObject& other) {
    if (other.HasTag("DeathLine")) Destroy(Object());
}
