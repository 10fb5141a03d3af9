#include "menus/LockedBuy.h"

void LockedBuy::Describe(br::TypeBuilder<LockedBuy>& t) {
    t.Field("entry", &LockedBuy::entry);
    t.Field("face", &LockedBuy::face);
    t.Field("tip", &LockedBuy::tip);
    t.Handler("Tapped", &LockedBuy::Tapped);
}
BR_REGISTER(LockedBuy);

void LockedBuy::OnActivate() { ShowFace(); }

void LockedBuy::FrameTick() { ShowFace(); }

void LockedBuy::ShowFace() {
    const br::Button* buy = Object().Get<br::Button>();
    face->SetShown(buy && !buy->Enabled());
}

void LockedBuy::Tapped() { tip->Explain(entry); }
