// Explosives built in code: a floating template per kind with its script, its own body, a
// part that the explosion hides ("Body"), a blast circle tagged "BOOM" ("Circle"), a marker
// where the blast copy goes ("Marker"), and one explosion effect template ("Effect").
#pragma once

#include <string>

#include "platform/physics/physics.h"
#include "tests/weapons/level_fixture.h"

namespace weapontest {

struct Armoury : Level {
    br::SceneObject* effect = nullptr;
    br::SceneObject* root = nullptr;    // the live copy of the last explosive armed
    br::SceneObject* circle = nullptr;  // its own blast circle
    br::SceneObject* body = nullptr;    // the part its explosion hides
    br::SceneObject* marker = nullptr;

    void Populate() override { effect = &scene->CreateTemplate("Effect"); }

    // A live explosive of kind K at p, turned as given, thrown at the given speed if it
    // throws itself; activated by the next frame.
    template <class K>
    K& Arm(br::Vec3 p = {1, 1, 0}, br::Quat rotation = br::Quat::Identity(), float speed = 0) {
        br::SceneObject& t = scene->CreateTemplate(K::kTypeName);
        br::RigidBody& rb = t.Add<br::RigidBody>();
        rb.gravityScale = 0;
        K& k = t.Add<K>();
        br::SceneObject& b = scene->CreateObject("Body", &t);
        br::SceneObject& c = scene->CreateObject("Circle", &t);
        c.SetTag("BOOM");
        br::SceneObject& m = scene->CreateObject("Marker", &t);
        m.SetLocalPosition({0.5f, 0.25f, 0});
        m.SetLocalRotation(br::Quat::FromEuler({0, 0, 40}));
        k.explosionEffect = effect;
        k.explosionCircle = &c;
        k.explSpawn = &m;
        if constexpr (requires { k.bullet1prefab; }) k.bullet1prefab = &b;
        if constexpr (requires { k.bullet3prefab; }) k.bullet3prefab = &b;
        if constexpr (requires { k.Granade; }) k.Granade = &b;
        if constexpr (requires { k.landMine; }) k.landMine = &b;
        if constexpr (requires { k.rb; }) {
            k.rb = &rb;
            k.speed = speed;
        }
        root = scene->Spawn(t, p, rotation);
        circle = root->FindChild("Circle");
        body = root->FindChild("Body");
        marker = root->FindChild("Marker");
        return *root->Get<K>();
    }

    int Explosions() { return Heard("explosion"); }
    int BlastCopies() const { return Copies("Circle", true); }
};

}  // namespace weapontest
