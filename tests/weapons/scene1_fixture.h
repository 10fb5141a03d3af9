// Scene 1 as the scene files build it, with the real physics, the spawners switched off and
// the hero standing on the ground; helpers to arm him, fire through the fire button and
// count what appears.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "hero/HEROSCRIPT.h"
#include "hero/KillsScript.h"
#include "hero/ScoreScript.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/files/scene_file.h"
#include "platform/media/audio.h"
#include "platform/media/ui.h"
#include "platform/physics/physics.h"
#include "platform/services/store.h"
#include "tests/support/counters.h"
#include "tests/support/frames.h"
#include "weapons/WeaponPickup.h"
#include "weapons/WeaponSlots.h"

namespace weapontest {

struct Scene1 : ::testing::Test {
    static constexpr float kDt = 1.0f / 60;
    br::Engine engine{Options()};
    br::Scene* scene = nullptr;
    br::SceneObject* hero = nullptr;
    HEROSCRIPT* heroScript = nullptr;
    std::string problems;

    static br::EngineOptions Options() {
        br::EngineOptions o;
        o.assetsDir = BR_SOURCE_DIR "/assets";
        return o;
    }
    void SetUp() override {
        engine.reporter = [this](const std::string& m) { problems += m + "\n"; };
        Load();
    }
    void TearDown() override { EXPECT_EQ(problems, ""); }

    // A fresh level with the hero at (x, y) and no spawners.
    void Load(float x = 0, float y = 0.8f) {
        brtest::ResetScoreCounters();
        engine.GetClock().SetTimeScale(1);
        engine.Audio().ClearRecord();
        engine.SetScene(br::LoadSceneFiles(engine, BR_SOURCE_DIR "/assets", 1));
        scene = &engine.CurrentScene();
        scene->Find("Spawners")->SetShown(false);
        hero = scene->FindWithTag("Player");
        ASSERT_NE(hero, nullptr);
        heroScript = hero->Get<HEROSCRIPT>();
        hero->SetPosition({x, y, 0});
        RunFor(0.3);  // settled on the ground
    }

    void Frames(int n) { brtest::RunFrames(engine, n, kDt); }
    // Runs frames until the game time has moved on by the given seconds; gives up (and
    // fails) if time stands still, as it does 3 s after the hero's death.
    void RunFor(double seconds) {
        const double end = Now() + seconds - 1e-6;
        for (int stuck = 0; Now() < end;) {
            const double before = Now();
            engine.RunFrame(kDt);
            if (Now() == before && ++stuck > 10) {
                ADD_FAILURE() << "game time stands still at " << Now();
                return;
            }
        }
    }
    double Now() { return engine.GetClock().GameTime(); }

    br::SceneObject& Obj(const std::string& path) {
        br::SceneObject* o = nullptr;
        size_t start = 0;
        while (true) {
            const size_t slash = path.find('/', start);
            const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            o = o ? o->FindChild(name) : scene->Find(name);
            if (!o) ADD_FAILURE() << "no " << path;
            if (slash == std::string::npos || !o) break;
            start = slash + 1;
        }
        return *o;
    }
    WeaponPickup& Pickup(int slot) { return WeaponSlots::Pickup(*heroScript, slot); }
    // The hero takes the slot's pickup, as if he had touched it in the portal.
    void Hold(int slot) {
        Pickup(slot).OnTriggerBegin(*hero);
        Frames(1);
    }
    void FaceLeft() {
        heroScript->LeftButtonDown();
        heroScript->Stop();
    }
    // A press and release of the on-screen fire button.
    void Fire() {
        br::Button& b = *scene->Find("firebtn")->Get<br::Button>();
        b.Press();
        Frames(1);
        b.Release(true);
    }
    const std::string& Label() { return scene->Find("AmmoCount")->Get<br::TextLabel>()->text; }

    br::SceneObject* SpawnTemplate(const std::string& name, br::Vec3 at, br::Quat turn = br::Quat::Identity()) {
        return scene->Spawn(*scene->FindTemplate(name), at, turn);
    }
    int Copies(const std::string& name) const {
        int n = 0;
        for (const auto& o : scene->Roots()) n += o->Alive() && o->Name() == name;
        return n;
    }
    int Heard(const std::string& clip) {
        int n = 0;
        for (const auto& r : engine.Audio().Played()) n += r.clip == clip;
        return n;
    }
    bool Dead() const { return !hero->ShownSelf(); }
};

}  // namespace weapontest
