// Every shot and thrown explosive leaves along its own facing at its speed.
#include "weapons/Launch.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/physics/physics.h"
#include "tests/weapons/level_fixture.h"
#include "weapons/Bullet1.h"
#include "weapons/BulletShootGun.h"
#include "weapons/FirstWeaponBullet.h"
#include "weapons/GranadeExplosion.h"
#include "weapons/LASERGUN.h"
#include "weapons/MineExplosion.h"
#include "weapons/bulletcore.h"

namespace weapontest {
namespace {

using Launches = Level;

// A floating template with the script and its own body (and, for the explosives, a circle).
template <class S>
br::SceneObject& ShotTemplate(br::Scene& scene, float speed) {
    br::SceneObject& t = scene.CreateTemplate(S::kTypeName);
    br::RigidBody& rb = t.Add<br::RigidBody>();
    // Without this, gravity would add a downward speed during the frame that the test runs, and
    // the check on v.y would fail.
    rb.gravityScale = 0;
    t.Add<br::CircleCollider>().radius = 0.1f;
    S& s = t.Add<S>();
    s.rb = &rb;
    s.speed = speed;
    // Only the types that have an explosionCircle field compile this branch, so the same template
    // also serves the plain shots.
    if constexpr (requires { s.explosionCircle; }) s.explosionCircle = &scene.CreateObject("Circle", &t);
    return t;
}

TEST_F(Launches, ShotsAndThrowsFlyTheWayTheyWereSpawnedFacing) {
    using Make = std::function<br::SceneObject&(br::Scene&, float)>;
    const std::pair<const char*, Make> kinds[] = {
        {"Bullet1", ShotTemplate<Bullet1>},
        {"FirstWeaponBullet", ShotTemplate<FirstWeaponBullet>},
        {"BulletShootGun", ShotTemplate<BulletShootGun>},
        {"LASERGUN", ShotTemplate<LASERGUN>},
        {"bulletcore", ShotTemplate<bulletcore>},
        {"GranadeExplosion", ShotTemplate<GranadeExplosion>},
        {"MineExplosion", ShotTemplate<MineExplosion>},
    };
    struct Facing {
        br::Vec3 euler;
        br::Vec2 direction;
    };
    // The roll about z is applied before the half turn about y, so the turn mirrors x and keeps y:
    // a roll of 30 gives (0.866, 0.5), then (-0.866, 0.5).
    const Facing facings[] = {
        {{0, 0, 0}, {1, 0}},     // the hero facing right
        {{0, 180, 0}, {-1, 0}},  // turned round about the vertical axis: facing left
        {{0, 0, 90}, {0, 1}},
        {{0, 180, 30}, {-0.8660254f, 0.5f}},
    };
    for (const auto& [name, make] : kinds) {
        for (const Facing& f : facings) {
            SCOPED_TRACE(std::string(name) + " turned " + std::to_string(f.euler.y) + "/" + std::to_string(f.euler.z));
            // Each pair starts in a fresh scene, so the template has to be built after this, from
            // the scene that is current now.
            Reload();
            br::SceneObject& t = make(*scene, 12);
            br::SceneObject* shot = scene->Spawn(t, {2, 3, 0}, br::Quat::FromEuler(f.euler));
            Frames(1);
            // The speed is read from the spawned copy's own body, not from the template's.
            const br::Vec2 v = shot->Get<br::RigidBody>()->Velocity();
            // At speed 12 the last facing, for instance, must give about (-10.39, 6).
            EXPECT_NEAR(v.x, 12 * f.direction.x, 1e-3f);
            EXPECT_NEAR(v.y, 12 * f.direction.y, 1e-3f);
        }
    }
}

}  // namespace
}  // namespace weapontest
