#include "menus/ShopTip.h"

#include "menus/WeaponChanger.h"
#include "platform/services/store.h"

void ShopTip::Describe(br::TypeBuilder<ShopTip>& t) {
    BR_FIELD(t, label);
    BR_FIELD(t, buyFirst);
    BR_FIELD(t, needCoins);
    BR_FIELD(t, showSeconds);
}
BR_REGISTER(ShopTip);

void ShopTip::OnActivate() { label->Object().SetShown(false); }

void ShopTip::Explain(int entry) {
    if (entry < 0 || entry >= WeaponChanger::kWeapons) return;
    const int level = Stored().GetInt("isShipGunSold");
    const int bank = Stored().GetInt("Total Score");
    if (level >= 0 && level < entry) {
        if (level < static_cast<int>(buyFirst.size())) Say(buyFirst[level]);
        return;
    }
    // The next weapon in the order: only the bank holds it back. A bank above the price
    // here is a button that the shop enables at its next refresh: nothing to explain.
    const long long missing = static_cast<long long>(WeaponChanger::Price(entry)) - bank;
    if (level != entry || missing <= 0) return;
    std::string text = needCoins;
    const std::string mark = "{coins}";
    if (const size_t at = text.find(mark); at != std::string::npos)
        text.replace(at, mark.size(), std::to_string(missing));
    Say(text);
}

void ShopTip::Say(const std::string& text) {
    label->text = text;
    label->Object().SetShown(true);
    hideAt = Time() + showSeconds;
    levelWhenSaid = Stored().GetInt("isShipGunSold");
}

void ShopTip::FrameTick() {
    if (!label->Object().ShownSelf()) return;
    if (Time() >= hideAt || Stored().GetInt("isShipGunSold") != levelWhenSaid) label->Object().SetShown(false);
}
