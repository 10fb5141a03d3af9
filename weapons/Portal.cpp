#include "weapons/Portal.h"

#include "platform/common/random.h"
#include "platform/services/store.h"

namespace {
constexpr float kRedrawSeconds = 7;

// The offer list from shop level 1 on, in shop order after the two free weapons; level L
// offers its first L + 2. Level 0 offers the shotgun and the grenade alone.
constexpr br::ObjectRef Portal::*kOffers[] = {&Portal::Gun4, &Portal::Gun9, &Portal::Gran,
                                              &Portal::Gun2, &Portal::Gun1, &Portal::Gun3,
                                              &Portal::Mine, &Portal::Gun6, &Portal::Gun5};
constexpr br::ObjectRef Portal::*kFreeOffers[] = {&Portal::Gun4, &Portal::Gran};

bool KnownLevel(int level) { return level >= 0 && level <= Portal::kTopLevel; }
int OfferCount(int level) { return level + 2; }
}  // namespace

void Portal::Describe(br::TypeBuilder<Portal>& t) {
    BR_FIELD(t, Gun1);
    BR_FIELD(t, Gun2);
    BR_FIELD(t, Gun3);
    BR_FIELD(t, Gun4);
    BR_FIELD(t, Gun5);
    BR_FIELD(t, Gun6);
    BR_FIELD(t, Mine);
    BR_FIELD(t, Gran);
    BR_FIELD(t, Gun9);
    BR_FIELD(t, check);
    BR_FIELD(t, isShipGunSold);
    t.Method("OnActivate", &Portal::OnActivate);
}
BR_REGISTER(Portal);

br::ObjectRef* Portal::Offer(int level, int position) {
    if (!KnownLevel(level) || position < 1 || position > OfferCount(level)) return nullptr;
    auto field = level == 0 ? kFreeOffers[position - 1] : kOffers[position - 1];
    return &(this->*field);
}

// Uses the level the field holds, so the very first draw, before any frame has read the
// store, follows the scene's value. Every pickup of the level's list is put away, except
// at level 4, where the fire gun is brought out instead and stays on offer beside each draw.
void Portal::OnActivate() {
    const int level = isShipGunSold;
    if (!KnownLevel(level)) return;
    check = Rng().Range(1, level + 3);
    for (int position = 1; position <= OfferCount(level); ++position) {
        br::ObjectRef& pickup = *Offer(level, position);
        pickup->SetShown(level == 4 && &pickup == &Gun2);
    }
}

// Shows the drawn pickup once and asks for the next draw; check goes back to 0, so at most
// one redraw is ever pending.
void Portal::FrameTick() {
    isShipGunSold = Stored().GetInt("isShipGunSold");
    br::ObjectRef* drawn = Offer(isShipGunSold, check);
    if (!drawn) return;
    (*drawn)->SetShown(true);
    check = 0;
    Later("OnActivate", kRedrawSeconds);
}
