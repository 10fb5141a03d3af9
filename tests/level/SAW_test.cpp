#include "level/SAW.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/weapons/level_fixture.h"

namespace weapontest {
namespace {

struct Saws : Level {
    SAW* saw = nullptr;
    br::SceneObject* blade = nullptr;
    void Populate() override {
        blade = &scene->CreateObject("Saw");
        blade->SetLocalEulerAngles({0, 0, 10});
        saw = &blade->Add<SAW>();
    }
    // The blade's turn about z, in degrees, from where it started.
    float Turned() const {
        const br::Vec3 r = blade->Right();
        return std::atan2(r.y, r.x) * 180 / 3.14159265f - 10;
    }
};

// A fixed angle per physics step (0.02 s here), about its own z axis, whatever the frame
// rate; no turning at all while time stands still.
TEST_F(Saws, TurnsByItsSpeedEveryPhysicsStep) {
    struct Case {
        float rotationSpeed;
        float timeScale;
        int frames;  // of 0.01 s of real time
        float turned;
    };
    const Case cases[] = {
        {2, 1, 20, 20},     // 10 steps in 0.2 s: 100 degrees per second
        {-3, 1, 10, -15},   // the sign sets the direction
        {2, 0.5f, 40, 20},  // slow time: half the steps per real second
        {2, 0, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotationSpeed);
        Reload();
        saw->rotationSpeed = c.rotationSpeed;
        engine.GetClock().SetTimeScale(c.timeScale);
        const double start = Now();
        Frames(c.frames);
        EXPECT_NEAR(Turned(), c.turned, 1e-3f) << Now() - start;
        engine.GetClock().SetTimeScale(1);
    }
}

TEST_F(Saws, TurnsInItsOwnSpaceUnderATurnedParent) {
    br::SceneObject& arm = scene->CreateObject("Arm");
    arm.SetEulerAngles({0, 180, 0});
    br::SceneObject& b = scene->CreateObject("Blade", &arm);
    b.Add<SAW>().rotationSpeed = 5;
    RunFor(0.2);
    const float steps = std::round(b.LocalEulerAngles().z / 5);
    EXPECT_GE(steps, 9);
    EXPECT_NEAR(b.LocalEulerAngles().z, 5 * steps, 1e-3f);  // its own z, not mirrored by the arm
    EXPECT_NEAR(b.LocalEulerAngles().y, 0, 1e-3f);
}

}  // namespace
}  // namespace weapontest
