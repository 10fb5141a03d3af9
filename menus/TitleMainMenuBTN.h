// The title screen's buttons: play (on to the main menu) and quit. The file is named for its
// screen: the level's MainMenubtn differs from this class's name only in case.
#pragma once

#include "platform/core/script.h"

class MainMenuBTN : public br::Script {
    BR_SCRIPT(MainMenuBTN)

    // Plays the button's sound, takes the bank from the stored values and opens the main menu.
    void PlayGame();
    void QuitGame();
};
