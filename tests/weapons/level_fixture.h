// A bare level for the weapon and level-object tests: an empty scene with the camera and
// its shaker (explosions call it), a clock driven frame by frame, and ways to count what
// was spawned and heard.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "level/CameraShaker.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/media/audio.h"
#include "platform/physics/physics.h"
#include "tests/support/frames.h"
#include "tests/support/level_camera.h"

namespace weapontest {

constexpr float kFrame = 0.01f;  // two frames per physics step

struct Level : ::testing::Test {
    br::Engine engine{br::EngineOptions{}};
    br::Scene* scene = nullptr;
    CameraShaker* shaker = nullptr;

    void SetUp() override {
        engine.SetSceneFactory([](br::Engine& e, int n) { return std::make_unique<br::Scene>(e, n); });
        Reload();
    }

    // A fresh level: the camera, then what the test adds, then one frame to activate it.
    void Reload() {
        engine.LoadSceneNow(1);
        scene = &engine.CurrentScene();
        engine.Audio().ClearRecord();
        shaker = &brtest::AddShakingCamera(*scene);
        Populate();
        engine.RunFrame(kFrame);
    }
    virtual void Populate() {}

    void Frames(int n, float dt = kFrame) { brtest::RunFrames(engine, n, dt); }
    // Runs frames until the game time has moved on by at least the given seconds.
    void RunFor(double seconds, float dt = kFrame) {
        const double end = Now() + seconds - 1e-6;
        while (Now() < end) engine.RunFrame(dt);
    }
    double Now() { return engine.GetClock().GameTime(); }

    br::SceneObject& Thing(const std::string& tag) {
        br::SceneObject& o = scene->CreateObject("a " + tag);
        o.SetTag(tag);
        return o;
    }
    // Live root objects with this name; shownOnly counts those shown in the scene.
    int Copies(const std::string& name, bool shownOnly = false) const {
        int n = 0;
        for (const auto& o : scene->Roots())
            if (o->Alive() && o->Name() == name && (!shownOnly || o->Shown())) ++n;
        return n;
    }
    br::SceneObject* LastCopy(const std::string& name) const {
        br::SceneObject* last = nullptr;
        for (const auto& o : scene->Roots())
            if (o->Alive() && o->Name() == name) last = o.get();
        return last;
    }
    // A copy of a floating template carrying shot script S and its own body.
    template <class S>
    S& Fire(const std::string& name) {
        br::SceneObject& t = scene->CreateTemplate(name);
        br::RigidBody& rb = t.Add<br::RigidBody>();
        rb.gravityScale = 0;
        S& s = t.Add<S>();
        s.rb = &rb;
        return *scene->Spawn(t, {0, 0, 0}, br::Quat::Identity())->template Get<S>();
    }
    int Heard(const std::string& clip) {
        int n = 0;
        for (const auto& r : engine.Audio().Played()) n += r.clip == clip;
        return n;
    }
};

inline void ExpectSamePose(const br::SceneObject& a, const br::SceneObject& b) {
    EXPECT_NEAR(a.Position().x, b.Position().x, 1e-5f);
    EXPECT_NEAR(a.Position().y, b.Position().y, 1e-5f);
    const br::Quat p = a.Rotation(), q = b.Rotation();
    EXPECT_NEAR(std::abs(p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w), 1, 1e-5f);
}

}  // namespace weapontest
