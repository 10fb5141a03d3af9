/*
 * Shows a face while the Button on the same object is disabled, and passes taps to the tip.
 */
#include "menus/LockedBuy.h"

void LockedBuy::Describe(br::TypeBuilder<LockedBuy>& t) {
    BR_FIELD(t, entry);
    BR_FIELD(t, face);
    BR_FIELD(t, tip);
    t.Handler("Tapped", &LockedBuy::Tapped);
}
BR_REGISTER(LockedBuy);

void LockedBuy::OnActivate() { ShowFace(); }

void LockedBuy::FrameTick() { ShowFace(); }

// Polled every frame, so the face follows the button whoever changes it; with no Button it stays
// hidden.
void LockedBuy::ShowFace() {
    const br::Button* buy = Object().Get<br::Button>();
    face->SetShown(buy && !buy->Enabled());
}

void LockedBuy::Tapped() { tip->Explain(entry); }
