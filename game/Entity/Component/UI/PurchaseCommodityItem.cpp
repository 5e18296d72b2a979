#include "PurchaseCommodityItem.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ActorAssistant.h"
#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "GUIUtils.h"
#include "GameStrDef.h"
#include "LocalSaveHelper.h"
#include "NPGUIActorRef.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUIFrameRef.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "PanelCenter.h"
#include "ProfileManager.h"
#include "PurchaseMenuGUIImpl.h"
#include "RunEventPost.h"
#include "ShopModel.h"
#include "StrUtils.h"
#include "UpgradeFigures.h"

namespace HalvornGame {

namespace {

template <class T> T* CommodityChild(NPGUIControl* parent, const char* name) {
    return parent != nullptr ? NPDynamicCast<T>(parent->RecChildByName(name)) : nullptr;
}

void CommodityText(NPGUILabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetTextA(text);
    }
}

// Sets the flag directly (no animation), as the pages' own helper does.
void CommodityVisible(NPGUIControl* control, bool visible) {
    if (control == nullptr) {
        return;
    }
    if (visible) {
        control->Show(false);
    } else {
        control->Hide(false);
    }
}

void CommodityIndex(NPGUIPictureCondition* condition, uint32_t index) {
    if (condition != nullptr) {
        condition->SetIndex(index);
    }
}

// A description field: the text of its key, or the field itself when it names no text.
std::string CommodityDescription(const char* field, size_t width) {
    const std::string key(field, strnlen(field, width));
    const std::string text = key.empty() ? std::string() : StrUtils::GetLocalizetionString(key);
    return text.empty() ? key : text;
}

// Each action of the rows' file is drawn in a box of this many pixels a side, stretched over its
// control, so that it covers the control at every screen size.
constexpr float kCommodityActionBox = 64.0f;

// Installs the named action of the rows' file as the control's show animation.
void CommodityShowAnim(NPGUIControl* control, const char* actorName) {
    if (control == nullptr) {
        return;
    }
    NPGUIActorRef* anim = ActorAssistant::CreateGUIActorRef(GameStrDef::UI_ACTION_PATH, "UI_Gameout.npAction",
                                                            actorName, NPGUIEventType::Show, true);
    if (anim == nullptr) {
        return;
    }
    const NPVector2 size = control->GetRenderRealSZ();
    anim->SetLocalScale(NPVector3(size.x / kCommodityActionBox, size.y / kCommodityActionBox, 1.0f));
    ActorAssistant::SetGUICtrlShowAnim(control, anim);
}

// Hides the control and shows it again with its show animation, which plays from the start.
void CommodityReplay(NPGUIControl* control) {
    if (control != nullptr) {
        control->Hide(false);
        control->Show(true);
    }
}

const ShopModel* CommodityShop() {
    return ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
}

} // namespace

NP_IMPLEMENT_RTTI(PurchaseCommodityItem, NPGUIListBoxAdvItem)

PurchaseCommodityItem::~PurchaseCommodityItem() = default;

NPGUIListBoxAdvItem* PurchaseCommodityItem::Create() {
    return new PurchaseCommodityItem();
}

void PurchaseCommodityItem::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIListBoxAdvItem::OnLoadChildren(args);
    mPanTool = CommodityChild<NPGUIPanel>(this, "pan_tool");
    mPanGiftBox = CommodityChild<NPGUIPanel>(this, "pan_giftbox");
    mPanDiscount = CommodityChild<NPGUIPanel>(this, "DisCount");
    mPanNormal = CommodityChild<NPGUIPanel>(this, "pnl_normal");
    mLabNum = CommodityChild<NPGUILabel>(this, "lab_toolnum");
    // The row's price stands in the normal price layout; the discount layout has its own.
    mLabCost = CommodityChild<NPGUILabel>(mPanNormal, "lab_toolCost");
    mLabInfo = CommodityChild<NPGUILabel>(mPanTool, "lab_toolInfo");
    mLabGiftInfo = CommodityChild<NPGUILabel>(mPanGiftBox, "lbl_giftinfo");
    mLabDiscount = CommodityChild<NPGUILabel>(mPanDiscount, "lbl_num");
    mLabDisCost = CommodityChild<NPGUILabel>(mPanDiscount, "lab_disCost");
    mLabDisPrice = CommodityChild<NPGUILabel>(mPanDiscount, "lab_toolCost");
    mPicTool = CommodityChild<NPGUIPicture>(this, "pic_tool");
    mPicRecommend = CommodityChild<NPGUIPicture>(this, "Recommend_Picture");
    mBtnBuy = CommodityChild<NPGUIButton>(this, "btn_buy");
    mGiftIcon = CommodityChild<NPGUIPictureCondition>(this, "piccon_Giftboxicon1");
    mCoinIcon = CommodityChild<NPGUIPictureCondition>(this, "piccon_coin");
    mBottom = CommodityChild<NPGUIPictureCondition>(this, "bottomlist");
    mBuyFont = CommodityChild<NPGUIPictureCondition>(this, "buy_font");
    mPicToolBG = CommodityChild<NPGUIControl>(this, "pic_toolBG");
    mEffect = CommodityChild<NPGUIControl>(mPanGiftBox, "effect");
    mPicSnow = CommodityChild<NPGUIControl>(this, "JifenSnow_Picture");
    mPicStar = CommodityChild<NPGUIControl>(this, "JifenStar_Picture");
    mPicPoints = CommodityChild<NPGUIControl>(this, "Jifen_Picture");
    mPointsBottom = CommodityChild<NPGUIControl>(this, "JifenBottom_Picture");
    mCostBG = CommodityChild<NPGUIControl>(this, "lab_toolCostBG");
    mLabDistance = CommodityChild<NPGUILabel>(this, "Distance_Label");
    mLabDistanceCaption = CommodityChild<NPGUIControl>(this, "Distance_Label2");
    mPicNewPet = CommodityChild<NPGUIControl>(this, "NewPet_Picture");
    CommodityShowAnim(mPicToolBG, "Refresh");
    CommodityShowAnim(mEffect, "guang-box");
}

void PurchaseCommodityItem::ReplayRefresh() {
    CommodityReplay(mPicToolBG);
}

std::string PurchaseCommodityItem::DiscountText(uint32_t percent) {
    // What the sale takes off, with its unit: a bare figure reads as a price or a count.
    const uint32_t off = percent < 100 ? 100 - percent : 0;
    return "-" + std::to_string(off) + "%";
}

std::string PurchaseCommodityItem::DiscountedPrice(uint32_t percent, uint32_t price) {
    // In 64 bits: a large price times the percent must not wrap.
    const uint64_t hundredths = static_cast<uint64_t>(percent) * price;
    return UpgradeFigures::DefaultText(static_cast<double>(hundredths) * 0.01);
}

std::string PurchaseCommodityItem::RowText(const PkgCS::ItemInfo& item) {
    const std::string description = CommodityDescription(item.text2, sizeof(item.text2));
    // A points pack's name field holds its contents, never words for the player.
    const bool points = item.itemId >= kFirstPointsItem && item.itemId <= kLastPointsItem;
    if (!description.empty() || points) {
        return description;
    }
    return std::string(item.text1, strnlen(item.text1, sizeof(item.text1)));
}

bool PurchaseCommodityItem::IsGiftBoxRow() const {
    return mBuyFont != nullptr && mBuyFont->GetIndex() != 0;
}

void PurchaseCommodityItem::UpdateDisplay(uint32_t itemId) {
    const ShopModel* shop = CommodityShop();
    const PkgCS::ItemInfo* item = itemId != 0 && shop != nullptr ? shop->GetItemInfo(itemId) : nullptr;
    if (item == nullptr) {
        return;
    }
    constexpr uint32_t kIconCoins = 0;
    constexpr uint32_t kIconCrystals = 1;
    if (item->value1 != 0) {
        CommodityIndex(mCoinIcon, kIconCoins);
        CommodityText(mLabCost, std::to_string(item->value1));
    } else if (item->value2 != 0) {
        CommodityIndex(mCoinIcon, kIconCrystals);
        CommodityText(mLabCost, std::to_string(item->value2));
    }
    // Two lines in the row: the whole description, never cut.
    CommodityText(mLabInfo, RowText(*item));
    SetUserText(std::to_string(itemId));
    const bool points = itemId >= kFirstPointsItem && itemId <= kLastPointsItem;
    CommodityVisible(mPicTool, !points);
    for (NPGUIControl* part : {mPicSnow, mPicStar, mCostBG, mPicPoints}) {
        CommodityVisible(part, false);
    }
    if (points) {
        // The two packs have pictures of their own, which come in with their show animation.
        NPGUIControl* picture = itemId == kFirstPointsItem       ? mPicSnow
                                : itemId == kFirstPointsItem + 1 ? mPicStar
                                                                 : nullptr;
        if (picture != nullptr) {
            picture->SetVisible(true);
            picture->SetShowAnimPlay();
        }
        CommodityVisible(mPicPoints, true);
    } else {
        CommodityVisible(mCostBG, true);
    }
    if (!points && mPicTool != nullptr) {
        // The prop's own icon; an id the icon sprite lacks keeps the picture the row had.
        const std::unique_ptr<NPGUIFrameRef> icon(ActorAssistant::CreateGUIFrameRef(
            GameStrDef::RES_UI_SPRITE_PARHSTR, GameStrDef::RES_UI_SPRITE_ICON_FILESTR,
            GameStrDef::RES_UI_PREFIX + std::to_string(itemId)));
        if (icon != nullptr && icon->GetFrame() != nullptr) {
            mPicTool->SetBackFrame(*icon);
        }
    }
    CommodityVisible(mPanTool, true);
    CommodityVisible(mPanGiftBox, false);
    CommodityVisible(mBottom, !points);
    CommodityVisible(mPointsBottom, points);
    CommodityIndex(mBottom, 0);
    CommodityIndex(mBuyFont, 0);
    const int32_t special = ShopModel::GetSPropsTypeFromItemID(itemId);
    // The start rush tells how far it carries the runner in the mode about to be played. The
    // distance is the server's: a mode it gave none for shows no distance rather than a bare "0".
    constexpr int32_t kStartRush = 6;
    uint32_t rushMetres = 0;
    if (special == kStartRush && ProfileManager::self != nullptr) {
        const uint32_t mode = ProfileManager::self->GetGameData().gameMode;
        rushMetres = ProfileManager::self->GetPlayerData().GetStartRushDistance(static_cast<int32_t>(mode));
    }
    const bool rush = rushMetres != 0;
    if (rush) {
        CommodityText(mLabDistance, std::to_string(static_cast<int32_t>(rushMetres)));
    }
    CommodityVisible(mLabDistance, rush);
    CommodityVisible(mLabDistanceCaption, rush);
    // The pet egg is new until the first one was bought (the hatch pop-up marks the pet page seen).
    constexpr int32_t kPetEgg = 4;
    constexpr int32_t kPetPage = 2;
    const LocalSaveHelper* options = LocalSaveHelper::self;
    CommodityVisible(mPicNewPet,
                     special == kPetEgg && options != nullptr && !options->GetRecord().pageSeen[kPetPage]);
    const uint32_t owned =
        ProfileManager::self != nullptr ? ProfileManager::self->GetPlayerData().GetItemCount(itemId) : 0;
    CommodityVisible(mLabNum, owned != 0);
    if (owned != 0) {
        CommodityText(mLabNum, std::to_string(owned));
    }
    uint64_t activity = 0;
    const uint32_t percent = shop->GetItemDiscount(itemId, activity);
    constexpr uint32_t kFullPrice = 100;
    const bool discounted = percent < kFullPrice;
    CommodityVisible(mPanDiscount, discounted);
    CommodityVisible(mPanNormal, !discounted);
    CommodityVisible(mPicRecommend, !discounted && item->value4 == 1);
    if (discounted) {
        CommodityText(mLabDiscount, DiscountText(percent));
        CommodityText(mLabDisCost, std::to_string(item->value1));
        CommodityText(mLabDisPrice, DiscountedPrice(percent, item->value1));
    }
}

void PurchaseCommodityItem::UpdateBoxDisplay(const LocalActivityContent* box) {
    if (box == nullptr) {
        return;
    }
    const PkgCS::ShopPackInfo& pack = box->content.mShopPackInfo;
    SetUserText(std::to_string(static_cast<int32_t>(pack.value1)));
    const bool coins = pack.value4 == 0;
    CommodityIndex(mCoinIcon, coins ? 0 : 1);
    CommodityText(mLabCost, std::to_string(coins ? pack.value3 : pack.value4));
    if (mLabGiftInfo != nullptr) {
        GUIUtils::SetTrimLabelWithDot(mLabGiftInfo,
                                      std::string(pack.text1, strnlen(pack.text1, sizeof(pack.text1))));
    }
    if (mGiftIcon != nullptr) {
        mGiftIcon->SetIndex(pack.value2 < mGiftIcon->GetRenderDataList().size() ? pack.value2 : 0);
    }
    CommodityVisible(mPanTool, false);
    // A recycled row drops what it showed of a prop.
    for (NPGUIControl* part : {mPicSnow, mPicStar, mPicPoints, mPointsBottom, mCostBG, mLabDistanceCaption,
                               mPicNewPet, static_cast<NPGUIControl*>(mLabDistance)}) {
        CommodityVisible(part, false);
    }
    CommodityVisible(mPanGiftBox, true);
    CommodityVisible(mBottom, true);
    CommodityIndex(mBottom, 2);
    CommodityIndex(mBuyFont, 1);
    CommodityVisible(mPanDiscount, false);
    CommodityVisible(mPanNormal, true);
    CommodityVisible(mPicRecommend, false);
    CommodityVisible(mLabNum, false);
    CommodityReplay(mEffect);
}

void PurchaseCommodityItem::OnEventButtonClick(NPGUIEventArgs& args) {
    NPGUIListBoxAdvItem::OnEventButtonClick(args);
    if (args.sender == nullptr || args.sender != mBtnBuy) {
        return;
    }
    const long long id = std::strtoll(GetUserText().c_str(), nullptr, 10);
    if (IsGiftBoxRow()) {
        int64_t box = id;
        PostToGUIManager(EVENT_CATEGORY_MENU, kEventShowGiftBox, &box);
    } else if (id > 0 && id < kFirstPointsItem) {
        const uint32_t percent = PurchaseMenuGUIImpl::ReqPurchaseItem(static_cast<uint32_t>(id));
        constexpr uint32_t kLastDiscount = 99;
        if (percent <= kLastDiscount && mPanDiscount != nullptr && !mPanDiscount->GetVisible()) {
            PostToGUIManager(EVENT_CATEGORY_MENU, kEventDiscountSeen);
        }
    } else if (id >= kFirstPointsItem) {
        NPGUIWindow* page = PanelCenter::self != nullptr ? PanelCenter::self->GetPanel(13, false) : nullptr;
        if (auto* preparation = NPDynamicCast<PurchaseMenuGUIImpl>(page)) {
            preparation->ShowPointPacks();
        }
    }
}

} // namespace HalvornGame
