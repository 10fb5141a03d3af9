#include "level/CameraShaker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "level/CameraUtilities.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/media/audio.h"
#include "tests/support/frames.h"

namespace {

constexpr float kDt = 1.0f / 60;

// The level's arrangement: the follow camera's object with the view under it.
struct Shake : ::testing::Test {
    br::Engine engine{br::EngineOptions{}};
    br::Scene* scene = nullptr;
    br::SceneObject* view = nullptr;
    CameraShaker* shaker = nullptr;
    const br::Vec3 restPos{0.5f, -0.25f, 0};
    const br::Vec3 restRot{0, 0, 3};

    void SetUp() override {
        engine.SetSceneFactory([](br::Engine& e, int n) { return std::make_unique<br::Scene>(e, n); });
        engine.LoadSceneNow(1);
        scene = &engine.CurrentScene();
        br::SceneObject& rig = scene->CreateObject("FollowCamera");
        view = &scene->CreateObject("View", &rig);
        shaker = &AddShaker(*view);
        engine.RunFrame(kDt);
    }
    CameraShaker& AddShaker(br::SceneObject& o) {
        auto& src = o.Add<br::AudioSource>();
        auto& s = o.Add<CameraShaker>();
        s.aS = &src;
        s.explSound = {"explosion"};
        s.RestPositionOffset = restPos;
        s.RestRotationOffset = restRot;
        return s;
    }
    bool AtRest() const {
        return view->LocalPosition() == restPos && view->LocalRotation() == br::Quat::FromEuler(restRot);
    }
};

TEST_F(Shake, ExplosionShakeFadesInOutAndLeavesTheViewExactlyAtRest) {
    EXPECT_TRUE(AtRest());
    auto shake = CameraShaker::Instance->ShakeOnce(4, 4, 0.1f, 1);
    EXPECT_EQ(shake->CurrentState(), CameraShakeState::FadingIn);

    // Two runs a frame: full strength after about 0.05 s.
    int framesToFull = 0;
    while (shake->NormalizedFadeTime() < 0.999f) {
        engine.RunFrame(kDt);
        ++framesToFull;
        ASSERT_LT(framesToFull, 100);
    }
    EXPECT_EQ(framesToFull, 3);
    EXPECT_FALSE(AtRest());

    int frames = framesToFull;
    float maxPos = 0;
    while (shake->CurrentState() != CameraShakeState::Inactive) {
        engine.RunFrame(kDt);
        ++frames;
        ASSERT_LT(frames, 1000);
        const br::Vec3 d = view->LocalPosition() - restPos;
        maxPos = std::max({maxPos, std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
    }
    EXPECT_NEAR(frames * kDt, 0.55f, 0.03f);
    EXPECT_GT(maxPos, 0.0f);
    EXPECT_LE(maxPos, 0.5f * 4 * 0.15f + 1e-3f);
    // The frame that made it inactive still showed its last, tiny offset; the next drops it.
    ASSERT_EQ(shaker->Shakes().size(), 1u);
    engine.RunFrame(kDt);
    EXPECT_TRUE(shaker->Shakes().empty());
    EXPECT_TRUE(AtRest());
}

TEST_F(Shake, EachRequestPlaysTheSoundAtItsOwnPitchAndOverlappingShakesAddUp) {
    engine.Audio().ClearRecord();
    auto a = shaker->ShakeOnce(4, 4, 0.1f, 1);
    auto b = shaker->ShakeOnce(4, 4, 0.1f, 1);
    const auto& played = engine.Audio().Played();
    ASSERT_EQ(played.size(), 2u);
    for (const auto& r : played) {
        EXPECT_EQ(r.clip, "explosion");
        EXPECT_GE(r.pitch, 0.9f);
        EXPECT_LE(r.pitch, 1.1f);
    }
    EXPECT_NE(played[0].pitch, played[1].pitch);

    // Play a few frames, then predict the next one from copies of both shakes.
    brtest::RunFrames(engine, 4, kDt);
    CameraShakeInstance ca = *a, cb = *b;
    br::Vec3 pos = CameraUtilities::MultiplyVectors(ca.UpdateShake(kDt), ca.PositionInfluence);
    br::Vec3 rot = CameraUtilities::MultiplyVectors(ca.UpdateShake(kDt), ca.RotationInfluence);
    pos += CameraUtilities::MultiplyVectors(cb.UpdateShake(kDt), cb.PositionInfluence);
    rot += CameraUtilities::MultiplyVectors(cb.UpdateShake(kDt), cb.RotationInfluence);
    engine.RunFrame(kDt);
    const br::Vec3 got = view->LocalPosition();
    EXPECT_FLOAT_EQ(got.x, pos.x + restPos.x);
    EXPECT_FLOAT_EQ(got.y, pos.y + restPos.y);
    EXPECT_FLOAT_EQ(got.z, pos.z + restPos.z);
    EXPECT_EQ(view->LocalRotation(), br::Quat::FromEuler(rot + restRot));
    EXPECT_NE(a->UpdateShake(0), b->UpdateShake(0));  // each starts at its own place in the noise
}

TEST_F(Shake, FadeInZeroStartsAtFullStrengthAndFadeOutZeroNeverEnds) {
    auto instant = shaker->ShakeOnce(4, 4, 0, 1);
    EXPECT_EQ(instant->NormalizedFadeTime(), 1.0f);
    EXPECT_EQ(instant->CurrentState(), CameraShakeState::FadingOut);

    auto held = shaker->ShakeOnce(4, 4, 0.1f, 0);
    brtest::RunFrames(engine, 600, kDt);
    EXPECT_EQ(held->CurrentState(), CameraShakeState::Sustained);
    ASSERT_EQ(shaker->Shakes().size(), 1u);
    EXPECT_EQ(shaker->Shakes()[0], held);
    EXPECT_FALSE(AtRest());
}

// A shake with neither fade-in nor fade-out is over at its first step of time: the view is
// never thrown to an endless or undefined offset. While time stands still it holds.
TEST_F(Shake, NoFadesAtAllEndAtOnceWithoutAWildOffset) {
    for (const float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        engine.GetClock().SetTimeScale(timeScale);
        auto shake = shaker->ShakeOnce(4, 4, 0, 0);
        for (int i = 0; i < 3; ++i) {
            engine.RunFrame(kDt);
            const br::Vec3 p = view->LocalPosition();
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            EXPECT_TRUE(std::isfinite(shake->NormalizedFadeTime()));
        }
        if (timeScale > 0) {
            EXPECT_EQ(shake->CurrentState(), CameraShakeState::Inactive);
            EXPECT_TRUE(shaker->Shakes().empty());
            EXPECT_TRUE(AtRest());
        } else {
            EXPECT_EQ(shake->NormalizedFadeTime(), 1.0f);  // frozen at full strength
            EXPECT_EQ(shaker->Shakes().size(), 1u);
            engine.GetClock().SetTimeScale(1);
            engine.RunFrame(kDt);
            engine.RunFrame(kDt);
            EXPECT_TRUE(shaker->Shakes().empty());
            EXPECT_TRUE(AtRest());
        }
    }
}

TEST_F(Shake, APauseHoldsTheViewDisplacedUntilTimeRunsAgain) {
    auto shake = shaker->ShakeOnce(4, 4, 0.1f, 1);
    brtest::RunFrames(engine, 10, kDt);
    engine.GetClock().SetTimeScale(0);
    engine.RunFrame(kDt);  // the position sample catches up with the rotation run's step once
    const br::Vec3 held = view->LocalPosition();
    brtest::RunFrames(engine, 120, kDt);
    EXPECT_EQ(view->LocalPosition(), held);
    EXPECT_FALSE(AtRest());
    engine.GetClock().SetTimeScale(1);
    brtest::RunFrames(engine, 60, kDt);
    EXPECT_TRUE(shaker->Shakes().empty());
    EXPECT_TRUE(AtRest());
}

TEST_F(Shake, ShakeWithoutFadesHoldsSilentUntilToldToFade) {
    CameraShakeInstance s(4, 4, engine.Rng());
    EXPECT_EQ(s.CurrentState(), CameraShakeState::Sustained);
    EXPECT_EQ(s.UpdateShake(kDt), (br::Vec3{0, 0, 0}));
    s.StartFadeIn(0);
    EXPECT_EQ(s.NormalizedFadeTime(), 1.0f);
    EXPECT_EQ(s.CurrentState(), CameraShakeState::Sustained);
    s.StartFadeOut(0);
    EXPECT_EQ(s.NormalizedFadeTime(), 0.0f);
    EXPECT_EQ(s.CurrentState(), CameraShakeState::Inactive);
}

TEST_F(Shake, TheLastShakerCreatedIsCalledAndEachLeavesOnlyItsOwnListEntry) {
    EXPECT_EQ(CameraShaker::Registered("View"), shaker);
    // A second shaker under the same name is called but not listed.
    br::SceneObject& other = scene->CreateObject("View");
    CameraShaker& second = AddShaker(other);
    engine.RunFrame(kDt);
    EXPECT_EQ(CameraShaker::Instance.Get(), &second);
    EXPECT_EQ(CameraShaker::Registered("View"), shaker);
    scene->Destroy(other);
    engine.RunFrame(kDt);
    EXPECT_EQ(CameraShaker::Registered("View"), shaker);
    // The destroyed one stays the one called; calling it now is a broken reference, not a crash.
    EXPECT_FALSE(CameraShaker::Instance);

    engine.LoadSceneNow(1);  // the level ends
    EXPECT_EQ(CameraShaker::Registered("View"), nullptr);
}

}  // namespace
