/*
 * Runs a CameraController on its own in a bare scene and checks where it puts its rig relative to
 * an object tagged "Player". A test calls Build, adjusts the controller's fields, then calls
 * Frame; the first frame activates the controller, so fields that shape the start place must be
 * set before it. That frame places the rig at hero minus offset, and easing then carries it
 * towards hero plus offset, with the x lead mirrored while isLeft is set.
 */
#include "level/CameraController.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace {

struct FollowCamera : ::testing::Test {
    br::Engine engine{br::EngineOptions{}};
    br::Scene* scene = nullptr;
    br::SceneObject* hero = nullptr;
    br::SceneObject* rig = nullptr;
    CameraController* cam = nullptr;

    void SetUp() override {
        engine.SetSceneFactory([](br::Engine& e, int n) { return std::make_unique<br::Scene>(e, n); });
        engine.LoadSceneNow(1);
        scene = &engine.CurrentScene();
    }
    // The hero (if any) at heroAt, the camera rig at depth -10; nothing has ticked yet.
    void Build(br::Vec2 heroAt, bool withHero = true) {
        if (withHero) {
            hero = &scene->CreateObject("Hero");
            hero->SetTag("Player");
            hero->SetPosition({heroAt.x, heroAt.y, 0});
        }
        rig = &scene->CreateObject("FollowCamera");
        rig->SetPosition({0, 0, -10});
        cam = &rig->Add<CameraController>();
    }
    void Frame(float dt = 1.0f / 60) { engine.RunFrame(dt); }
};

TEST_F(FollowCamera, StartsBelowAndBehindTheHeroThenEasesUpAndAhead) {
    Build({10, 0});
    // The activation frame eases as well, so any positive value would already have moved the rig
    // off its start place.
    cam->dumping = 0;  // hold it at the start place for one look
    Frame();
    EXPECT_EQ(rig->Position(), (br::Vec3{8, -1, -10}));

    cam->dumping = 2;
    // At 60 frames a second each frame closes 2/60 of the gap, so after 600 frames the initial 4
    // units in x are far below the tolerance.
    for (int i = 0; i < 600; ++i) Frame();
    const br::Vec3 p = rig->Position();
    EXPECT_NEAR(p.x, 12, 1e-3);
    EXPECT_NEAR(p.y, 1, 1e-3);
    EXPECT_EQ(p.z, -10);
    EXPECT_FALSE(cam->isLeft);
}

TEST_F(FollowCamera, StartPlaceIgnoresTheSideAndANegativeLeadCountsAsPositive) {
    Build({10, 0});
    // With the sign dropped the start is 10 - 3 = 7; a raw -3, or a start mirrored for isLeft,
    // would give 13.
    cam->offset = {-3, 1};
    cam->isLeft = true;
    cam->dumping = 0;
    Frame();
    EXPECT_EQ(cam->offset, (br::Vec2{3, 1}));
    EXPECT_EQ(rig->Position(), (br::Vec3{7, -1, -10}));
}

TEST_F(FollowCamera, TurnsOnlyWhenTheRoundedXChanges) {
    struct Case {
        float from, to;
        bool leftBefore, leftAfter;
    };
    const Case cases[] = {
        {2.0f, 2.4f, true, true},                                // same integer: keeps the side
        {2.0f, 2.4f, false, false},  {2.0f, 2.6f, true, false},  // rounds to 3
        {1.6f, 1.4f, false, true},                               // 2 -> 1
        {2.0f, 2.5f, true, true},                                // halves go to even: still 2
        {3.0f, 3.5f, true, false},                               // 3.5 -> 4
        {0.0f, -0.5f, false, false},                             // -0.5 -> 0
        {0.0f, -0.6f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        // Loads a new scene for each row, so that activation takes c.from as the reference x and
        // no side carries over from the row before.
        SetUp();
        Build({c.from, 0});
        cam->isLeft = c.leftBefore;
        Frame();
        ASSERT_EQ(cam->isLeft, c.leftBefore);
        hero->SetPosition({c.to, 0, 0});
        Frame();
        EXPECT_EQ(cam->isLeft, c.leftAfter);
    }
}

TEST_F(FollowCamera, LeadsOnTheWalkingSideAndLandsOnTheTargetInALongFrame) {
    Build({1.6f, 0});
    cam->dumping = 10;  // dumping x frame time >= 1 below
    Frame(0.2f);
    EXPECT_EQ(rig->Position(), (br::Vec3{1.6f + 2, 1, -10}));
    // Rounded x goes from 2 to 1, which turns the camera left; the share 10 x 0.2 = 2 is held to
    // 1, so the rig lands exactly on 1.4 - 2.
    hero->SetPosition({1.4f, 0, 0});
    Frame(0.2f);
    EXPECT_TRUE(cam->isLeft);
    EXPECT_EQ(rig->Position(), (br::Vec3{1.4f - 2, 1, -10}));
}

TEST_F(FollowCamera, ClosesTheSameShareOfTheGapEachFrameAndStandsStillAtTimeScaleZero) {
    Build({0, 0});
    Frame();  // activation: start place (-2, -1), target (2, 1)
    // Measured after activation, whose own easing has already closed a little of the 4 units; the
    // next frame closes 2 x 0.1, a fifth of what remains.
    const float gapBefore = 2 - rig->Position().x;
    Frame(0.1f);
    EXPECT_NEAR(2 - rig->Position().x, gapBefore * (1 - 2 * 0.1f), 1e-4);

    engine.GetClock().SetTimeScale(0);
    const br::Vec3 held = rig->Position();
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(rig->Position(), held);
}

TEST_F(FollowCamera, WithoutAShownHeroTheCameraStaysWhereTheScenePutIt) {
    Build({0, 0}, /*withHero=*/false);
    rig->SetPosition({5, 5, -10});
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(rig->Position(), (br::Vec3{5, 5, -10}));
}

TEST_F(FollowCamera, KeepsSettlingOnAHiddenHerosLastPlace) {
    Build({4, 0});
    Frame();
    // The target stays at 4 + 2 = 6 although the hero is no longer shown.
    hero->SetShown(false);
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_NEAR(rig->Position().x, 6, 1e-3);
    EXPECT_NEAR(rig->Position().y, 1, 1e-3);
}

}  // namespace
