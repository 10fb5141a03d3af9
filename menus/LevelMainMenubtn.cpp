/*
 * Registers a handler that switches to scene 2, the main menu.
 */
#include "menus/LevelMainMenubtn.h"

void MainMenubtn::Describe(br::TypeBuilder<MainMenubtn>& t) { t.Handler("MainMenu", &MainMenubtn::MainMenu); }
BR_REGISTER(MainMenubtn);

void MainMenubtn::MainMenu() { LoadScene(2); }
