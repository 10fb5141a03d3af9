// A small game built in code: the title, the level and the main menu with just the
// objects the scene-flow scripts touch, so that each transition can be followed frame
// by frame without the scene files.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "hero/KillsScript.h"
#include "hero/ScoreScript.h"
#include "hero/TotalCoinsValue.h"
#include "menus/MainMenuBTN.h"
#include "menus/MainMenubtn.h"
#include "menus/RestartButton.h"
#include "menus/StartGameBTN.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/app.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace flowtest {

// Remembers how the banner was hidden.
class RecordingAds : public br::UnsupportedAds {
public:
    void HideBanner(bool destroy) override { hides.push_back(destroy); }
    std::vector<bool> hides;
};

struct FlowFixture : ::testing::Test {
    br::Engine engine{br::EngineOptions{}};
    RecordingAds* ads = nullptr;
    std::vector<int> made;  // every scene the factory made, in order

    void SetUp() override {
        ScoreScript::coinsValue = 0;
        KillsScript::killsValue = 0;
        TotalCoinsValue::totalCoins = 0;
        auto a = std::make_unique<RecordingAds>();
        ads = a.get();
        engine.SetAds(std::move(a));
        engine.SetSceneFactory([this](br::Engine& e, int n) {
            made.push_back(n);
            auto scene = std::make_unique<br::Scene>(e, n);
            Build(*scene);
            return scene;
        });
    }

    // Scene content; a test fixture may add to a scene by overriding.
    virtual void Build(br::Scene& s) {
        switch (s.Number()) {
            case 0: {
                br::SceneObject& play = s.CreateObject("PlayButton");
                play.Add<br::AudioSource>().clip = {"button"};
                play.Add<MainMenuBTN>();
                break;
            }
            case 2: {
                br::SceneObject& loading = s.CreateObject("LoadingScreen");
                br::SceneObject& anim = s.CreateObject("PlayerAnim");
                br::SceneObject& start = s.CreateObject("StartButton");
                start.Add<br::AudioSource>().clip = {"start"};
                StartGameBTN& btn = start.Add<StartGameBTN>();
                btn.loadingScreen = &loading;
                btn.playerAnim = &anim;
                break;
            }
            case 1: {
                s.CreateObject("RestartButton").Add<RestartButton>();
                s.CreateObject("MenuButton").Add<MainMenubtn>();
                break;
            }
            default:
                break;
        }
    }

    br::Scene& Current() { return engine.CurrentScene(); }
    int SceneNumber() { return engine.CurrentScene().Number(); }
    template <class T>
    T& Get(const char* object) {
        br::SceneObject* o = Current().Find(object);
        EXPECT_NE(o, nullptr) << object;
        T* t = o ? o->Get<T>() : nullptr;
        if (!t) throw std::runtime_error(std::string("no script on ") + object);
        return *t;
    }
    void Frames(int n = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine.RunFrame(dt);
    }
    float TimeScale() { return engine.GetClock().TimeScale(); }
    void SetTimeScale(float s) { engine.GetClock().SetTimeScale(s); }
    bool Played(const std::string& clip) {
        for (const br::PlayRecord& r : engine.Audio().Played())
            if (r.clip == clip) return true;
        return false;
    }
    // Puts a run's worth of counters in place.
    void MidRun(int coins, int kills, int bank) {
        ScoreScript::coinsValue = coins;
        KillsScript::killsValue = kills;
        TotalCoinsValue::totalCoins = bank;
    }
};

}  // namespace flowtest
