// The local ad network as the engine's frame meets it: readiness in real time, results
// between frames, a video that holds the game while it is up, the banner and the dump.
#include "platform/services/ads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/script.h"
#include "platform/files/scene_file.h"
#include "platform/files/state_dump.h"
#include "tests/support/frames.h"

namespace br {
namespace {

// Shows a video when asked and writes down when its answer came, counting its own frames.
class AdProbe : public Script {
    BR_SCRIPT(AdProbe)
    int ticks = 0;
    // Stays empty until a result is delivered, so the tests read it both to see that nothing came
    // early and to count deliveries.
    std::vector<std::pair<ShowResult, long long>> answers;  // result, frame it came in

    // Counts only frames the game really ran, so an unchanged count shows that the game was held.
    void FrameTick() override { ++ticks; }
    void Watch() {
        ShowOptions o;
        // The callback is bound to this script through AnswerTo, so a result that arrives after
        // the script's scene has gone is dropped instead of reaching a dead object.
        o.resultCallback = AnswerTo(&AdProbe::Answer, "Answer");
        Ads().Show("rewardedVideo", std::move(o));
    }

private:
    // The frame number is read at delivery, not at the request, which lets a test tell in which
    // frame the result came.
    void Answer(ShowResult r) { answers.emplace_back(r, GetEngine().FrameNumber()); }
};
void AdProbe::Describe(TypeBuilder<AdProbe>& t) { t.Handler("Watch", &AdProbe::Watch); }
BR_REGISTER(AdProbe);

// Ten frames make one second: 29 frames are 2.9 s and 30 are 3 s, the two sides of the Local
// mode's wait.
constexpr float kDt = 0.1f;

struct AdsFixture : ::testing::Test {
    Engine engine{EngineOptions{}};
    // May be called again within a test: each call installs a new network, with its own record and
    // not yet initialised, and loads the scene afresh with a new probe.
    void Start(AdNetworkMode mode, bool headless = true, ShowResult result = ShowResult::Finished) {
        engine.SetAds(std::make_unique<LocalAdNetwork>(mode, headless, result));
        engine.SetSceneFactory([](Engine& e, int n) {
            return LoadSceneFromString(e, n, R"({"objects": [{"name": "P", "components": [{"type": "AdProbe"}]}]})");
        });
        engine.LoadSceneNow(0);
        engine.RunFrame(kDt);
    }
    // The cast holds only after Start and while its network is installed; once a test sets another
    // kind of service, this must not be called.
    LocalAdNetwork& Net() { return static_cast<LocalAdNetwork&>(engine.Ads()); }
    // Looks the probe up on each call, because a scene load replaces it and a kept reference would
    // dangle.
    AdProbe& Probe() { return *engine.CurrentScene().Find("P")->Get<AdProbe>(); }
    void Frames(int n) { brtest::RunFrames(engine, n, kDt); }
};

TEST_F(AdsFixture, PlacementsBecomeReadyAsTheModeSays) {
    const struct {
        AdNetworkMode mode;
        bool supported;
        bool atOnce, after2_9s, after3s;
    } cases[] = {
        {AdNetworkMode::Local, true, false, false, true},
        {AdNetworkMode::Ready, true, true, true, true},
        {AdNetworkMode::Never, true, false, false, false},
        {AdNetworkMode::Unsupported, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Start(c.mode);
        EXPECT_EQ(Net().IsSupported(), c.supported);
        // These 0.5 s must not count towards the wait. In Local mode 34 frames have passed by the
        // 2.9 s check, yet the banner must still not be ready, since only 29 followed Initialize.
        Frames(5);
        EXPECT_FALSE(Net().IsReady("rewardedVideo")) << "nothing is ready before the network is set up";
        Net().Initialize("1234567", false);
        EXPECT_EQ(Net().IsReady("rewardedVideo"), c.atOnce);
        Frames(29);
        EXPECT_EQ(Net().IsReady("Banner1"), c.after2_9s);
        Net().Initialize("1234567", true);  // a later one does not start the wait again
        Frames(1);
        EXPECT_EQ(Net().IsReady("rewardedVideo"), c.after3s);
        EXPECT_EQ(Net().IsReady("Banner1"), c.after3s);
        EXPECT_FALSE(Net().TestMode()) << "the first initialisation decides";
    }
}

TEST_F(AdsFixture, AHeadlessVideoEndsAtOnceAndItsResultComesOnceBeforeTheNextFrame) {
    for (ShowResult r : {ShowResult::Finished, ShowResult::Skipped, ShowResult::Failed}) {
        SCOPED_TRACE(ShowResultName(r));
        Start(AdNetworkMode::Ready, true, r);
        Net().Initialize("1234567", false);
        // Taken before the request, so the check below shows that the answer came at the start of
        // the next RunFrame, while the number was still the old one.
        const long long at = engine.FrameNumber();
        Probe().Watch();
        EXPECT_TRUE(Probe().answers.empty()) << "never inside the call that showed it";
        EXPECT_FALSE(Net().VideoUp());
        const int ticks = Probe().ticks;
        Frames(3);
        ASSERT_EQ(Probe().answers.size(), 1u);
        EXPECT_EQ(Probe().answers[0].first, r);
        EXPECT_EQ(Probe().answers[0].second, at) << "before the next frame's clock moves";
        // A headless video holds nothing, so all three frames reach the script.
        EXPECT_EQ(Probe().ticks, ticks + 3);
    }
}

TEST_F(AdsFixture, AVideoThatCannotPlayFailsAndAGoneListenerHearsNothing) {
    Start(AdNetworkMode::Never);
    Net().Initialize("1234567", false);
    Probe().Watch();
    Frames(1);
    ASSERT_EQ(Probe().answers.size(), 1u);
    // Failed overrides the Finished that Start configured by default, because the placement was
    // never ready.
    EXPECT_EQ(Probe().answers[0].first, ShowResult::Failed);
    EXPECT_EQ(Net().Record()->shows.at(0).result, ShowResult::Failed);

    // The scene changes in the frame the video was asked for: the answer finds no one.
    Start(AdNetworkMode::Ready);
    Net().Initialize("1234567", false);
    Probe().Watch();
    engine.RequestLoad(0);
    Frames(2);
    // This is the new scene's probe, so the old request's result has not leaked to it.
    EXPECT_TRUE(Probe().answers.empty());
    // The network records the outcome even when no listener is left to hear it.
    EXPECT_EQ(Net().Record()->shows.at(0).result, ShowResult::Finished);
}

TEST_F(AdsFixture, AVideoOnScreenHoldsTheGameUntilItIsClosed) {
    Start(AdNetworkMode::Ready, /*headless=*/false);
    Net().Initialize("1234567", false);

    // Closed early: skipped.
    Probe().Watch();
    ASSERT_TRUE(Net().VideoUp());
    const long long frame = engine.FrameNumber();
    const double time = engine.GetClock().GameTime();
    const int ticks = Probe().ticks;
    // RunFrame still feeds its time to the video while the frame number, game clock and scripts
    // stand still.
    Frames(20);  // 2 s of the video
    EXPECT_EQ(engine.FrameNumber(), frame);
    EXPECT_EQ(engine.GetClock().GameTime(), time);
    EXPECT_EQ(Probe().ticks, ticks);
    ASSERT_NE(Net().CurrentVideo(), nullptr);
    // The tolerance allows for rounding as twenty steps of 0.1f add up.
    EXPECT_NEAR(Net().CurrentVideo()->SecondsLeft(), LocalAdNetwork::kVideoSeconds - 2, 1e-4);
    Probe().Watch();  // a second one while the first is up cannot play
    Net().CloseVideo();
    EXPECT_FALSE(Net().VideoUp());
    // Both results are settled by now, but they wait for the next frame.
    EXPECT_TRUE(Probe().answers.empty());
    Frames(1);
    ASSERT_EQ(Probe().answers.size(), 2u);
    // Results come in the order they were settled: the second request failed at once, the first
    // was skipped only at CloseVideo.
    EXPECT_EQ(Probe().answers[0].first, ShowResult::Failed);
    EXPECT_EQ(Probe().answers[1].first, ShowResult::Skipped);
    EXPECT_EQ(Probe().ticks, ticks + 1);

    // Watched to the end: finished, once, however long it stays up after.
    Probe().answers.clear();
    Probe().Watch();
    // Runs about 2 s past the end, which also covers a frame lost to rounding down in the cast.
    // The video stays up until it is closed.
    Frames(static_cast<int>(LocalAdNetwork::kVideoSeconds / kDt) + 20);
    EXPECT_TRUE(Net().CurrentVideo()->Watched());
    Net().CloseVideo();
    // Closing again with no video up must not add a second answer.
    Net().CloseVideo();
    Frames(2);
    ASSERT_EQ(Probe().answers.size(), 1u);
    EXPECT_EQ(Probe().answers[0].first, ShowResult::Finished);
}

TEST_F(AdsFixture, BannerStatesAndTheDump) {
    Start(AdNetworkMode::Local);
    // Reads the state through the dump, so each step checks the network and what the dump reports
    // together.
    auto banner = [&] { return DumpState(engine, "s", 0)["ads"]["banner"]["state"].get<std::string>(); };
    Net().HideBanner(false);
    Net().ShowBanner("Banner1");  // before the network is set up: nothing to show
    EXPECT_EQ(banner(), "none");
    Net().Initialize("7654321", true);
    Frames(30);
    Net().SetBannerPosition(BannerPosition::BottomCenter);
    Net().ShowBanner("Banner1");
    EXPECT_EQ(banner(), "shown");
    Net().HideBanner(false);
    EXPECT_EQ(banner(), "hidden");
    Net().HideBanner(true);
    EXPECT_EQ(banner(), "destroyed");
    // Hiding a destroyed banner must not bring it back as hidden.
    Net().HideBanner(false);
    EXPECT_EQ(banner(), "destroyed");
    // Shown without options, hence the false resultHandler in the dump below.
    Net().Show("rewardedVideo");
    Frames(1);

    const auto ads = DumpState(engine, "s", 0)["ads"];
    // Compared as text, so key order counts too. Start's single frame is frame 0, where Initialize
    // is recorded; 30 frames later the show is recorded at frame 30.
    EXPECT_EQ(ads.dump(),
              R"({"supported":true,"initialisations":[{"frame":0,"gameId":"7654321","testMode":true}],)"
              R"("banner":{"state":"destroyed","placement":"Banner1","position":"bottomCenter"},)"
              R"("shows":[{"frame":30,"placement":"rewardedVideo","resultHandler":false,"result":"finished"}]})");

    // A service that keeps no record still says whether it is supported.
    engine.SetAds(std::make_unique<UnsupportedAds>());
    EXPECT_EQ(
        DumpState(engine, "s", 0)["ads"].dump(),
        R"({"supported":false,"initialisations":[],"banner":{"state":"none","placement":null,"position":null},"shows":[]})");
}

}  // namespace
}  // namespace br
