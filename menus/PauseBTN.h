// Pauses and resumes the level. Two layouts: playing (pause button and the four controls
// shown) and paused (the pause panel shown, the clock stopped). The handlers switch between
// them; resume brings the four controls back only while the hero lives, so after a death
// it returns the pause button and the clock alone.
#pragma once

#include "hero/HEROSCRIPT.h"
#include "platform/core/script.h"

class PauseBTN : public br::Script {
    BR_SCRIPT(PauseBTN)
    br::ObjectRef pauseButton;
    br::ObjectRef resumeButton;
    br::ObjectRef restartButton;  // the pause panel's restart button
    br::ObjectRef pauseText;
    br::ObjectRef leftbtn;
    br::ObjectRef rightbtn;
    br::ObjectRef jumpbtn;
    br::ObjectRef firebtn;
    br::Ref<HEROSCRIPT> player_script;  // holds the pause panel's main-menu button

    void OnActivate() override;
    void PauseButtonDown();
    void ResumeButtonDown();
};
