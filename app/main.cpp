// Bot Rush. The flags are in platform/program/flags.cpp (botrush --help).
#include <SDL.h>  // on phones SDL supplies the real entry point and calls this main

#include <string>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/game_settings.h"
#include "platform/program/runner.h"

int main(int argc, char* argv[]) {
    br::SetAutoPlayerFactory(game::MakeAutoPlayer, game::AutoPlayerKinds());
    return br::RunProgram(std::vector<std::string>(argv + 1, argv + argc), game::ProgramFacts());
}
