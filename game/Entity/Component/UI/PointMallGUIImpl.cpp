/*
 * Fills and drives the points mall page: offers bought with points, a lottery draw played as a
 * chain of animations, and the sharing of its result. Each show reads the player's offers and the
 * config tables again and writes them into child controls found by name. Clicks are told apart by
 * their sender; a draw or a confirmed exchange goes out as a request, and its outcome enters
 * through SetResultAndShowAnim or ReqPointExchangeSuccess. The drawn prize stays in mResult while
 * machine, ball and result panel follow one another, each step started by the end of the show
 * animation before it, or at once where there is none.
 */
#include "PointMallGUIImpl.h"

#include "ActorAssistant.h"
#include "CollectionRules.h"
#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "GUIUtils.h"
#include "GameStrDef.h"
#include "MainMenuGUIComp.h"
#include "MountsModel.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NetworkOpManager.h"
#include "PanelCenter.h"
#include "PetModel.h"
#include "PlayerData.h"
#include "PlayerModel.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "PurchaseMenuGUIComp.h"
#include "ResManager.h"
#include "RunEventPost.h"
#include "ShareTargetControls.h"
#include "ShopModel.h"
#include "StrUtils.h"
#include "r3aLog.h"

#include <cstdio>
#include <cstring>
#include <memory>

// The design class's factory builds this implementation, so whoever creates the page through the
// design gets the behaviour below.
NPGUIWindow* PointMallGUIDesign::Create() {
    return new HalvornGame::PointMallGUIImpl();
}

namespace HalvornGame {

NP_IMPLEMENT_RTTI(PointMallGUIImpl, ::PointMallGUIDesign)

namespace {

// A null parent gives a null child, so a lookup can start from a panel the layout lacks, as with
// OfferPanel's null result.
NPGUIControl* MallChild(const NPGUIControl* parent, const char* name) {
    return parent != nullptr ? parent->RecChildByName(name) : nullptr;
}

void MallShow(NPGUIControl* control, bool visible) {
    ShareTargetControls::SetShown(control, visible);
}

void MallAnimHide(NPGUIControl* control) {
    if (control != nullptr) {
        control->Hide(true);
    }
}

void MallText(NPGUIControl* control, const std::string& text) {
    if (auto* label = NPDynamicCast<NPGUILabel>(control)) {
        label->SetTextA(text);
    }
}

// A negative index means "leave the frame alone", which TrialMarkIndex and the "figure - 1"
// callers rely on. The test has to come before the cast, since -1 would turn into 4294967295 as
// uint32_t.
void MallIndex(NPGUIControl* control, int32_t index) {
    if (index < 0) {
        return;
    }
    if (auto* picture = NPDynamicCast<NPGUIPictureCondition>(control)) {
        picture->SetIndex(static_cast<uint32_t>(index));
    } else if (auto* label = NPDynamicCast<NPGUILabelCondition>(control)) {
        label->SetIndex(static_cast<uint32_t>(index));
    }
}

// Points into the live data held by ProfileManager, so the caller must not delete it. It is null
// while there is no manager.
PlayerData* MallPlayer() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetPlayerData() : nullptr;
}

// Null covers both no player data and no offer of this type. The pointer belongs to the player's
// data, so it is looked up again for each use and not stored in the page.
const PointItemData* MallOffer(uint32_t type) {
    PlayerData* player = MallPlayer();
    return player != nullptr ? player->GetPointItemByType(type) : nullptr;
}

// Table texts sit in fixed char arrays that may be filled to the last byte without a closing zero.
// strnlen stops at the array's size, so a full 32-byte field gives 32 characters and no read past
// its end.
std::string MallField(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

// The frame reference created here is owned by the unique_ptr and deleted on return, after the
// picture has been given it. When none can be made, the picture keeps the frame it had.
void MallPetFrame(NPGUIControl* picture, const PkgCS::PetConfig& config) {
    if (picture == nullptr) {
        return;
    }
    const std::unique_ptr<NPGUIFrameRef> frame(ActorAssistant::CreateGUIFrameRef(
        GameStrDef::STATIC_PET_SKIN_FILEPATH, GameStrDef::STATIC_PET_SKIN_FILENAME,
        MallField(config.resName, sizeof(config.resName))));
    if (frame != nullptr) {
        picture->SetBackFrame(*frame);
    }
}

// A result other than null also proves that ConfigCenter::self exists. InitPetInfo counts on that
// when it uses ConfigCenter further down without testing it again.
const PkgCS::PetConfig* MallPetConfig(uint32_t type) {
    const PetModel* pets = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
    return pets != nullptr ? pets->GetPetDataByType(type) : nullptr;
}

std::string MallPetName(const PkgCS::PetConfig& config) {
    return StrUtils::TableText(MallField(config.displayName, sizeof(config.displayName)));
}

// The type picks the table that gives the name: roles, mounts, and pets for anything else. A
// missing table or record gives an empty string, so callers need no test of their own.
std::string MallFigureName(uint32_t type, int32_t figure) {
    if (ConfigCenter::self == nullptr) {
        return std::string();
    }
    if (type == PointMallGUIImpl::kOfferRole) {
        const PlayerModel* roles = ConfigCenter::self->GetPlayerModel();
        const PlayerDesc* desc = roles != nullptr ? roles->GetPlayerDesc(figure) : nullptr;
        return desc != nullptr ? StrUtils::TableText(desc->name) : std::string();
    }
    if (type == PointMallGUIImpl::kOfferMount) {
        const MountsModel* mounts = ConfigCenter::self->GetMountsModel();
        const MountsDesc* desc = mounts != nullptr ? mounts->GetMountsDesc(figure) : nullptr;
        return desc != nullptr ? StrUtils::TableText(desc->name) : std::string();
    }
    const PkgCS::PetConfig* pet = MallPetConfig(static_cast<uint32_t>(figure));
    return pet != nullptr ? MallPetName(*pet) : std::string();
}

// The offers' "got" marks: shown, and the exchange button off, exactly when owned for good.
void MallOwned(NPGUIControl* panel, NPGUIControl* button, bool owned) {
    // Both states are written, so a refill with owned false turns the button back on and takes the
    // marks away again.
    if (button != nullptr) {
        button->SetEnable(!owned);
    }
    for (const char* name : {"Get_Picture", "Get_Button", "Lab_Own"}) {
        MallShow(MallChild(panel, name), owned);
    }
}

} // namespace

PointMallGUIImpl::PointMallGUIImpl() = default;

PointMallGUIImpl::~PointMallGUIImpl() {
    ClearOwner();
}

void PointMallGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    ::PointMallGUIDesign::OnLoadChildren(args);
    // The pack panel is the shared template, made inside the page's own place for it.
    mPointBuy = std::make_unique<PointBuyUITemplate>(
        mPanJifenBuy != nullptr ? static_cast<NPGUIControl*>(mPanJifenBuy) : this, false);
}

void PointMallGUIImpl::OnShow(NPGUIEventArgs& args) {
    ::PointMallGUIDesign::OnShow(args);
    InitPointMallInfo();
}

void PointMallGUIImpl::InitPointMallInfo() {
    // The three rows come first because each shows or hides its own panel, and the loop below
    // reads that visibility to decide on Lab_NoOffer.
    InitPetInfo();
    InitRoleInfo();
    InitMountInfo();
    // Without any offer the place of the rows says that more are coming.
    bool anyOffer = false;
    for (const NPGUIControl* panel : {mPanPet, mPanRole, mPanMount}) {
        anyOffer = anyOffer || (panel != nullptr && panel->GetVisible());
    }
    MallShow(MallChild(this, "Lab_NoOffer"), !anyOffer);
    SetPlayerPointInfo();
    SetOtherUIInfo();
}

void PointMallGUIImpl::SetPlayerPointInfo() {
    const PlayerData* player = MallPlayer();
    if (mLabScore != nullptr && player != nullptr) {
        mLabScore->SetTextA(std::to_string(player->GetPvpPoints()));
    }
}

void PointMallGUIImpl::SetOtherUIInfo() {
    // Puts the page back to its idle state: a result panel left open by an earlier draw is closed
    // before the cost and the machine are set up again.
    MallShow(mPanResultShow, false);
    const PlayerData* player = MallPlayer();
    if (mJifenLabel != nullptr && player != nullptr) {
        mJifenLabel->SetTextA(
            StrUtils::GetLocalizetionStringWithArgs("TEXT_Consume_Draw", player->GetPointDrawCost()));
    }
    MallAnimHide(mPicMachine);
    // The idle machine is hidden and then played from its start. Its end does not set off a draw,
    // since OnEventAnimStop has no step for mPicMachine.
    if (mPicMachine != nullptr) {
        mPicMachine->SetShowAnimPlay();
    }
    MallAnimHide(mPicMachineWorking);
    MallAnimHide(mBallPicture);
}

void PointMallGUIImpl::InitPetInfo() {
    MallShow(mPetPanJifen, true);
    // In an offer, values[0] says which pet, role or mount it is and values[2] is its price in
    // points. The row needs the offer and its pet record, and a lack of either hides it.
    const PointItemData* offer = MallOffer(kOfferPet);
    const PkgCS::PetConfig* config = offer != nullptr ? MallPetConfig(offer->values[0]) : nullptr;
    // A row without an offer would show empty fields and an exchange button that buys nothing.
    MallShow(mPanPet, config != nullptr);
    if (config == nullptr) {
        return;
    }
    PlayerData* player = MallPlayer();
    // Owned for good means state 1 and no expiry. A pet with state 1 and an expireTime of 500 is
    // still on loan, so its exchange button stays enabled.
    if (const PetData* pet = player != nullptr ? player->GetPetByType(offer->values[0]) : nullptr) {
        MallOwned(mPanPet, mPetBtnJifen, pet->state == 1 && pet->expireTime == 0);
    }
    MallText(MallChild(mPanPet, "Lab_Jifen"), std::to_string(offer->values[2]));
    MallText(MallChild(mPanPet, "Name_sele"), MallPetName(*config));
    MallPetFrame(MallChild(mPanPet, "PetPicture"), *config);
    MallIndex(MallChild(mPanPet, "picc_qualityse"), static_cast<int32_t>(config->rarity));
    NPGUIControl* abilityPanel = MallChild(mPanPet, "Ability_Panel");
    NPGUIControl* abilityLabel = MallChild(mPanPet, "Ability_Label");
    if (abilityPanel != nullptr && abilityLabel != nullptr) {
        // Hidden first and shown again only with a skill text, so a pet without a skill does not
        // keep the panel of the pet shown before it.
        MallShow(abilityPanel, false);
        // ConfigCenter::self needs no test here, because MallPetConfig could not have found config
        // without it.
        const PetModel* pets = ConfigCenter::self->GetPetModel();
        const std::string skill = pets != nullptr ? pets->GetSkillDesc(offer->values[0]) : std::string();
        if (!skill.empty()) {
            MallText(abilityLabel, skill);
            MallShow(abilityPanel, true);
        }
    }
    const char* lines[] = {"LBC_Desc", "LB_Desc2", "LB_Desc3"};
    // The three lines are cleared before filling, so a pet with fewer bonuses leaves no line of an
    // earlier one on screen.
    for (const char* line : lines) {
        MallShow(MallChild(mPanPet, line), false);
    }
    const PetModel* pets = ConfigCenter::self->GetPetModel();
    const std::vector<std::string> texts = pets != nullptr
                                               ? CollectionRules::PetBonusTexts(*pets, offer->values[0])
                                               : std::vector<std::string>();
    // At most three texts fit and further ones are dropped. With two texts, LBC_Desc and LB_Desc2
    // are filled and shown while LB_Desc3 stays hidden.
    for (size_t next = 0; next < texts.size() && next < 3; ++next) {
        NPGUIControl* line = MallChild(mPanPet, lines[next]);
        if (auto* condition = NPDynamicCast<NPGUILabelCondition>(line)) {
            GUIUtils::SetConditionText(condition, 0, texts[next], false);
        } else {
            MallText(line, texts[next]);
        }
        MallShow(line, true);
    }
}

void PointMallGUIImpl::InitRoleInfo() {
    InitFigureOffer(kOfferRole);
}

void PointMallGUIImpl::InitMountInfo() {
    InitFigureOffer(kOfferMount);
}

// The role flag chooses the player's record, the config table and the child names; with it false
// everything is read as a mount. Child names common to both rows are searched inside the row's own
// panel, so the two do not mix.
void PointMallGUIImpl::InitFigureOffer(uint32_t type) {
    const bool role = type == kOfferRole;
    NPGUIControl* panel = OfferPanel(type);
    MallShow(MallChild(panel, "DiamondsPanel"), false);
    MallShow(MallChild(panel, "LB_WaitingNext"), false);
    MallShow(role ? mRolePanJifen : mMountPanJifen, true);
    const PointItemData* offer = MallOffer(type);
    PlayerData* player = MallPlayer();
    // ConfigCenter is tested here once for both branches below. A missing table or record does not
    // hide the row: the name and introduction are then empty and a missing table gives the maximum
    // level 0.
    const bool offered = offer != nullptr && player != nullptr && ConfigCenter::self != nullptr;
    MallShow(panel, offered);
    if (!offered) {
        return;
    }
    const auto figure = static_cast<int32_t>(offer->values[0]);
    MallText(MallChild(panel, "Lab_Jifen"), std::to_string(offer->values[2]));
    uint32_t state = 0;
    uint32_t expiry = 0;
    uint32_t maxLevel = 0;
    std::string intro;
    if (role) {
        const RoleData data = player->GetRoleData(figure);
        state = data.state;
        expiry = data.expiry;
        const PlayerModel* roles = ConfigCenter::self->GetPlayerModel();
        maxLevel = roles != nullptr ? roles->MaxLevel(figure) : 0;
        const PlayerDesc* desc = roles != nullptr ? roles->GetPlayerDesc(figure) : nullptr;
        intro = desc != nullptr ? StrUtils::TableText(desc->introduction) : std::string();
    } else {
        const MountsData data = player->GetMountsData(figure);
        state = data.state;
        expiry = data.expiry;
        const MountsModel* mounts = ConfigCenter::self->GetMountsModel();
        maxLevel = mounts != nullptr ? mounts->MaxLevel(figure) : 0;
        const MountsDesc* desc = mounts != nullptr ? mounts->GetMountsDesc(figure) : nullptr;
        intro = desc != nullptr ? StrUtils::TableText(desc->introduction) : std::string();
    }
    // The same rule as for pets: state 1 with an expiry is a loan and can still be exchanged for
    // the lasting one.
    MallOwned(panel, OfferButton(type), state == 1 && expiry == 0);
    MallText(MallChild(panel, "MaxLevelLabel"),
             StrUtils::GetLocalizetionStringWithArgs("TEXT_Desc_MAX_LV", maxLevel));
    MallText(MallChild(panel, role ? "Name_Role" : "Name_Mounts"), MallFigureName(type, figure));
    // The table writes line breaks as "@".
    for (char& c : intro) {
        if (c == '@') {
            c = '\n';
        }
    }
    NPGUIControl* desc = MallChild(panel, "LBC_Desc");
    // A condition label draws only its prepared entries, never the text written to the label.
    if (auto* condition = NPDynamicCast<NPGUILabelCondition>(desc)) {
        // Both entries get the same text, so the introduction appears whichever of the two the
        // label has selected.
        GUIUtils::SetConditionText(condition, 1, intro, false);
        GUIUtils::SetConditionText(condition, 0, intro, false);
    } else {
        MallText(desc, intro);
    }
    MallShow(desc, true);
    // Figures count from 1 and the picture's frames from 0, so figure 3 shows frame 2. A figure of
    // 0 gives -1, which MallIndex ignores.
    MallIndex(MallChild(panel, role ? "PicCon_Role" : "PicCon_Mount"), figure - 1);
}

// Types without a row, such as coins, give null, and SetItemOwnedByType then does nothing.
// OfferButton has to cover the same types, or a row would be marked while its button stayed as it
// was.
NPGUIPanel* PointMallGUIImpl::OfferPanel(uint32_t type) const {
    switch (type) {
        case kOfferRole:
            return mPanRole;
        case kOfferMount:
            return mPanMount;
        case kOfferPet:
            return mPanPet;
        default:
            return nullptr;
    }
}

NPGUIButton* PointMallGUIImpl::OfferButton(uint32_t type) const {
    switch (type) {
        case kOfferRole:
            return mRoleBtnJifen;
        case kOfferMount:
            return mMountBtnJifen;
        case kOfferPet:
            return mPetBtnJifen;
        default:
            return nullptr;
    }
}

void PointMallGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    ::PointMallGUIDesign::OnEventMouseClick(args);
    NPGUIControl* sender = args.sender;
    // Has to come before the comparisons: a button absent from the layout is a null member, and a
    // null sender would match it and run its action.
    if (sender == nullptr) {
        return;
    }
    if (sender == mBtnLottery) {
        RequestDraw();
    } else if (sender == mPetBtnJifen) {
        PointExchangeByType(kOfferPet);
    } else if (sender == mRoleBtnJifen) {
        PointExchangeByType(kOfferRole);
    } else if (sender == mMountBtnJifen) {
        PointExchangeByType(kOfferMount);
    } else if (sender == mRoleBtnSkill) {
        if (const PointItemData* offer = MallOffer(kOfferRole)) {
            // Narrowed to the 16 bits that ReqShowSkillPanel takes. The event carries the address
            // of this local, which holds good only until the block ends.
            auto role = static_cast<uint16_t>(offer->values[0]);
            PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_ROLE_SKILL_PANEL, &role);
        }
    } else if (sender == mBtnSkHide) {
        if (const PointItemData* offer = MallOffer(kOfferRole)) {
            char name[32];
            // Must give the same name as ReqShowSkillPanel, or the role's own panel stays open
            // inside mPanSkill. For role 7 both build "Pan_Role7".
            std::snprintf(name, sizeof(name), "Pan_Role%u", offer->values[0]);
            MallAnimHide(MallChild(mPanSkill, name));
        }
        MallAnimHide(mPanSkill);
        if (ResManager::self != nullptr) {
            ResManager::self->ReqReleaseInGameTextures();
        }
    } else if (sender == mPetSkillButton) {
        if (const PointItemData* offer = MallOffer(kOfferPet)) {
            uint32_t pet = offer->values[0];
            PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_DESCRIBE_PET_TYPE, &pet);
        }
    } else if (sender == mBtnBack) {
        // While the pack panel is open, back does not leave the page. The click still goes on to
        // the pack template at the end of this method.
        if (!IsPointPacksShown()) {
            MenuDirectShowData request{MENU_DIRECT_POINT_MALL, nullptr};
            PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_POP_PAGE, &request);
        }
    } else if (sender == mBtnHome) {
        Hide(true);
        MainMenuGUIComp::GotoHall();
    } else if (sender == mBtnPackage) {
        ShowPointPacks();
    } else if (sender == mBtnConfirm) {
        MallShow(mPanResultShow, false);
    } else if (sender == mBtnShare) {
        StartShare();
    }
    // Reached after the page's own buttons too, since the branches above do not return. The
    // template therefore sees each click with a sender and has to pick out its own.
    if (mPointBuy != nullptr) {
        mPointBuy->OnEventButtonClick(args);
    }
}

void PointMallGUIImpl::RequestDraw() {
    const PlayerData* player = MallPlayer();
    if (player == nullptr) {
        return;
    }
    // Having exactly the cost is enough: 100 points pay for a draw at 100, while 99 lead to the
    // lack message, from which the packs can be opened.
    if (!CanDraw(player->GetPvpPoints(), player->GetPointDrawCost())) {
        ShowPointLackMsg();
        return;
    }
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->RequestPVPDraw();
    }
    PopupGUI::ShowNetworkWaiting(true);
}

void PointMallGUIImpl::ShowPointPacks() {
    if (mPointBuy != nullptr) {
        mPointBuy->Init();
    }
}

void PointMallGUIImpl::SetResultAndShowAnim(const PointItemData& prize) {
    // Stored before any animation starts. Where the controls have no show animation, the whole
    // chain down to ShowResultSection2 runs inside this call and already reads mResult.
    mResult = prize;
    MallAnimHide(mPicMachine);
    MallAnimHide(mPicMachineWorking);
    // Stays up through the animations until ShowResultSection2 takes it away.
    MallShow(mPicHide, true);
    PlayShowThen(mPicMachineWorking, &PointMallGUIImpl::AfterMachine);
}

// Two routes lead to the next step: with animation keys OnEventAnimStop calls it at the end,
// without them it is called here, so a missing control or animation cannot stall the draw.
// OnEventAnimStop names the step for each control itself, so a change to the step passed here must
// be made there as well.
void PointMallGUIImpl::PlayShowThen(NPGUIControl* control, void (PointMallGUIImpl::*next)()) {
    const bool animated = control != nullptr && control->GetAnimData(NPGUIControl::kShowAnim).HasKeys();
    if (control != nullptr) {
        control->SetShowAnimPlay();
    }
    if (!animated) {
        (this->*next)();
    }
}

// Second step of the draw. All three pictures are hidden first, so the ball starts from a hidden
// state with the machine out of the way.
void PointMallGUIImpl::AfterMachine() {
    MallAnimHide(mPicMachine);
    MallAnimHide(mBallPicture);
    MallAnimHide(mPicMachineWorking);
    PlayShowThen(mBallPicture, &PointMallGUIImpl::AfterBall);
}

void PointMallGUIImpl::AfterBall() {
    MallAnimHide(mPicMachine);
    MallAnimHide(mBallPicture);
    MallAnimHide(mPicMachineWorking);
    // The machine returns to its idle show while the result opens. It is started directly and not
    // through PlayShowThen, as nothing waits for its end.
    if (mPicMachine != nullptr) {
        mPicMachine->SetShowAnimPlay();
    }
    ShowResultSection1();
}

void PointMallGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    ::PointMallGUIDesign::OnEventAnimStop(args);
    // Stop events of other animation kinds arrive here as well, and the event type can be read
    // only after this cast. A failed cast gives null and the event is ignored.
    const auto* anim = dynamic_cast<const NPGUIAnimationEventArgs*>(&args);
    // Only the ends of show animations move the draw on; hides end here too.
    if (args.sender == nullptr || anim == nullptr || anim->eventType != NPGUIEventType::Show) {
        return;
    }
    if (args.sender == mPicMachineWorking) {
        AfterMachine();
    } else if (args.sender == mBallPicture) {
        AfterBall();
    } else if (args.sender == mLightPicture) {
        ShowResultSection2();
    }
}

void PointMallGUIImpl::ShowResultSection1() {
    MallShow(mPanResultShow, true);
    // ShowResultSection2 shows just the parts its prize needs and hides none of these. Without
    // this reset, coins drawn after a role on trial would appear with the role's picture, name and
    // trial mark.
    for (NPGUIControl* control : std::initializer_list<NPGUIControl*>{
             mIconPanel, mTrialMark, mRolePicture, mIconPicture, mMountPicture, mPetPicture, mNameLabel,
             mPicBottom, mNumberLabel}) {
        MallShow(control, false);
    }
    ShowResultSection2();
    PostToGUIManager(EVENT_CATEGORY_ENTITY, EVENT_SHARE_PANEL_PREPARE);
}

void PointMallGUIImpl::ShowResultSection2() {
    MallAnimHide(mPicResult);
    MallAnimHide(mLightPicture);
    if (mPicResult != nullptr) {
        mPicResult->SetShowAnimPlay();
    }
    // The draw is over at this point, so the cover goes and the draw button accepts clicks again,
    // whatever the kind of prize.
    MallShow(mPicHide, false);
    if (mBtnLottery != nullptr) {
        mBtnLottery->SetEnable(true);
    }
    const uint32_t* v = mResult.values;
    switch (mResult.kind) {
        case kPrizeCoins:
            // An amount of 0 makes SetResultWithIconIndex take the count from values[4], where
            // coins and crystals carry it.
            SetResultWithIconIndex(0, 0);
            break;
        case kPrizeCrystals:
            SetResultWithIconIndex(1, 0);
            break;
        case kPrizeProps: {
            const int32_t icon = SinglePropIcon(mResult);
            if (icon >= 0) {
                // Icon n stands for the count in values[n - 2]. With counts 0, 0, 7, 0 the icon is
                // 4 and the amount shown is v[2], which is 7.
                SetResultWithIconIndex(icon, v[icon - 2]);
            } else {
                MallShow(mIconPanel, true);
                // Only the props the draw gave are shown, each with its count.
                for (size_t word = 2; word <= 5; ++word) {
                    const std::string label = PropLabelName(word);
                    // The picture shares the label's prefix: "Icon2_Label" is cut at the
                    // underscore to "Icon2" and becomes "Icon2_Picture". A renamed label needs its
                    // picture renamed with it.
                    const std::string picture = label.substr(0, label.find('_')) + "_Picture";
                    const bool given = v[word - 2] != 0;
                    MallShow(MallChild(mIconPanel, label.c_str()), given);
                    MallShow(MallChild(mIconPanel, picture.c_str()), given);
                    MallText(MallChild(mIconPanel, label.c_str()), std::to_string(v[word - 2]));
                }
            }
            break;
        }
        case kOfferRole:
        case kOfferMount: {
            NPGUIPictureCondition* picture = mResult.kind == kOfferRole ? mRolePicture : mMountPicture;
            MallShow(picture, true);
            MallShow(mPicBottom, true);
            MallShow(mNameLabel, true);
            MallText(mNameLabel, MallFigureName(mResult.kind, static_cast<int32_t>(v[0])));
            MallIndex(picture, static_cast<int32_t>(v[0]) - 1);
            SetTrailMark();
            break;
        }
        case kOfferPet:
        case kPrizePet: {
            MallShow(mPetPicture, true);
            MallShow(mPicBottom, true);
            MallShow(mNameLabel, true);
            if (const PkgCS::PetConfig* config = MallPetConfig(v[0])) {
                MallPetFrame(mPetPicture, *config);
                MallText(mNameLabel, MallPetName(*config));
                SetTrailMark();
            }
            break;
        }
        default:
            break;
    }
    MallText(mDrawResultLabel, DrawResultText(mResult));
    // Brings the offer row up to date without refilling the page. If the offer is role 3, a prize
    // of role 3 with values[1] at 0 marks it as owned, while the same role with values[1] at 1 is
    // a trial and leaves it open.
    if (PrizeOwnsOffer(mResult, MallOffer(mResult.kind))) {
        SetItemOwnedByType(mResult.kind);
    }
}

// Icon 0 is coins, 1 crystals and 2 to 5 the single props; coins alone go without mPicBottom. An
// amount of 0 is replaced by values[4], so a caller cannot use it to show a zero.
void PointMallGUIImpl::SetResultWithIconIndex(int32_t icon, uint32_t amount) {
    MallShow(mIconPicture, true);
    MallShow(mPicBottom, icon != 0);
    MallShow(mNumberLabel, true);
    MallIndex(mIconPicture, icon);
    MallText(mNumberLabel, std::to_string(amount != 0 ? amount : mResult.values[4]));
}

void PointMallGUIImpl::SetTrailMark() {
    // Zero means won for good, and the mark stays hidden as ShowResultSection1 left it. Otherwise
    // 1 selects frame 0 and 3 selects frame 1, while other values show the mark with the frame it
    // already has.
    if (mResult.values[1] == 0) {
        return;
    }
    MallShow(mTrialMark, true);
    MallIndex(mTrialMark, TrialMarkIndex(mResult.values[1]));
}

void PointMallGUIImpl::SetItemOwnedByType(uint32_t type) {
    NPGUIControl* panel = OfferPanel(type);
    if (panel == nullptr) {
        return;
    }
    MallOwned(panel, OfferButton(type), true);
}

void PointMallGUIImpl::PointExchangeByType(uint32_t type) {
    const PointItemData* offer = MallOffer(type);
    const PlayerData* player = MallPlayer();
    if (offer == nullptr || player == nullptr) {
        return;
    }
    if (player->GetPvpPoints() < offer->values[2]) {
        ShowPointLackMsg();
        return;
    }
    const std::string name = MallFigureName(type, static_cast<int32_t>(offer->values[0]));
    // Nothing is bought yet. The item id travels with the question as its user data, and
    // OnConfirmPointExchange uses it to find the offer again when the answer comes.
    PopupGUI::ShowConfirmMessage(
        StrUtils::GetLocalizetionStringWithArgs("TEXT_Confirm_PointExchange_Tip", offer->values[2], name),
        &PointMallGUIImpl::OnConfirmPointExchange, static_cast<int64_t>(offer->GetItemId()));
}

void PointMallGUIImpl::ReqPointExchangeSuccess(uint32_t itemId) {
    PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_Point_Success"), kButtonConfirm);
    if (PlayerData* player = MallPlayer()) {
        // The offer is looked up by id to learn which row to mark. If the player's data no longer
        // holds it, the success message is all that happens.
        if (const PointItemData* offer = player->GetPointItemByID(itemId)) {
            SetItemOwnedByType(offer->kind);
        }
    }
}

void PointMallGUIImpl::ReqPurchasePointSuccess(uint32_t itemId) {
    PurchaseMenuGUIComp::ShowTipMsg(itemId);
    if (mPointBuy != nullptr) {
        mPointBuy->RefreshSelect();
    }
}

void PointMallGUIImpl::ShowPointLackMsg() {
    PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_Point_NotEnough"), kButtonConfirm,
                          &PointMallGUIImpl::OnConfirmLackPoint);
}

void PointMallGUIImpl::OnConfirmLackPoint(int32_t button, int64_t /*userData*/) {
    if (button != 0 || PanelCenter::self == nullptr) {
        return;
    }
    // The callback is static and gets no page pointer, so the page is looked up at the time of the
    // answer. If there is none by then, the answer has no effect.
    if (auto* page = NPDynamicCast<PointMallGUIImpl>(PanelCenter::self->GetPanel(kPanelType, false))) {
        page->ShowPointPacks();
    }
}

void PointMallGUIImpl::ReqShowSkillPanel(uint16_t role) {
    char name[32];
    std::snprintf(name, sizeof(name), "Pan_Role%u", static_cast<unsigned>(role));
    NPGUIControl* panel = MallChild(mPanSkill, name);
    // A role without a panel of its own in the layout opens nothing, so mPanSkill does not come up
    // empty.
    if (panel == nullptr) {
        return;
    }
    if (NPGUIControl* picture = MallChild(panel, "Active_Picture")) {
        NPGUIActorRef* actor = ActorAssistant::CreateGUIActorRef(
            GameStrDef::UI_CHARACTOR_GUIDE_PATH,
            std::string("charactor") + std::to_string(role) + GameStrDef::RES_ACTION_SUFFIX, "Action", 329,
            true);
        // Hidden before the new animation is attached and shown after it, so the Show below starts
        // the role's own action. Without an actor the picture is still shown, with whatever it
        // had.
        picture->Hide(true);
        if (actor != nullptr) {
            ActorAssistant::SetGUICtrlShowAnim(picture, actor);
        }
        picture->Show(true);
    }
    if (mPanSkill != nullptr) {
        mPanSkill->Show(true);
    }
    panel->Show(true);
}

void PointMallGUIImpl::StartShare() {
    // These two panels stay hidden until OnShareDone shows them again, so both methods must name
    // the same ones.
    MallShow(mBtnPanel, false);
    MallShow(mPointShowPanel, false);
    // A fresh record clears what an earlier share left behind. It is a member because the request
    // carries its address, which has to outlive this call, and its caller field gives the receiver
    // the page to report back to.
    mShareData = StartShareData();
    mShareData.shareKind = kShareKindPointMall;
    mShareData.caller = this;
    PostToGUIManager(EVENT_CATEGORY_ENTITY, EVENT_SHARE_REQUEST, &mShareData);
}

void PointMallGUIImpl::OnShareDone() {
    MallShow(mBtnPanel, true);
    MallShow(mPointShowPanel, true);
}

// Word 2 maps to Icon2, 3 to Icon3, 4 to Icon1 and 5 to Icon4. Other words give null, which must
// not be turned into a std::string, so loops over the labels have to stay within 2 to 5.
const char* PointMallGUIImpl::PropLabelName(size_t word) {
    static const char* const kLabels[] = {"Icon2_Label", "Icon3_Label", "Icon1_Label", "Icon4_Label"};
    if (word < 2 || word > 5) {
        return nullptr;
    }
    return kLabels[word - 2];
}

// Stops at the second count that is not zero. Counts 0, 5, 0, 0 give icon 3; counts 2, 5, 0, 0
// give -1, and so do four zeros.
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
    switch (prize.kind) {
        // The pictures and counts of coins, crystals and props are named beneath them.
        case kPrizeCoins:
            return StrUtils::GetLocalizetionString("TEXT_Gold");
        case kPrizeCrystals:
            return StrUtils::GetLocalizetionString("PointMall_Crystals");
        case kPrizeProps: {
            const ShopModel* shop =
                ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
            std::string names;
            // In the order the several-props panel shows them, left to right (see PropLabelName).
            for (const size_t word : {size_t{4}, size_t{2}, size_t{3}, size_t{5}}) {
                if (prize.values[word - 2] == 0) {
                    continue;
                }
                // The item id follows the field's position and not the order of display: word 4
                // comes first in the text, yet it is item 3001 + 2 = 3003.
                const uint32_t itemId = kFirstPrizeProp + static_cast<uint32_t>(word - 2);
                const PkgCS::ItemInfo* item = shop != nullptr ? shop->GetItemInfo(itemId) : nullptr;
                // An item the shop table lacks is still named, through a language key built from
                // its id, such as "Shop_Name_3003".
                const std::string name =
                    item != nullptr ? StrUtils::TableText(MallField(item->text1, sizeof(item->text1)))
                                    : StrUtils::GetLocalizetionString("Shop_Name_" + std::to_string(itemId));
                names += (names.empty() ? "" : "  ") + name;
            }
            return names;
        }
        // These are the values of kOfferRole, kOfferMount, kOfferPet and kPrizePet written out, so
        // a change to those constants has to be made here too. Otherwise such a prize falls to the
        // default and is described as an unknown one.
        case 4:
        case 5:
        case 6:
        case 17:
            // A role, mount or pet is named on its own label.
            return std::string();
        default: {
            // A kind without a picture: the player is told in words, the numbers go to the log
            // for whoever has to look into it.
            const uint32_t* v = prize.values;
            r3aLog("PointMallGUIImpl: prize of kind %u: %u %u %u %u %u", prize.kind, v[0], v[1], v[2], v[3],
                   v[4]);
            return StrUtils::GetLocalizetionString("PointMall_OtherPrize");
        }
    }
}

void PointMallGUIImpl::OnConfirmPointExchange(int32_t button, int64_t itemId) {
    // Button 0 is the consent; any other answer drops the exchange without a message.
    if (button != 0 || ProfileManager::self == nullptr) {
        return;
    }
    PlayerData& player = ProfileManager::self->GetPlayerData();
    // The range is tested before the id is narrowed. Otherwise 4294967297 would be cut down to 1
    // and could find a different offer.
    const PointItemData* offer = itemId >= 0 && itemId <= UINT32_MAX
                                     ? player.GetPointItemByID(static_cast<uint32_t>(itemId))
                                     : nullptr;
    if (offer == nullptr) {
        PopupGUI::ShowLocalizedMessage("TEXT_Point_Offer_Gone");
        return;
    }
    // Copied out before the purchase call, so the offer pointer is not read again after the
    // profile has been at work.
    const uint32_t type = offer->kind;
    ProfileManager::self->PurchaseProps(static_cast<uint32_t>(itemId), 1, 0, 0);
    player.SetPendingPointItemType(static_cast<int32_t>(type));
    PopupGUI::ShowNetworkWaiting(true);
}

} // namespace HalvornGame
