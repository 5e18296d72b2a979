#include "LoginRewardGUIImpl.h"

#include <map>

#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "GameData.h"
#include "LoginRewardModel.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NetworkOpUtils.h"
#include "PkgCS.h"
#include "RunEventPost.h"
#include "ShopModel.h"
#include "TextFormat.h"
#include "TextModel.h"

namespace HalvornGame {

namespace {

constexpr int32_t kLoginGiftGold = 0;
constexpr int32_t kLoginGiftWings = 1;
constexpr int32_t kLoginGiftCrystals = 2;
constexpr int32_t kLoginGiftShopItem = 3;
constexpr int32_t kLoginGiftPlain = 19;
constexpr size_t kLoginRewardRowLimit = 255;

std::string LoginRewardText(const char* key) {
    const TextModel* texts = ConfigCenter::self != nullptr ? ConfigCenter::self->GetTextModel() : nullptr;
    return texts != nullptr ? texts->GetTextContent(key) : std::string();
}

std::string LoginRewardItemName(uint32_t itemId) {
    const ShopModel* shop = ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
    const PkgCS::ItemInfo* info = shop != nullptr ? shop->GetItemInfo(itemId) : nullptr;
    const std::string name = info != nullptr ? netops::Text(info->text1) : std::string();
    return name.empty() ? "#" + std::to_string(itemId) : name;
}

std::string LoginRewardCounted(uint32_t count, const std::string& name) {
    return std::to_string(count) + " " + name;
}

} // namespace

NP_IMPLEMENT_RTTI(LoginRewardGUIImpl, ::LoginRewardGUIDesign)

LoginRewardGUIImpl::~LoginRewardGUIImpl() {
    ClearOwner();
}

std::string LoginRewardGUIImpl::GiftRowText(uint32_t day, const GiftBag* bag) {
    std::string gifts;
    auto add = [&gifts](const std::string& piece) { gifts += gifts.empty() ? piece : ", " + piece; };
    if (bag != nullptr) {
        for (const GiftItem& item : bag->items) {
            if (item.type == kLoginGiftPlain) {
                add(LoginRewardText("TEXT_LoginReward_Gift"));
                continue;
            }
            for (const GiftSubItem& sub : item.subItems) {
                const uint32_t count = static_cast<uint32_t>(sub.count);
                switch (item.type) {
                    case kLoginGiftGold:
                        add(LoginRewardCounted(count, LoginRewardText("TEXT_Gold")));
                        break;
                    case kLoginGiftWings:
                        add(LoginRewardCounted(count, LoginRewardText("TEXT_Wing")));
                        break;
                    case kLoginGiftCrystals:
                        add(LoginRewardCounted(count, LoginRewardText("TEXT_Crystal")));
                        break;
                    case kLoginGiftShopItem:
                        add(LoginRewardCounted(count, LoginRewardItemName(static_cast<uint32_t>(sub.id))));
                        break;
                    default:
                        break;
                }
            }
        }
    }
    // The day's heading comes from the language table: it takes the day as its one number.
    const std::string heading =
        TextFormat::Format(LoginRewardText("TEXT_LoginReward_Day"), kLoginRewardRowLimit, day);
    return gifts.empty() ? heading : heading + " " + gifts;
}

void LoginRewardGUIImpl::UpdateUI() {
    const LoginRewardModel* model =
        ConfigCenter::self != nullptr ? ConfigCenter::self->GetLoginRewardModel() : nullptr;
    for (int32_t i = 0; i < kDayCount; ++i) {
        if (mDayPanels[i] == nullptr) {
            continue;
        }
        auto* label = NPDynamicCast<NPGUILabel>(mDayPanels[i]->RecChildByName(kGiftLabel));
        if (label == nullptr) {
            continue;
        }
        const uint32_t day = static_cast<uint32_t>(i + 1);
        const GiftBag* bag = nullptr;
        if (model != nullptr) {
            auto it = model->GetGiftMap().find(day);
            bag = it != model->GetGiftMap().end() ? &it->second : nullptr;
        }
        label->SetTextA(GiftRowText(day, bag));
    }
    if (mPanelMain != nullptr) {
        mPanelMain->SetVisible(true);
    }
}

void LoginRewardGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    LoginRewardGUIDesign::OnEventButtonClick(args);
    if (args.sender != nullptr && args.sender == mBtnClose) {
        PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_QUEUED_PAGE_ENDED);
    }
}

} // namespace HalvornGame

NPGUIWindow* LoginRewardGUIDesign::Create() {
    return new HalvornGame::LoginRewardGUIImpl();
}
