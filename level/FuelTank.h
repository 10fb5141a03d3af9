// What the red and the green fuel tank share: a shot, a blast or the kill line sets the
// tank off, and its blast reaches whatever stands near, other tanks included. Nothing
// records that a tank has gone up: each further hit that reaches it sets it off again.
#pragma once

#include "weapons/Explosive.h"

class FuelTank : public Explosive {
public:
    // Puts the blast circle away; also re-run 0.11 s after each explosion.
    void OnActivate() override;
    void OnCollisionBegin(br::SceneObject& other) override;
    void OnTriggerBegin(br::SceneObject& other) override;

protected:
    FuelTank();
    // The tank's body, hidden when it explodes.
    virtual br::ObjectRef& Body() = 0;

    template <class C>
    static void DescribeTank(br::TypeBuilder<C>& t, const char* bodyName, br::ObjectRef C::*body) {
        DescribeBlast(t, bodyName, body);
        t.Method("OnActivate", &C::OnActivate);
    }

private:
    void Explode();
};
