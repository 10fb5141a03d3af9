// The main menu's start button: starts a run behind the loading screen.
#pragma once

#include "platform/core/routine.h"
#include "platform/core/script.h"

class StartGameBTN : public br::Script {
    BR_SCRIPT(StartGameBTN)
    br::ObjectRef loadingScreen;  // shown from the press until the level replaces the menu
    br::ObjectRef playerAnim;     // the hero preview, gone once loading begins

    void OnActivate() override;
    void StartGame();

private:
    // Loads the level in the background and waits, a frame at a time, until it is ready.
    br::Routine LoadAsync();
};
