#include "menus/TitleMainMenuBTN.h"

#include "hero/TotalCoinsValue.h"
#include "platform/media/audio.h"
#include "platform/services/app.h"
#include "platform/services/store.h"

void MainMenuBTN::Describe(br::TypeBuilder<MainMenuBTN>& t) {
    t.Handler("PlayGame", &MainMenuBTN::PlayGame);
    t.Handler("QuitGame", &MainMenuBTN::QuitGame);
}
BR_REGISTER(MainMenuBTN);

void MainMenuBTN::PlayGame() {
    Own<br::AudioSource>()->Play();
    // The main menu and the level only ever see the bank through this counter and the
    // store; this is where a fresh process picks up what earlier sessions banked.
    TotalCoinsValue::totalCoins = Stored().GetInt("Total Score");
    LoadScene(2);
}

void MainMenuBTN::QuitGame() { App().Quit(); }
