/*
 * Runs the player card: fills it for one account and answers taps, server replies and arriving
 * pictures. Init stores the request, then OnShow uses it to fill the player panel, the achievement
 * list and the pet list from ProfileManager's data. The lists get a row count first, and
 * OnEventListBoxItemShow fills each row by its index. Notes go out through NetworkOpManager and
 * join the local record in OnSendMessageSuccess. The avatar preview is a small state machine
 * stepped by Update, and picture callbacks find the card through PanelCenter and are ignored when
 * they concern another account.
 */
#include "MilestoneGUIImpl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "AchieveAdvItem.h"
#include "ActorAssistant.h"
#include "ConfigAssistant.h"
#include "ConfigCenter.h"
#include "GUIUtils.h"
#include "GameStrDef.h"
#include "HallGUIComp.h"
#include "LBSNoteMananger.h"
#include "LoadingNet.h"
#include "MainMenuGUIComp.h"
#include "MountsVisualPart.h"
#include "NP2DSActor.h"
#include "NPCSSocketService.h"
#include "NPConfig.h"
#include "NPGUIActorRef.h"
#include "NPGUIButton.h"
#include "NPGUICheckBox.h"
#include "NPGUIEditBox.h"
#include "NPGUIEvent.h"
#include "NPGUIFrameRef.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRemotePicture.h"
#include "NPStringUtil.h"
#include "NetworkOpManager.h"
#include "PanelCenter.h"
#include "PetModel.h"
#include "PkgCS.h"
#include "PlayerData.h"
#include "PlayerManager.h"
#include "PlayerModel.h"
#include "PlayerVisualComp.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "ResManager.h"
#include "RunEventPost.h"
#include "StrUtils.h"
#include "TPlatformUtil.h"
#include "TextFormat.h"
#include "TextModel.h"
#include "UserImageMgr.h"

namespace HalvornGame {

namespace {

// Pets move one of two ways, each drawn on its own control.
constexpr uint32_t kPetCrawls = 1;
constexpr uint32_t kPetFlies = 2;
constexpr int32_t kOstrellPlatform = 1;
// Shows the pet hatch pop-up for a pet type.
constexpr int32_t kEventShowPetHatch = 429;
const NPVector3 kCardFigureScale(0.9f, 0.9f, 1.0f);

// Accepts a null label, so a layout without that control needs no test at the call.
void CardText(NPGUILabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetTextA(text);
    }
}

// The callbacks below are plain functions that look the card up when the picture arrives. Holding
// a card pointer during the download would risk using it after the card is gone.
MilestoneGUIImpl* ShownCard() {
    return PanelCenter::self != nullptr ? NPDynamicCast<MilestoneGUIImpl>(PanelCenter::self->GetPanel(
                                              MilestoneGUIDesign::kPanelType, false))
                                        : nullptr;
}

// The result code is not looked at; SetImageContent checks that the picture belongs to the account
// on show.
void CardAvatarArrived(const std::string& uin, int32_t /*result*/) {
    if (MilestoneGUIImpl* card = ShownCard()) {
        card->SetImageContent(uin);
    }
}

void CardHdArrived(const std::string& uin, int32_t flag) {
    if (MilestoneGUIImpl* card = ShownCard()) {
        card->OnGetPreviewPicture(uin, flag);
    }
}

// A figure actor played whenever its control shows; null when the file lacks the actor.
NPGUIActorRef* CardActor(const std::string& path, const std::string& file, const std::string& actor) {
    if (!ActorAssistant::HasActor(path, file, actor)) {
        return nullptr;
    }
    // The caller has to hand the reference to a picture control or a parent node, or delete it, as
    // SetRoleAnim does when there is no mount control.
    NPGUIActorRef* ref = ActorAssistant::CreateGUIActorRef(path, file, actor, NPGUIEventType::Show, true);
    if (ref != nullptr) {
        ref->SetLocalScale(kCardFigureScale);
        if (NP2DSActor* anim = ref->GetActor()) {
            anim->SetLoop(true);
        }
    }
    return ref;
}

// Reduces the level to its shape level, looks up the shape text for that and splits it at the
// semicolons into numbers. Without a player model the list is empty.
std::vector<int> CardShape(const std::string& resName, uint32_t level) {
    const PlayerModel* model = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPlayerModel() : nullptr;
    if (model == nullptr) {
        return {};
    }
    return ConfigAssistant::SplitStrToIntVec(
        model->GetLevelShapeInfo(resName, MilestoneGUIImpl::ShapeLevelOf(level)), ';');
}

void CardPlaceRect(NPGUIControl* control, float left, float top, float width, float height) {
    if (control == nullptr) {
        return;
    }
    // The corner is given in desktop coordinates and has to be converted for the control, while
    // width and height are used as they come.
    const NPVector2 at = GUIUtils::DesktopToRenderRealPT(control, NPVector2(left, top));
    control->SetRenderPT(NPGUIUnitVec2(0.0f, at.x, 0.0f, at.y));
    control->SetRenderSZ(NPGUIUnitVec2(0.0f, width, 0.0f, height));
    control->Redraw();
}

} // namespace

NP_IMPLEMENT_RTTI(MilestoneGUIImpl, ::MilestoneGUIDesign)

MilestoneGUIImpl::~MilestoneGUIImpl() {
    ClearOwner();
}

// Has to run before the card is shown: with an empty account id, UpdateMilestone and
// UpdateAchievement return at once and no pets are asked for.
void MilestoneGUIImpl::Init(const PlayerAchievementReqData& request) {
    m_ReqText = request.second;
    m_ReqType = request.reqType;
    m_RankType = request.value;
    m_OpenId = request.accountId;
}

// ---- Pure rules --------------------------------------------------------------------------------

int32_t MilestoneGUIImpl::ShapeLevelOf(uint32_t level) {
    // The level is capped before it is narrowed to 16 bits. Without the cap 65537 would wrap round
    // to 1; with it the result is 65535.
    return MountsVisualPart::ShapeLevel(static_cast<uint16_t>(std::min<uint32_t>(level, 0xFFFF)));
}

// Gives the square the preview grows to, as left, top, right and bottom. With ostrellLogin its
// side is the full desktop height, so 1280 by 720 gives 280, 0, 1000, 720. Otherwise it is
// kPreviewSide wide and high, centred both ways. Fractions are cut off by the casts.
MilestoneGUIImpl::Rect MilestoneGUIImpl::PreviewEndRect(int32_t width, int32_t height, bool ostrellLogin) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    if (ostrellLogin) {
        return {static_cast<int32_t>((w - h) / 2.0f), 0, static_cast<int32_t>((w + h) / 2.0f), height};
    }
    const float side = static_cast<float>(kPreviewSide);
    return {static_cast<int32_t>((w - side) / 2.0f), static_cast<int32_t>((h - side) / 2.0f),
            static_cast<int32_t>((w + side) / 2.0f), static_cast<int32_t>((h + side) / 2.0f)};
}

// Counts the account's own notes from the newest back to the first one by somebody else, so a
// single reply starts the count afresh. Own, own, other, own counts as 2. The list must come
// newest first; an empty one counts as 0.
bool MilestoneGUIImpl::CanSendNote(const std::vector<LBSNoteItem>& newestFirst,
                                   const std::string& ownAccount) {
    uint32_t mine = 0;
    for (const LBSNoteItem& note : newestFirst) {
        if (note.sender != ownAccount) {
            break;
        }
        ++mine;
    }
    return mine < kMaxUnansweredNotes;
}

std::string MilestoneGUIImpl::CutUtf8(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text;
    }
    // The first byte to drop, which is a valid index because the text is longer than maxBytes. For
    // an "a" followed by a two-byte letter and a limit of 2, byte 2 is a continuation byte, so end
    // moves back to 1 and "a" is left. If byte maxBytes starts a character, the cut already falls
    // between two characters.
    size_t end = maxBytes;
    // Back off continuation bytes to the lead byte of the cut character, which goes too.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

// Works on a copy, so the model's data stays whole. The counter achievements go because the player
// panel shows them already. On another player's card, entries of level 0 go too unless their kind
// is 0, the kind ShowAchievement displays without regard to level.
AchievementData MilestoneGUIImpl::ListedAchievements(const AchievementData& all, bool ownCard) {
    AchievementData listed = all;
    for (AchievementID counter : kCounterAchievements) {
        listed.erase(counter);
    }
    if (!ownCard) {
        for (auto it = listed.begin(); it != listed.end();) {
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
            it = it->second.level == 0 && it->second.kind != 0 ? listed.erase(it) : std::next(it);
        }
    }
    return listed;
}

std::string MilestoneGUIImpl::GetAchievementTitle(const AchievementItem& item) {
    // An item without a title key gets an empty title instead of a text lookup with an empty key.
    const std::string key = AchievementModel::GetTitleKey(item);
    return key.empty() ? std::string() : StrUtils::GetLocalizetionString(key);
}

// ---- Showing -----------------------------------------------------------------------------------

void MilestoneGUIImpl::OnShow(NPGUIEventArgs& args) {
    MilestoneGUIDesign::OnShow(args);
    if (m_AchieveList != nullptr) {
        // Must come before UpdateAchievement adds rows: filling a row and tapping it both depend
        // on the row being an AchieveAdvItem.
        m_AchieveList->SetItemFactory(&AchieveAdvItem::Create);
    }
    SetVisibleNow(m_PanLock, false);
    SetVisibleNow(m_PanUnlock, false);
    SetVisibleNow(m_PanOther, false);
    SetVisibleNow(m_PanMedalMore, false);
    // Reset here because UpdateMilestone leaves early when there is no rank entry, and the answer
    // for the previous player would then remain.
    m_OwnCard = false;
    UpdateMilestone();
    UpdateAchievement();
    // Forgets which picture the preview holds, otherwise SetPreviewPicture could skip setting the
    // new player's picture as already done.
    m_PreviewPicture = kPictureNone;
    m_PreviewState = kPreviewIdle;
    m_HdPending = false;
    SetVisibleNow(m_PanHeadPreview, false);
    SetVisibleNow(m_PanPlayerInfo, true);
    SetVisibleNow(m_PanAchievements, false);
    // The request is sent and the list below is drawn at once from the pets the achievement model
    // holds by then.
    if (!m_OpenId.empty() && NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->GetPlayerPetsInfo(m_OpenId);
    }
    RefreshPetInfoList();
}

const RankData* MilestoneGUIImpl::GetCurrentRankData() const {
    if (ProfileManager::self == nullptr) {
        return nullptr;
    }
    if (m_ReqType == kReqNearbyRank) {
        LBSModel& nearby = ProfileManager::self->GetLBSModel();
        // A nearby player may be in either of two lists, so the strangers are searched when the
        // first list has no entry. The pointer belongs to the model, and callers test it for null.
        const RankData* entry = nearby.GetLBSRankInfoData(m_OpenId);
        return entry != nullptr ? entry : nearby.GetLBSStangerRankInfoData(m_OpenId);
    }
    return ProfileManager::self->GetRankData(m_OpenId, m_RankType);
}

void MilestoneGUIImpl::UpdateMilestone() {
    if (m_OpenId.empty()) {
        return;
    }
    const RankData* entry = GetCurrentRankData();
    if (entry == nullptr) {
        SetVisibleNow(m_PanMessage, false);
        SetVisibleNow(m_PanRoleInfo, true);
        return;
    }
    // ProfileManager needs no test from here on, because GetCurrentRankData returns null without
    // it. Ownership has to be settled before UpdateBaseInfo, which uses it to decide whether
    // hidden figures are shown.
    m_OwnCard = ProfileManager::self->GetAccountId() == m_OpenId;
    UpdateBaseInfo(*entry);

    if (m_OwnCard) {
        const PlayerData& player = ProfileManager::self->GetPlayerData();
        const int32_t role = player.GetCurrentRoleType();
        const MountsData mount = player.GetCurrentMountsData();
        // Stays 0, which SetPetAnim takes as no pet, unless the player has the current pet and the
        // catalogue knows its type.
        uint32_t pet = 0;
        const PetData* petData = player.GetPetByID(player.GetCurrentPetId());
        const PetModel* pets = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
        if (petData != nullptr && pets != nullptr && pets->GetPetDataByType(petData->petType) != nullptr) {
            pet = petData->petType;
        }
        SetRoleAnim(role, static_cast<uint16_t>(player.GetRoleData(role).level), mount.type,
                    static_cast<uint16_t>(mount.level));
        SetPetAnim(pet);
    } else {
        // Other players' entries carry no mount level or pet.
        SetRoleAnim(static_cast<int32_t>(entry->attributes[RankData::kAttrRoleType]),
                    static_cast<uint16_t>(entry->attributes[RankData::kAttrRoleLevel]), entry->mountType, 0);
        SetPetAnim(0);
    }

    if (m_RemAvatar != nullptr) {
        // The old picture is removed first, so the face of the player shown before does not stay
        // up while the new one is fetched.
        m_RemAvatar->DeleteTexture();
        m_RemAvatar->Redraw();
    }
    if (UserImageMgr::self != nullptr) {
        // The picture comes back through CardAvatarArrived, which passes the account id on to
        // SetImageContent.
        UserImageMgr::self->SetContent(&CardAvatarArrived, m_OpenId, entry->GetLogoUrl(false), this);
    }

    // The way the card was opened decides which of three controls is offered. A friend who is
    // neither the player nor an NPC can be masked, another player nearby can be sent a note, and
    // the remaining cases show the cheer label. Each branch sets all three, so nothing is left
    // over from the card shown before.
    if (m_ReqType == kReqFriendRank) {
        const bool maskable = !m_OwnCard && !RankData::IsNpc(m_OpenId);
        SetVisibleNow(m_PanShield, maskable);
        SetVisibleNow(m_LabCheer, !maskable);
        SetVisibleNow(m_PanThrow, false);
    } else if (m_ReqType == kReqNearbyRank && !m_OwnCard) {
        SetVisibleNow(m_PanShield, false);
        SetVisibleNow(m_LabCheer, false);
        SetVisibleNow(m_PanThrow, true);
        UpdateSendButtonState();
    } else {
        SetVisibleNow(m_PanShield, false);
        SetVisibleNow(m_LabCheer, true);
        SetVisibleNow(m_PanThrow, false);
    }
    SetVisibleNow(m_PanRoleInfo, true);
    SetVisibleNow(m_PanMessage, false);
}

// Expects m_OwnCard to be set for this entry and ProfileManager to exist, as UpdateMilestone
// ensures.
void MilestoneGUIImpl::UpdateBaseInfo(const RankData& entry) {
    const std::string hidden = StrUtils::GetLocalizetionString("TEXT_SelfInfo_Hide");
    GUIUtils::SetTrimLabelWithDot(m_LabName, entry.nickname);
    GUIUtils::SetFittedLabel(m_LabRecordScore, std::to_string(entry.GetMaxScoreRecord(m_RankType)));
    const AchievementModel& model = ProfileManager::self->GetAchievementModel();
    // A figure nobody told is not guessed: a counter the server sent no achievement for, and a
    // best distance of 0 beside a score, go with their titles ("x0" or "0 m" beside the runner
    // would be a figure nobody holds).
    for (size_t i = 0; i < 3; ++i) {
        const bool known = GetAchievementItem(kCounterAchievements[i]) != nullptr;
        SetVisibleNow(m_LabQuantityTitle[i], known);
        CardText(m_LabQuantity[i],
                 known ? "x" + std::to_string(model.GetAchievementValue(m_OpenId, kCounterAchievements[i]))
                       : std::string());
    }
    if (m_GenderPicture != nullptr) {
        // Genders count from 1 and the pictures from 0, so gender 1 takes picture 0.
        m_GenderPicture->SetIndex(entry.gender - 1);
    }
    // The best distance is the rank entry's own; only its achievement's owner can hide it, so
    // without that achievement nothing hides it.
    const AchievementItem* distance = GetAchievementItem(kDistanceAchievement);
    // The distance is withheld in one case: the achievement is there, it is marked hidden, and the
    // card belongs to somebody else.
    const bool distanceShown = distance == nullptr || !distance->hidden || m_OwnCard;
    const uint32_t metres = entry.GetDistance(m_RankType);
    // With 0 metres and a score of 500 the distance is taken as unknown. With 0 metres and no
    // score, 0 is a true figure and is shown.
    const bool distanceKnown = metres != 0 || entry.GetMaxScoreRecord(m_RankType) == 0;
    SetVisibleNow(m_LabDistanceTitle, distanceKnown);
    SetVisibleNow(m_LabMi, distanceShown && distanceKnown);
    // An unknown distance is tested first and leaves the label blank, then comes the number, then
    // the hidden text. The unit label beside it goes in both cases without a number.
    GUIUtils::SetFittedLabel(m_LabDistance, !distanceKnown  ? std::string()
                                            : distanceShown ? std::to_string(metres)
                                                            : hidden);
    const AchievementItem* coins = GetAchievementItem(kCoinAchievement);
    // A hidden coin count keeps its title, since the hidden text stands beside it; a missing one
    // loses both title and figure.
    SetVisibleNow(m_LabCoinsTitle, coins != nullptr);
    if (coins == nullptr) {
        CardText(m_LabCoins, std::string());
    } else {
        const bool shown = !coins->hidden || m_OwnCard;
        CardText(m_LabCoins, shown ? std::to_string(coins->value) : hidden);
    }
}

// Puts together up to three figures: the mount on its own control, the role on another, and the
// role's follower as a child of the role. The role control is hidden first and shown again at the
// end, so a failure on the way leaves it hidden. A mount of 0 means none.
void MilestoneGUIImpl::SetRoleAnim(int32_t role, uint16_t roleLevel, int32_t mount, uint16_t mountLevel) {
    const char* roleRes = PlayerManager::GetRoleTypeResName(role);
    const char* mountRes = mount != 0 ? PlayerManager::GetMountTypeResName(mount) : nullptr;
    const char* followerRes = PlayerManager::GetRetinueResName(role);
    // A null name is replaced here because a std::string must not be built from a null pointer.
    const std::string roleName = roleRes != nullptr ? roleRes : GameStrDef::STR_EMPTY;
    const std::string mountName = mountRes != nullptr ? mountRes : GameStrDef::STR_EMPTY;
    const std::string path = GameStrDef::RES_ACTION_PLAYER_PATH;
    const std::string actorName = GameStrDef::RES_UI_ACHIEVEMENT_ACTORNAME;

    SetVisibleNow(m_PicMountRun, false);
    std::string roleFile = roleName + GameStrDef::RES_ACTION_SUFFIX;
    if (!mountName.empty()) {
        // The riding figure's file joins both names, so role "a" on mount "b" is looked for as
        // "a_b" plus the suffix.
        const std::string ridden = roleName + "_" + mountName + GameStrDef::RES_ACTION_SUFFIX;
        // Content without the ridden figure still shows the role on foot.
        if (ActorAssistant::HasActor(path, ridden, actorName)) {
            roleFile = ridden;
        }
        if (NPGUIActorRef* mountActor =
                CardActor(path, mountName + GameStrDef::RES_ACTION_SUFFIX, actorName)) {
            PlayerVisualComp::SetLVSharp(mountActor, CardShape(mountName, mountLevel));
            if (m_PicMountRun != nullptr) {
                // The animations of the previous figure are taken off before the new one is
                // attached, as the same control serves each refresh.
                m_PicMountRun->DelFireAnimList();
                ActorAssistant::SetGUICtrlShowAnim(m_PicMountRun, mountActor);
                m_PicMountRun->Show(true);
            } else {
                // No control took the mount figure, so it has to be freed here.
                delete mountActor;
            }
        }
    }
    SetVisibleNow(m_PicRoleRun, false);
    // Tested before the figure is created, so no role actor is built without a control to take it.
    if (roleName.empty() || m_PicRoleRun == nullptr) {
        return;
    }
    NPGUIActorRef* roleActor = CardActor(path, roleFile, actorName);
    if (roleActor == nullptr) {
        return;
    }
    PlayerVisualComp::SetLVSharp(roleActor, CardShape(roleName, roleLevel));
    // A follower's actor carries the name of its resource, unlike the role and mount, which share
    // one actor name.
    if (followerRes != nullptr && *followerRes != '\0') {
        // The role node owns its children and draws them with it.
        if (NPGUIActorRef* follower =
                CardActor(path, std::string(followerRes) + GameStrDef::RES_ACTION_SUFFIX, followerRes)) {
            roleActor->AddChild(follower);
        }
    }
    m_PicRoleRun->DelFireAnimList();
    ActorAssistant::SetGUICtrlShowAnim(m_PicRoleRun, roleActor);
    m_PicRoleRun->Show(true);
}

void MilestoneGUIImpl::SetPetAnim(uint32_t petType) {
    // Both controls are hidden before the type is looked at, so a change from a flying pet to a
    // crawling one, or to none, leaves no old figure on the other control.
    SetVisibleNow(m_PicCrawlPetRun, false);
    SetVisibleNow(m_PicFlyPetRun, false);
    const PetModel* pets = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
    const PkgCS::PetConfig* config =
        petType != 0 && pets != nullptr ? pets->GetPetDataByType(petType) : nullptr;
    if (config == nullptr) {
        return;
    }
    NPGUIPicture* target = config->actionType == kPetCrawls  ? m_PicCrawlPetRun
                           : config->actionType == kPetFlies ? m_PicFlyPetRun
                                                             : nullptr;
    // The name is a fixed-size array that may be filled to its last byte without a terminator, so
    // the length is limited to the array's size.
    const std::string res(config->resName, strnlen(config->resName, sizeof(config->resName)));
    if (target == nullptr || res.empty()) {
        return;
    }
    if (NPGUIActorRef* actor =
            CardActor(GameStrDef::PET_SKIN_FILEPATH, res + GameStrDef::RES_ACTION_SUFFIX, res)) {
        target->DelFireAnimList();
        ActorAssistant::SetGUICtrlShowAnim(target, actor);
        target->Show(true);
    }
}

// ---- Pets --------------------------------------------------------------------------------------

void MilestoneGUIImpl::RefreshPetInfoList() {
    // The lines are rebuilt together with the rows and in the same order, so line i describes row
    // i.
    m_PetLines.clear();
    std::vector<uint32_t> types;
    if (ProfileManager::self != nullptr && !m_OpenId.empty()) {
        types = ProfileManager::self->GetAchievementModel().GetPlayerPetVec(m_OpenId);
    }
    const PetModel* pets = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
    for (uint32_t pet : types) {
        // A pet the catalogue does not know yet (a newer server) is still listed, by its type.
        const PkgCS::PetConfig* config = pets != nullptr ? pets->GetPetDataByType(pet) : nullptr;
        // An unknown pet and a known one with an empty name both end with length 0, and both are
        // listed by number: type 1203 becomes "1203".
        const size_t length =
            config != nullptr ? strnlen(config->displayName, sizeof(config->displayName)) : 0;
        m_PetLines.push_back(length > 0 ? std::string(config->displayName, length) : std::to_string(pet));
    }
    if (m_PetList != nullptr) {
        m_PetList->DelItemAll();
        if (!types.empty()) {
            // Passes on just the number of rows. Their contents follow in OnEventListBoxItemShow,
            // which reads the same pet list by row index.
            m_PetList->AddItem(0, static_cast<uint32_t>(types.size()));
        }
    }
    SetVisibleNow(m_LabNoPets, types.empty());
}

void MilestoneGUIImpl::UpdatePetItemDisplay(NPGUIListBoxAdvItem* row, uint32_t petType) {
    // OnEventButtonClick reads the type back from this text. It is set before the catalogue
    // lookup, so a row of an unknown pet carries its type as well.
    row->SetUserText(std::to_string(petType));
    const PetModel* pets = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
    const PkgCS::PetConfig* config = pets != nullptr ? pets->GetPetDataByType(petType) : nullptr;
    if (config == nullptr) {
        return;
    }
    if (auto* stars = NPDynamicCast<NPGUIPictureCondition>(row->RecChildByName("Star_PictureCondition"))) {
        stars->SetIndex(config->rarity);
    }
    auto* picture = NPDynamicCast<NPGUIPicture>(row->RecChildByName("pic_PetAnim"));
    const std::string res(config->resName, strnlen(config->resName, sizeof(config->resName)));
    // Owned here and freed when the method ends; the picture is handed the frame by reference.
    std::unique_ptr<NPGUIFrameRef> frame(ActorAssistant::CreateGUIFrameRef(
        GameStrDef::STATIC_PET_SKIN_FILEPATH, GameStrDef::STATIC_PET_SKIN_FILENAME, res));
    if (picture != nullptr && frame != nullptr && frame->GetFrame() != nullptr) {
        picture->SetBackFrame(*frame);
    }
}

void MilestoneGUIImpl::OnEventListBoxItemShow(NPGUIEventArgs& args) {
    MilestoneGUIDesign::OnEventListBoxItemShow(args);
    // The event carries the row's address as a number in param2. The cast leaves null for anything
    // that is not a list row, and such events are dropped.
    auto* row = NPDynamicCast<NPGUIListBoxAdvItem>(reinterpret_cast<NPGUIControl*>(args.param2));
    if (row == nullptr) {
        return;
    }
    const size_t index = static_cast<size_t>(row->GetIndex());
    if (args.sender == m_PetList && ProfileManager::self != nullptr) {
        const std::vector<uint32_t>& types =
            ProfileManager::self->GetAchievementModel().GetPlayerPetVec(m_OpenId);
        // The pet list is read afresh and may have become shorter since the rows were added, so
        // the index has to be checked again.
        if (index < types.size()) {
            UpdatePetItemDisplay(row, types[index]);
        }
    } else if (args.sender == m_AchieveList) {
        auto* item = NPDynamicCast<AchieveAdvItem>(row);
        if (item != nullptr && index < m_Achievements.size()) {
            // The listing has no access by position, so row i is reached by walking i steps from
            // the start. That fits because the row count came from the same listing.
            item->InitAchieveItem(std::next(m_Achievements.begin(), static_cast<long>(index))->second,
                                  m_OwnCard);
        }
    }
}

// ---- Achievements ------------------------------------------------------------------------------

const AchievementItem* MilestoneGUIImpl::GetAchievementItem(AchievementID id) const {
    if (ProfileManager::self == nullptr) {
        return nullptr;
    }
    // Searches the full data rather than m_Achievements, from which the counter achievements have
    // been removed; UpdateBaseInfo needs those.
    const AchievementData* data = ProfileManager::self->GetAchievementModel().GetAchievementData(m_OpenId);
    if (data == nullptr) {
        return nullptr;
    }
    const auto it = data->find(id);
    return it != data->end() ? &it->second : nullptr;
}

// Returns the ids in the order of the rows, as both follow the iteration order of m_Achievements.
std::vector<AchievementID> MilestoneGUIImpl::GetListedIds() const {
    std::vector<AchievementID> ids;
    for (const auto& entry : m_Achievements) {
        ids.push_back(entry.first);
    }
    return ids;
}

void MilestoneGUIImpl::UpdateAchievement() {
    if (m_OpenId.empty()) {
        return;
    }
    // Listing and rows are emptied together, so no row is left whose index points into other data.
    m_Achievements.clear();
    if (m_AchieveList != nullptr) {
        m_AchieveList->DelItemAll();
    }
    const AchievementData* data =
        ProfileManager::self != nullptr
            ? ProfileManager::self->GetAchievementModel().GetAchievementData(m_OpenId)
            : nullptr;
    if (data != nullptr) {
        // Compared directly instead of read from m_OwnCard, which stays false when UpdateMilestone
        // found no rank entry.
        const bool own = ProfileManager::self->GetAccountId() == m_OpenId;
        m_Achievements = ListedAchievements(*data, own);
    }
    if (m_AchieveList != nullptr && !m_Achievements.empty()) {
        m_AchieveList->AddItem(0, static_cast<uint32_t>(m_Achievements.size()));
    }
    // An empty panel would look unfinished; the player is told there is nothing to list.
    SetVisibleNow(m_LabNoAchieve, m_Achievements.empty());
}

// Fills the detail window and opens it as the last step. An achievement without a description, a
// place in the listing or an icon frame returns before that, so the window is not opened for it.
// The id is kept for UpdateAchieveFlag when the window is closed.
void MilestoneGUIImpl::ShowAchievement(AchievementID id) {
    m_DetailId = id;
    const AchieveItemDesc* desc = ProfileManager::self != nullptr
                                      ? ProfileManager::self->GetAchievementModel().GetAchieveItemDesc(id)
                                      : nullptr;
    const auto found = m_Achievements.find(id);
    if (desc == nullptr || found == m_Achievements.end()) {
        return;
    }
    const AchievementItem& item = found->second;
    SetVisibleNow(m_LabTitle, true);
    CardText(m_LabTitle, GetAchievementTitle(item));
    CardText(m_LabAchieName, std::to_string(item.value));
    std::unique_ptr<NPGUIFrameRef> frame(ActorAssistant::CreateGUIFrameRef(
        GameStrDef::ACHIEVE_FRAME_FILEPATH, GameStrDef::ACHIEVE_FRAME_FILENAME,
        AchievementModel::GetIconName(*desc, item.level)));
    if (frame == nullptr || frame->GetFrame() == nullptr) {
        return;
    }
    if (m_PicAchieIcon != nullptr) {
        m_PicAchieIcon->SetBackFrame(*frame);
    }
    if (!m_OwnCard) {
        SetVisibleNow(m_PanUnlock, false);
        SetVisibleNow(m_PanLock, false);
        SetVisibleNow(m_PanOther, true);
        if (!item.hidden) {
            SetVisibleNow(m_LabNoSee, false);
            SetVisibleNow(m_LabMedalNow, true);
            CardText(m_LabMedalNow, AchievementModel::FormatText(desc->valueText, item.value));
        } else {
            // Replaces the number written further up, so a hidden value does not stay readable in
            // this label.
            CardText(m_LabAchieName, StrUtils::GetLocalizetionString("TEXT_SelfInfo_Hide"));
            SetVisibleNow(m_LabMedalNow, false);
            SetVisibleNow(m_LabNoSee, true);
        }
    } else {
        SetVisibleNow(m_PanLock, false);
        SetVisibleNow(m_PanOther, false);
        SetVisibleNow(m_PanUnlock, false);
        SetVisibleNow(m_LabCurLevelDesc, false);
        SetVisibleNow(m_LabNextLevelDesc, false);
        if (m_AllSeenBox != nullptr) {
            m_AllSeenBox->SetChecked(!item.hidden, true);
            // Read back from the box rather than from the item, so closing the window compares the
            // box with its own earlier state and detects a change by the user.
            m_SavedSeenByAll = m_AllSeenBox->GetChecked();
        }
        // Kind 0 is shown without levels: its value goes into the next-level label, and the
        // current-level label stays hidden.
        if (item.kind == 0) {
            CardText(m_LabNextLevelDesc, AchievementModel::FormatText(desc->valueText, item.value));
            SetVisibleNow(m_LabNextLevelDesc, true);
            SetVisibleNow(m_PanUnlock, true);
        } else if (item.level < 1) {
            SetVisibleNow(m_PanLock, true);
            // The first goal is entry 1 of the level values, since level 0 means nothing has been
            // reached yet.
            CardText(m_LabLockDesc, AchievementModel::FormatText(desc->lockedText, desc->levelValues[1]));
            SetVisibleNow(m_LabTitle, false);
        } else {
            SetVisibleNow(m_PanUnlock, true);
            CardText(m_LabCurLevelDesc, AchievementModel::FormatText(desc->valueText, item.value));
            SetVisibleNow(m_LabCurLevelDesc, true);
            // At level 2 the next goal is entry 3. At kMaxLevel there is no further goal to read,
            // so the label stays hidden.
            if (item.level < AchieveItemDesc::kMaxLevel) {
                CardText(m_LabNextLevelDesc, AchievementModel::FormatText(desc->nextLevelText,
                                                                          desc->levelValues[item.level + 1]));
                SetVisibleNow(m_LabNextLevelDesc, true);
            }
        }
    }
    SetVisibleNow(m_PanMedalMore, true);
}

// Closes the detail window and sends the visibility if the box was changed. The flag sent is the
// reverse of the box: checked sends 0, unchecked sends 1. The new state is saved before any reply,
// so closing again without a change sends nothing.
void MilestoneGUIImpl::UpdateAchieveFlag(AchievementID id) {
    if (m_AllSeenBox != nullptr && m_AllSeenBox->GetChecked() != m_SavedSeenByAll) {
        m_SavedSeenByAll = m_AllSeenBox->GetChecked();
        PopupGUI::ShowNetworkWaiting(true);
        if (NetworkOpManager::self != nullptr) {
            NetworkOpManager::self->UpdateAchieveFlag(static_cast<uint32_t>(id), m_SavedSeenByAll ? 0u : 1u);
        }
    }
    SetVisibleNow(m_PanMedalMore, false);
}

void MilestoneGUIImpl::HideAchieveDetailWnd() {
    // Closes the window without sending a changed box, which is where it differs from
    // UpdateAchieveFlag.
    SetVisibleNow(m_PanMedalMore, false);
}

// ---- Notes -------------------------------------------------------------------------------------

std::vector<LBSNoteItem> MilestoneGUIImpl::Conversation() const {
    // Empty when either manager is missing. Callers treat the first note as the newest.
    std::vector<LBSNoteItem> notes;
    if (LBSNoteMananger::self != nullptr && ProfileManager::self != nullptr) {
        LBSNoteMananger::self->GetNoteRecord(ProfileManager::self->GetAccountId(), m_OpenId, notes);
    }
    return notes;
}

bool MilestoneGUIImpl::CanSendMessage() const {
    return CanSendNote(Conversation(),
                       ProfileManager::self != nullptr ? ProfileManager::self->GetAccountId() : "");
}

void MilestoneGUIImpl::ShowMessage() {
    SetVisibleNow(m_PanMessage, true);
    SetVisibleNow(m_PanRoleInfo, false);
    SetVisibleNow(m_PanThrow, false);
    if (m_EditInput != nullptr) {
        m_EditInput->SetText(std::wstring());
        const TextModel* texts = ConfigCenter::self != nullptr ? ConfigCenter::self->GetTextModel() : nullptr;
        if (texts != nullptr && texts->GetMessageCount() > 0) {
            // The remainder lies between 0 and the count minus 1: a random 17 with 5 texts picks
            // text 2. The count was tested above because a remainder by 0 is undefined.
            const uint32_t pick = static_cast<uint32_t>(rand()) % texts->GetMessageCount();
            // A suggestion longer than the box takes is cut to it, as typing would be.
            std::wstring suggestion = NPStringUtil::UTF8ToUnicode(texts->GetMessageContent(pick));
            // Measured after the conversion, in wide characters as the box holds them, not in
            // UTF-8 bytes. A maximum of 0 is taken as no limit.
            if (m_EditInput->GetMaxLength() > 0 && suggestion.size() > m_EditInput->GetMaxLength()) {
                suggestion.resize(m_EditInput->GetMaxLength());
            }
            m_EditInput->SetText(suggestion);
        }
    }
    UpdateSendState();
    ShowNoteRecord();
}

void MilestoneGUIImpl::ShowNoteRecord() {
    // All labels are emptied first, since a conversation of one note fills just the first and
    // would leave older text in the others.
    for (NPGUILabel* label : m_LabTalk) {
        CardText(label, std::string());
    }
    const std::vector<LBSNoteItem> notes = Conversation();
    const std::string own = ProfileManager::self != nullptr ? ProfileManager::self->GetAccountId() : "";
    for (size_t i = 0; i < notes.size() && i < 3; ++i) {
        const char* key = notes[i].sender == own ? "TEXT_Talk_I" : "TEXT_Talk_Ta";
        CardText(m_LabTalk[i], StrUtils::GetLocalizetionString(key) + notes[i].text);
    }
}

void MilestoneGUIImpl::UpdateSendButtonState() {
    const std::vector<LBSNoteItem> notes = Conversation();
    const std::string own = ProfileManager::self != nullptr ? ProfileManager::self->GetAccountId() : "";
    // The newest note decides: if the other player wrote it, the reply picture is shown. An empty
    // conversation or an own note at the front gives the throw picture.
    const bool answer = !notes.empty() && notes.front().sender != own;
    SetVisibleNow(m_PicReply, answer);
    SetVisibleNow(m_PicThrowNote, !answer);
}

void MilestoneGUIImpl::UpdateSendState() {
    // A missing input box counts as empty, so the grey panel is shown instead of the button.
    const bool empty = m_EditInput == nullptr || m_EditInput->GetText().empty();
    SetVisibleNow(m_PanGraySend, empty);
    SetVisibleNow(m_BtnSend, !empty);
}

void MilestoneGUIImpl::OnEventEditBoxTextChanged(NPGUIEventArgs& args) {
    MilestoneGUIDesign::OnEventEditBoxTextChanged(args);
    if (args.sender != m_EditInput || m_EditInput == nullptr) {
        return;
    }
    // Both sizes are made signed before subtracting. A text of 45 with a maximum of 40 gives -5,
    // which is raised to 0; unsigned values would wrap to a huge number.
    const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(m_EditInput->GetMaxLength()) -
                                                  static_cast<int64_t>(m_EditInput->GetText().size()));
    CardText(m_LabLeftNum, std::to_string(left));
    UpdateSendState();
}

void MilestoneGUIImpl::SendNote() {
    // The limit on unanswered notes is checked before anything is sent, and the player is told the
    // number allowed.
    if (!CanSendMessage()) {
        PopupGUI::ShowMessage(
            TextFormat::Format(StrUtils::GetLocalizetionString("TEXT_LBS_Message_Cannot_Send_For_Noreply"),
                               TextModel::kMaxFormattedBytes, kMaxUnansweredNotes));
        return;
    }
    // The player's own rank entry supplies the name, picture address and gender that travel with
    // the note.
    const RankData* self =
        ProfileManager::self != nullptr ? ProfileManager::self->GetPlayerRankData(0) : nullptr;
    if (self == nullptr || m_EditInput == nullptr || NetworkOpManager::self == nullptr) {
        return;
    }
    // Cut by bytes at a character boundary. The text stays in the box, because
    // OnSendMessageSuccess reads it again to build the local copy.
    const std::string text = CutUtf8(NPStringUtil::UnicodeToUTF8(m_EditInput->GetText()), kNoteTextBytes);
    PopupGUI::ShowNetworkWaiting(true);
    NetworkOpManager::self->SendMessageMail(m_OpenId, self->nickname, self->logoUrl, self->gender, text);
}

// Builds the local copy of a sent note from the input box, so the box must still hold what
// SendNote sent. The same cut is applied, which keeps the record equal to the text sent.
void MilestoneGUIImpl::OnSendMessageSuccess(uint64_t messageId) {
    m_LastSentMessageId = messageId;
    LBSNoteItem note;
    note.id = messageId;
    note.sender = ProfileManager::self != nullptr ? ProfileManager::self->GetAccountId() : std::string();
    note.receiver = m_OpenId;
    // Server time is preferred, and the device clock serves when there is no socket service.
    const int64_t now = NPCSSocketService::self != nullptr ? NPCSSocketService::self->GetServerTime()
                                                           : static_cast<int64_t>(time(nullptr));
    // A negative time is raised to 0 before the conversion to unsigned, where it would become a
    // very large value.
    note.time = static_cast<uint32_t>(std::max<int64_t>(now, 0));
    note.value = 0;
    if (m_EditInput != nullptr) {
        note.text = CutUtf8(NPStringUtil::UnicodeToUTF8(m_EditInput->GetText()), kNoteTextBytes);
        m_EditInput->SetText(std::wstring());
    }
    UpdateSendState();
    if (LBSNoteMananger::self != nullptr) {
        // The note has to be in the record before it is saved, and before ShowNoteRecord below
        // reads the conversation again.
        LBSNoteMananger::self->AddNoteRecord(note);
        LBSNoteMananger::self->SaveMessages();
    }
    ShowNoteRecord();
}

// ---- Avatar preview ----------------------------------------------------------------------------

void MilestoneGUIImpl::StartPreview() {
    // Drops a download still waiting from an earlier preview; Update asks for a new one once the
    // picture has grown.
    m_HdPending = false;
    SetVisibleNow(m_PanHeadPreview, true);
    SetPreviewPicture();
    if (m_RemAvatar != nullptr) {
        const NPVector2 at = GUIUtils::GetAbsRenderRealPT(m_RemAvatar);
        const NPVector2 size = m_RemAvatar->GetRenderRealSZ();
        // The preview grows out of the place the avatar takes up on screen, kept as edges rather
        // than as position and size.
        m_PreviewStart = {static_cast<int32_t>(at.x), static_cast<int32_t>(at.y),
                          static_cast<int32_t>(at.x + size.x), static_cast<int32_t>(at.y + size.y)};
    }
    const TPlatformUtil* platform = TPlatformUtil::GetIns();
    m_PreviewEnd = PreviewEndRect(static_cast<int32_t>(NPConfig::mGUIDesktop.x),
                                  static_cast<int32_t>(NPConfig::mGUIDesktop.y),
                                  platform != nullptr && platform->GetLoginPlatform() == kOstrellPlatform);
    m_PreviewState = kPreviewGrowing;
    m_PreviewElapsed = 0.0f;
    // With no time elapsed this places the picture on the start rectangle at once, so it is not
    // seen at its former place before the next Update.
    UpdatePreviewScale();
}

// Plays the way back, from where the preview is now to the avatar. Both places are measured afresh
// instead of swapping the old rectangles, so a control that has moved is still met. The loading
// sign is taken down because the large picture may not have arrived.
void MilestoneGUIImpl::StopPreview() {
    LoadingNet::HideLoading();
    m_HdPending = false;
    if (m_RemAvatar != nullptr) {
        const NPVector2 at = GUIUtils::GetAbsRenderRealPT(m_RemAvatar);
        const NPVector2 size = m_RemAvatar->GetRenderRealSZ();
        m_PreviewEnd = {static_cast<int32_t>(at.x), static_cast<int32_t>(at.y),
                        static_cast<int32_t>(at.x + size.x), static_cast<int32_t>(at.y + size.y)};
    }
    if (m_RemPreview != nullptr) {
        const NPVector2 at = GUIUtils::GetAbsRenderRealPT(m_RemPreview);
        const NPVector2 size = m_RemPreview->GetRenderRealSZ();
        m_PreviewStart = {static_cast<int32_t>(at.x), static_cast<int32_t>(at.y),
                          static_cast<int32_t>(at.x + size.x), static_cast<int32_t>(at.y + size.y)};
    }
    m_PreviewState = kPreviewShrinking;
    m_PreviewElapsed = 0.0f;
    UpdatePreviewScale();
}

void MilestoneGUIImpl::UpdatePreviewScale() {
    // The share of the way done, held at 1 so that a long frame does not overshoot. At a quarter
    // of the duration, a left edge going from 100 to 300 stands at 150, and a width going from 80
    // to 480 is 180. The duration has to be above 0.
    const float t = std::min(m_PreviewElapsed / m_PreviewDuration, 1.0f);
    const float left = m_PreviewStart.left + (m_PreviewEnd.left - m_PreviewStart.left) * t;
    const float top = m_PreviewStart.top + (m_PreviewEnd.top - m_PreviewStart.top) * t;
    const float startW = static_cast<float>(m_PreviewStart.right - m_PreviewStart.left);
    const float startH = static_cast<float>(m_PreviewStart.bottom - m_PreviewStart.top);
    const float endW = static_cast<float>(m_PreviewEnd.right - m_PreviewEnd.left);
    const float endH = static_cast<float>(m_PreviewEnd.bottom - m_PreviewEnd.top);
    CardPlaceRect(m_RemPreview, left, top, startW + (endW - startW) * t, startH + (endH - startH) * t);
}

void MilestoneGUIImpl::Update(float dt) {
    MilestoneGUIDesign::Update(dt);
    if (m_PreviewState == kPreviewGrowing || m_PreviewState == kPreviewShrinking) {
        m_PreviewElapsed += dt;
        UpdatePreviewScale();
        // Tested after the scale was updated, so the last step has already put the picture exactly
        // on its end rectangle.
        if (m_PreviewElapsed > m_PreviewDuration) {
            if (m_PreviewState == kPreviewGrowing) {
                m_PreviewState = kPreviewShown;
                if (m_PanHeadPreview != nullptr) {
                    const NPVector2 at = GUIUtils::GetAbsRenderRealPT(m_PanHeadPreview);
                    const NPVector2 size = m_PanHeadPreview->GetRenderRealSZ();
                    // Centres the loading sign on the panel: a left edge of 100 and a width of 400
                    // give 300.
                    LoadingNet::ShowLoading(static_cast<int>(at.x + size.x / 2),
                                            static_cast<int>(at.y + size.y / 2));
                }
                // The download waits for a later Update, which takes the branch below once no
                // animation is running. StopPreview clears the mark, so closing before then asks
                // for nothing.
                m_HdPending = true;
            } else {
                // Back to idle, the one state in which a tap on the avatar starts a preview.
                m_PreviewState = kPreviewIdle;
                SetVisibleNow(m_PanHeadPreview, false);
            }
        }
    } else if (m_HdPending) {
        // Cleared before the call, so one opening of the preview asks for the picture once.
        m_HdPending = false;
        DownloadHdPicture();
    }
}

void MilestoneGUIImpl::DownloadHdPicture() {
    const RankData* entry = GetCurrentRankData();
    if (entry != nullptr && UserImageMgr::self != nullptr) {
        UserImageMgr::self->SetHDContent(&CardHdArrived, m_OpenId, 0, entry->GetLogoUrl(true), this);
    }
}

void MilestoneGUIImpl::OnGetPreviewPicture(const std::string& accountId, int32_t flag) {
    // An answer for another account is ignored entirely and leaves the loading sign of the current
    // one up.
    if (accountId != m_OpenId) {
        return;
    }
    LoadingNet::HideLoading();
    // A picture arriving after the card closed has nowhere to go.
    if (flag == 0 && m_PreviewState == kPreviewShown && GetVisible()) {
        SetPreviewPicture();
    }
}

// Prefers the large picture, then the small one, and empties the control when neither is loaded.
// It runs when the preview opens and again when the large picture arrives, which is how the small
// one gets replaced. m_PreviewPicture remembers what was set, so the same picture is not set
// twice.
void MilestoneGUIImpl::SetPreviewPicture() {
    if (m_RemPreview == nullptr || UserImageMgr::self == nullptr) {
        return;
    }
    if (UserImageMgr::self->GetHDTextureByUinFlag(m_OpenId, 0) != nullptr) {
        if (m_PreviewPicture != kPictureHD) {
            UserImageMgr::self->setHDPic(m_OpenId, 0, m_RemPreview);
            m_PreviewPicture = kPictureHD;
        }
    } else if (UserImageMgr::self->GetTextureByUin(m_OpenId) != nullptr) {
        if (m_PreviewPicture != kPictureSmall) {
            UserImageMgr::self->SetPictureContent(m_RemPreview, m_OpenId);
            m_PreviewPicture = kPictureSmall;
        }
    } else {
        m_RemPreview->DeleteTexture();
        m_RemPreview->Redraw();
    }
}

void MilestoneGUIImpl::SetImageContent(const std::string& accountId) {
    // The answer may belong to a player shown earlier, so the account is compared before the
    // avatar is touched.
    if (accountId == m_OpenId && m_RemAvatar != nullptr && UserImageMgr::self != nullptr) {
        UserImageMgr::self->SetPictureContent(m_RemAvatar, accountId);
    }
}

// ---- Taps --------------------------------------------------------------------------------------

void MilestoneGUIImpl::CloseCard() {
    if (UserImageMgr::self != nullptr) {
        UserImageMgr::self->ClearUserImageHDTexture();
    }
    if (ResManager::self != nullptr) {
        ResManager::self->ReqReleaseInGameTextures();
    }
    // Stops the preview along with the card: in the idle state and with nothing pending, Update
    // neither animates nor starts a download.
    m_PreviewState = kPreviewIdle;
    m_HdPending = false;
    MainMenuGUIComp::HideMileStone();
}

void MilestoneGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    MilestoneGUIDesign::OnEventMouseClick(args);
    NPGUIControl* sender = args.sender;
    if (sender == nullptr) {
        return;
    }
    if (sender == m_BtnCancel) {
        CloseCard();
    } else if (sender == m_BtnThrowMessage) {
        ShowMessage();
    } else if (sender == m_BtnSend) {
        SendNote();
    } else if (sender == m_RemAvatar) {
        // Taps while the picture grows, shows or shrinks are ignored, so a running animation is
        // not started over.
        if (m_PreviewState == kPreviewIdle) {
            StartPreview();
        }
    } else if (sender == m_PanHeadPreview) {
        // The preview can be closed once it is fully grown; earlier taps on the panel do nothing.
        if (m_PreviewState == kPreviewShown) {
            StopPreview();
        }
    } else if (m_AchieveList != nullptr) {
        // Finds the row the tapped control belongs to. A tap elsewhere gives no row, and a row
        // with id -1 has no achievement to open.
        if (auto* row = NPDynamicCast<AchieveAdvItem>(m_AchieveList->GetItem(sender))) {
            if (row->GetAchieveId() != -1) {
                ShowAchievement(row->GetAchieveId());
            }
        }
    }
}

void MilestoneGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    MilestoneGUIDesign::OnEventButtonClick(args);
    NPGUIControl* sender = args.sender;
    if (sender == nullptr) {
        return;
    }
    if (sender == m_BtnCloseDetail) {
        // The close button goes through UpdateAchieveFlag, which sends a changed visibility box
        // and then hides the window.
        UpdateAchieveFlag(m_DetailId);
    } else if (sender == m_BtnShield) {
        if (NetworkOpManager::self != nullptr && !m_OpenId.empty()) {
            PopupGUI::ShowNetworkWaiting(true);
            // Only the request is made here; the local masking and the closing of the card follow
            // in OnMaskFriendSuccess.
            NetworkOpManager::self->QueryMaskFriend(m_OpenId);
        }
    } else if (sender == m_BtnAchieve) {
        SetVisibleNow(m_PanPlayerInfo, false);
        SetVisibleNow(m_PanAchievements, true);
    } else if (sender == m_BtnExitAchieve) {
        SetVisibleNow(m_PanPlayerInfo, true);
        SetVisibleNow(m_PanAchievements, false);
    } else if (m_PetList != nullptr) {
        const NPGUIListBoxAdvItem* row = m_PetList->GetItem(sender);
        if (row != nullptr) {
            // Static because the event is given the address of the number, which thus stays valid
            // after this method returns. A later tap overwrites the same variable.
            static uint32_t shownPet = 0;
            // Turns the text stored by UpdatePetItemDisplay back into the pet type; text that is
            // not a number would give 0.
            shownPet = static_cast<uint32_t>(std::strtoul(row->GetUserText().c_str(), nullptr, 10));
            PostToEntityManager(10, kEventShowPetHatch, &shownPet);
        }
    }
}

void MilestoneGUIImpl::OnMaskFriendSuccess() {
    // The nickname is used before MaskFriend is called, so the entry pointer is no longer needed
    // should masking change the rank data. Without an entry the message is left out and the
    // masking still goes ahead.
    if (const RankData* entry = GetCurrentRankData()) {
        PopupGUI::ShowMessage(TextFormat::Format(StrUtils::GetLocalizetionString("TEXT_Friend_Mask_Success"),
                                                 TextModel::kMaxFormattedBytes, entry->nickname));
    }
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->MaskFriend(m_OpenId);
    }
    // Comes last, after the account id has been used for the masking.
    CloseCard();
}

} // namespace HalvornGame
