#include "menus/DeathPanelFit.h"

#include "platform/media/ui.h"

void DeathPanelFit::Describe(br::TypeBuilder<DeathPanelFit>& t) {
    t.Field("videoButton", &DeathPanelFit::videoButton);
    t.Field("heightWithVideo", &DeathPanelFit::heightWithVideo);
    t.Field("heightWithoutVideo", &DeathPanelFit::heightWithoutVideo);
}
BR_REGISTER(DeathPanelFit);

// The rows hang from the panel's top edge, so only its height changes.
void DeathPanelFit::FrameTick() {
    if (br::UIRect* rect = Object().Get<br::UIRect>())
        rect->size.y = videoButton->ShownSelf() ? heightWithVideo : heightWithoutVideo;
}
