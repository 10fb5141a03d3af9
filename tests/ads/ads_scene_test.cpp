// The three ad placements in the shipped scenes, played through the engine's frames with
// the local ad network: the death panel's double-coins video, the menu's coins video and
// its label, the banner, and the hero's every-third-death video.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "ads/RewardedVideoAd.h"
#include "hero/HEROSCRIPT.h"
#include "hero/KillsScript.h"
#include "hero/ScoreScript.h"
#include "hero/TotalCoinsValue.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/files/scene_file.h"
#include "platform/media/ui.h"
#include "platform/program/runner.h"
#include "platform/services/ads.h"
#include "platform/services/store.h"
#include "tests/support/counters.h"
#include "tests/support/files.h"
#include "tests/support/frames.h"

namespace adstest {
namespace {

constexpr float kDt = 1.0f / 60;

int& Static(const char* name) {
    for (const br::TypeInfo* t : br::Registry::Get().All())
        for (const br::StaticInfo& s : t->statics)
            if (s.name == name) return *s.value;
    throw std::runtime_error(std::string("no static ") + name);
}

// An ad network that also writes down, in game time, each time the banner is asked for.
class CountingAds : public br::LocalAdNetwork {
public:
    CountingAds(br::Engine& e, br::AdNetworkMode m) : LocalAdNetwork(m, true), engine(e) {}
    bool IsReady(const std::string& p) const override {
        if (p == "Banner1") bannerChecks.push_back(engine.GetClock().GameTime());
        return LocalAdNetwork::IsReady(p);
    }
    br::Engine& engine;
    mutable std::vector<double> bannerChecks;
};

struct Game {
    const brtest::TempDir tmp{"ads"};
    const std::filesystem::path& dataDir = tmp.path;
    std::unique_ptr<br::Engine> engine;
    std::string problems;

    explicit Game(br::AdNetworkMode mode, br::ShowResult result = br::ShowResult::Finished, float timeScale = 1) {
        br::EngineOptions o;
        o.assetsDir = BR_SOURCE_DIR "/assets";
        o.dataDir = dataDir.string();
        o.ads = mode;
        o.adResult = result;
        engine = std::make_unique<br::Engine>(o);
        engine->reporter = [this](const std::string& m) { problems += m + "\n"; };
        br::InstallSceneFiles(*engine, o.assetsDir);
        brtest::ResetScoreCounters();
        engine->GetClock().SetTimeScale(timeScale);
    }
    ~Game() { engine.reset(); }  // before the problems it reports to
    br::Scene& Scene() { return engine->CurrentScene(); }
    br::SceneObject& Obj(const char* name) { return *Scene().Find(name); }
    const br::AdRecord& Record() { return *engine->Ads().Record(); }
    std::string Banner() {
        static const char* const names[] = {"none", "shown", "hidden", "destroyed"};
        return names[static_cast<int>(Record().banner)];
    }
    int Bank() { return TotalCoinsValue::totalCoins; }
    int Stored() { return engine->Stored().GetInt("Total Score"); }
    int OnDisk() { return br::Store(dataDir.string()).GetInt("Total Score"); }

    void Frames(int n) { brtest::RunFrames(*engine, n, kDt); }
    // Plays input events (frames as the engine counts them) over the next `frames` frames.
    void Play(const std::string& events, int frames) {
        br::InputPlayer player(br::ParseInput(events, "test"));
        engine->SetHooks(&player);
        Frames(frames);
        engine->SetHooks(nullptr);
    }
    // A press and release of the object's button in the next frame's input step.
    void Click(const char* name) {
        Play(std::string(R"([{"frame": )") + std::to_string(engine->FrameNumber()) + R"(, "click": ")" + name + "\"}]",
             1);
    }

    // The level, the hero dropped into the first gap with the given run coins; runs until
    // he has died on the kill line.
    void DieInTheLevel(int runCoins) {
        engine->LoadSceneNow(1);
        Obj("Spawners").SetShown(false);  // no bots to pay or take coins meanwhile
        Frames(20);
        ScoreScript::coinsValue = runCoins;
        br::SceneObject* hero = Scene().FindWithTag("Player");
        ASSERT_NE(hero, nullptr);
        hero->SetPosition({11, 0.8f, 0});
        for (int i = 0; i < 600 && hero->ShownSelf(); ++i) Frames(1);
        ASSERT_FALSE(hero->ShownSelf()) << "never reached the kill line";
    }
};

// --- the level's double-coins video --------------------------------------------------------

TEST(DoubleCoinsVideo, AFinishedVideoPaysTwiceTheRunCoinsAndOnlyFinishedPays) {
    const struct {
        br::AdNetworkMode mode;
        br::ShowResult result;
        int bank, runCoins;
        bool shown;  // whether a video was played
    } cases[] = {
        {br::AdNetworkMode::Ready, br::ShowResult::Finished, 30, 20, true},
        {br::AdNetworkMode::Ready, br::ShowResult::Skipped, 10, 10, true},
        {br::AdNetworkMode::Ready, br::ShowResult::Failed, 10, 10, true},
        {br::AdNetworkMode::Never, br::ShowResult::Finished, 10, 10, false},
        {br::AdNetworkMode::Unsupported, br::ShowResult::Finished, 10, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " " + br::ShowResultName(c.result));
        Game g(c.mode, c.result);
        Static("HEROSCRIPT.advCount") = 0;  // the first death shows no video of its own
        g.DieInTheLevel(10);
        EXPECT_EQ(g.Bank(), 10);
        EXPECT_EQ(g.Stored(), 10);
        ASSERT_TRUE(g.Obj("xcoins").ShownSelf());

        g.Click("xcoins");
        EXPECT_FALSE(g.Obj("xcoins").ShownSelf()) << "hidden by its press, whatever comes of it";
        g.Frames(2);  // the result comes in before the next frame
        EXPECT_EQ(g.Bank(), c.bank);
        EXPECT_EQ(g.Stored(), c.bank);
        EXPECT_EQ(g.OnDisk(), c.bank) << "saved at once";
        EXPECT_EQ(ScoreScript::coinsValue, c.runCoins);
        EXPECT_FALSE(g.Obj("xcoins").ShownSelf());
        ASSERT_EQ(g.Record().shows.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(g.Record().shows[0].placement, "rewardedVideo");
            EXPECT_TRUE(g.Record().shows[0].resultHandler);
        }
        const bool supported = c.mode != br::AdNetworkMode::Unsupported;
        EXPECT_EQ(g.Record().initialisations.size(), supported ? 2u : 0u) << "the hero's and the button's";
        EXPECT_EQ(g.problems, "");
    }
}

// The counters are 32-bit: near the limit the doubled coins hold at it instead of wrapping
// round to a negative bank.
TEST(DoubleCoinsVideo, ABankNearTheLimitStaysAtTheLimit) {
    Game g(br::AdNetworkMode::Ready, br::ShowResult::Finished);
    Static("HEROSCRIPT.advCount") = 0;
    g.DieInTheLevel(INT32_MAX - 5);
    ASSERT_EQ(g.Bank(), INT32_MAX - 5);
    g.Click("xcoins");
    g.Frames(2);
    EXPECT_EQ(g.Bank(), INT32_MAX);
    EXPECT_EQ(g.Stored(), INT32_MAX);
    EXPECT_EQ(ScoreScript::coinsValue, INT32_MAX);
}
TEST(DoubleCoinsVideo, EveryThirdDeathShowsAVideoThatPaysNothing) {
    Game g(br::AdNetworkMode::Ready);
    Static("HEROSCRIPT.advCount") = 1;
    g.DieInTheLevel(4);  // the second death
    EXPECT_TRUE(g.Record().shows.empty());
    g.Click("DeathRestartButton");
    g.Frames(1);
    g.DieInTheLevel(4);  // the third
    ASSERT_EQ(g.Record().shows.size(), 1u);
    EXPECT_EQ(g.Record().shows[0].placement, "rewardedVideo");
    EXPECT_FALSE(g.Record().shows[0].resultHandler);
    g.Frames(5);
    EXPECT_EQ(g.Bank(), 8);
    EXPECT_EQ(ScoreScript::coinsValue, 4);
    EXPECT_EQ(g.problems, "");
}

// --- the main menu --------------------------------------------------------------------------

TEST(CoinsVideo, AFinishedVideoGrantsTenToNinetyNineShownForTwoSecondsAndDestroysTheBanner) {
    Game g(br::AdNetworkMode::Ready);
    g.engine->Stored().SetInt("Total Score", 500);
    TotalCoinsValue::totalCoins = 500;
    g.engine->LoadSceneNow(2);
    g.Frames(1);
    EXPECT_EQ(g.Banner(), "shown");
    auto& label = *g.Obj("RewardedCoins").Get<br::RichTextLabel>();
    EXPECT_FALSE(label.Object().ShownSelf());

    std::set<int> seen;
    int bank = g.Bank();
    for (int i = 0; i < 60; ++i) {
        g.Click("CoinsVideoButton");
        g.Frames(1);
        const int reward = RewardedVideoAd::rewardCoin;
        ASSERT_GE(reward, 10);
        ASSERT_LE(reward, 99);
        seen.insert(reward);
        bank += reward;
        ASSERT_EQ(g.Bank(), bank);
        ASSERT_EQ(g.Stored(), bank);
        ASSERT_EQ(g.OnDisk(), bank) << "saved at once";
        ASSERT_TRUE(label.Object().ShownSelf());
        ASSERT_EQ(label.text, "COINS + " + std::to_string(reward));
        g.Frames(130);  // past the 2 s
    }
    EXPECT_GT(seen.size(), 20u) << "draws vary";
    EXPECT_EQ(g.Banner(), "destroyed");

    // The label's two seconds are game time.
    g.Click("CoinsVideoButton");
    g.Frames(1);
    g.Frames(114);  // 1.9 s
    EXPECT_TRUE(label.Object().ShownSelf());
    g.Frames(12);  // 2.1 s
    EXPECT_FALSE(label.Object().ShownSelf());
    EXPECT_EQ(g.problems, "");
}

TEST(CoinsVideo, NoRewardWithoutAFinishedVideoAndTheBannerStaysAwayForTheVisit) {
    const struct {
        br::AdNetworkMode mode;
        br::ShowResult result;
        const char* bannerAfter;
    } cases[] = {
        {br::AdNetworkMode::Ready, br::ShowResult::Skipped, "hidden"},
        {br::AdNetworkMode::Ready, br::ShowResult::Failed, "hidden"},
        {br::AdNetworkMode::Never, br::ShowResult::Finished, "none"},
        {br::AdNetworkMode::Unsupported, br::ShowResult::Finished, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " " + br::ShowResultName(c.result));
        Game g(c.mode, c.result);
        RewardedVideoAd::rewardCoin = 0;
        g.engine->Stored().SetInt("Total Score", 40);
        TotalCoinsValue::totalCoins = 40;
        g.engine->LoadSceneNow(2);
        g.Frames(1);
        g.Click("CoinsVideoButton");
        g.Frames(300);  // 5 s: the banner routine has long ended, or still asks in vain
        EXPECT_EQ(g.Bank(), 40);
        EXPECT_EQ(g.Stored(), 40);
        EXPECT_EQ(RewardedVideoAd::rewardCoin, 0);
        EXPECT_FALSE(g.Obj("RewardedCoins").ShownSelf());
        EXPECT_EQ(g.Banner(), c.bannerAfter);
        EXPECT_EQ(g.Record().shows.size(), c.mode == br::AdNetworkMode::Ready ? 1u : 0u);
        EXPECT_EQ(g.problems, "");
    }
}

TEST(Banner, AskedEveryHalfSecondOfGameTimeUntilReady) {
    Game g(br::AdNetworkMode::Local);
    auto ads = std::make_unique<CountingAds>(*g.engine, br::AdNetworkMode::Local);
    CountingAds& counting = *ads;
    g.engine->SetAds(std::move(ads));
    g.engine->LoadSceneNow(2);
    g.Frames(60 * 5);  // the first check comes in the activation, as the scene starts
    // Ready 3 s of real time after the first initialisation: the seventh check finds it.
    ASSERT_EQ(counting.bannerChecks.size(), 7u);
    for (size_t i = 0; i < counting.bannerChecks.size(); ++i) EXPECT_NEAR(counting.bannerChecks[i], 0.5 * i, 1e-4) << i;
    EXPECT_EQ(g.Banner(), "shown");
    ASSERT_TRUE(counting.Record()->bannerPosition.has_value());
    EXPECT_EQ(*counting.Record()->bannerPosition, br::BannerPosition::BottomCenter);
    EXPECT_EQ(g.problems, "");
}

TEST(Banner, AtTimeScaleZeroOnlyTheFirstCheckCounts) {
    const struct {
        br::AdNetworkMode mode;
        const char* banner;
    } cases[] = {{br::AdNetworkMode::Local, "none"}, {br::AdNetworkMode::Ready, "shown"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.banner);
        Game g(c.mode, br::ShowResult::Finished, /*timeScale=*/0);  // the menu after the death freeze
        g.engine->LoadSceneNow(2);
        g.Frames(60 * 6);
        EXPECT_EQ(g.Banner(), c.banner);
        if (c.mode == br::AdNetworkMode::Ready) {
            // And a reward label, once shown, stays: its hide waits for game time.
            g.Click("CoinsVideoButton");
            g.Frames(60 * 4);
            EXPECT_TRUE(g.Obj("RewardedCoins").ShownSelf());
            EXPECT_GE(RewardedVideoAd::rewardCoin, 10);
        }
        EXPECT_EQ(g.problems, "");
    }
}

TEST(Banner, TheStartButtonHidesItAndTheNextVisitShowsItAgain) {
    Game g(br::AdNetworkMode::Ready);
    g.engine->LoadSceneNow(2);
    g.Frames(1);
    ASSERT_EQ(g.Banner(), "shown");
    g.Click("StartButton");
    g.Frames(3);
    EXPECT_EQ(g.Scene().Number(), 1);
    EXPECT_EQ(g.Banner(), "hidden");
    g.engine->LoadSceneNow(2);
    g.Frames(1);
    EXPECT_EQ(g.Banner(), "shown");
    EXPECT_EQ(g.problems, "");
}

}  // namespace
}  // namespace adstest
