// The AGR gun's shell: a three-second fuse, then it blows up where it is and is gone.
// Nothing it touches sets it off early.
#pragma once

#include "weapons/FusedExplosive.h"

class BULL1EXPL : public FusedExplosive {
    BR_SCRIPT(BULL1EXPL)
    BULL1EXPL();
    br::ObjectRef bullet1prefab;  // for the scene data; the shell goes as a whole

    void OnActivate() override;

protected:
    void FuseBurntDown() override;
};
