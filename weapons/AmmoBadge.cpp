/*
 * Each frame, asks WeaponSlots which weapon is held, shows or hides the plate to match, then
 * copies that weapon's sprite image to the icon and resizes it.
 */
#include "weapons/AmmoBadge.h"

#include <algorithm>

#include "platform/media/graphics.h"
#include "weapons/WeaponSlots.h"

void AmmoBadge::Describe(br::TypeBuilder<AmmoBadge>& t) {
    BR_FIELD(t, player_script);
    BR_FIELD(t, controls);
    BR_FIELD(t, plate);
    BR_FIELD(t, icon);
    BR_FIELD(t, iconHeight);
    BR_FIELD(t, iconMaxWidth);
}
BR_REGISTER(AmmoBadge);

void AmmoBadge::FrameTick() {
    const int held = WeaponSlots::Held(*player_script);
    plate->SetShown(held != 0 && controls->Shown());
    if (held == 0) return;
    const br::Sprite* art = WeaponSlots::Hands(*player_script, held)->Get<br::Sprite>();
    if (!art) return;
    icon->image = art->image;
    br::UIRect* rect = icon->Object().Get<br::UIRect>();
    if (!rect || art->size.x <= 0 || art->size.y <= 0) return;
    // Art of 100 by 50 gives 60 by 30 with the default sizes; 150 by 50 would give 90, so the
    // width stops at 64.
    rect->Resize({std::min(iconMaxWidth, iconHeight * art->size.x / art->size.y), iconHeight});
}
