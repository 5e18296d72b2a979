/*
 * Shows one role or mount with its level, figures and next upgrade, and sends the purchase of that
 * upgrade. The subject is set first and kept as type and kind; its level is read from the profile
 * whenever it is needed, so a redraw after a purchase picks up the new one. Figures come from the
 * role or mount tables, prices from the shop table. Animation ends drive the rest: the board's
 * brings up the subject's picture, the effects' give touch input back.
 */
#include "MainUpgradeGUIImpl.h"

#include <algorithm>

#include "ConfigCenter.h"
#include "FigureActors.h"
#include "GameStrDef.h"
#include "GameUtils.h"
#include "LocalSaveHelper.h"
#include "MountsModel.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIProgressBar.h"
#include "PlayerModel.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "ShopModel.h"
#include "StrUtils.h"

namespace HalvornGame {

namespace {

void UpgradeText(NPGUILabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetTextA(text);
    }
}

// The tables write an introduction's line breaks as "@".
void UpgradeIntro(NPGUILabel* label, const std::string& introduction) {
    std::string text = StrUtils::TableText(introduction);
    replace_string(text, "@", "\n");
    UpgradeText(label, text);
}

// Takes a fraction, not a percentage: 0.25 is shown as 25 between the plus and percent signs.
std::string UpgradePercent(float fraction) {
    return "+" + UpgradeFigures::DefaultText(static_cast<double>(fraction * 100.0f)) + "%";
}

const PlayerModel* UpgradeRoles() {
    return ConfigCenter::self != nullptr ? ConfigCenter::self->GetPlayerModel() : nullptr;
}

const MountsModel* UpgradeMounts() {
    return ConfigCenter::self != nullptr ? ConfigCenter::self->GetMountsModel() : nullptr;
}

const ShopModel* UpgradeShop() {
    return ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
}

// The figures of a level of the subject's kind; false when the table has no such level.
bool UpgradeLevelFigures(bool mount, uint32_t level, UpgradeFigures& out) {
    // On a miss, out keeps what it held, so callers must go by the return value. Each kind has its
    // own level table.
    if (mount) {
        const MountsModel* mounts = UpgradeMounts();
        const MountsUpgradeInfo* info = mounts != nullptr ? mounts->GetMountsUpgradeInfo(level) : nullptr;
        if (info != nullptr) {
            out = UpgradeFigures::Of(*info);
        }
        return info != nullptr;
    }
    const PlayerModel* roles = UpgradeRoles();
    const PlayerUpgradeInfo* info = roles != nullptr ? roles->GetPlayerUpgradeInfo(level) : nullptr;
    if (info != nullptr) {
        out = UpgradeFigures::Of(*info);
    }
    return info != nullptr;
}

} // namespace

NP_IMPLEMENT_RTTI(MainUpgradeGUIImpl, ::MainUpgradeGUIDesign)

MainUpgradeGUIImpl::~MainUpgradeGUIImpl() {
    ClearOwner();
}

// Not cached: RefreshCurInfo and ReqPurchaseUpgrade both ask anew, so they follow the profile.
// Without a profile the level is 0.
uint32_t MainUpgradeGUIImpl::SubjectLevel() const {
    if (ProfileManager::self == nullptr) {
        return 0;
    }
    const PlayerData& player = ProfileManager::self->GetPlayerData();
    return mMount ? player.GetMountsData(mCurType).level : player.GetRoleData(mCurType).level;
}

void MainUpgradeGUIImpl::InitInfo(uint8_t type, bool mount) {
    mCurType = type;
    mMount = mount;
    // Both pictures go off first, since the page is reused and the previous subject may have been
    // of the other kind.
    SetVisibleNow(mMountPic, false);
    SetVisibleNow(mRolePic, false);
    if (mount) {
        FigureActors::ShowOn(mMountPic, FigureActors::Mount(type), NPVector3(1.5f, 1.5f, 1.0f));
        // The picture is prepared here but kept hidden; OnEventAnimStop shows it once the board's
        // animation has ended. The role branch does the same.
        SetVisibleNow(mMountPic, false);
        const MountsModel* mounts = UpgradeMounts();
        if (const MountsDesc* desc = mounts != nullptr ? mounts->GetMountsDesc(type) : nullptr) {
            UpgradeText(mLabName, StrUtils::TableText(desc->name));
            UpgradeIntro(mLabIntro, desc->introduction);
        }
    } else {
        FigureActors::ShowOn(mRolePic, FigureActors::Role(type), NPVector3(0.77f, 0.77f, 1.0f));
        SetVisibleNow(mRolePic, false);
        const PlayerModel* roles = UpgradeRoles();
        if (const PlayerDesc* desc = roles != nullptr ? roles->GetPlayerDesc(type) : nullptr) {
            UpgradeText(mLabName, StrUtils::TableText(desc->name));
            UpgradeIntro(mLabIntro, desc->introduction);
        }
    }
    RefreshCurInfo();
}

void MainUpgradeGUIImpl::RefreshCurInfo() {
    const uint32_t level = SubjectLevel();
    UpgradeFigures cur;
    // Without a table row for the level nothing is redrawn, and the page keeps its earlier
    // contents.
    if (!UpgradeLevelFigures(mMount, level, cur)) {
        return;
    }
    // The ends of the bars' scale start as the current figures, so they hold usable values even
    // when the table has no first or last row.
    UpgradeFigures min = cur;
    UpgradeFigures max = cur;
    uint32_t maxLevel = 0;
    if (mMount) {
        if (const MountsModel* mounts = UpgradeMounts()) {
            // The first row is asked for without a type, so the lower end is the same for each
            // mount, while the upper end and the top level depend on the type. Roles work alike.
            if (const MountsUpgradeInfo* first = mounts->GetMountsLVInfo()) {
                min = UpgradeFigures::Of(*first);
            }
            if (const MountsUpgradeInfo* last = mounts->GetLVMaxUpgradeInfo(mCurType)) {
                max = UpgradeFigures::Of(*last);
            }
            maxLevel = mounts->MaxLevel(mCurType);
        }
    } else if (const PlayerModel* roles = UpgradeRoles()) {
        if (const PlayerUpgradeInfo* first = roles->GetRoleLVInfo()) {
            min = UpgradeFigures::Of(*first);
        }
        if (const PlayerUpgradeInfo* last = roles->GetLVMaxUpgradeInfo(mCurType)) {
            max = UpgradeFigures::Of(*last);
        }
        maxLevel = roles->MaxLevel(mCurType);
    }
    UpgradeText(mLabLevel, GameStrDef::UI_LV_STR + std::to_string(level));
    const std::string seconds = StrUtils::GetLocalizetionString("TEXT_Info_Second");
    for (int32_t i = 0; i < kParamCount; ++i) {
        const float value = cur.params[i];
        // Fly-star is a rate and the others are durations: 0.5 becomes 50 with a percent sign,
        // while a magnet value of 8 becomes 8 with the unit for seconds.
        UpgradeText(mLabParams[i],
                    i == UpgradeFigures::kFlyStar
                        ? UpgradeFigures::DefaultText(static_cast<double>(value * 100.0f)) + "%"
                        : UpgradeFigures::DefaultText(static_cast<double>(value)) + seconds);
        const float ratio = UpgradeFigures::BarRatio(value, min.params[i], max.params[i]);
        if (mBars[i] != nullptr) {
            mBars[i]->SetProgress(ratio);
        }
        // Decided per parameter, so one may carry its full mark while the subject can still gain
        // levels.
        SetVisibleNow(mPicMax[i], ratio >= 1.0f);
    }
    UpgradeText(mLabMoney, UpgradePercent(cur.coin));
    UpgradeText(mLabScore, UpgradePercent(cur.score));
    if (mMount) {
        SetVisibleNow(mPanAbility, false);
    } else {
        FillAbility(level);
    }
    if (cur.level < maxLevel) {
        SetVisibleNow(mPanLVNormal, true);
        SetVisibleNow(mPanLVMax, false);
        const ShopModel* shop = UpgradeShop();
        // The shop item is numbered by the level being left, not the one being reached: going from
        // level 7 to 8 is item 7 for a role and 7 plus the offset for a mount. ReqPurchaseUpgrade
        // must build the same id, and the owner's reply handler tells the kinds apart by its
        // range.
        const uint32_t itemId = mMount ? cur.level + kMountItemOffset : cur.level;
        const PkgCS::ItemInfo* item = shop != nullptr ? shop->GetItemInfo(itemId) : nullptr;
        // Without a shop item there is no price to ask, so the button is disabled; the other
        // branch enables it again for a later subject or level.
        if (item == nullptr) {
            if (mBtnUpgrade != nullptr) {
                mBtnUpgrade->SetEnable(false);
            }
        } else {
            // Value2 at 0 means a coin price in value1. With value1 500 and value2 0 the page
            // shows 500 and picture 0; with value2 20 it shows 20 and picture 1.
            const bool coins = item->value2 == 0;
            if (mPricePicture != nullptr) {
                mPricePicture->SetIndex(coins ? 0 : 1);
            }
            UpgradeText(mLabUpgradePrice, std::to_string(coins ? item->value1 : item->value2));
            if (mBtnUpgrade != nullptr) {
                mBtnUpgrade->SetEnable(true);
            }
        }
        FillNextLevel(cur);
    } else {
        SetVisibleNow(mPanLVNormal, false);
        SetVisibleNow(mPanLVMax, true);
    }
}

std::string MainUpgradeGUIImpl::CoolDownText(uint16_t roleType, float coolDown) {
    // For this role the table value is a factor on the waiting time, shown as the gain in rate: a
    // factor of 1 gives 0%. The lower bound keeps the division away from zero, and the cast drops
    // decimals, so 33.3 is shown as 33%.
    if (roleType == kRoleRateCoolDown) {
        // In floats as the game computes it, so that 0.8 gives exactly 25.
        const float saved = (1.0f / std::max(kMinCoolDown, coolDown) - 1.0f) * 100.0f;
        return std::to_string(static_cast<int32_t>(saved)) + "%";
    }
    const std::string unit =
        StrUtils::GetLocalizetionString(roleType == kRoleTimesCoolDown ? "TEXT_Times" : "TEXT_Info_Second");
    return UpgradeFigures::DefaultText(static_cast<double>(coolDown)) + unit;
}

void MainUpgradeGUIImpl::FillAbility(uint32_t level) {
    const PlayerModel* roles = UpgradeRoles();
    const UpgradeParams* values = roles != nullptr ? roles->GetUpgradeParamInfo(mCurType, level) : nullptr;
    // A role without ability values at this level gets no ability panel. Past this point roles is
    // known to be non-null, because values came from it.
    if (values == nullptr) {
        SetVisibleNow(mPanAbility, false);
        return;
    }
    if (const UpgradeParamsStr* captions = roles->GetParamStr(mCurType)) {
        UpgradeText(mLabCD, captions->text1);
        UpgradeText(mLabEffective, captions->text2);
    }
    SetVisibleNow(mPanAbility, true);
    // Each figure is shown only if its caption has text, so the captions must be set before this
    // test. A role with an empty second caption shows the first figure alone.
    SetVisibleNow(mLabCDTime, mLabCD != nullptr && !mLabCD->GetTextA().empty());
    SetVisibleNow(mLabEffectiveTime, mLabEffective != nullptr && !mLabEffective->GetTextA().empty());
    UpgradeText(mLabCDTime, CoolDownText(mCurType, values->value1));
    UpgradeText(mLabEffectiveTime, UpgradeFigures::DefaultText(static_cast<double>(values->value2)) +
                                       StrUtils::GetLocalizetionString("TEXT_Info_Second"));
}

void MainUpgradeGUIImpl::FillNextLevel(const UpgradeFigures& cur) {
    UpgradeFigures next;
    // The caller has checked the level against the maximum, but the table may still lack the next
    // row; the labels then stay as they are.
    if (!UpgradeLevelFigures(mMount, static_cast<uint32_t>(cur.level) + 1, next)) {
        return;
    }
    UpgradeText(mLabNextCoin, UpgradePercent(next.coin));
    UpgradeText(mLabNextScore, UpgradePercent(next.score));
    for (NPGUIControl* label :
         {static_cast<NPGUIControl*>(mLabNextParam1), static_cast<NPGUIControl*>(mLabNexttipsParam1),
          static_cast<NPGUIControl*>(mLabNextParam2), static_cast<NPGUIControl*>(mLabNexttipsParam2)}) {
        // The loop below uses the first label's visibility to tell whether the first slot is
        // taken. Left visible from an earlier fill, it would send the first improvement to the
        // second slot.
        SetVisibleNow(label, false);
    }
    // The order decides who gets a slot, and it differs from the parameter order. If magnet,
    // fly-star and sprint all rise, magnet takes the first slot, fly-star the second, and sprint
    // then replaces fly-star.
    static constexpr struct {
        UpgradeFigures::Param param;
        const char* key;
    } kOrder[] = {
        {UpgradeFigures::kMagnet, "TEXT_Info_MagnetTime"},
        {UpgradeFigures::kFlyStar, "TEXT_Info_FlyStarRate"},
        {UpgradeFigures::kInvincible, "TEXT_Info_InvincibleTime"},
        {UpgradeFigures::kSprint, "TEXT_Info_SprintTime"},
        {UpgradeFigures::kLadder, "TEXT_Info_BarrierTime"},
    };
    for (const auto& entry : kOrder) {
        // Parameters that stay equal or fall at the next level are not mentioned.
        if (!(next.params[entry.param] > cur.params[entry.param])) {
            continue;
        }
        // Two slots: a third improvement takes the second slot over, which names the last one.
        const bool first = mLabNextParam1 != nullptr && !mLabNextParam1->GetVisible();
        NPGUILabel* caption = first ? mLabNextParam1 : mLabNextParam2;
        NPGUILabel* name = first ? mLabNexttipsParam1 : mLabNexttipsParam2;
        SetVisibleNow(caption, true);
        SetVisibleNow(name, true);
        UpgradeText(caption, StrUtils::GetLocalizetionString("TEXT_Upgrade_Enhance"));
        UpgradeText(name, StrUtils::GetLocalizetionString(entry.key));
    }
}

void MainUpgradeGUIImpl::PlayUpgradeEffect() {
    for (NPGUIControl* effect : {mEffect1, mEffect2}) {
        // Visibility also serves as the sign that an effect is still running, which
        // OnEventAnimStop reads, so it is set before the animation starts.
        SetVisibleNow(effect, true);
        PlayPanelAnim(effect, true);
    }
}

void MainUpgradeGUIImpl::ReqPurchaseUpgrade() {
    const uint32_t level = SubjectLevel();
    UpgradeFigures next;
    const ShopModel* shop = UpgradeShop();
    // The next level's row is fetched just to prove that the level exists; at the top of the table
    // no purchase is sent.
    if (UpgradeLevelFigures(mMount, level + 1, next) && shop != nullptr) {
        const uint32_t itemId = mMount ? level + kMountItemOffset : level;
        if (const PkgCS::ItemInfo* item = shop->GetItemInfo(itemId)) {
            constexpr int32_t kPurchaseCoins = 1;
            if (ProfileManager::self == nullptr) {
                return;
            }
            // Coins are compared before anything is sent: 499 against a price of 500 gives the
            // message, 500 goes through. A refusal by the server arrives later, in the owner's
            // OnPurchaseReply.
            if (ProfileManager::self->GetPlayerData().GetCoin() < item->value1) {
                PopupGUI::ShowNotEnoughMsg(kPurchaseCoins, nullptr);
            } else {
                // The item id gives kind and level but not which role or mount is meant, so the
                // type goes with it. The level shown does not change here; the page is redrawn
                // when the reply arrives.
                ProfileManager::self->PurchaseProps(itemId, 1, mCurType, 0);
                PopupGUI::ShowNetworkWaiting(true);
            }
        }
    }
    LocalSaveHelper* save = LocalSaveHelper::self;
    // The flag is set by the press, before any reply has come. Testing it first means the save is
    // written once and not on later presses.
    if (save != nullptr && !save->GetGuideFlag(LocalSaveHelper::GUIDE_UPGRADE_BOUGHT)) {
        save->SetGuideFlag(LocalSaveHelper::GUIDE_UPGRADE_BOUGHT, true);
        save->SaveLocalInfo();
    }
}

void MainUpgradeGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    MainUpgradeGUIDesign::OnEventButtonClick(args);
    if (args.sender == nullptr) {
        return;
    }
    if (args.sender == mBtnClosed) {
        // The pictures were shown separately from the board, by OnEventAnimStop, so they are
        // hidden here by hand before the page is asked to go.
        SetVisibleNow(mMountPic, false);
        SetVisibleNow(mRolePic, false);
        ReqHide();
    } else if (args.sender == mBtnUpgrade) {
        ReqPurchaseUpgrade();
    }
}

void MainUpgradeGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    MainUpgradeGUIDesign::OnEventAnimStop(args);
    if (args.sender == nullptr) {
        return;
    }
    // The visibility test keeps the picture off when an animation of the board ends after the page
    // has been hidden.
    if (args.sender == mMainBoard && GetVisible()) {
        NPGUIControl* figure = mMount ? static_cast<NPGUIControl*>(mMountPic) : mRolePic;
        if (figure != nullptr) {
            figure->Show(true);
        }
    } else if (args.sender == mEffect1 || args.sender == mEffect2) {
        // Hidden before the test below, so that the effect that just ended no longer counts as
        // running. If the first ends while the second still plays, touches stay off until the
        // second ends; an effect the layout lacks counts as ended.
        SetVisibleNow(args.sender, false);
        // Playing the effects took touches away: the last one to end gives them back, or no page
        // would take a touch after a level-up.
        const auto running = [](const NPGUIControl* effect) {
            return effect != nullptr && effect->GetVisible();
        };
        if (!running(mEffect1) && !running(mEffect2)) {
            SetTouchInput(true);
        }
    }
}

} // namespace HalvornGame

// Defined here because it needs the complete behaviour class, and outside the namespace because
// the design class is global. The owner's cast to the behaviour class relies on this being the
// type created.
NPGUIWindow* MainUpgradeGUIDesign::Create() {
    return new HalvornGame::MainUpgradeGUIImpl();
}
