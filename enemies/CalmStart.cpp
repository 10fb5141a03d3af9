/*
 * Activation queues one delayed call by name, so Begin must stay registered under exactly the name
 * passed to Later.
 */
#include "enemies/CalmStart.h"

void CalmStart::Describe(br::TypeBuilder<CalmStart>& t) {
    BR_FIELD(t, spawners);
    BR_FIELD(t, seconds);
    t.Method("Begin", &CalmStart::Begin);
}
BR_REGISTER(CalmStart);

void CalmStart::OnActivate() { Later("Begin", seconds); }

void CalmStart::Begin() {
    for (const br::ObjectRef& spawner : spawners) spawner->SetShown(true);
}
