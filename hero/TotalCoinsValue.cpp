#include "hero/TotalCoinsValue.h"

#include <string>

#include "platform/services/store.h"

int TotalCoinsValue::totalCoins = 0;

// A start past the title (the level or the main menu, as tests and replays do) reads the
// bank as the title's play button would; else the first death would bank onto 0 and write
// that over the stored "Total Score".
void TotalCoinsValue::ReadBankOnStart(const br::Store& stored, int firstScene) {
    if (firstScene == 1 || firstScene == 2) totalCoins = stored.GetInt("Total Score");
}

void TotalCoinsValue::Describe(br::TypeBuilder<TotalCoinsValue>& t) {
    BR_FIELD(t, totalcoinsValue);
    t.Static("totalCoins", &TotalCoinsValue::totalCoins);
}
BR_REGISTER(TotalCoinsValue);

void TotalCoinsValue::OnActivate() { totalcoinsValue = Own<br::TextLabel>(); }

void TotalCoinsValue::FrameTick() { totalcoinsValue->text = std::to_string(Stored().GetInt("Total Score")); }
