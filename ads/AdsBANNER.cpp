#include "ads/AdsBANNER.h"

void AdsBANNER::Describe(br::TypeBuilder<AdsBANNER>& t) { BR_FIELD(t, placementId); }
BR_REGISTER(AdsBANNER);

void AdsBANNER::OnActivate() {
    if (Ads().IsSupported()) Ads().Initialize(gameId, false);
    // Started even when unsupported: the service then never reports the banner ready.
    StartRoutine(ShowBannerWhenReady());
}

br::Routine AdsBANNER::ShowBannerWhenReady() {
    // Game time: in a menu entered at time scale 0 only the first check ever runs.
    while (!Ads().IsReady(placementId)) co_await br::WaitSeconds{0.5f};
    Ads().SetBannerPosition(br::BannerPosition::BottomCenter);
    Ads().ShowBanner(placementId);
}
