/*
 * Binds the name QuitGame to a handler that asks the app to quit.
 */
#include "menus/Exitbtn.h"

#include "platform/services/app.h"

void Exitbtn::Describe(br::TypeBuilder<Exitbtn>& t) { t.Handler("QuitGame", &Exitbtn::QuitGame); }
BR_REGISTER(Exitbtn);

void Exitbtn::QuitGame() { App().Quit(); }
