// The game's settings, in one place: its build settings (the version, the ad identifier, the
// addresses its link buttons open), and what the program tells of the game, which the
// engine does not know.
#pragma once

#include "platform/program/game_facts.h"

namespace game {

const char* PrivacyPolicyURL();
const char* InstagramURL();
const char* YouTubeURL();

// The game's name, folders, scenes and players for the program, its ads' art, and its
// set-up when the program starts.
br::GameFacts ProgramFacts();

}  // namespace game
