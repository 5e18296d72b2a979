#include "PointMallGUIImpl.h"

#include "NPGUIEvent.h"
#include "PlayerData.h"
#include "PopupGUI.h"
#include "ProfileManager.h"

#include <cstdio>

namespace HalvornGame {

NP_IMPLEMENT_RTTI(PointMallGUIImpl, GameGUIWinInterface)

NPGUIWindow* PointMallGUIImpl::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, [] { return static_cast<NPGUIWindow*>(new PointMallGUIImpl()); });
}

PointMallGUIImpl::~PointMallGUIImpl() {
    ClearOwner();
}

void PointMallGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnLoadChildren(args);
    mPointBuy = std::make_unique<PointBuyUITemplate>(this, false);
}

void PointMallGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnEventButtonClick(args);
    if (mPointBuy != nullptr) {
        mPointBuy->OnEventButtonClick(args);
    }
}

void PointMallGUIImpl::ShowPointPacks() {
    if (mPointBuy != nullptr) {
        mPointBuy->Init();
    }
}

const char* PointMallGUIImpl::PropLabelName(size_t word) {
    static const char* const kLabels[] = {"Icon2_Label", "Icon3_Label", "Icon1_Label", "Icon4_Label"};
    if (word < 2 || word > 5) {
        return nullptr;
    }
    return kLabels[word - 2];
}

int32_t PointMallGUIImpl::SinglePropIcon(const PointItemData& prize) {
    int32_t icon = -1;
    for (size_t i = 0; i < 4; ++i) {
        if (prize.values[i] == 0) {
            continue;
        }
        if (icon >= 0) {
            return -1;
        }
        icon = static_cast<int32_t>(i) + 2;
    }
    return icon;
}

std::string PointMallGUIImpl::DrawResultText(const PointItemData& prize) {
    char text[160];
    const uint32_t* v = prize.values;
    switch (prize.kind) {
        case kPrizeProps:
            std::snprintf(text, sizeof(text), "Item %u--3001:%u--3002:%u--3003:%u--3004:%u %u", prize.kind,
                          v[0], v[1], v[2], v[3], v[4]);
            return text;
        case kPrizeCoins:
        case kPrizeCrystals:
        case 4:
        case 5:
        case 6:
        case 17:
            return std::string();
        default:
            std::snprintf(text, sizeof(text), "default %u--%u--%u--%u--%u--%u", prize.kind, v[0], v[1], v[2],
                          v[3], v[4]);
            return text;
    }
}

void PointMallGUIImpl::OnConfirmPointExchange(int32_t button, int64_t itemId) {
    if (button != 0 || ProfileManager::self == nullptr) {
        return;
    }
    PlayerData& player = ProfileManager::self->GetPlayerData();
    const PointItemData* offer = itemId >= 0 && itemId <= UINT32_MAX
                                     ? player.GetPointItemByID(static_cast<uint32_t>(itemId))
                                     : nullptr;
    if (offer == nullptr) {
        PopupGUI::ShowLocalizedMessage("TEXT_Point_Offer_Gone");
        return;
    }
    const uint32_t type = offer->kind;
    ProfileManager::self->PurchaseProps(static_cast<uint32_t>(itemId), 1, 0, 0);
    player.SetPendingPointItemType(static_cast<int32_t>(type));
    PopupGUI::ShowNetworkWaiting(true);
}

} // namespace HalvornGame
