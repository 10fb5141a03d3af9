#include "menus/PauseBTN.h"

void PauseBTN::Describe(br::TypeBuilder<PauseBTN>& t) {
    BR_FIELD(t, pauseButton);
    BR_FIELD(t, resumeButton);
    BR_FIELD(t, restartButton);
    BR_FIELD(t, pauseText);
    BR_FIELD(t, leftbtn);
    BR_FIELD(t, rightbtn);
    BR_FIELD(t, jumpbtn);
    BR_FIELD(t, firebtn);
    BR_FIELD(t, player_script);
    t.Handler("PauseButtonDown", &PauseBTN::PauseButtonDown);
    t.Handler("ResumeButtonDown", &PauseBTN::ResumeButtonDown);
}
BR_REGISTER(PauseBTN);

// The level opens in the playing layout.
void PauseBTN::OnActivate() {
    resumeButton->SetShown(false);
    restartButton->SetShown(false);
    pauseText->SetShown(false);
    player_script->mainmenuButton->SetShown(false);
}

void PauseBTN::PauseButtonDown() {
    pauseButton->SetShown(false);
    leftbtn->SetShown(false);
    rightbtn->SetShown(false);
    jumpbtn->SetShown(false);
    firebtn->SetShown(false);
    resumeButton->SetShown(true);
    pauseText->SetShown(true);
    restartButton->SetShown(true);
    player_script->mainmenuButton->SetShown(true);
    SetTimeScale(0);
}

// The controls come back only to a living hero: after a death they stay with the death
// panel's hiding, and the pause button alone returns.
void PauseBTN::ResumeButtonDown() {
    pauseButton->SetShown(true);
    const bool alive = !player_script->IsDead();
    leftbtn->SetShown(alive);
    rightbtn->SetShown(alive);
    jumpbtn->SetShown(alive);
    firebtn->SetShown(alive);
    resumeButton->SetShown(false);
    pauseText->SetShown(false);
    restartButton->SetShown(false);
    player_script->mainmenuButton->SetShown(false);
    SetTimeScale(1);
}
