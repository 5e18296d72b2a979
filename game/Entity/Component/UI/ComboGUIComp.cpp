#include "ComboGUIComp.h"

#include <string>

#include "ComboSettleModel.h"
#include "ComponentSettings.h"
#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameConfig.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIPictureCondition.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RunEventPost.h"
#include "ShopModel.h"
#include "TextModel.h"

namespace HalvornGame {

const Zudad::RTTI ComboGUIComp::TYPE{"ComboGUIComp", &GameGUIComponent::TYPE};

namespace {

// The page's controls.
constexpr const char* kBoxPanel = "boxPanel";
constexpr const char* kComboLabel = "ComboLabel";
constexpr const char* kBoxLabel = "BoxLabel";
constexpr const char* kOpenButton = "OpenButton";
constexpr const char* kPropPanel = "PropPanel";
constexpr const char* kRewardPicture = "RewardPictureCondition";
constexpr const char* kRewardLabel = "RewardLabel";
constexpr const char* kEnterButton = "EnterButton";
constexpr const char* kTreasureBox = "pic_treasurebox";
constexpr const char* kDeterminePicture = "DeterminePicture";
constexpr const char* kTitle = "labc_title";
constexpr const char* kInviteText = "rt_invite_friends";
constexpr const char* kInviteBonus = "Pan_InviteBonus";
constexpr const char* kWeekBonus = "Pan_weekBonus";

std::string Text(const char* key) {
    const TextModel* texts = ConfigCenter::self != nullptr ? ConfigCenter::self->GetTextModel() : nullptr;
    return texts != nullptr ? texts->GetTextContent(key) : std::string();
}

const ComboSettleModel* Settlement() {
    return ConfigCenter::self != nullptr ? ConfigCenter::self->GetComboSettleModel() : nullptr;
}

// Only a platform login settles runs with the server, so only then is there a combo reward.
bool IsOnlineLogin() {
    return GameConfig::self != nullptr && GameConfig::self->GetGameVersion() >= 2;
}

} // namespace

ComboGUIComp::ComboGUIComp() : GameGUIComponent(kPanelType) {}

ComboGUIComp::~ComboGUIComp() = default;

const Zudad::RTTI* ComboGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* ComboGUIComp::Clone() const {
    return new ComboGUIComp();
}

void ComboGUIComp::OnCreate(Json::Value* description) {
    GameGUIComponent::OnCreate(description);
    int32_t active = 0;
    Zudad::ComponentSettings::ParseInts(Zudad::ComponentSettings::JsonText(description, "Active"), &active,
                                        1);
    mActive = active != 0;
}

void ComboGUIComp::OnFinalize() {
    GameGUIComponent::OnFinalize();
    if (auto* page = NPDynamicCast<ComboGUIImpl>(mPage)) {
        page->SetActiveWnd(mActive);
    }
}

void ComboGUIComp::OnReqShow(Zudad::Event* event) {
    const ComboSettleModel* settlement = Settlement();
    if (!IsOnlineLogin() || settlement == nullptr || !settlement->HasReward()) {
        return;
    }
    GameGUIComponent::OnReqShow(event);
}

void ComboGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY) {
        return;
    }
    switch (event->mId) {
        case EVENT_REPLY_REQUEST_ACTIVE_REWARD:
        case EVENT_REPLY_REPORT_INVITE: {
            PopupGUI::HideNetworkLoad();
            const auto* reply = static_cast<const RewardReply*>(event->mData);
            if (reply == nullptr) {
                break;
            }
            if (reply->result != 0) {
                PopupGUI::ShowNetworkError(reply->result);
                break;
            }
            ShowReward(reply->reward);
            break;
        }
        case kEventWeekRankReward:
            ShowReward(static_cast<const Reward*>(event->mData));
            break;
        default:
            break;
    }
}

void ComboGUIComp::ShowReward(const Reward* reward) {
    auto* page = NPDynamicCast<ComboGUIImpl>(mPage);
    if (reward == nullptr || page == nullptr) {
        return;
    }
    page->SetActiveReward(*reward);
    page->BringToFront();
    page->Show(true);
}

NP_IMPLEMENT_RTTI(ComboGUIImpl, ::ComboGUIDesign)

ComboGUIImpl::~ComboGUIImpl() {
    ClearOwner();
}

NPGUIControl* ComboGUIImpl::Child(const char* name) {
    return RecChildByName(name);
}

void ComboGUIImpl::SetChildVisible(const char* name, bool visible) {
    if (NPGUIControl* control = Child(name)) {
        if (visible) {
            control->Show(false);
        } else {
            control->Hide(false);
        }
    }
}

void ComboGUIImpl::SetChildText(const char* name, const std::string& text) {
    if (auto* label = NPDynamicCast<NPGUILabel>(Child(name))) {
        label->SetTextA(text);
    }
}

void ComboGUIImpl::SetRewardFrame(int32_t frame) {
    if (auto* picture = NPDynamicCast<NPGUIPictureCondition>(Child(kRewardPicture))) {
        picture->SetIndex(static_cast<uint32_t>(frame));
    }
}

void ComboGUIImpl::HandleEvent(uint32_t type, NPGUIEventArgs& args) {
    ComboGUIDesign::HandleEvent(type, args);
    switch (type) {
        case NPGUIEventType::Show:
            if (args.sender == this) {
                OnShown();
            }
            break;
        case NPGUIEventType::ButtonClick:
            if (args.sender == Child(kOpenButton)) {
                OnOpenClicked();
            } else if (args.sender == Child(kEnterButton)) {
                Close();
            }
            break;
        case NPGUIEventType::AnimStop: {
            const auto& anim = static_cast<const NPGUIAnimationEventArgs&>(args);
            if (mActive && args.sender != nullptr && args.sender == Child(kDeterminePicture) &&
                anim.eventType == NPGUIEventType::Show) {
                OpenRewardBox();
            }
            break;
        }
        default:
            break;
    }
}

void ComboGUIImpl::OnShown() {
    if (NPGUIControl* open = Child(kOpenButton)) {
        open->SetEnable(true);
    }
    if (mActive) {
        InitRewardBox();
    } else {
        InitSettleBox();
    }
}

void ComboGUIImpl::InitSettleBox() {
    SetChildVisible(kInviteBonus, false);
    SetChildVisible(kWeekBonus, false);
    SetChildVisible(kInviteText, false);
    SetChildVisible(kBoxPanel, true);
    SetChildVisible(kBoxLabel, true);
    SetChildVisible(kComboLabel, true);
    SetChildVisible(kPropPanel, false);
    const uint32_t combos =
        ProfileManager::self != nullptr ? ProfileManager::self->GetGameData().maxStarGroupChain : 0;
    SetChildText(kComboLabel, std::to_string(combos));
}

void ComboGUIImpl::InitRewardBox() {
    SetChildVisible(kBoxPanel, true);
    SetChildVisible(kPropPanel, false);
    SetChildVisible(kBoxLabel, false);
    SetChildVisible(kComboLabel, false);
    SetChildVisible(kTreasureBox, true);
    SetChildVisible(kDeterminePicture, false);
    mBoxOpened = false;
    auto* title = NPDynamicCast<NPGUILabelCondition>(Child(kTitle));
    const bool invite = mReward.kind == Reward::kKindInvite;
    const bool week = mReward.kind == Reward::kKindWeekRank;
    SetChildVisible(kInviteBonus, invite);
    SetChildVisible(kWeekBonus, week);
    // TODO(WeekRankData): the weekly-rank line (the rank and the mode's title) once the weekly
    // ranks arrive; until then only the invitation line is shown.
    SetChildVisible(kInviteText, invite);
    if (title != nullptr) {
        title->SetIndex(invite ? 1u : week ? 2u : 0u);
    }
    // The invitation and weekly-rank rewards show their content at once.
    if (invite || week) {
        OpenRewardBox();
    }
}

void ComboGUIImpl::OnOpenClicked() {
    if (!mActive) {
        OpenComboBox();
        return;
    }
    if (mBoxOpened) {
        return;
    }
    mBoxOpened = true;
    SetChildVisible(kTreasureBox, false);
    if (NPGUIControl* opening = Child(kDeterminePicture)) {
        opening->Hide(false);
        opening->SetShowAnimPlay();
    } else {
        OpenRewardBox();
    }
    PostToAudioManager(EVENT_CATEGORY_ENTITY, kEventOpenSound);
}

void ComboGUIImpl::OpenComboBox() {
    const ComboSettleModel* settlement = Settlement();
    const int32_t kind = settlement != nullptr ? settlement->GetSettleType() : COMBO_SETTLE_NONE;
    const uint32_t amount = settlement != nullptr ? settlement->GetSettleValue() : 0;
    SetChildVisible(kBoxPanel, false);
    SetChildVisible(kPropPanel, true);
    SetRewardFrame(kind);
    SetChildText(kRewardLabel, ComboSettleModel::GetSettleName(kind) + " X " + std::to_string(amount));
}

void ComboGUIImpl::OpenRewardBox() {
    SetChildVisible(kBoxPanel, false);
    SetChildVisible(kPropPanel, true);
    const uint32_t id = mReward.itemId;
    std::string name;
    std::string unit = Text("TEXT_Info_Individual");
    if (id == Reward::kItemWings) {
        name = Text("TEXT_Wing");
        unit = Text("TEXT_Info_Ke");
        SetRewardFrame(kFrameWings);
    } else if (id >= Reward::kItemFirstMount) {
        name = Text("TEXT_Invite_Reward_Mount");
        SetRewardFrame(kFrameMount);
    } else if (id == Reward::kItemGold) {
        name = Text("TEXT_Gold");
        SetRewardFrame(kFrameGold);
        PostToEntityManager(EVENT_CATEGORY_ENTITY, kEventGoldChanged);
    } else if (id >= Reward::kItemFirstShop && id <= Reward::kItemLastShop) {
        const ShopModel* shop = ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
        if (const PkgCS::ItemInfo* item = shop != nullptr ? shop->GetItemInfo(id) : nullptr) {
            name = item->text1;
        }
        SetRewardFrame(static_cast<int32_t>(id - Reward::kItemFirstShop));
    }
    // TODO(PetModel): pets (ids 1 to 199) show the pet's picture and "TEXT_Info_Pet".
    SetChildText(kRewardLabel, name + " " + std::to_string(mReward.amount) + unit);
}

void ComboGUIImpl::Close() {
    Hide(false);
    PostToEntityManager(EVENT_CATEGORY_ENTITY, kEventBoxClosed);
}

} // namespace HalvornGame

NPGUIWindow* ComboGUIDesign::CreateInstance() {
    return LoadPage(kLayoutFile, &Create, "ComboGUIImpl");
}

NPGUIWindow* ComboGUIDesign::Create() {
    return new HalvornGame::ComboGUIImpl();
}
