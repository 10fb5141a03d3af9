/*
 * Draws x afresh on each call but reads y from the object's current position, so moving the
 * spawner moves later spawns.
 */
#include "enemies/StretchSpawner.h"

#include "platform/common/random.h"

br::SceneObject* StretchSpawner::SpawnInStretch(const br::ObjectRef& source) {
    randX = Rng().Range(stretch_.minX, stretch_.maxX);
    whereToSpawn = {randX, Object().Position().y};
    return Spawn(source, {whereToSpawn.x, whereToSpawn.y, 0}, br::Quat::Identity());
}
