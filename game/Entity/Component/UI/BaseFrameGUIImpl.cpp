/*
 * Keeps the top bar's counts, hearts, shop entry and background effect in step with the player
 * data. OnLoadChildren fills the bar once, and later calls refresh single parts. The heart count n
 * splits the slots: those below n are full, and slot n is where the refill picture and a flying
 * heart belong. ShowFreeSwingCountdown stores the time left in m_LastCountdown, from which
 * PlayAddLifeActor picks one of five stages, with m_StageShown keeping each from starting twice.
 * The hopping heart runs on its own, restarted from OnEventAnimStop.
 */
#include "BaseFrameGUIImpl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ActorAssistant.h"
#include "ConfigCenter.h"
#include "GUIUtils.h"
#include "GameStrDef.h"
#include "MainMenuGUIComp.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUIFrameRef.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "PetModel.h"
#include "PlayerData.h"
#include "ProfileManager.h"
#include "TextModel.h"

namespace {

constexpr uint32_t kTopBarFullSlot = 0;
constexpr uint32_t kTopBarEmptySlot = 1;
// Must not exceed kLifeSlots: a count below it is used as an index into mLife. Hearts beyond it
// show as a number.
constexpr uint32_t kTopBarMaxShown = 5;
constexpr int32_t kTopBarBgpSnow = 1;
constexpr int32_t kTopBarBgpFallingStar = 2;
constexpr int32_t kTopBarPurchaseCoins = 1;
constexpr int32_t kTopBarPurchaseWings = 2;

void TopBarSetNumber(NPGUILabel* label, uint32_t value) {
    if (label != nullptr) {
        label->SetTextA(std::to_string(value));
    }
}

} // namespace

NPGUIWindow* BaseFrameGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

// Defined here rather than with the design, whose source does not know the behaviour class.
NPGUIWindow* BaseFrameGUIDesign::Create() {
    return new HalvornGame::BaseFrameGUIImpl();
}

namespace HalvornGame {

NP_IMPLEMENT_RTTI(BaseFrameGUIImpl, ::BaseFrameGUIDesign)

BaseFrameGUIImpl::BaseFrameGUIImpl() = default;

BaseFrameGUIImpl::~BaseFrameGUIImpl() {
    ClearOwner();
}

// Null before ProfileManager exists; the counts then read as 0.
PlayerData* BaseFrameGUIImpl::Player() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetPlayerData() : nullptr;
}

uint32_t BaseFrameGUIImpl::SwingCount() {
    const PlayerData* player = Player();
    return player != nullptr ? player->GetSwing() : 0;
}

NPVector2 BaseFrameGUIImpl::PointOf(NPGUIControl* control) {
    return control != nullptr ? GUIUtils::GetAbsRenderRealPT(control) : NPVector2(0.0f, 0.0f);
}

void BaseFrameGUIImpl::MoveOnto(NPGUIControl* control, NPGUIControl* target) {
    if (control == nullptr || target == nullptr) {
        return;
    }
    // Both sit in the same panel, so the target's own point is the control's point too; the
    // setter notifies the control only when the point changed.
    control->SetRenderPT(target->GetRenderPT());
}

void BaseFrameGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    // Binds the controls first: the refreshes below skip null labels and would show nothing.
    BaseFrameGUIDesign::OnLoadChildren(args);
    RefreshCoinInfo();
    RefreshCrystalInfo();
    UpdateFreeSwingNum();
    InitAllLifeAddActor();
    PlayLifeActor();
    ShowBGPAnim();
    RefreshButtonsEnabled();
}

void BaseFrameGUIImpl::RefreshButtonsEnabled() {
    // A page the menu has no entity for would swallow the press: its entry shows disabled.
    const bool purchase = MainMenuGUIComp::HasDirectPage(MENU_DIRECT_PURCHASE);
    if (mBtnCoinAdd != nullptr) {
        mBtnCoinAdd->SetEnable(purchase);
    }
    if (mBtnAddSwing != nullptr) {
        mBtnAddSwing->SetEnable(purchase);
    }
    if (mBtnScoreShop != nullptr) {
        mBtnScoreShop->SetEnable(MainMenuGUIComp::HasDirectPage(MENU_DIRECT_POINT_MALL));
    }
}

void BaseFrameGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    BaseFrameGUIDesign::OnEventButtonClick(args);
    NPGUIControl* sender = args.sender;
    // An entry that RefreshButtonsEnabled has disabled does nothing here, even if a click arrives.
    if (sender == nullptr || !sender->GetEnable()) {
        return;
    }
    if (sender == mBtnCoinAdd) {
        MainMenuGUIComp::ShowPurchase(kTopBarPurchaseCoins);
    } else if (sender == mBtnAddSwing) {
        MainMenuGUIComp::ShowPurchase(kTopBarPurchaseWings);
    } else if (sender == mBtnScoreShop) {
        MainMenuGUIComp::ShowPointMall();
    } else if (sender == mHomeButton) {
        // Home closes whatever is open over the hall too, not only a state in its place.
        MainMenuGUIComp::BackToHall();
    }
}

void BaseFrameGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    BaseFrameGUIDesign::OnEventAnimStop(args);
    // Starts the next hop when one ends, which keeps the heart moving; stops of other controls are
    // ignored.
    if (mLifeActor != nullptr && args.sender == mLifeActor) {
        PlayLifeActor();
    }
}

// ---- Counts ----

void BaseFrameGUIImpl::RefreshCoinInfo() {
    const PlayerData* player = Player();
    TopBarSetNumber(mLabCoinVal, player != nullptr ? player->GetCoin() : 0);
}

void BaseFrameGUIImpl::RefreshCrystalInfo() {
    const PlayerData* player = Player();
    TopBarSetNumber(mLabCrystalVal, player != nullptr ? player->GetCrystal() : 0);
}

void BaseFrameGUIImpl::UpdatePVPPoint() {
    const PlayerData* player = Player();
    TopBarSetNumber(mLabMyJifen, player != nullptr ? player->GetPvpPoints() : 0);
}

// ---- Hearts ----

void BaseFrameGUIImpl::UpdateFreeSwingNum() {
    if (ProfileManager::self != nullptr && !ProfileManager::self->IsStartTicketOk()) {
        return;
    }
    // Forgets the stages already shown, since a changed count moves the refill picture to another
    // slot.
    InitAllLifeAddActor();
    const uint32_t n = SwingCount();
    for (int32_t i = 0; i < kLifeSlots; ++i) {
        if (mLife[i] != nullptr) {
            // With three hearts, slots 0 to 2 are full and slots 3 and 4 empty.
            mLife[i]->SetIndex(static_cast<uint32_t>(i) >= n ? kTopBarEmptySlot : kTopBarFullSlot);
        }
    }
    if (mLabLiftCount == nullptr) {
        return;
    }
    // Five reads MAX and seven reads +2. Below five the label is left to the countdown.
    if (n == kTopBarMaxShown) {
        mLabLiftCount->SetTextA("MAX");
    } else if (n > kTopBarMaxShown) {
        mLabLiftCount->SetTextA("+" + std::to_string(n - kTopBarMaxShown));
    }
}

void BaseFrameGUIImpl::FormatCountdown(uint32_t secondsLeft, char (&text)[kCountdownTextSize]) {
    // 125 seconds give 2:05. Hours are not split off, so 3600 gives 60:00.
    std::snprintf(text, sizeof(text), "%u:%02u", secondsLeft / 60u, secondsLeft % 60u);
}

void BaseFrameGUIImpl::UpdateFreeSwingCountdown() {
    const PlayerData* player = Player();
    if (player == nullptr || !player->IsSwingRecovering()) {
        return;
    }
    ShowFreeSwingCountdown(player->GetTimeLeftForFreeSwing());
}

void BaseFrameGUIImpl::ShowFreeSwingCountdown(uint32_t secondsLeft) {
    // Reached from the owner's OnUpdate, so the label is written only when the second changes. The
    // comparison is in 64 bits so that a large unsigned value cannot match a negative stored one.
    if (static_cast<int64_t>(secondsLeft) == m_LastCountdown) {
        return;
    }
    if (mLabLiftCount != nullptr) {
        char text[kCountdownTextSize];
        FormatCountdown(secondsLeft, text);
        mLabLiftCount->SetTextA(text);
    }
    // Stored before the call below, which computes its stage from it.
    m_LastCountdown = static_cast<int32_t>(secondsLeft);
    PlayAddLifeActor(true);
}

void BaseFrameGUIImpl::PlayAddLifeActor(bool animated) {
    const uint32_t n = SwingCount();
    const PlayerData* player = Player();
    const uint32_t period = player != nullptr ? player->GetSwingPeriod() : 0;
    // A full row has no slot to refill, and the period is a divisor below.
    if (n >= kTopBarMaxShown || m_LastCountdown <= 0 || period == 0) {
        return;
    }
    // The countdown stays below the period, but a server period shorter than the countdown last
    // shown would give a stage before the first: clamp it.
    const int64_t fifth = (static_cast<int64_t>(m_LastCountdown) * kLifeSlots) / period;
    // With a period of 600, 450 seconds left give fifth 3 and stage 1, while 100 left give fifth 0
    // and stage 4: the stage rises as the time runs out.
    const int32_t stage = kLifeSlots - 1 - static_cast<int32_t>(std::min<int64_t>(fifth, kLifeSlots - 1));
    // The same stage is computed at each second of its fifth; its animation must start only at the
    // first.
    if (m_StageShown[stage]) {
        return;
    }
    for (NPGUIPicture* picture : mLifeAdd) {
        SetVisibleNow(picture, false);
    }
    NPGUIPicture* picture = mLifeAdd[stage];
    if (picture != nullptr) {
        // n is below five here, so slot n exists and is the next to fill.
        MoveOnto(picture, mLife[n]);
        if (animated) {
            picture->SetShowAnimPlay();
        } else {
            SetVisibleNow(picture, true);
        }
    }
    m_StageShown[stage] = true;
}

void BaseFrameGUIImpl::InitAllLifeAddActor() {
    for (int32_t i = 0; i < kLifeSlots; ++i) {
        SetVisibleNow(mLifeAdd[i], false);
        m_StageShown[i] = false;
    }
    // Puts the current stage back at once, without replaying its animation.
    PlayAddLifeActor(false);
}

// Judged by the pictures' visible flags, not by m_StageShown, which also keeps stages already
// passed; -1 when none is visible.
int32_t BaseFrameGUIImpl::GetShownStage() const {
    for (int32_t i = 0; i < kLifeSlots; ++i) {
        if (mLifeAdd[i] != nullptr && mLifeAdd[i]->GetVisible()) {
            return i;
        }
    }
    return -1;
}

int16_t BaseFrameGUIImpl::GetLifeActorNum() {
    const uint32_t n = SwingCount();
    if (n > 1) {
        // At least two slots are in play here, so the loop can find one other than the last. Seven
        // hearts still mean five slots.
        const int32_t slots = static_cast<int32_t>(std::min<uint32_t>(n, kLifeSlots));
        int16_t slot = m_LifeActorSlot;
        while (slot == m_LifeActorSlot) {
            slot = static_cast<int16_t>(std::rand() % slots);
        }
        m_LifeActorSlot = slot;
    } else {
        // One heart gives slot 0; none gives -1, which PlayLifeActor takes as nothing to play.
        m_LifeActorSlot = static_cast<int16_t>(static_cast<int32_t>(n) - 1);
    }
    return m_LifeActorSlot;
}

void BaseFrameGUIImpl::PlayLifeActor() {
    GetLifeActorNum();
    if (mLifeActor == nullptr) {
        return;
    }
    // Hidden before the move, so it does not show at the old slot; with no hearts it stays hidden.
    SetVisibleNow(mLifeActor, false);
    if (m_LifeActorSlot < 0) {
        return;
    }
    MoveOnto(mLifeActor, mLife[m_LifeActorSlot]);
    mLifeActor->SetShowAnimPlay();
}

NPVector2 BaseFrameGUIImpl::GetHeartPosition() {
    const uint32_t n = SwingCount();
    if (n >= kTopBarMaxShown) {
        // No slot is empty at five or more, so the count label stands in.
        return PointOf(mLabLiftCount);
    }
    // The flying heart leaves from the next empty slot: the hopping heart must not stand there.
    if (m_LifeActorSlot == static_cast<int16_t>(n) || (n > 3 && m_LifeActorSlot == kLifeSlots - 1)) {
        // Picks a new slot among the full ones, which excludes slot n.
        PlayLifeActor();
    }
    return PointOf(mLife[n]);
}

void BaseFrameGUIImpl::SetTopInfoVisible(bool visible) {
    SetVisibleNow(mPanelTopInfo, visible);
}

// ---- Points-shop entry ----

void BaseFrameGUIImpl::ShowPointMall(bool show) {
    SetVisibleNow(mPanJifen, show);
    if (!show) {
        return;
    }
    RefreshButtonsEnabled();
    UpdatePVPPoint();
    const ConfigCenter* config = ConfigCenter::self;
    const PetModel* pets = config != nullptr ? config->GetPetModel() : nullptr;
    if (pets != nullptr && pets->GetCount() > 0 && mPicPetAnim != nullptr) {
        std::vector<uint32_t> types;
        types.reserve(pets->GetCount());
        for (const auto& entry : pets->GetPets()) {
            types.push_back(entry.first);
        }
        const PkgCS::PetConfig* pet = pets->GetPetDataByType(types[std::rand() % types.size()]);
        if (pet != nullptr) {
            // Bounded by the array's size, so a name that fills it without a terminator is read no
            // further.
            const std::string name(pet->resName, strnlen(pet->resName, sizeof(pet->resName)));
            std::unique_ptr<NPGUIFrameRef> frame(ActorAssistant::CreateGUIFrameRef(
                GameStrDef::STATIC_PET_SKIN_FILEPATH, GameStrDef::STATIC_PET_SKIN_FILENAME, name));
            if (frame != nullptr) {
                mPicPetAnim->SetBackFrame(*frame);
            }
        }
    }
    const TextModel* texts = config != nullptr ? config->GetTextModel() : nullptr;
    // An empty tip list is skipped: its size is the divisor for the random index.
    if (texts != nullptr && mLabPetWords != nullptr && !texts->GetMatchTips().empty()) {
        const auto& tips = texts->GetMatchTips();
        mLabPetWords->SetTextA(tips[std::rand() % tips.size()].text);
    }
}

// ---- Background effect ----

void BaseFrameGUIImpl::ShowBGPAnim() {
    const PlayerData* player = Player();
    const uint32_t background = player != nullptr ? player->GetCurrentBGP() : 0;
    // Values other than 1 and 2 spawn nothing.
    if (background == kTopBarBgpSnow) {
        SpawnParticle(GameStrDef::BGP1_PARTICLE_PATH);
    } else if (background == kTopBarBgpFallingStar) {
        SpawnParticle(GameStrDef::BGP2_PARTICLE_PATH);
    }
}

} // namespace HalvornGame
