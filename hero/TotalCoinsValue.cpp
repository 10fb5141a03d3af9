#include "hero/TotalCoinsValue.h"

#include <string>

#include "platform/store.h"

int TotalCoinsValue::totalCoins = 0;

void TotalCoinsValue::Describe(br::TypeBuilder<TotalCoinsValue>& t) {
    t.Field("totalcoinsValue", &TotalCoinsValue::totalcoinsValue);
    t.Static("totalCoins", &TotalCoinsValue::totalCoins);
}
BR_REGISTER(TotalCoinsValue);

void TotalCoinsValue::OnActivate() { totalcoinsValue = Own<br::TextLabel>(); }

void TotalCoinsValue::FrameTick() { totalcoinsValue->text = std::to_string(Stored().GetInt("Total Score")); }
