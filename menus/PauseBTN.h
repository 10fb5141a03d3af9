// Pauses and resumes the level. Two layouts: playing (pause button and the four controls
// shown) and paused (the pause panel shown, the clock stopped). The handlers only switch
// between them; they look at nothing else, so pausing a dead hero and resuming brings the
// controls back at normal pace.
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
