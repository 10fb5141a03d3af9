// The hero built in code with everything his script names: the nine pickups, the weapon in
// his hands and the pickups' badges, the armour bar, the control buttons, the death panel
// and the blood effect. Contacts are told to him directly, as the physics layer would.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "hero/ARMORsystem.h"
#include "hero/HEROSCRIPT.h"
#include "hero/ScoreScript.h"
#include "hero/TotalCoinsValue.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/services/ads.h"
#include "tests/support/counters.h"
#include "tests/support/files.h"
#include "tests/support/frames.h"
#include "weapons/GUN1.h"
#include "weapons/GUN2.h"
#include "weapons/GUN3.h"
#include "weapons/GUN4.h"
#include "weapons/GUN5.h"
#include "weapons/GUN6.h"
#include "weapons/GUN9.h"
#include "weapons/Granade8.h"
#include "weapons/MINE7.h"
#include "weapons/WeaponSlots.h"

namespace herotest {

constexpr float kStep = 0.02f;  // one physics step per frame

// An ad service that can be told to have a video ready, and remembers what it was asked.
class ScriptedAds : public br::UnsupportedAds {
public:
    bool supported = false;
    bool ready = false;
    std::vector<std::string> calls;  // "init <id> <test>", "ready <placement>", "show <placement>"
    std::function<void()> onShow;

    bool IsSupported() const override { return supported; }
    void Initialize(const std::string& id, bool test) override {
        calls.push_back("init " + id + (test ? " test" : " live"));
    }
    bool IsReady(const std::string& p) const override {
        const_cast<ScriptedAds*>(this)->calls.push_back("ready " + p);
        return ready;
    }
    using br::UnsupportedAds::Show;  // the overload with options stays the stand-in's
    void Show(const std::string& p) override {
        calls.push_back("show " + p);
        if (onShow) onShow();
    }
};

inline br::EngineOptions WithDataDir(const std::string& dir) {
    br::EngineOptions o;
    o.dataDir = dir;
    return o;
}

inline int StaticValue(const br::TypeInfo& type, const std::string& name) {
    for (const auto& s : type.statics)
        if (s.name == name) return *s.value;
    ADD_FAILURE() << "no static " << name;
    return 0;
}

inline int DeathCount() { return StaticValue(br::TypeOf<HEROSCRIPT>(), "HEROSCRIPT.advCount"); }

struct HeroFixture : ::testing::Test {
    // A data folder of the test's own, so that saves can be read back from the disk.
    const brtest::TempDir tmp{"hero"};
    const std::string dataDir = tmp.path.string();
    br::Engine engine{WithDataDir(dataDir)};
    ScriptedAds* ads = nullptr;
    br::Scene* scene = nullptr;
    HEROSCRIPT* hero = nullptr;
    br::SceneObject* heroObj = nullptr;
    br::SceneObject* canvas = nullptr;
    br::Slider* slider = nullptr;
    std::array<WeaponPickup*, 10> pickups{};  // by slot, 1 to 9
    const br::Vec3 start{2, 1, 0};

    void SetUp() override {
        brtest::ResetScoreCounters();
        auto a = std::make_unique<ScriptedAds>();
        ads = a.get();
        engine.SetAds(std::move(a));
        // No ground in this level: no gravity either, so that only the scripts move the hero.
        engine.SetSceneFactory([this](br::Engine& e, int n) {
            br::PhysicsSettings weightless;
            weightless.gravity = {0, 0};
            auto s = std::make_unique<br::Scene>(e, n, weightless);
            Build(*s);
            return s;
        });
        Load();
    }

    // A fresh level; the static counters carry over, as they do between runs.
    void Load() {
        engine.LoadSceneNow(1);
        scene = &engine.CurrentScene();
        engine.RunFrame(kStep);
    }

    br::SceneObject& Obj(const char* name) { return *scene->Find(name); }

    template <class P>
    P& AddPickup(br::Scene& s, const std::string& name) {
        P& p = s.CreateObject(name).Add<P>();
        pickups[p.Slot()] = &p;
        return p;
    }

    void Build(br::Scene& s) {
        br::SceneObject& h = s.CreateObject("Hero");
        heroObj = &h;
        h.SetTag("Player");
        h.SetPosition(start);
        h.Add<br::RigidBody>().fixedRotation = true;
        h.Add<br::Animator>().parameter = "Player";
        h.Add<br::Sprite>();
        h.Add<br::AudioSource>();
        hero = &h.Add<HEROSCRIPT>();
        hero->horizontalSpeed = 0.1f;
        hero->verticalImpulse = 5;
        hero->groundCheck = &s.CreateObject("groundCheck", &h);
        hero->groundCheck->SetLocalPosition({0, -0.75f, 0});
        hero->groundRadius = 0.2f;

        canvas = &s.CreateObject("HealthCanvas", &h);
        canvas->SetLocalPosition({0, 1, 0});
        slider = &canvas->Add<br::Slider>();
        ARMORsystem& bar = canvas->Add<ARMORsystem>();
        bar.slider = slider;
        hero->HealthCanvas = canvas;
        hero->healthBar = &bar;

        hero->gun1_script = &AddPickup<GUN1>(s, "GUN1");
        hero->gun2_script = &AddPickup<GUN2>(s, "GUN2");
        hero->gun3_script = &AddPickup<GUN3>(s, "GUN3");
        hero->gun4_script = &AddPickup<GUN4>(s, "GUN4");
        hero->gun5_script = &AddPickup<GUN5>(s, "GUN5");
        hero->gun6_script = &AddPickup<GUN6>(s, "GUN6");
        hero->mine7_script = &AddPickup<MINE7>(s, "MINE7");
        hero->granade8_script = &AddPickup<Granade8>(s, "Granade8");
        hero->gun9_script = &AddPickup<GUN9>(s, "GUN9");
        for (int slot = 1; slot <= 9; ++slot) {
            pickups[slot]->player_script = hero;
            const std::string n = std::to_string(slot);
            WeaponSlots::Hands(*hero, slot) = &s.CreateObject("hands" + n, &h);
            WeaponSlots::NoHands(*hero, slot) = &s.CreateObject("nohands" + n);
        }

        for (auto [field, name] : {std::pair{&HEROSCRIPT::restartButton, "restartButton"},
                                   {&HEROSCRIPT::mainmenuButton, "mainmenuButton"},
                                   {&HEROSCRIPT::menudeathbtn, "menudeathbtn"},
                                   {&HEROSCRIPT::deathborder, "deathborder"},
                                   {&HEROSCRIPT::xcoins, "xcoins"},
                                   {&HEROSCRIPT::leftbtn, "leftbtn"},
                                   {&HEROSCRIPT::rightbtn, "rightbtn"},
                                   {&HEROSCRIPT::jumpbtn, "jumpbtn"},
                                   {&HEROSCRIPT::firebtn, "firebtn"}})
            (*hero).*field = &s.CreateObject(name);
        hero->ammocoinSound = {"ammo_coin"};
        hero->bloodEffect = &s.CreateTemplate("bloodEffect");
    }

    // Something the hero touches, tagged.
    br::SceneObject& Thing(const std::string& tag) {
        br::SceneObject& o = scene->CreateObject(tag + "Thing");
        o.SetTag(tag);
        return o;
    }

    void Frames(int n, float dt = kStep) { brtest::RunFrames(engine, n, dt); }

    bool Dead() const { return !heroObj->ShownSelf(); }
};

}  // namespace herotest
