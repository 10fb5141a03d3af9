// The main menu's banner: shown at the bottom centre as soon as the ad service has one.
#pragma once

#include <string>

#include "platform/core/routine.h"
#include "platform/core/script.h"
#include "platform/services/ads.h"

class AdsBANNER : public br::Script {
    BR_SCRIPT(AdsBANNER)
    std::string placementId = "Banner1";

    void OnActivate() override;

private:
    // Asks every half second of game time until the banner is ready, shows it, and ends.
    br::Routine ShowBannerWhenReady();

    std::string gameId = br::AdGameId();
};
