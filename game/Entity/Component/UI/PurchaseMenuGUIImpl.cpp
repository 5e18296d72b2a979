/*
 * Runs the preparation page: it fills the commodity list, the role, mount and bonus figures and
 * the daily task panel, and turns clicks into page changes or purchase requests. Requests raise a
 * waiting overlay; PurchaseMenuGUIComp receives the replies, lowers the overlay and calls the
 * refresh methods here. Starting a run goes in steps: RequestRun asks, StartHeartAct begins the
 * heart's flight, UpdateHeartAct moves it each frame, and the end of the landing animation loads
 * the run or opens the match start page. Touch input is switched off during the heart and gift box
 * animations and comes back in OnEventAnimStop.
 */
#include "PurchaseMenuGUIImpl.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "AutoRun.h"
#include "ConfigCenter.h"
#include "DailyTaskModel.h"
#include "EntityEvent.h"
#include "GUIUtils.h"
#include "Game.h"
#include "GameStrDef.h"
#include "GuideGUIDesign.h"
#include "GuideGUIImpl.h"
#include "LocalSaveHelper.h"
#include "MainMenuGUIComp.h"
#include "MountsModel.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIProgressBar.h"
#include "NetworkOpManager.h"
#include "PanelCenter.h"
#include "PetManager.h"
#include "PetModel.h"
#include "PlayerModel.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "PurchaseCommodityItem.h"
#include "PurchaseMenuGUIComp.h"
#include "RunEventPost.h"
#include "ShopModel.h"
#include "StrUtils.h"
#include "TextFormat.h"
#include "UpgradeFigures.h"
#include "WorldLoader.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(PurchaseMenuGUIImpl, ::PurchaseMenuGUIDesign)

PurchaseMenuGUIImpl::~PurchaseMenuGUIImpl() {
    // A destructor's body runs before the members are destroyed, so the owner is cleared while
    // mPointBuy and the box list still exist.
    ClearOwner();
}

// The base call resolves the control pointers, so it must come first: the point pack template and
// the list setup below both work on those pointers.
void PurchaseMenuGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    PurchaseMenuGUIDesign::OnLoadChildren(args);
    SetVisibleNow(mPicHeart, false);
    SetVisibleNow(mAnchorLuckyCharm, false);
    // The template object exists only from here on, which is why the other methods test mPointBuy
    // before they use it.
    mPointBuy = std::make_unique<PointBuyUITemplate>(mPanJifenBuy, true);
    InitCommodityList();
}

// Builds the list from nothing: running gift boxes take the first rows and kCommodityProps prop
// rows follow. With 2 boxes, rows 0 and 1 are boxes and row 2 is the first prop in the shop's
// order.
void PurchaseMenuGUIImpl::InitCommodityList() {
    if (mItemList == nullptr) {
        return;
    }
    // The factory has to be set before rows are added. Later code casts rows to
    // PurchaseCommodityItem and passes over a row of another type, which would then stay blank.
    mItemList->SetItemFactory(&PurchaseCommodityItem::Create);
    mItemList->DelItemAll();
    const ShopModel* shop = ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
    // mBoxes is filled before AddItem, because a row being shown looks itself up in mBoxes to
    // learn whether it is a box or a prop.
    mBoxes = shop != nullptr ? shop->GetValidCommodityBoxVec() : std::vector<const LocalActivityContent*>();
    mItemList->AddItem(0, static_cast<uint32_t>(mBoxes.size()) + kCommodityProps);
}

uint32_t PurchaseMenuGUIImpl::GetCommodityRows() const {
    return mItemList != nullptr ? mItemList->GetItemCount() : 0;
}

// Brings an existing list up to date without rebuilding it: the number of box rows is corrected at
// the front, then the rows in use are redrawn. It runs when the page shows and on the shop
// activity and pet page events. An open gift box is closed first, since its offer may have ended.
void PurchaseMenuGUIImpl::RefreshCommodityList() {
    if (mItemList == nullptr) {
        return;
    }
    HideGiftBoxContent();
    ShopModel* shop = ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
    std::vector<const LocalActivityContent*> boxes =
        shop != nullptr ? shop->GetValidCommodityBoxVec() : std::vector<const LocalActivityContent*>();
    // Boxes that started or ended come and go at the front, where the boxes stand.
    if (boxes.size() > mBoxes.size()) {
        // Only the difference in number matters here. Going from 2 boxes to 3 adds one row at
        // index 0, going from 3 to 1 deletes two; which box stands in which row is settled by the
        // redraw below.
        mItemList->AddItem(0, static_cast<uint32_t>(boxes.size() - mBoxes.size()));
    } else if (boxes.size() < mBoxes.size()) {
        mItemList->DelItem(0, static_cast<uint32_t>(mBoxes.size() - boxes.size()));
    }
    // The old vector is needed for the comparison above and the new one for the redraw below, so
    // the swap has to happen between them.
    mBoxes = std::move(boxes);
    if (shop != nullptr) {
        // The order is renewed before the redraw, because the prop rows ask the shop for their
        // item by place in that order.
        shop->RefreshCommodityOrder();
    }
    for (NPGUIListBoxAdvItem* item : mItemList->GetItemPool()) {
        // The pool also holds rows that are free or bound to no index; they have nothing to draw
        // and are skipped.
        if (item != nullptr && !item->IsFree() && item->GetIndex() != NPGUIListBoxAdvItem::kNoIndex) {
            CommodityItemUpdateDisplay(item, item->GetIndex());
        }
    }
    // The list stands at its top with its head, the way to the points mall, in sight.
    const NPGUIListBoxAdvItem* head = mItemList->GetHeadItem();
    // The head lies above row 0, so the scroll value is negative by the head's height plus one
    // gap: a head 100 high with a gap of 10 gives -110. Without a head the list starts at 0.
    mItemList->SetVScrollValue(
        head != nullptr ? -static_cast<int32_t>(head->GetRenderRealSZ().y) - mItemList->GetVertGap() : 0);
}

// Updates the one prop row that shows itemId and replays its refresh effect, stopping at the first
// match. An item whose row is not bound at the moment needs nothing, as it is drawn afresh when
// its row is shown. Id 0 is turned away because strtoul also gives 0 for a text without a number,
// so unlabelled rows would match.
void PurchaseMenuGUIImpl::RefreshItemsNum(uint32_t itemId) {
    if (itemId == 0 || mItemList == nullptr) {
        return;
    }
    for (NPGUIListBoxAdvItem* item : mItemList->GetItemPool()) {
        auto* row = NPDynamicCast<PurchaseCommodityItem>(item);
        // The order of these tests matters: a gift box row is passed over before its text is
        // parsed, so a box's text is never compared with a prop id.
        if (row == nullptr || row->IsFree() || row->GetIndex() == NPGUIListBoxAdvItem::kNoIndex ||
            row->IsGiftBoxRow() || std::strtoul(row->GetUserText().c_str(), nullptr, 10) != itemId) {
            continue;
        }
        row->UpdateDisplay(itemId);
        row->ReplayRefresh();
        return;
    }
}

// Maps a list index to its content. Indexes below the number of boxes are boxes, the rest are
// places in the shop's order counted after the boxes: with 2 boxes, index 5 is place 3. Both the
// list's show event and RefreshCommodityList draw through here, so they agree on the mapping.
void PurchaseMenuGUIImpl::CommodityItemUpdateDisplay(NPGUIListBoxAdvItem* item, uint32_t index) {
    auto* row = NPDynamicCast<PurchaseCommodityItem>(item);
    if (row == nullptr) {
        return;
    }
    if (index < mBoxes.size()) {
        row->UpdateBoxDisplay(mBoxes[index]);
        return;
    }
    const ShopModel* shop = ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
    if (shop != nullptr) {
        row->UpdateDisplay(shop->GetItemIDFromOrder(static_cast<int32_t>(index - mBoxes.size())));
    }
}

void PurchaseMenuGUIImpl::OnEventListBoxItemShow(NPGUIEventArgs& args) {
    PurchaseMenuGUIDesign::OnEventListBoxItemShow(args);
    // The event carries the row's index in param1 and the row control itself in param2. The null
    // test on the sender keeps an event without a sender from matching a list that the layout
    // lacks.
    if (args.sender != nullptr && args.sender == mItemList) {
        CommodityItemUpdateDisplay(
            NPDynamicCast<NPGUIListBoxAdvItem>(reinterpret_cast<NPGUIControl*>(args.param2)),
            static_cast<uint32_t>(args.param1));
    }
}

// Picks the picture for an item in a gift box. Item 9999 has the fixed picture 4; others count
// from 3001, so 3001 gives 0 and 3006 gives 5. The remainder keeps the result within 16 bits even
// for a lower id: 3000 gives -1, which becomes 65535.
uint32_t PurchaseMenuGUIImpl::GiftItemIcon(int32_t itemId) {
    constexpr int32_t kCoinsItem = 9999;
    constexpr uint32_t kCoinsIcon = 4;
    constexpr int32_t kFirstProp = 3001;
    return itemId == kCoinsItem ? kCoinsIcon : static_cast<uint32_t>(itemId - kFirstProp) % 65536u;
}

// Fills the gift panel from the box's record and plays its opening animation. An unknown box, or a
// layout without the panel or its body, leaves the page as it was, with touch input still on.
void PurchaseMenuGUIImpl::ShowGiftBoxContent(uint64_t boxId) {
    const ShopModel* shop = ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
    // The shop looks boxes up by a 32-bit signed key. Without the range test a larger id would be
    // cut when converted, so that 4294967297 could find box 1.
    const LocalActivityContent* box = shop != nullptr && boxId <= static_cast<uint64_t>(INT32_MAX)
                                          ? shop->GetCommodityBoxInfo(static_cast<int32_t>(boxId))
                                          : nullptr;
    if (box == nullptr || mPnlGiftBag == nullptr || mPWMain == nullptr) {
        return;
    }
    const PkgCS::ShopPackInfo& pack = box->content.mShopPackInfo;
    if (mLabBoxTitle != nullptr) {
        // The name field has a fixed width and need not end in a NUL when it is full, so the
        // length is limited to the field's size.
        mLabBoxTitle->SetTextA(std::string(pack.text1, strnlen(pack.text1, sizeof(pack.text1))));
    }
    // A box has its crystal price in value4 and its coin price in value3. A zero value4 means the
    // box is sold for coins, and both the number and the currency picture follow this one choice.
    const bool coins = pack.value4 == 0;
    if (mLabCostVal != nullptr) {
        mLabCostVal->SetTextA(std::to_string(coins ? pack.value3 : pack.value4));
    }
    if (mPicConCost != nullptr) {
        mPicConCost->SetIndex(coins ? 0 : 1);
    }
    for (int32_t i = 0; i < kGiftItemSlots; ++i) {
        NPGUIPanel* slot = mGiftItems[i];
        // The count came from the server: only the slots the record holds, four at the most.
        const bool shown = i < pack.count && i < ShopModel::kMaxActivityEntries;
        SetVisibleNow(slot, shown);
        if (!shown || slot == nullptr) {
            continue;
        }
        const int32_t itemId = static_cast<int32_t>(pack.items[i].value1);
        if (auto* icon = NPDynamicCast<NPGUIPictureCondition>(slot->RecChildByName("piccon_Itemicon"))) {
            icon->SetIndex(GiftItemIcon(itemId));
        }
        if (auto* count = NPDynamicCast<NPGUILabel>(slot->RecChildByName("LB_num"))) {
            count->SetTextA(std::to_string(static_cast<int32_t>(pack.items[i].value2)));
        }
    }
    SetVisibleNow(mPnlGiftBag, true);
    // The stored id has two uses: the buy button reads it back to know which box to request, and
    // OnEventAnimStop takes a text that is not empty to mean that the panel was opening.
    mPWMain->SetUserText(std::to_string(boxId));
    PlayPanelAnim(mPWMain, true);
    // Touch stays off while the panel moves. It is switched on again when the animation of mPWMain
    // stops, for opening and closing alike.
    SetTouchInput(false);
}

// Starts the closing animation; the panel itself is hidden in OnEventAnimStop. The early return
// matters because RefreshCommodityList calls this on each page show: with the panel closed, touch
// input must not be switched off for a closing that is not needed.
void PurchaseMenuGUIImpl::HideGiftBoxContent() {
    if (mPnlGiftBag == nullptr || mPWMain == nullptr || !mPnlGiftBag->GetVisible()) {
        return;
    }
    // The text has to be emptied before the animation ends, as the empty text is what tells
    // OnEventAnimStop to hide the panel.
    mPWMain->SetUserText("");
    PlayPanelAnim(mPWMain, false);
    SetTouchInput(false);
}

// Asks to buy one of the box. When the shop no longer finds the box, the panel closes and the
// result is 0; otherwise the result is 1 and the panel stays open until the reply, which closes it
// on success or when the offer has expired.
int32_t PurchaseMenuGUIImpl::ReqPurchaseGiftBox(uint64_t boxId) {
    const ShopModel* shop = ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
    const LocalActivityContent* box = shop != nullptr && boxId <= static_cast<uint64_t>(INT32_MAX)
                                          ? shop->GetCommodityBoxInfo(static_cast<int32_t>(boxId))
                                          : nullptr;
    if (box == nullptr) {
        HideGiftBoxContent();
        return 0;
    }
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->PurchaseProps(static_cast<uint32_t>(boxId), 1, 0, box->activityId);
    }
    PopupGUI::ShowNetworkWaiting(true);
    return 1;
}

// Asks to buy one of the item and returns the price percentage in force, where 100 is the full
// price. The request is not the purchase: the row's count and the toast follow when the reply
// arrives.
uint32_t PurchaseMenuGUIImpl::ReqPurchaseItem(uint32_t itemId) {
    LocalSaveHelper* save = LocalSaveHelper::self;
    // The flag is set at the first request, whatever the reply will be. CheckForGuide reads it and
    // then no longer shows the purchase guide. The test saves writing the local file again on
    // later purchases.
    if (save != nullptr && !save->GetGuideFlag(LocalSaveHelper::GUIDE_ITEM_BOUGHT)) {
        save->SetGuideFlag(LocalSaveHelper::GUIDE_ITEM_BOUGHT, true);
        save->SaveLocalInfo();
    }
    const ShopModel* shop = ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
    uint64_t activity = 0;
    constexpr uint32_t kFullPrice = 100;
    // GetItemDiscount also fills in the activity id of the sale, so it has to run before
    // PurchaseProps, which sends that id along. Without a shop the id stays 0.
    const uint32_t percent = shop != nullptr ? shop->GetItemDiscount(itemId, activity) : kFullPrice;
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->PurchaseProps(itemId, 1, 0, activity);
    }
    PopupGUI::ShowNetworkWaiting(true);
    return percent;
}

// Resets what an earlier visit may have left behind, then redraws each part from the current data.
// The page object lives on between shows, so the heart in particular may have been left in flight.
void PurchaseMenuGUIImpl::OnShow(NPGUIEventArgs& args) {
    PurchaseMenuGUIDesign::OnShow(args);
    if (mPanAdd != nullptr) {
        mPanAdd->SetShowAnimPlay();
    }
    PostChallengeOnShow();
    mHeartFlying = false;
    SetVisibleNow(mPicHeart, false);
    SetVisibleNow(mPanAniStart, false);
    SetVisibleNow(mPanAniBreak, false);
    EnableEntries();
    RefreshCommodityList();
    RefreshPlayerInfo(false);
    RefreshMountInfo();
    RefreshAdditionInfo();
    RefreshTaskStatus();
    // The callback captures nothing and calls the static RequestRun, so it holds no pointer to the
    // page. OnHide disarms the timer, as do the buttons that lead away from the page or spend
    // coins on an upgrade.
    mAutoPress.Arm(AutoRun::kPreparationDelay, [] { RequestRun(); });
}

// Announces a match when the page shows: a match kind must be set and the mode, read as signed,
// must be at most 1. Modes 0 and 1 are announced, 2 is not, and 4294967295 reads as -1 and is.
void PurchaseMenuGUIImpl::PostChallengeOnShow() {
    if (ProfileManager::self == nullptr) {
        return;
    }
    const ChanllengeData& match = ProfileManager::self->GetGameData().match;
    // The value is read as the signed word it is stored in: a wrapped one counts as below 1.
    int32_t value = static_cast<int32_t>(match.mode);
    if (value <= 1 && match.matchKind != 0) {
        // The event carries the address of a local variable, which is valid only until this method
        // returns. A receiver that needs the number later has to copy it.
        PostToGUIManager(EVENT_CATEGORY_MENU, kEventChallengeShown, &value);
    }
}

// The totals panel has its own hide animation, apart from the turning panel, so it is started here
// before the base begins to leave.
void PurchaseMenuGUIImpl::ReqPanelQuit() {
    if (mPanAdd != nullptr) {
        mPanAdd->SetHideAnimPlay();
    }
    PurchaseMenuGUIDesign::ReqPanelQuit();
}

void PurchaseMenuGUIImpl::OnHide(NPGUIEventArgs& args) {
    PurchaseMenuGUIDesign::OnHide(args);
    mAutoPress.Disarm();
    // What the page opened goes with it: the next show starts on the page itself.
    if (mPointBuy != nullptr) {
        mPointBuy->SetVisible(false);
    }
}

// An entry button is enabled only if the main menu has the page it leads to, so a click cannot end
// nowhere. It is worked out again at each show.
void PurchaseMenuGUIImpl::EnableEntries() {
    const auto enable = [](NPGUIButton* button, bool on) {
        if (button != nullptr) {
            button->SetEnable(on);
        }
    };
    enable(mBtnRole, MainMenuGUIComp::HasDirectPage(MENU_DIRECT_CHARACTER_SELECTION));
    enable(mBtnMount, MainMenuGUIComp::HasDirectPage(MENU_DIRECT_MOUNT_SELECTION));
    enable(mBtnPet, MainMenuGUIComp::HasDirectPage(MENU_DIRECT_PET_SELECTION));
    enable(mBtnCoinPurchase, MainMenuGUIComp::HasDirectPage(MENU_DIRECT_PURCHASE));
}

// Tells whether a click came from the list's head. The walk goes from the button up through its
// parents: meeting a commodity row means the button belongs to that row, and reaching a direct
// child of the list that is not a row means the head. With a tail item as well, such a child could
// be either one, so the answer is then no.
bool PurchaseMenuGUIImpl::IsListHeadButton(const NPGUIControl* sender) const {
    // The head entry leads to the points mall; buttons of the rows belong to the rows.
    if (mItemList == nullptr || mItemList->GetHeadItem() == nullptr || mItemList->GetTailItem() != nullptr) {
        return false;
    }
    for (const NPGUIControl* at = sender; at != nullptr && at != mItemList; at = at->GetParent()) {
        if (NPDynamicCast<PurchaseCommodityItem>(const_cast<NPGUIControl*>(at)) != nullptr) {
            return false;
        }
        if (at->GetParent() == mItemList) {
            return true;
        }
    }
    return false;
}

// Sends a click to its action. The point pack panel lies over the page and is asked first; if it
// takes the click, the page does nothing more. A null sender is refused at the start, since it
// would compare equal to a button the layout lacks.
void PurchaseMenuGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    PurchaseMenuGUIDesign::OnEventButtonClick(args);
    if (args.sender == nullptr || (mPointBuy != nullptr && mPointBuy->OnEventButtonClick(args))) {
        return;
    }
    if (args.sender == mBtnStart) {
        mAutoPress.Disarm();
        RequestRun();
    } else if (args.sender == mBtnBack) {
        mAutoPress.Disarm();
        const uint32_t matchKind =
            ProfileManager::self != nullptr ? ProfileManager::self->GetGameData().match.matchKind : 0;
        // Outside a match, back turns the page away through the menu. From a match it returns to
        // the arena page the player came from, which BackToPvp chooses by the kind.
        if (matchKind == 0) {
            PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_ROTATE_QUIT);
        } else if (matchKind == kMatchFriend || matchKind == kMatchWorld) {
            BackToPvp(static_cast<int32_t>(matchKind));
        }
    } else if (args.sender == mBtnRole) {
        mAutoPress.Disarm();
        MainMenuGUIComp::ShowCharacterSelection();
    } else if (args.sender == mBtnMount) {
        mAutoPress.Disarm();
        MainMenuGUIComp::ShowMountSelection();
    } else if (args.sender == mBtnPet) {
        mAutoPress.Disarm();
        MainMenuGUIComp::ShowPetSelection();
    } else if (args.sender == mBtnCoinPurchase) {
        mAutoPress.Disarm();
        constexpr int32_t kPurchaseCoins = 1;
        MainMenuGUIComp::ShowPurchase(kPurchaseCoins);
    } else if (args.sender == mBtnBoxBuy && mPWMain != nullptr) {
        // The open box's id is read from the panel body's text, where ShowGiftBoxContent put it.
        // The id is 64 bits wide, hence strtoull.
        ReqPurchaseGiftBox(std::strtoull(mPWMain->GetUserText().c_str(), nullptr, 10));
    } else if (IsListHeadButton(args.sender)) {
        mAutoPress.Disarm();
        MainMenuGUIComp::ShowPointMall();
    } else if (args.sender == mBtnBoxClose) {
        HideGiftBoxContent();
    } else if (args.sender == mBtnUpgrade) {
        mAutoPress.Disarm();
        ReqPurchaseUpgrade(true);
    } else if (args.sender == mBtnMUpgrade) {
        mAutoPress.Disarm();
        ReqPurchaseUpgrade(false);
    } else if (args.sender == mBtnTask) {
        mAutoPress.Disarm();
        UpdateTaskPanel();
    } else if (args.sender == mBtnTaskBack) {
        HideTaskPanel();
    } else if (args.sender == mBtnTaskReceive) {
        ReceiveTaskReward();
    }
}

// Drops the match and returns to its arena page. The caller passes the kind because the stored one
// is cleared here; left in place, it would make OnHeartAnimFinished treat the next ordinary run as
// a match.
void PurchaseMenuGUIImpl::BackToPvp(int32_t kind) {
    if (ProfileManager::self != nullptr) {
        ChanllengeData& match = ProfileManager::self->GetGameData().match;
        match.matchKind = 0;
        // The arena is chosen again on the arena's page; the old choice must not ride along.
        if (kind == kMatchWorld) {
            match.rewardId = 0;
        }
    }
    if (kind == kMatchWorld) {
        MainMenuGUIComp::GotoWorldPVP();
    } else if (kind == kMatchFriend) {
        constexpr int32_t kDefaultFriendPage = -1;
        MainMenuGUIComp::ShowFriendPvp(kDefaultFriendPage);
    }
}

// Only asks the menu to start. The heart begins to fly when the component receives the heart
// icon's position, and the level is loaded after the heart has landed.
void PurchaseMenuGUIImpl::RequestRun() {
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_TRY_START_RUN);
}

// The flight is worked out in desktop coordinates, while the picture is positioned relative to its
// own surroundings, so each point is converted before it is set.
void PurchaseMenuGUIImpl::PlaceHeart(const NPVector2& screenPoint) {
    if (mPicHeart == nullptr) {
        return;
    }
    const NPVector2 at = GUIUtils::DesktopToRenderRealPT(mPicHeart, screenPoint);
    mPicHeart->SetRenderRealX(at.x);
    mPicHeart->SetRenderRealY(at.y);
}

// Gives the heart's place t seconds into the flight. Halfway through the first second, t = 0.5, u
// is 0.75 and the share of the x distance is the root of 0.9375, about 0.97: from (0, 0) towards
// (100, 200) the heart is near (97, 150). It moves sideways quickly at first and finishes mostly
// in height.
NPVector2 PurchaseMenuGUIImpl::HeartPathPoint(const NPVector2& start, const NPVector2& end, float t) {
    // Written as a negated comparison so that a NaN time also gives the end point and cannot
    // spread into the picture's position.
    if (!(t < kHeartFlightSeconds)) {
        return end;
    }
    const float clamped = t > 0.0f ? t : 0.0f;
    // u eases out (2t - t^2); along a quarter ellipse x covers sqrt(1 - (1 - u)^2) of its way. The
    // same curve whichever way the points lie, a flat one (start and end at one height) included.
    const float u = 2.0f * clamped - clamped * clamped;
    // Rounding could bring the value just below zero, and the root of a negative number is NaN;
    // the lower limit of 0 prevents that.
    const float along = std::sqrt(std::max(0.0f, 1.0f - (1.0f - u) * (1.0f - u)));
    return NPVector2(start.x + (end.x - start.x) * along, start.y + (end.y - start.y) * u);
}

// Starts the flight from the heart counter's screen point. Touch is switched off here and stays
// off until the landing animation has ended, so no button can be pressed while the run is about to
// start.
void PurchaseMenuGUIImpl::StartHeartAct(const NPVector2& from) {
    SetTouchInput(false);
    mHeartFlying = true;
    SetVisibleNow(mPanAniStart, true);
    SetVisibleNow(mPicHeart, true);
    SetVisibleNow(mPanAniBreak, false);
    mHeartFrom = from;
    if (mPicHeart != nullptr) {
        // Moves the start right by half the picture's width: a heart 60 wide starts 30 further
        // along x.
        mHeartFrom.x += mPicHeart->GetRenderRealSZ().x * 0.5f;
    }
    // Without a landing panel the start is also the end, and the heart stays in place for the
    // length of the flight.
    mHeartTo = mPanAniBreak != nullptr ? GUIUtils::GetAbsRenderRealPT(mPanAniBreak) : mHeartFrom;
    PlaceHeart(mHeartFrom);
    mHeartSeconds = 0.0f;
}

// Called each frame by the component. The heart is placed before the time is added, so the first
// frame shows it at its start, and the last call draws it on the end point before hiding it and
// starting the landing.
void PurchaseMenuGUIImpl::UpdateHeartAct(float dt) {
    if (!mHeartFlying) {
        return;
    }
    PlaceHeart(HeartPathPoint(mHeartFrom, mHeartTo, mHeartSeconds));
    if (mHeartSeconds >= kHeartFlightSeconds) {
        mHeartFlying = false;
        SetVisibleNow(mPicHeart, false);
        SetVisibleNow(mPanAniBreak, true);
        // The end of this animation is what OnEventAnimStop waits for before it starts the run, so
        // the panel is made visible first: the handler ignores a stop from a hidden panel.
        PlayPanelAnim(mPanAniBreak, true);
        PostToAudioManager(EVENT_CATEGORY_ENTITY, kSoundHeartArrived);
    }
    mHeartSeconds += dt;
}

// Finishes three animations, told apart by sender: the lucky charm flash is hidden, the gift panel
// gives touch back, and the heart's landing starts the run. The null tests keep an event without a
// sender from matching controls that the layout lacks.
void PurchaseMenuGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    PurchaseMenuGUIDesign::OnEventAnimStop(args);
    if (args.sender != nullptr && args.sender == mAnchorLuckyCharm) {
        SetVisibleNow(mAnchorLuckyCharm, false);
    }
    if (args.sender != nullptr && args.sender == mPWMain) {
        SetTouchInput(true);
        // The hide animation ends with the panel closed (its user text was emptied).
        if (mPWMain->GetUserText().empty()) {
            SetVisibleNow(mPnlGiftBag, false);
        }
    }
    // The visibility test lets one landing start one run. The panel is hidden at once below, so a
    // second stop event does nothing, and neither does one that arrives after OnShow has hidden
    // the panel.
    if (args.sender != nullptr && args.sender == mPanAniBreak && mPanAniBreak->GetVisible()) {
        SetVisibleNow(mPanAniBreak, false);
        SetVisibleNow(mPanAniStart, false);
        SetTouchInput(true);
        OnHeartAnimFinished();
    }
}

void PurchaseMenuGUIImpl::OnHeartAnimFinished() {
    const uint32_t matchKind =
        ProfileManager::self != nullptr ? ProfileManager::self->GetGameData().match.matchKind : 0;
    // A match run is started by the match start page once both sides are known; a kind the game
    // does not know is no match, and the run starts as any other.
    if (matchKind == kMatchFriend || matchKind == kMatchWorld) {
        MainMenuGUIComp::ShowPvpStartUI();
        return;
    }
    WorldLoader* loader = Game::self != nullptr ? Game::self->GetWorldLoader() : nullptr;
    if (loader != nullptr) {
        loader->Load(LOAD_GAME, true);
    }
}

void PurchaseMenuGUIImpl::OnRotShowAnimStop(NPGUIAnimationEventArgs& args) {
    PurchaseMenuGUIDesign::OnRotShowAnimStop(args);
    // Guides are checked only when the page has finished turning in, so that a guide opens over a
    // page at rest.
    if (!CheckForGuide()) {
        PostToEntityManager(EVENT_CATEGORY_ENTITY, kEventNoGuideOpened);
    }
}

// Shows at most one guide per page entrance, in a fixed order: spending the first heart, levelling
// up, buying props. The result is true only for the heart guide; after either of the other two it
// is false, so the event in OnRotShowAnimStop is still posted.
bool PurchaseMenuGUIImpl::CheckForGuide() {
    LocalSaveHelper* save = LocalSaveHelper::self;
    if (save == nullptr || ProfileManager::self == nullptr) {
        return false;
    }
    // The guide panel is asked for only inside a branch that is about to show something, so an
    // entrance without a guide does not request it.
    const auto guide = [] {
        NPGUIWindow* window = PanelCenter::self != nullptr
                                  ? PanelCenter::self->GetPanel(GuideGUIDesign::kPanelType, true)
                                  : nullptr;
        return NPDynamicCast<GuideGUIImpl>(window);
    };
    const auto flag = [save](LocalSaveHelper::GuideFlag which) { return save->GetGuideFlag(which); };
    // This guide leaves no mark of its own here. It comes again at each entrance until the hall
    // guide is no longer pending or the player's swing count is above zero.
    if (save->IsHallGuidePending() && save->GetTutorialDone() &&
        ProfileManager::self->GetPlayerData().GetSwing() == 0) {
        if (GuideGUIImpl* page = guide()) {
            page->ShowComsumeHeart();
        }
        return true;
    }
    // GUIDE_UPGRADE_BOUGHT is set by ReqPurchaseUpgrade, so a player who has already pressed an
    // upgrade button is not shown how to do it.
    if (!flag(LocalSaveHelper::GUIDE_LEVEL_UP_SHOWN) && !flag(LocalSaveHelper::GUIDE_UPGRADE_BOUGHT) &&
        save->GetPlayCount() >= kPlaysForLevelUpGuide) {
        if (GuideGUIImpl* page = guide()) {
            page->ShowLevelUpPanel();
        }
        save->SetGuideFlag(LocalSaveHelper::GUIDE_LEVEL_UP_SHOWN, true);
        save->SaveLocalInfo();
        // Returning here leaves the purchase guide for a later entrance, even if its conditions
        // are met now.
        return false;
    }
    // GUIDE_PURCHASE_BLOCKED serves as this guide's "already shown" mark: it is set and saved
    // below, so the guide does not come back.
    if (!flag(LocalSaveHelper::GUIDE_PURCHASE_BLOCKED) && !flag(LocalSaveHelper::GUIDE_ITEM_BOUGHT) &&
        save->GetPlayCount() >= kPlaysForPurchaseGuide) {
        if (GuideGUIImpl* page = guide()) {
            page->ShowPurchaseProps();
        }
        save->SetGuideFlag(LocalSaveHelper::GUIDE_PURCHASE_BLOCKED, true);
        save->SaveLocalInfo();
    }
    return false;
}

// Redraws the role's level, its five parameter rows and its upgrade price. It stops before
// changing anything when the models, the profile or the current level's table entry are not there.
void PurchaseMenuGUIImpl::RefreshPlayerInfo(bool /*animate*/) {
    const ConfigCenter* config = ConfigCenter::self;
    const PlayerModel* roles = config != nullptr ? config->GetPlayerModel() : nullptr;
    if (roles == nullptr || ProfileManager::self == nullptr) {
        return;
    }
    const PlayerData& player = ProfileManager::self->GetPlayerData();
    // This is a copy, so filling in the default type below changes only what is shown and not the
    // player's data.
    RoleData role = player.GetCurrentRoleData();
    // Offline the player owns no role and runs the default one: its top level and price apply.
    if (role.type == 0) {
        role.type = player.GetCurrentRoleType();
    }
    const PlayerUpgradeInfo* curInfo = roles->GetPlayerUpgradeInfo(role.level);
    if (curInfo == nullptr) {
        return;
    }
    const UpgradeFigures cur = UpgradeFigures::Of(*curInfo);
    const PlayerUpgradeInfo* minInfo = roles->GetRoleLVInfo();
    const PlayerUpgradeInfo* maxInfo = roles->GetLVMaxUpgradeInfo(role.type);
    // The bars run between the lowest and the top level's figures. If either table entry is
    // absent, the current figures stand in for that end.
    const UpgradeFigures min = minInfo != nullptr ? UpgradeFigures::Of(*minInfo) : cur;
    const UpgradeFigures max = maxInfo != nullptr ? UpgradeFigures::Of(*maxInfo) : cur;
    if (mLabRoleLV != nullptr) {
        mLabRoleLV->SetTextA(GameStrDef::UI_LV_STR + std::to_string(role.level));
    }
    ShowFigureRows(mLabParams, mBars, cur, min, max);
    if (cur.level < roles->MaxLevel(role.type)) {
        SetVisibleNow(mLabReach, false);
        const ShopModel* shop = config->GetShopModel();
        // A role upgrade is sold under the id of the level being left: at level 12 the price is
        // that of item 12. ReqPurchaseUpgrade uses the same rule, so the two must change together.
        const PkgCS::ItemInfo* item = shop != nullptr ? shop->GetItemInfo(cur.level) : nullptr;
        if (item != nullptr && mLabCost != nullptr) {
            mLabCost->SetTextA(std::to_string(item->value1));
        }
        // A level below the top without a shop item shows neither price nor button, and no top
        // level note either.
        SetVisibleNow(mBtnUpgrade, item != nullptr);
        SetVisibleNow(mLabCost, item != nullptr);
    } else {
        SetVisibleNow(mBtnUpgrade, false);
        SetVisibleNow(mLabCost, false);
        SetVisibleNow(mLabReach, true);
    }
}

void PurchaseMenuGUIImpl::ShowFigureRows(NPGUILabel* const labels[kParamCount],
                                         NPGUIProgressBar* const bars[kParamCount], const UpgradeFigures& cur,
                                         const UpgradeFigures& min, const UpgradeFigures& max) {
    for (int32_t i = 0; i < kParamCount; ++i) {
        const float shown = i == UpgradeFigures::kFlyStar ? cur.params[i] * 100.0f : cur.params[i];
        if (labels[i] != nullptr) {
            labels[i]->SetTextA(UpgradeFigures::DefaultText(static_cast<double>(shown)));
        }
        if (bars[i] != nullptr) {
            bars[i]->SetProgress(UpgradeFigures::BarRatio(cur.params[i], min.params[i], max.params[i]));
        }
    }
}

std::string PurchaseMenuGUIImpl::BonusPercentText(float bonus) {
    // Rounded half up to a whole percent; a negative or unreadable bonus shows as none.
    const double percent = static_cast<double>(bonus) * 100.0 + 0.5;
    // The range is tested before the conversion because turning a NaN or an oversized double into
    // a long is undefined. A bonus of 0.125 becomes 13.0 and shows "+13%"; NaN fails both
    // comparisons and shows "+0%", as does a value of a million percent or more.
    const long whole = percent > 0.0 && percent < 1.0e6 ? static_cast<long>(percent) : 0;
    return "+" + std::to_string(whole) + "%";
}

// The mount's counterpart of RefreshPlayerInfo, with name, picture and bonuses added. Type 0 means
// that no mount is chosen, and the controls then keep what they showed.
void PurchaseMenuGUIImpl::RefreshMountInfo() {
    const ConfigCenter* config = ConfigCenter::self;
    const MountsModel* mounts = config != nullptr ? config->GetMountsModel() : nullptr;
    if (mounts == nullptr || ProfileManager::self == nullptr) {
        return;
    }
    const PlayerData& player = ProfileManager::self->GetPlayerData();
    const int32_t type = player.GetCurrentMountsType();
    if (type == 0) {
        return;
    }
    const MountsData mount = player.GetCurrentMountsData();
    const MountsDesc* desc = mounts->GetMountsDesc(type);
    const MountsUpgradeInfo* curInfo = mounts->GetMountsUpgradeInfo(mount.level);
    if (desc == nullptr || curInfo == nullptr) {
        return;
    }
    const UpgradeFigures cur = UpgradeFigures::Of(*curInfo);
    const MountsUpgradeInfo* minInfo = mounts->GetMountsLVInfo();
    const MountsUpgradeInfo* maxInfo = mounts->GetLVMaxUpgradeInfo(type);
    const UpgradeFigures min = minInfo != nullptr ? UpgradeFigures::Of(*minInfo) : cur;
    const UpgradeFigures max = maxInfo != nullptr ? UpgradeFigures::Of(*maxInfo) : cur;
    if (mPicConMount != nullptr) {
        // Mount types count from 1 and pictures from 0. Type 0 has already returned above; here it
        // would wrap to a huge index.
        mPicConMount->SetIndex(static_cast<uint32_t>(type - 1));
    }
    if (mLabMountName != nullptr) {
        mLabMountName->SetTextA(desc->name);
    }
    if (mLabMountLV != nullptr) {
        mLabMountLV->SetTextA(GameStrDef::UI_LV_STR + std::to_string(mount.level));
    }
    ShowFigureRows(mLabMParams, mMBars, cur, min, max);
    // Sets a bonus text only when it differs, so an unchanged label is not written again.
    const auto setIfChanged = [](NPGUILabel* label, const std::string& text) {
        if (label != nullptr && label->GetTextA() != text) {
            label->SetTextA(text);
        }
    };
    setIfChanged(mLabMCoinAdd, BonusPercentText(cur.coin));
    setIfChanged(mLabMScoreAdd, BonusPercentText(cur.score));
    if (cur.level < mounts->MaxLevel(type)) {
        SetVisibleNow(mLabMReach, false);
        const ShopModel* shop = config->GetShopModel();
        const PkgCS::ItemInfo* item =
            shop != nullptr ? shop->GetItemInfo(cur.level + kMountUpgradeItemBase) : nullptr;
        if (item != nullptr && mLabMCost != nullptr) {
            mLabMCost->SetTextA(std::to_string(item->value1));
        }
        SetVisibleNow(mBtnMUpgrade, item != nullptr);
        SetVisibleNow(mLabMCost, item != nullptr);
        SetVisibleNow(mPicMCostCoin, item != nullptr);
    } else {
        SetVisibleNow(mBtnMUpgrade, false);
        SetVisibleNow(mLabMCost, false);
        SetVisibleNow(mPicMCostCoin, false);
        SetVisibleNow(mLabMReach, true);
    }
}

// Adds up the score and coin bonuses of the role's level, the mount's level and the pet. They are
// fractions until the end: 0.10, 0.05 and 0.02 add up to 0.17 and are shown as about 17 percent. A
// part that is missing adds nothing, so the totals can be shown without a mount or a pet.
void PurchaseMenuGUIImpl::RefreshAdditionInfo() {
    const ConfigCenter* config = ConfigCenter::self;
    if (config == nullptr || ProfileManager::self == nullptr) {
        return;
    }
    const PlayerData& player = ProfileManager::self->GetPlayerData();
    float score = 0.0f;
    float coin = 0.0f;
    if (const PlayerModel* roles = config->GetPlayerModel()) {
        if (const PlayerUpgradeInfo* info = roles->GetPlayerUpgradeInfo(player.GetCurrentRoleData().level)) {
            score += info->scoreAddition;
            coin += info->goldAddition;
        }
    }
    const MountsModel* mounts = config->GetMountsModel();
    if (mounts != nullptr && player.GetCurrentMountsType() != 0) {
        if (const MountsUpgradeInfo* info =
                mounts->GetMountsUpgradeInfo(player.GetCurrentMountsData().level)) {
            score += info->scoreAddition;
            coin += info->coinAddition;
        }
    }
    const PetData* current = player.GetPetByID(player.GetCurrentPetId());
    const PetModel* petModel = config->GetPetModel();
    const PkgCS::PetConfig* pet =
        current != nullptr && petModel != nullptr ? petModel->GetPetDataByType(current->petType) : nullptr;
    if (pet != nullptr) {
        coin += pet->coinAddition;
        // The intimacy bonus depends on the current role and mount, counts towards the score only,
        // and needs a pet with a table entry. That is why a change of role or mount also has to
        // redraw these totals.
        score += pet->scoreAddition +
                 PetManager::GetIntimateBonus(static_cast<RoleType>(player.GetCurrentRoleType()),
                                              static_cast<MountsType>(player.GetCurrentMountsType()));
    }
    if (mLabScore != nullptr) {
        mLabScore->SetTextA("+" + UpgradeFigures::DefaultText(static_cast<double>(score * 100.0f)) + "%");
    }
    if (mLabMoney != nullptr) {
        mLabMoney->SetTextA("+" + UpgradeFigures::DefaultText(static_cast<double>(coin * 100.0f)) + "%");
    }
}

// Requests the next level of the role (true) or the mount (false). The item bought carries the
// current level's number, while the next level must exist in the table: a role at level 12 needs
// an entry for level 13 and buys item 12.
void PurchaseMenuGUIImpl::ReqPurchaseUpgrade(bool role) {
    const ConfigCenter* config = ConfigCenter::self;
    if (config == nullptr || ProfileManager::self == nullptr) {
        return;
    }
    const PlayerData& player = ProfileManager::self->GetPlayerData();
    uint32_t itemId = 0;
    bool next = false;
    if (role) {
        const uint32_t level = player.GetCurrentRoleData().level;
        const PlayerModel* roles = config->GetPlayerModel();
        next = roles != nullptr && roles->GetPlayerUpgradeInfo(level + 1) != nullptr;
        itemId = level;
    } else {
        const uint32_t level = player.GetCurrentMountsData().level;
        const MountsModel* mounts = config->GetMountsModel();
        next = mounts != nullptr && mounts->GetMountsUpgradeInfo(level + 1) != nullptr;
        itemId = level + kMountUpgradeItemBase;
    }
    const ShopModel* shop = config->GetShopModel();
    const PkgCS::ItemInfo* item = next && shop != nullptr ? shop->GetItemInfo(itemId) : nullptr;
    if (item != nullptr) {
        constexpr int32_t kPurchaseCoins = 1;
        // Checking the coins first spares a request that is bound to be refused and tells the
        // player at once. The server's reply still decides, and OnPurchaseReply handles a refusal
        // for too few coins as well.
        if (player.GetCoin() < item->value1) {
            PopupGUI::ShowNotEnoughMsg(kPurchaseCoins, nullptr);
        } else {
            ProfileManager::self->PurchaseProps(itemId, 1, 0, 0);
            PopupGUI::ShowNetworkWaiting(true);
        }
    }
    LocalSaveHelper* save = LocalSaveHelper::self;
    // Set on the first press, even if there were too few coins or no further level, because the
    // flag only tells CheckForGuide that the player has found the button.
    if (save != nullptr && !save->GetGuideFlag(LocalSaveHelper::GUIDE_UPGRADE_BOUGHT)) {
        save->SetGuideFlag(LocalSaveHelper::GUIDE_UPGRADE_BOUGHT, true);
        save->SaveLocalInfo();
    }
}

// Called with false when the page shows, which does nothing, and with true after a charm has been
// bought, which plays the flash.
void PurchaseMenuGUIImpl::SetLuckyCharm(int32_t /*charm*/, bool animate) {
    // The account's charm is a kind and its value, no count; the charm's commodity row counts the
    // charms owned, so the page itself only flashes a purchase.
    if (!animate || mAnchorLuckyCharm == nullptr) {
        return;
    }
    // The flash is the anchor's show animation; switching it off and on restarts what hangs on
    // its activation. Its end hides it again.
    mAnchorLuckyCharm->SetShowAnimPlay();
    NPGUIEventArgs off(mAnchorLuckyCharm);
    mAnchorLuckyCharm->HandleEvent(NPGUIEventType::Deactive, off);
    NPGUIEventArgs on(mAnchorLuckyCharm);
    mAnchorLuckyCharm->HandleEvent(NPGUIEventType::Activate, on);
}

void PurchaseMenuGUIImpl::ShowPointPacks() {
    if (mPointBuy != nullptr) {
        mPointBuy->Init();
    }
}

// Toasts the bought pack and redraws the pack panel only if it is open. Init is also how
// ShowPointPacks brings the panel up, so without the test a purchase could open it unasked.
void PurchaseMenuGUIImpl::ReqPurchasePointSuccess(uint32_t itemId) {
    PurchaseMenuGUIComp::ShowTipMsg(itemId);
    if (mPointBuy != nullptr && mPointBuy->IsVisible()) {
        mPointBuy->Init();
    }
}

namespace {

DailyTaskModel* PreparationTasks() {
    return ConfigCenter::self != nullptr ? ConfigCenter::self->GetDailyTaskModel() : nullptr;
}

} // namespace

// A target of 0 counts as reached, which also avoids dividing by zero. The result may pass 1: 5
// done of 4 gives 1.25, and the caller limits it for the bar.
float PurchaseMenuGUIImpl::TaskProgress::Ratio() const {
    return target == 0 ? 1.0f : static_cast<float>(done) / static_cast<float>(target);
}

// Gives both sorts of task the same form. A counted task keeps its own numbers, such as 3 of 10;
// any other is 1 of 1 once its status is finished and 0 of 1 in any other state.
PurchaseMenuGUIImpl::TaskProgress PurchaseMenuGUIImpl::TaskProgressOf(const DailyTaskDesc& desc,
                                                                      const DailyTaskItem& task) {
    TaskProgress progress;
    if (desc.counted != 0) {
        progress.done = task.progress;
        progress.target = desc.target;
    } else {
        progress.done = task.status == DailyTaskItem::kStatusFinished ? 1 : 0;
        progress.target = 1;
    }
    return progress;
}

std::string PurchaseMenuGUIImpl::TaskNumberText(uint32_t shown, uint32_t total) {
    return "(" + std::to_string(shown) + "/" + std::to_string(total) + ")";
}

// Shows the task icon while rewards remain to be received, with one of two effects. Both are
// switched off before one is switched on, so a change of state cannot leave the two showing
// together.
void PurchaseMenuGUIImpl::RefreshTaskStatus() {
    const DailyTaskModel* tasks = PreparationTasks();
    if (tasks == nullptr) {
        return;
    }
    const bool open = tasks->GetCompleteTaskNum() < tasks->GetTasksNum();
    if (open) {
        SetVisibleNow(mPicTaskFinished, false);
        SetVisibleNow(mPicTaskUnfinished, false);
        SetVisibleNow(tasks->HasUnReceiveTask() ? mPicTaskFinished : mPicTaskUnfinished, true);
    }
    SetVisibleNow(mPanTaskIcon, open);
}

// Opens the task panel, or redraws it after a reward, with either the all-done note or the first
// open task. Both parts are hidden first, so that only the one chosen below appears.
void PurchaseMenuGUIImpl::UpdateTaskPanel() {
    const DailyTaskModel* tasks = PreparationTasks();
    if (tasks == nullptr) {
        return;
    }
    const uint32_t total = tasks->GetTasksNum();
    const uint32_t received = tasks->GetCompleteTaskNum();
    // More tasks received than exist would make the numbers below meaningless, so the panel is
    // left untouched.
    if (total < received) {
        return;
    }
    SetVisibleNow(mPanTaskContent, false);
    SetVisibleNow(mPanTaskComplete, false);
    if (received == total) {
        SetVisibleNow(mBtnTaskOK, false);
        if (mLabTaskNumber != nullptr) {
            mLabTaskNumber->SetTextA(TaskNumberText(total, total));
        }
        SetVisibleNow(mPanTaskComplete, true);
    } else {
        const uint32_t id = tasks->GetFirstUnCompleteID();
        const uint32_t status = tasks->GetTaskStaues(id);
        const DailyTaskItem* task = tasks->GetTodayTask(id);
        const DailyTaskDesc* desc = tasks->GetDailyTaskDesc(id);
        if (mLabTaskNumber != nullptr) {
            // The open task is the one after those received: with 2 of 5 received it is shown as
            // (3/5).
            mLabTaskNumber->SetTextA(TaskNumberText(received + 1, total));
        }
        if (task != nullptr && desc != nullptr) {
            const TaskProgress progress = TaskProgressOf(*desc, *task);
            if (mBarTask != nullptr) {
                // Only the bar is limited to full. The label below keeps the true counts, so 5
                // done of 4 reads "5/4" beside a full bar.
                mBarTask->SetProgress(std::min(progress.Ratio(), 1.0f));
            }
            if (mLabTaskProgress != nullptr) {
                mLabTaskProgress->SetTextA(std::to_string(progress.done) + "/" +
                                           std::to_string(progress.target));
            }
            SetVisibleNow(mPicTaskFull, progress.Ratio() >= 1.0f);
            // The text comes from the table: the checked formatter refuses a format that does not
            // take the one count.
            constexpr size_t kTaskTextLimit = 127;
            const std::string text = TextFormat::Format(desc->desc, kTaskTextLimit, progress.target);
            // The text has two possible places, one plain and one beside a prop picture. Both are
            // hidden first because the previous task may have used the other.
            SetVisibleNow(mLabTaskContent, false);
            SetVisibleNow(mPanTaskPropIcon, false);
            constexpr int32_t kNoPropIcon = -1;
            if (desc->rewardIcon == kNoPropIcon) {
                if (mLabTaskContent != nullptr) {
                    mLabTaskContent->SetTextA(text);
                }
                SetVisibleNow(mLabTaskContent, true);
            } else {
                if (mLabTaskPropIcon != nullptr) {
                    mLabTaskPropIcon->SetTextA(text);
                }
                // -1 has been dealt with above. Another negative value leaves the picture as it
                // was, as a cast would turn it into a huge index.
                if (mPicConTaskProp != nullptr && desc->rewardIcon >= 0) {
                    mPicConTaskProp->SetIndex(static_cast<uint32_t>(desc->rewardIcon));
                }
                SetVisibleNow(mPanTaskPropIcon, true);
            }
            // Icon numbers are 1-based; a 0 from the table shows the first picture.
            if (mPicConTaskReward != nullptr) {
                mPicConTaskReward->SetIndex(desc->icon > 0 ? desc->icon - 1u : 0u);
            }
            if (mLabTaskReward != nullptr) {
                mLabTaskReward->SetTextA("x" + std::to_string(task->reward));
            }
        }
        constexpr uint32_t kStatusUnfinished = 1;
        // The status is the task's own, so exactly one of the two buttons shows: the waiting one
        // while it is unfinished, the receive one otherwise.
        SetVisibleNow(mBtnTaskUncomplete, status == kStatusUnfinished);
        SetVisibleNow(mBtnTaskReceive, status != kStatusUnfinished);
        SetVisibleNow(mPanTaskContent, true);
    }
    SetVisibleNow(mPanTask, true);
}

// Closes the panel and works out the icon again, since the last reward may have been received
// while the panel was open; the icon then has nothing left to lead to.
void PurchaseMenuGUIImpl::HideTaskPanel() {
    const DailyTaskModel* tasks = PreparationTasks();
    if (tasks != nullptr) {
        SetVisibleNow(mPanTaskIcon, tasks->GetCompleteTaskNum() < tasks->GetTasksNum());
    }
    SetVisibleNow(mPanTask, false);
}

// Asks for the reward of the first finished task. The overlay goes up before the request and is
// lowered by the component when the reply arrives, which then calls ReceiveTaskSuccess or
// ReceiveTaskFail.
void PurchaseMenuGUIImpl::ReceiveTaskReward() {
    const DailyTaskModel* tasks = PreparationTasks();
    const uint32_t id = tasks != nullptr ? tasks->GetFirstUnReveiveTask() : 0;
    // Without a finished task there is no reward to ask for, and no answer would lift the overlay.
    if (id == 0 || NetworkOpManager::self == nullptr) {
        return;
    }
    PopupGUI::ShowNetworkWaiting(true);
    NetworkOpManager::self->RequestTaskReward(id);
}

// Follows an accepted reward: the icon's effect is renewed, then the panel moves on to the next
// open task or to the all-done note.
void PurchaseMenuGUIImpl::ReceiveTaskSuccess() {
    RefreshTaskStatus();
    UpdateTaskPanel();
}

// The component has already lowered the overlay. The panel is left as it is, so the player can
// press the button again.
void PurchaseMenuGUIImpl::ReceiveTaskFail() {
    PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_Server_Logic_Error"));
}

} // namespace HalvornGame

// Defined outside the namespace because the design class is a global one, and in this file because
// the behaviour class is complete here. It returns a plain new object and keeps no pointer to it,
// so the caller takes it over.
NPGUIWindow* PurchaseMenuGUIDesign::Create() {
    return new HalvornGame::PurchaseMenuGUIImpl();
}
