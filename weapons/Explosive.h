// What every explosion in the level shares, the hero's explosives and the fuel tanks alike:
// the explosion shake (which also plays the explosion sound), the blast circle shown, an
// explosion effect where the explosive is, and a short-lived copy of the blast circle left
// at a marker point. The blast circle is what the rest of the level reacts to, by its tag.
#pragma once

#include "platform/core/script.h"

class Explosive : public br::Script {
public:
    br::ObjectRef explosionEffect;  // template: the look of one explosion
    br::ObjectRef explosionCircle;  // the blast area: hidden until the explosion, copied by Boom
    br::ObjectRef explSpawn;        // where the blast copy appears, and how it is turned

protected:
    // blastCopySeconds: how long the copy of the blast circle stays, in game time.
    explicit Explosive(float blastCopySeconds) : blastCopySeconds_(blastCopySeconds) {}

    // The camera shake of an explosion, with its sound.
    void ExplosionShake() const;
    // The effect where the explosive is, unrotated, and the timed blast copy at explSpawn.
    void Boom();

    // The four blast fields, in the order every explosive registers them: the third is the
    // object that the explosion hides (or, for the AGR shell, none that is read).
    template <class C>
    static void DescribeBlast(br::TypeBuilder<C>& t, const char* bodyName, br::ObjectRef C::*body) {
        BR_FIELD(t, explosionEffect);
        BR_FIELD(t, explosionCircle);
        t.Field(bodyName, body);
        BR_FIELD(t, explSpawn);
    }

private:
    const float blastCopySeconds_;
};
