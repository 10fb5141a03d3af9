// Drawing between physics steps, on the level as the scene files build it: at 60 frames a
// second and a 0.02 s step the hero's body moves on five frames out of six, but he is drawn
// an equal step further every frame.
#include "platform/media/drawn_pose.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/weapons/scene1_fixture.h"

namespace weapontest {
namespace {

using DrawnBetweenSteps = Scene1;

TEST_F(DrawnBetweenSteps, AWalkingHeroIsDrawnAnEqualStepFurtherEveryFrame) {
    br::Button& right = *scene->Find("rightbtn")->Get<br::Button>();
    right.Press();
    RunFor(0.5);
    std::vector<float> drawn, stepped;
    for (int i = 0; i < 13; ++i) {
        Frames(1);
        drawn.push_back(br::DrawBlend(*scene, engine.GetClock().StepBlend()).Of(*hero).position.x);
        stepped.push_back(hero->Position().x);
    }
    right.Release(true);

    const float perFrame = heroScript->horizontalSpeed / 0.02f * kDt;
    int standing = 0;
    for (size_t i = 1; i < drawn.size(); ++i) {
        EXPECT_NEAR(drawn[i] - drawn[i - 1], perFrame, 1e-4f) << "frame " << i;
        standing += stepped[i] == stepped[i - 1];
    }
    EXPECT_EQ(standing, 2);  // the body itself stands still on one frame in six
    // One step behind the body at most, never ahead of it.
    EXPECT_LE(drawn.back(), stepped.back());
    EXPECT_GE(drawn.back(), stepped.back() - heroScript->horizontalSpeed - 1e-4f);
}

// What hangs under the hero goes with him; a body that a script set down since the last
// step is drawn where it is; and the game state itself stays on the step.
TEST_F(DrawnBetweenSteps, ChildrenFollowTheirBodyAndAMovedBodyIsDrawnWhereItIs) {
    heroScript->RightButtonDown();
    RunFor(0.3);
    Frames(1);
    const br::DrawBlend drawn(*scene, engine.GetClock().StepBlend());
    const br::Vec3 shift = drawn.Of(*hero).position - hero->Position();
    EXPECT_LT(shift.x, -1e-3f);
    br::SceneObject& gun = Obj("Hero/Gun1hands");
    const br::Vec3 gunShift = drawn.Of(gun).position - gun.Position();
    EXPECT_NEAR(gunShift.x, shift.x, 1e-5f);
    EXPECT_NEAR(gunShift.y, shift.y, 1e-5f);
    // The ground does not move.
    br::SceneObject& ground = Obj("GroundA");
    EXPECT_EQ(drawn.Of(ground).position, ground.Position());

    hero->SetPosition({3, 2, 0});  // as a frame tick or an input event would
    const br::DrawBlend after(*scene, engine.GetClock().StepBlend());
    EXPECT_EQ(after.Of(*hero).position, hero->Position());
}

}  // namespace
}  // namespace weapontest
