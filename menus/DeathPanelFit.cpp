#include "menus/DeathPanelFit.h"

#include "platform/media/ui.h"

void DeathPanelFit::Describe(br::TypeBuilder<DeathPanelFit>& t) {
    BR_FIELD(t, videoButton);
    BR_FIELD(t, heightWithVideo);
    BR_FIELD(t, heightWithoutVideo);
}
BR_REGISTER(DeathPanelFit);

// The rows hang from the panel's top edge, so only its height changes.
void DeathPanelFit::FrameTick() {
    br::UIRect* rect = Object().Get<br::UIRect>();
    const float height = videoButton->ShownSelf() ? heightWithVideo : heightWithoutVideo;
    if (rect) rect->Resize({rect->size.x, height});
}
