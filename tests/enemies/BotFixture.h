// A small level built in code for the bot and spawner tests: a hero, the camera with its
// shaker, and templates for the three kinds of bot and their effects.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "enemies/BOT.h"
#include "enemies/BOT2coin.h"
#include "enemies/BOTRED.h"
#include "hero/KillsScript.h"
#include "hero/ScoreScript.h"
#include "level/CameraShaker.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/media/audio.h"
#include "platform/media/graphics.h"
#include "platform/physics/physics.h"
#include "tests/support/counters.h"
#include "tests/support/level_camera.h"

struct BotLevel : ::testing::Test {
    br::Engine engine{br::EngineOptions{}};
    br::Scene* scene = nullptr;
    br::SceneObject* hero = nullptr;
    CameraShaker* shaker = nullptr;
    br::SceneObject* deathEffect = nullptr;
    br::SceneObject* coinEffect = nullptr;

    void SetUp() override {
        brtest::ResetScoreCounters();
        // No ground in this level: no gravity either, so that only the scripts move the bots.
        engine.SetSceneFactory([](br::Engine& e, int n) {
            br::PhysicsSettings weightless;
            weightless.gravity = {0, 0};
            weightless.layers = {"Default", "Ground"};
            return std::make_unique<br::Scene>(e, n, weightless);
        });
        engine.LoadSceneNow(1);
        scene = &engine.CurrentScene();

        hero = &scene->CreateObject("Hero");
        hero->SetTag("Player");
        shaker = &brtest::AddShakingCamera(*scene);

        deathEffect = &scene->CreateTemplate("BotDeath");
        coinEffect = &scene->CreateTemplate("CoinEffect");
    }

    // A bot template of kind T; the red bot gets its blast circle.
    template <class T>
    br::SceneObject& BotTemplate() {
        br::SceneObject& t = scene->CreateTemplate(std::string(T::kTypeName) + "Template");
        t.SetTag("BOT");
        t.Add<br::RigidBody>().fixedRotation = true;
        t.Add<br::CircleCollider>().radius = 0.4f;
        t.Add<br::Sprite>();
        T& bot = t.Add<T>();
        // The trigger that meets other bots sits on an untagged child, so that two touching
        // bots make each other hop once.
        br::SceneObject& feeler = scene->CreateObject("feeler", &t);
        auto& touch = feeler.Add<br::CircleCollider>();
        touch.radius = 0.55f;
        touch.isTrigger = true;
        br::SceneObject& ground = scene->CreateObject("groundCheck", &t);
        ground.SetLocalPosition({0, -0.5f, 0});
        bot.groundCheck = &ground;
        bot.deathEffect = deathEffect;
        if constexpr (std::is_same_v<T, BOT2coin>) bot.coinEffect = coinEffect;
        if constexpr (std::is_same_v<T, BOTRED>) {
            br::SceneObject& circle = scene->CreateObject("explosionCircle", &t);
            circle.SetTag("REDBOTEXPL");
            circle.Add<br::CircleCollider>().isTrigger = true;
            bot.explosionCircle = &circle;
        }
        return t;
    }
    // A live bot of kind T at p, not yet activated.
    template <class T>
    T& SpawnBot(br::Vec3 p) {
        return *scene->Spawn(BotTemplate<T>(), p, br::Quat::Identity())->template Get<T>();
    }
    br::SceneObject& Thing(const char* tag) {
        br::SceneObject& o = scene->CreateObject(std::string("a ") + tag);
        o.SetTag(tag);
        return o;
    }

    void Frame(float dt = 1.0f / 60) { engine.RunFrame(dt); }
    double Now() { return engine.GetClock().GameTime(); }

    // Live root objects of the scene with this name, shown or not.
    int Copies(const std::string& name, bool shownOnly = false) const {
        int n = 0;
        for (const auto& o : scene->Roots())
            if (o->Alive() && o->Name() == name && (!shownOnly || o->Shown())) ++n;
        return n;
    }
    int ExplosionsHeard() {
        int n = 0;
        for (const auto& r : engine.Audio().Played()) n += r.clip == "explosion";
        return n;
    }
};
