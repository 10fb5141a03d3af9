// Leaves the level for the main menu. The run's counters and the time scale go along
// unchanged: a menu entered while paused or frozen stands still until a run starts. The file is
// named for its screen: the title's MainMenuBTN differs from this class's name only in case.
#pragma once

#include "platform/core/script.h"

class MainMenubtn : public br::Script {
    BR_SCRIPT(MainMenubtn)

    void MainMenu();
};
