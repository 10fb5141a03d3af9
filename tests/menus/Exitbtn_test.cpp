#include "menus/Exitbtn.h"

#include "platform/services/app.h"
#include "tests/menus/flow_fixture.h"

namespace flowtest {
namespace {

using ExitbtnTest = FlowFixture;

TEST_F(ExitbtnTest, QuitGameEndsTheApp) {
    engine.LoadSceneNow(2);
    br::SceneObject& exit = Current().CreateObject("ExitButton");
    Exitbtn& btn = exit.Add<Exitbtn>();
    Frames();
    btn.QuitGame();
    Frames();
    EXPECT_TRUE(engine.App().QuitRequested());
    EXPECT_EQ(SceneNumber(), 2);
}

}  // namespace
}  // namespace flowtest
