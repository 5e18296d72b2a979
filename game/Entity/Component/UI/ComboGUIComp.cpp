/*
 * Runs the chest page in one of two modes, fixed by "Active" in the component's description.
 * Without it the page answers a show request with the combo settlement; with it the page shows
 * rewards brought by network replies and the weekly ranking. The component passes the mode and the
 * reward to the page, whose OnShow then lays out the matching box. The open button reveals the
 * content, and closing posts the box-closed event others may wait for.
 */
#include "ComboGUIComp.h"

#include "ShopItemIcons.h"

#include <cstring>
#include <memory>
#include <string>

#include "ActorAssistant.h"
#include "ComboSettleModel.h"
#include "ComponentSettings.h"
#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameConfig.h"
#include "GameStrDef.h"
#include "NPGUIControl.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRichText.h"
#include "NPStringUtil.h"
#include "NetworkOpManager.h"
#include "PetModel.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RunEventPost.h"
#include "ShopModel.h"
#include "TextFormat.h"
#include "TextModel.h"

namespace HalvornGame {

const Zudad::RTTI ComboGUIComp::TYPE{"ComboGUIComp", &GameGUIComponent::TYPE};

namespace {

// The page's controls.
constexpr const char* kComboBoxPanel = "boxPanel";
constexpr const char* kComboComboLabel = "ComboLabel";
constexpr const char* kComboBoxLabel = "BoxLabel";
constexpr const char* kComboOpenButton = "OpenButton";
constexpr const char* kComboPropPanel = "PropPanel";
constexpr const char* kComboRewardPicture = "RewardPictureCondition";
constexpr const char* kComboRewardLabel = "RewardLabel";
constexpr const char* kComboEnterButton = "EnterButton";
constexpr const char* kComboTreasureBox = "pic_treasurebox";
constexpr const char* kComboDeterminePicture = "DeterminePicture";
constexpr const char* kComboTitle = "labc_title";
constexpr const char* kComboInviteText = "rt_invite_friends";
constexpr const char* kComboInviteBonus = "Pan_InviteBonus";
constexpr const char* kComboWeekBonus = "Pan_weekBonus";
constexpr const char* kComboRootPanel = "SettingPlane";
// A rank line of the weekly-rank reward is a few words.
constexpr size_t kComboRankTextLimit = 128;
constexpr size_t kComboRewardTextLimit = 127;

// Gives an empty string while the config centre or its text model is absent, so callers can use
// the result directly.
std::string ComboText(const char* key) {
    const TextModel* texts = ConfigCenter::self != nullptr ? ConfigCenter::self->GetTextModel() : nullptr;
    return texts != nullptr ? texts->GetTextContent(key) : std::string();
}

// Null until the config centre and its model exist; each caller has to test the result.
const ComboSettleModel* ComboSettlement() {
    return ConfigCenter::self != nullptr ? ConfigCenter::self->GetComboSettleModel() : nullptr;
}

// Only a platform login settles runs with the server, so only then is there a combo reward.
bool ComboIsOnlineLogin() {
    return GameConfig::self != nullptr && GameConfig::self->GetGameVersion() >= 2;
}

} // namespace

ComboGUIComp::ComboGUIComp() : GameGUIComponent(kPanelType) {}

ComboGUIComp::~ComboGUIComp() = default;

const Zudad::RTTI* ComboGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* ComboGUIComp::Clone() const {
    // The clone does not take over mActive; the mode is set only by OnCreate from a description.
    return new ComboGUIComp();
}

void ComboGUIComp::OnCreate(Json::Value* description) {
    GameGUIComponent::OnCreate(description);
    // Zero is set before parsing, so a description without a usable "Active" leaves the settlement
    // mode on.
    int32_t active = 0;
    Zudad::ComponentSettings::ParseInts(Zudad::ComponentSettings::JsonText(description, "Active"), &active,
                                        1);
    mActive = active != 0;
}

void ComboGUIComp::OnFinalize() {
    GameGUIComponent::OnFinalize();
    if (auto* page = NPDynamicCast<ComboGUIImpl>(mPage)) {
        // OnShow chooses its layout by this flag, so the page has to know the mode before it is
        // first shown.
        page->SetActiveWnd(mActive);
    }
}

void ComboGUIComp::OnReqShow(Zudad::Event* event) {
    // In reward mode a bare show request has no reward to present; ShowReward is the way in there.
    if (mActive) {
        return;
    }
    const ComboSettleModel* settlement = ComboSettlement();
    if (!ComboIsOnlineLogin() || settlement == nullptr || !settlement->HasReward()) {
        return;
    }
    GameGUIComponent::OnReqShow(event);
}

void ComboGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    // The settlement mode leaves the reward events to a component in reward mode.
    if (event == nullptr || !mActive) {
        return;
    }
    switch (event->mId) {
        case EVENT_REPLY_REQUEST_ACTIVE_REWARD:
        case EVENT_REPLY_REPORT_INVITE: {
            // Done before the reply is examined, so the loading display also ends on an empty or
            // failed reply.
            PopupGUI::HideNetworkLoad();
            const auto* reply = static_cast<const NetEventData*>(event->mData);
            if (reply == nullptr) {
                break;
            }
            if (reply->result != 0) {
                PopupGUI::ShowNetworkError(reply->result);
                break;
            }
            // A successful reply may carry no reward; then no box is shown.
            if (reply->data != nullptr) {
                ShowReward(Reward::FromWords(static_cast<const uint32_t*>(reply->data)));
            }
            break;
        }
        case EVENT_WEEK_RANK_REWARD:
            // The weekly ranking holds the next notice until the box closes: a box that cannot
            // show closes at once, or the player would wait for it for ever.
            if (event->mData == nullptr || !ShowReward(*static_cast<const Reward*>(event->mData))) {
                PostToEntityManager(EVENT_CATEGORY_ENTITY, ComboGUIImpl::kEventBoxClosed);
            }
            break;
        default:
            break;
    }
}

bool ComboGUIComp::ShowReward(const Reward& reward) {
    auto* page = NPDynamicCast<ComboGUIImpl>(mPage);
    if (page == nullptr) {
        return false;
    }
    // The reward has to be stored before Show, because OnShow reads it to decide title, lines and
    // content.
    page->SetActiveReward(reward);
    PopupGUI::EndTipsMsg();
    page->BringToFront();
    if (page->GetVisible()) {
        // A second reward while the box is up starts it over closed on the new one.
        page->Hide(false);
    }
    page->Show(true);
    // True means the page was told to show, which the weekly ranking branch relies on to leave the
    // closed event to the box.
    return true;
}

NP_IMPLEMENT_RTTI(ComboGUIImpl, ::ComboGUIDesign)

ComboGUIImpl::~ComboGUIImpl() {
    ClearOwner();
}

NPGUIControl* ComboGUIImpl::Child(const char* name) {
    return RecChildByName(name);
}

void ComboGUIImpl::SetChildVisible(const char* name, bool visible) {
    // Controls a layout lacks are skipped, so the box initialisers can name them without testing
    // each one.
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

uint32_t ComboGUIImpl::LayoutFrameCount() {
    // A negative value means not counted yet. The first count has to happen before a pet frame is
    // appended, or that frame would pass for one of the layout's own; SetPetFrame therefore asks
    // for the count before it adds anything.
    if (mLayoutFrames < 0) {
        auto* picture = NPDynamicCast<NPGUIPictureCondition>(Child(kComboRewardPicture));
        mLayoutFrames = picture != nullptr ? static_cast<int32_t>(picture->GetRenderDataList().size()) : 0;
    }
    return static_cast<uint32_t>(mLayoutFrames);
}

void ComboGUIImpl::ShowOpenButton(bool shown) {
    SetChildVisible(kComboOpenButton, shown);
    NPGUIControl* open = Child(kComboOpenButton);
    NPGUIControl* enter = Child(kComboEnterButton);
    if (open == nullptr || enter == nullptr) {
        return;
    }
    // The layout's position is kept once, before the button is first moved. Reading it again on
    // later calls would take the shifted point as the start and creep closer to the open button
    // each time.
    if (!mEnterPointKept) {
        mEnterPointKept = true;
        mEnterPoint = enter->GetRenderPT();
    }
    NPGUIUnitVec2 point = mEnterPoint;
    if (!shown) {
        // The two buttons share one row: halfway between their points is the middle of the pair.
        const NPGUIUnitVec2& openPoint = open->GetRenderPT();
        // Scale and offset are averaged separately: offsets of 100 and 300 with equal scales put
        // the button at 200.
        point.x = NPGUIUnit((point.x.scale + openPoint.x.scale) * 0.5f,
                            (point.x.offset + openPoint.x.offset) * 0.5f);
    }
    // With the open button shown this puts the enter button back on its layout position, undoing
    // an earlier shift.
    enter->SetRenderPT(point);
}

void ComboGUIImpl::SetRewardFrame(int32_t frame) {
    auto* picture = NPDynamicCast<NPGUIPictureCondition>(Child(kComboRewardPicture));
    if (picture == nullptr) {
        return;
    }
    // Frames past the layout's are pet pictures added at run time, never a kind's or an item's.
    const bool known = frame >= 0 && static_cast<uint32_t>(frame) < LayoutFrameCount();
    // A negative or unknown frame selects no picture, so the previous reward's picture does not
    // stay up.
    picture->SetIndex(known ? static_cast<uint32_t>(frame) : NPGUIPictureCondition::kNoIndex);
}

void ComboGUIImpl::SetPetFrame(uint32_t petType) {
    auto* picture = NPDynamicCast<NPGUIPictureCondition>(Child(kComboRewardPicture));
    const PetModel* pets = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
    const PkgCS::PetConfig* pet = pets != nullptr ? pets->GetPetDataByType(petType) : nullptr;
    if (picture == nullptr || pet == nullptr) {
        return;
    }
    const uint32_t layoutFrames = LayoutFrameCount();
    // One pet frame at most: a later pet replaces the earlier one.
    while (picture->GetRenderDataList().size() > layoutFrames) {
        // Removes from the end, so the layout's frames keep their indices. With 20 layout frames a
        // pet picture sits at 20, and the next pet's takes 20 again.
        picture->DelRenderData(static_cast<uint32_t>(picture->GetRenderDataList().size() - 1));
    }
    // The length is bounded by the field's size, as a name that fills the field would have no
    // terminator.
    const std::string name(pet->resName, strnlen(pet->resName, sizeof(pet->resName)));
    std::unique_ptr<NPGUIFrameRef> frame(ActorAssistant::CreateGUIFrameRef(
        GameStrDef::STATIC_PET_SKIN_FILEPATH, GameStrDef::STATIC_PET_SKIN_FILENAME, name));
    // An invalid reference is still added when no frame could be made, so the index set next
    // always points at this pet's entry and not at a layout frame.
    picture->AddRenderData(NPGUIPictureCondition::RenderData(
        frame != nullptr ? *frame : NPGUIFrameRef::Invalid, NPColor(1.0f, 1.0f, 1.0f, 1.0f)));
    picture->SetIndex(static_cast<uint32_t>(picture->GetRenderDataList().size() - 1));
}

void ComboGUIImpl::OnShow(NPGUIEventArgs& args) {
    ComboGUIDesign::OnShow(args);
    // Only the window's own show ends a close in progress; a show event sent by another control
    // leaves the flag alone.
    if (args.sender == this) {
        mClosing = false;
    }
    if (NPGUIControl* open = Child(kComboOpenButton)) {
        open->SetEnable(true);
    }
    // The page is reused, and an earlier reward may have hidden this button and moved the enter
    // button.
    ShowOpenButton(true);
    if (mActive) {
        InitRewardBox();
    } else {
        InitSettleBox();
    }
}

void ComboGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    ComboGUIDesign::OnEventButtonClick(args);
    // Child returns null for a control the layout lacks, so a null sender would match a missing
    // button below.
    if (args.sender == nullptr) {
        return;
    }
    if (args.sender == Child(kComboOpenButton)) {
        OnOpenClicked();
    } else if (args.sender == Child(kComboEnterButton)) {
        Close();
    }
}

void ComboGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    ComboGUIDesign::OnEventAnimStop(args);
    if (args.sender == nullptr) {
        return;
    }
    const uint32_t animation = static_cast<NPGUIAnimationEventArgs&>(args).eventType;
    // The opening picture's animation, started by OnOpenClicked, has finished: now the content
    // replaces the chest.
    if (mActive && animation == NPGUIEventType::Show && args.sender == Child(kComboDeterminePicture)) {
        OpenRewardBox();
    } else if (animation == NPGUIEventType::Hide && args.sender == GetAnimRootPanel() &&
               args.sender == Child(kComboRootPanel)) {
        // Reached only when the animated root panel itself has finished hiding; hide animations of
        // inner controls do not count as the box closing.
        PostToEntityManager(EVENT_CATEGORY_ENTITY, kEventBoxClosed);
    }
}

void ComboGUIImpl::InitSettleBox() {
    SetChildVisible(kComboInviteBonus, false);
    SetChildVisible(kComboWeekBonus, false);
    SetChildVisible(kComboInviteText, false);
    // The closed chest carries the combo count; it never opens in this mode.
    SetChildVisible(kComboTreasureBox, true);
    SetChildVisible(kComboDeterminePicture, false);
    SetChildVisible(kComboBoxPanel, true);
    SetChildVisible(kComboBoxLabel, true);
    SetChildVisible(kComboComboLabel, true);
    SetChildVisible(kComboPropPanel, false);
    if (auto* title = NPDynamicCast<NPGUILabelCondition>(Child(kComboTitle))) {
        title->SetIndex(0);
    }
    // The chain count comes from the profile's game data; without a profile the box shows 0.
    const uint32_t combos =
        ProfileManager::self != nullptr ? ProfileManager::self->GetGameData().maxStarGroupChain : 0;
    SetChildText(kComboComboLabel, std::to_string(combos));
}

void ComboGUIImpl::InitRewardBox() {
    SetChildVisible(kComboBoxPanel, true);
    SetChildVisible(kComboPropPanel, false);
    SetChildVisible(kComboBoxLabel, false);
    SetChildVisible(kComboComboLabel, false);
    SetChildVisible(kComboTreasureBox, true);
    SetChildVisible(kComboDeterminePicture, false);
    // Every show starts unopened, or a second reward could not be opened after the first.
    mBoxOpened = false;
    const bool invite = mReward.kind == Reward::kKindInvite;
    const bool week = mReward.kind == Reward::kKindWeekRank;
    SetChildVisible(kComboInviteBonus, invite);
    SetChildVisible(kComboWeekBonus, week);
    SetChildVisible(kComboInviteText, invite || week);
    if (auto* title = NPDynamicCast<NPGUILabelCondition>(Child(kComboTitle))) {
        // Title 1 belongs to invitations, 2 to the weekly ranking and 0 to other rewards.
        title->SetIndex(invite ? 1u : week ? 2u : 0u);
    }
    if (invite || week) {
        FillRewardLine();
        // These rewards come with their reason on show, so their content shows at once; the box
        // counts as opened, so the open button neither plays the opening nor grants gold again.
        mBoxOpened = true;
        OpenRewardBox();
    }
}

void ComboGUIImpl::FillRewardLine() {
    auto* line = NPDynamicCast<NPGUIRichText>(Child(kComboInviteText));
    // The line needs a lead-in and a count element; a layout with fewer keeps its own text.
    if (line == nullptr || line->GetRichElemList().size() < 2) {
        return;
    }
    ProfileManager* profile = ProfileManager::self;
    // A copy is edited and written back with SetRichElem, so the style the layout gave the element
    // is carried along.
    NPGUIRichText::RichElem lead = line->GetRichElemList()[0];
    // The weekly ranking overwrites the lead-in, so the layout's key and text are kept the first
    // time through. An invitation shown after a ranking reward restores them from here.
    if (!mInviteLeadKept) {
        mInviteLeadKept = true;
        mInviteLeadKey = lead.mTextKey;
        mInviteLeadText = lead.mText;
    }
    NPGUIRichText::RichElem count = line->GetRichElemList()[1];
    // The count is set as plain text in both modes, so a key from the layout must not remain
    // beside it.
    count.mTextKey.clear();
    if (mReward.kind == Reward::kKindInvite) {
        lead.mTextKey = mInviteLeadKey;
        lead.mText = mInviteLeadText;
        line->SetRichElem(0, lead);
        const uint32_t invited = profile != nullptr ? profile->GetPlayerData().GetInviteTotal() : 0;
        count.mText = NPStringUtil::UTF8ToUnicode(std::to_string(invited));
        line->SetRichElem(1, count);
        return;
    }
    // The player's place in the week's list of the reward's rank type.
    std::string place;
    if (profile != nullptr) {
        const auto& week = profile->GetPlayerData().GetWeekRank(mReward.rankType).list;
        for (size_t i = 0; i < week.size(); ++i) {
            if (week[i].isMe) {
                // List positions start at 0 and ranks at 1: the player's entry at index 2 is
                // formatted as 3. A player who is not in the list gets an empty place.
                place = TextFormat::Format(ComboText("TEXT_Rank"), kComboRankTextLimit, static_cast<int>(i + 1));
                break;
            }
        }
    }
    count.mText = NPStringUtil::UTF8ToUnicode(place);
    line->SetRichElem(1, count);
    // The mode's title keeps the style the layout gave the lead-in.
    lead.mTextKey.clear();
    // Rank type 0 takes the classic title, any other the advance title.
    lead.mText = NPStringUtil::UTF8ToUnicode(
        ComboText(mReward.rankType != 0 ? "TEXT_WeekRank_Advance" : "TEXT_WeekRank_Classic"));
    line->SetRichElem(0, lead);
}

void ComboGUIImpl::OnOpenClicked() {
    // The settlement mode has no opening animation: the content is swapped in at once.
    if (!mActive) {
        OpenComboBox();
        return;
    }
    // A second click during or after the opening would otherwise play it again and, for gold, post
    // the change again.
    if (mBoxOpened) {
        return;
    }
    mBoxOpened = true;
    SetChildVisible(kComboTreasureBox, false);
    NPGUIControl* opening = Child(kComboDeterminePicture);
    PostToAudioManager(EVENT_CATEGORY_ENTITY, kEventOpenSound);
    // The reveal is left to OnEventAnimStop, which calls OpenRewardBox when this animation ends.
    if (opening != nullptr && opening->GetAnimData(NPGUIControl::kShowAnim).HasKeys()) {
        // Hidden first, so the show animation begins from a hidden picture even if it was up
        // before.
        opening->Hide(false);
        opening->SetShowAnimPlay();
    } else {
        // Without an opening animation no end would ever be reported: open at once.
        OpenRewardBox();
    }
}

void ComboGUIImpl::OpenComboBox() {
    const ComboSettleModel* settlement = ComboSettlement();
    // Without a settlement the box falls back to the type for none and an amount of 0.
    const int32_t kind = settlement != nullptr ? settlement->GetSettleType() : COMBO_SETTLE_NONE;
    const uint32_t amount = settlement != nullptr ? settlement->GetSettleValue() : 0;
    SetChildVisible(kComboBoxPanel, false);
    SetChildVisible(kComboPropPanel, true);
    // Kinds past the four props read as gold, so they show the gold picture too.
    SetRewardFrame(kind >= 0 && kind < kFrameGold ? kind : kFrameGold);
    // The amount follows the name, so 3 of an item read as its name and " X 3".
    SetChildText(kComboRewardLabel, ComboSettleModel::GetSettleName(kind) + " X " + std::to_string(amount));
}

void ComboGUIImpl::OpenRewardBox() {
    SetChildVisible(kComboBoxPanel, false);
    SetChildVisible(kComboPropPanel, true);
    // An open box has nothing more to open: only its close is left.
    ShowOpenButton(false);
    const uint32_t id = mReward.itemId;
    std::string name;
    // The count, its counting word and the name as the language puts them: "500 Coins", "500个金币".
    const char* countKey = "TEXT_Count_Pieces";
    // The order of these tests matters. The mount range has no upper end, so the wings id is
    // compared before it, and the gold, shop and pet tests only see ids below the first mount.
    if (id == Reward::kItemWings) {
        name = ComboText("TEXT_Wing");
        // Wings take a different counting word from the other rewards, for languages that need
        // one.
        countKey = "TEXT_Count_Round";
        SetRewardFrame(kFrameWings);
    } else if (id >= Reward::kItemFirstMount) {
        name = ComboText("TEXT_Invite_Reward_Mount");
        SetRewardFrame(kFrameMount);
    } else if (id == Reward::kItemGold) {
        name = ComboText("TEXT_Gold");
        SetRewardFrame(kFrameGold);
        // Tells the entities that the gold amount has changed, as the reward is revealed.
        PostToEntityManager(EVENT_CATEGORY_ENTITY, kEventGoldChanged);
    } else if (id >= Reward::kItemFirstShop && id <= Reward::kItemLastShop) {
        const ShopModel* shop = ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
        // An item the shop does not know leaves the name empty, while the amount is still shown.
        if (const PkgCS::ItemInfo* item = shop != nullptr ? shop->GetItemInfo(id) : nullptr) {
            name.assign(item->text1, strnlen(item->text1, sizeof(item->text1)));
        }
        const uint32_t frame = ShopItemIcons::Index(id, kFrameFirstItem);
        // An item without an icon becomes -1, which SetRewardFrame turns into no picture.
        SetRewardFrame(frame != ShopItemIcons::kNone ? static_cast<int32_t>(frame) : -1);
    } else if (id >= Reward::kItemFirstPet && id <= Reward::kItemLastPet) {
        const PetModel* pets = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
        if (pets != nullptr && pets->GetPetDataByType(id) != nullptr) {
            SetPetFrame(id);
            name = ComboText("TEXT_Info_Pet");
        }
    }
    // Amount first, then name; the order they appear in is left to the language's own text.
    SetChildText(kComboRewardLabel, TextFormat::Format(ComboText(countKey), kComboRewardTextLimit,
                                                       static_cast<int>(mReward.amount), name));
}

bool ComboGUIImpl::CloseAsOk() {
    // Returns true only when this call started the close, so a caller can tell whether the box
    // reacted. A hidden box or one already leaving gives false.
    if (!GetVisible() || mClosing) {
        return false;
    }
    Close();
    return true;
}

void ComboGUIImpl::Close() {
    // A second click during the hide animation ends here; the flag is cleared by the window's next
    // show.
    if (mClosing) {
        return;
    }
    mClosing = true;
    // With an animated root the closed event is posted by OnEventAnimStop after the hide has
    // played, not here, so that listeners do not go on while the box is still visible.
    if (GetAnimRootPanel() != nullptr) {
        ReqHide();
        return;
    }
    // A root panel without its animations never reports a hide: close at once.
    Hide(false);
    PostToEntityManager(EVENT_CATEGORY_ENTITY, kEventBoxClosed);
}

} // namespace HalvornGame

NPGUIWindow* ComboGUIDesign::CreateInstance() {
    // The loader gets Create as its factory, so the window built from the layout is the behaviour
    // class and not the bare design.
    return LoadPage(kLayoutFile, &Create, "ComboGUIImpl");
}

NPGUIWindow* ComboGUIDesign::Create() {
    return new HalvornGame::ComboGUIImpl();
}
