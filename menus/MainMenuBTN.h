// The title screen's buttons: play (on to the main menu) and quit.
#pragma once

#include "platform/core/script.h"

class MainMenuBTN : public br::Script {
    BR_SCRIPT(MainMenuBTN)

    // Plays the button's sound, takes the bank from the stored values and opens the main menu.
    void PlayGame();
    void QuitGame();
};
