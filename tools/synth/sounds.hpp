// Every sound the game ships, one recipe each.
#pragma once

#include "dsp.hpp"

namespace synth {

// Pickups, weapons and UI (effects.cpp).
Buffer ammoCoin();
Buffer explosion();
Buffer grenadeLauncher();
Buffer fireShot();
Buffer rocketLauncher();
Buffer shotgun();
Buffer laser();
Buffer minigun();
Buffer shipGun();
Buffer button();
Buffer start();
Buffer buy();

// Looping music, exactly kLoopSeconds long (music.cpp).
inline constexpr double kLoopSeconds = 16.0;
Buffer menuMusic();
Buffer levelMusic();

} // namespace synth
