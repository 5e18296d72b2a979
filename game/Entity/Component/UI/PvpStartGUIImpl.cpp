/*
 * Runs the match start page, timed by the ends of its picture animations. OnShow fills the
 * player's side, then either begins the search through the owner component for a world match, or
 * shows both sides at once for any other kind. PlayMatchAnim builds the versus animation with both
 * sides' figures put into its layers, and the end of a timed picture beside it brings
 * OnEventAnimStop on to the next step. A friend match goes straight to the ready picture, while a
 * world match waits for the owner to ask for it; the end of that picture starts the battle.
 */
#include "PvpStartGUIImpl.h"

#include <cstring>

#include "ActorAssistant.h"
#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "FigureActors.h"
#include "Game.h"
#include "GameData.h"
#include "GameStrDef.h"
#include "NP2DSActor.h"
#include "NP2DSActorRef.h"
#include "NP2DSAssetFile.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSFrameRef.h"
#include "NP2DSLayer.h"
#include "NPGUIActorRef.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "PVPModel.h"
#include "PetModel.h"
#include "PlayerManager.h"
#include "ProfileManager.h"
#include "PvpPageRules.h"
#include "PvpStartGUIComp.h"
#include "RankData.h"
#include "RunEventPost.h"
#include "WorldLoader.h"
#include "r3aLog.h"

NPGUIWindow* PvpStartGUIDesign::Create() {
    return new HalvornGame::PvpStartGUIImpl();
}

namespace HalvornGame {

namespace {

constexpr uint32_t kFriendMatchKind = 1;
constexpr uint32_t kWorldMatchKind = 2;
// Stands for "none" among layer indexes, file ids and frame ids alike.
constexpr uint32_t kNoAsset = 0xFFFFFFFFu;
// The figures of the player's side, sized to the side's plate.
const NPVector3 kRoleFigureScale(0.861f, 0.861f, 1.0f);
const NPVector3 kMountFigureScale(1.4f, 1.4f, 1.0f);

// The index of the first layer of anim's animation named exactly layer; none when it has none.
uint32_t VersusLayerIndex(NP2DSActorRef* anim, const std::string& layer) {
    NP2DSActor* actor = anim != nullptr ? anim->GetActor() : nullptr;
    if (actor != nullptr) {
        for (uint32_t i = 0; i < actor->GetLayerCount(); ++i) {
            const NP2DSLayer* at = actor->GetLayerAt(i);
            if (at != nullptr && at->GetName() == layer) {
                return i;
            }
        }
    }
    return kNoAsset;
}

// Shows a picture whose own show animation times the flow: the end of that animation moves it on.
void PlayTimedPicture(NPGUIControl* picture) {
    if (picture != nullptr) {
        // The picture has to be visible while it plays, because OnEventAnimStop ignores the end of
        // a hidden one.
        PvpAnimate(picture, true);
        picture->SetShowAnimPlay();
    }
}

void ShowVersusLayer(NP2DSActorRef* anim, uint32_t index, bool show) {
    // The bounds test also turns away kNoAsset. The animation is not tested for null, so callers
    // must have found the index in it first.
    if (index < anim->mLayerVisible.size()) {
        anim->mLayerVisible[index] = show;
    }
}

// Every key of the layer shows the named frame of the frame file; without that frame the layer is
// hidden, so that no other player's figure stands in for it.
void SetVersusLayerFrame(NP2DSActorRef* anim, const std::string& layer, const std::string& path,
                         const std::string& file, const std::string& frame) {
    // An index found here proves that the animation, its actor and the layer exist, so the lines
    // below use them without further tests.
    const uint32_t index = VersusLayerIndex(anim, layer);
    if (index == kNoAsset) {
        return;
    }
    NP2DSAssetFileMgr* frames = NP2DSFrameFileMgr::sInstance;
    // An empty frame name is how callers say that a side has no such figure: no file is looked up
    // and the layer ends up hidden.
    const uint32_t fileID =
        frames != nullptr && !frame.empty() ? frames->GetFileID(path, file, true) : kNoAsset;
    NP2DSAssetFile* loaded = fileID != kNoAsset ? frames->GetAssetFile(fileID) : nullptr;
    const uint32_t frameID = loaded != nullptr ? loaded->GetAssetID(frame) : kNoAsset;
    if (frameID == kNoAsset) {
        ShowVersusLayer(anim, index, false);
        return;
    }
    NP2DSLayer* keys = anim->GetActor()->GetLayerAt(index);
    // All keys are changed, not just the first, or the figure drawn into the animation would come
    // back partway through.
    for (uint32_t k = 0; k < keys->GetKeyCount(); ++k) {
        if (NP2DSFrameRef* key = keys->GetKey(k)) {
            key->SetFrame(fileID, frameID);
            key->SetVisible(true);
        }
    }
    ShowVersusLayer(anim, index, true);
    anim->Synch();
}

} // namespace

NP_IMPLEMENT_RTTI(PvpStartGUIImpl, ::PvpStartGUIDesign)

PvpStartGUIImpl::~PvpStartGUIImpl() {
    ClearOwner();
}

void PvpStartGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    PvpStartGUIDesign::OnLoadChildren(args);
    BindSides(*this);
}

void PvpStartGUIImpl::OnShow(NPGUIEventArgs& args) {
    PvpStartGUIDesign::OnShow(args);
    if (ProfileManager::self == nullptr) {
        return;
    }
    ProfileManager& profile = *ProfileManager::self;
    // The player's own entry of the classic list names the left side; without one only the
    // account is known.
    PlayerDetailData me;
    me.accountId = profile.GetAccountId();
    if (const RankData* own = profile.GetPlayerRankData(0)) {
        me.name = own->nickname;
        me.logoUrl = own->GetLogoUrl(false);
    }
    SetPlayerInfo(0, me);
    // The left side's figures come from the profile's current choices, not from the match record,
    // which for a world match is filled only later by StartMatch.
    RefreshCharacterInfo(0, profile.GetPlayerData().GetCurrentRoleType());
    RefreshMountInfo(0, profile.GetPlayerData().GetCurrentMountsType());
    RefreshPetInfo(0, static_cast<uint32_t>(profile.GetGameData().GetCurrentPetType()));
    PvpAnimate(mPanLeft, true);
    // Turned off first, so that a page shown again does not begin with pictures of the previous
    // match.
    for (NPGUIControl* action :
         {mActionMatch, mActionMatchTime, mActionFind, mActionSouxun, mActionMashang}) {
        PvpAnimate(action, false);
    }
    const ChanllengeData& match = profile.GetGameData().match;
    if (match.matchKind == kWorldMatchKind) {
        const PkgCS::PvpMatchRewardData reward = profile.GetPVPModel().GetMatchRewardData(match.rewardId);
        // A value8 above 1 selects the crystal prize: picture 1 and an amount from value3 and
        // value5. With 0 or 1 it is picture 0 and an amount from value2 and value4.
        const bool crystal = reward.value8 > 1;
        if (mPicConGoldDiamond != nullptr) {
            mPicConGoldDiamond->SetIndex(crystal ? 1 : 0);
        }
        if (mLabReward != nullptr) {
            mLabReward->SetTextA(
                std::to_string(crystal ? PvpPageRules::ArenaPrize(reward.value3, reward.value5)
                                       : PvpPageRules::ArenaPrize(reward.value2, reward.value4)));
        }
        SetVisibleNow(mPanBonus, true);
        SetVisibleNow(mPanBonus2, false);
        // With no score at stake the label is hidden, so the "0" written to it below is not seen.
        SetVisibleNow(mLabScore, reward.value6 != 0);
        if (mLabScore != nullptr) {
            mLabScore->SetTextA(std::to_string(reward.value6));
        }
        PvpAnimate(mActionSouxun, true);
        PvpAnimate(mActionFind, true);
        // Comes last, once the page has its searching look. Without an owner of this class no
        // application is sent and the page stays as it is.
        if (auto* owner = dynamic_cast<PvpStartGUIComp*>(GetOwner())) {
            owner->StartMatch();
        }
    } else {
        // The rival is whichever side does not carry the player's account, as a friend challenge
        // can hold the player on either side.
        SetPlayerInfo(1, match.sideA.accountId != me.accountId ? match.sideA : match.sideB);
        if (mPicConGoldDiamond2 != nullptr) {
            mPicConGoldDiamond2->SetIndex(match.rewardCurrency);
        }
        if (mLabReward2 != nullptr) {
            mLabReward2->SetTextA("+" + std::to_string(static_cast<int32_t>(match.rewardAmount)));
        }
        SetVisibleNow(mPanBonus, false);
        SetVisibleNow(mPanBonus2, true);
        PvpAnimate(mPanLeft, false);
        // Both sides are already known here, so there is no search to wait for.
        PlayMatchAnim();
    }
}

void PvpStartGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    PvpStartGUIDesign::OnEventAnimStop(args);
    // Hiding a picture ends its animation too; only the end of a shown one moves the flow on.
    if (args.sender == nullptr || !args.sender->GetVisible()) {
        return;
    }
    auto* owner = dynamic_cast<PvpStartGUIComp*>(GetOwner());
    // The sender is not null by now, so a picture missing from the layout cannot match either
    // test.
    if (args.sender == mActionMatchTime) {
        if (owner != nullptr) {
            // For a world match this only sets a flag in the owner, which asks for the ready
            // picture when the rival is ready too.
            owner->ShowMatchAnimFinish();
        }
        // A friend's run needs no server's word: the ready animation follows at once.
        if (ProfileManager::self != nullptr &&
            ProfileManager::self->GetGameData().match.matchKind == kFriendMatchKind) {
            PlayTimedPicture(mActionMashang);
        }
    } else if (args.sender == mActionMashang) {
        if (owner != nullptr) {
            // The owner answers by calling StartChallenge on this page, which loads the run.
            owner->StartBattle();
        }
    }
}

// Called by the owner when the match information arrives. The rival takes the right side, the
// searching pictures and the left panel go off, and the versus animation takes over.
void PvpStartGUIImpl::UpdateMatchInfo() {
    if (ProfileManager::self != nullptr) {
        const ChanllengeData& match = ProfileManager::self->GetGameData().match;
        const std::string& me = ProfileManager::self->GetAccountId();
        SetPlayerInfo(1, match.sideA.accountId != me ? match.sideA : match.sideB);
    }
    for (NPGUIControl* searching :
         {static_cast<NPGUIControl*>(mActionFind), static_cast<NPGUIControl*>(mActionSouxun),
          static_cast<NPGUIControl*>(mPanLeft)}) {
        PvpAnimate(searching, false);
    }
    PlayMatchAnim();
}

void PvpStartGUIImpl::PlayMatchAnim() {
    // The picture is off while its animation is replaced and goes on again only when the new one
    // is attached.
    PvpAnimate(mActionMatch, false);
    // A new animation is made each time, because its layers are then altered for these two
    // players.
    NPGUIActorRef* anim = ActorAssistant::CreateGUIActorRef(GameStrDef::UI_ACTION_PATH,
                                                            GameStrDef::RES_UI_ACTOR_UI_PUBLIC_FILESTR,
                                                            MATCH_ANIM, NPGUIEventType::Show, true);
    if (ProfileManager::self != nullptr) {
        const ChanllengeData& match = ProfileManager::self->GetGameData().match;
        // The player is the challenge's second side only in a friend's challenge the player took.
        const bool playerFirst = match.matchKind != kFriendMatchKind || match.originator;
        // From here client means the player and rival the other one. In a friend match the player
        // did not originate, client is side B; in a world match it is side A, where StartMatch put
        // the player.
        const PlayerDetailData& client = playerFirst ? match.sideA : match.sideB;
        const PlayerDetailData& rival = playerFirst ? match.sideB : match.sideA;
        ReplaceCharacterLayer(anim, client.role, "clientbody");
        ReplaceMountInfo(anim, client.mount, "clientmounts");
        // The layer is searched by exactly this spelling. A name without a match changes nothing,
        // so it must agree with the name inside the animation.
        ReplacePetInfo(anim, client.petType, "clilentpet");
        ReplaceCharacterLayer(anim, rival.role, "rivalbody");
        ReplaceMountInfo(anim, rival.mount, "rivalmounts");
        ReplacePetInfo(anim, rival.petType, "rivalpet");
    }
    ActorAssistant::SetGUICtrlShowAnim(mActionMatch, anim);
    // With a control the animation is handed over to it. Without one nothing else holds the
    // animation, so it is deleted here; deleting null does nothing.
    if (mActionMatch == nullptr) {
        delete anim;
    }
    PvpAnimate(mActionMatch, true);
    // This picture is the clock of the step: the flow moves on when it ends, not when the versus
    // animation does.
    PlayTimedPicture(mActionMatchTime);
    PostToEntityManager(EVENT_CATEGORY_ENTITY, kSoundVersus);
}

void PvpStartGUIImpl::PlayReadyAnim() {
    PlayTimedPicture(mActionMashang);
}

// The file and the frame share one name, the prefix followed by the role's resource name, and the
// file adds the suffix. A role without a resource name passes an empty frame, which hides the
// layer.
void PvpStartGUIImpl::ReplaceCharacterLayer(NP2DSActorRef* anim, uint32_t role, const std::string& layer) {
    const char* res = PlayerManager::GetRoleTypeResName(static_cast<int32_t>(role));
    const std::string name = std::string(GameStrDef::RES_UI_PREFIX) + (res != nullptr ? res : "");
    SetVersusLayerFrame(anim, layer, GameStrDef::RES_SPRITE_PLAYER_UI_PATH,
                        name + GameStrDef::RES_SPRITE_SUFFIX, res != nullptr ? name : std::string());
}

// The file name and the frame name come from two separate lookups, and the layer is shown only if
// both succeed. Mount 0 means no mount and hides the layer.
void PvpStartGUIImpl::ReplaceMountInfo(NP2DSActorRef* anim, uint32_t mount, const std::string& layer) {
    const std::string file = PvpPageRules::GetMountNameByType(mount);
    const char* res = mount != 0 ? PlayerManager::GetMountTypeResName(static_cast<int32_t>(mount)) : nullptr;
    SetVersusLayerFrame(
        anim, layer, GameStrDef::RES_SPRITE_MOUNTS_UI_PATH, file + GameStrDef::RES_SPRITE_SUFFIX,
        res != nullptr && !file.empty() ? std::string(GameStrDef::RES_UI_PREFIX) + res : std::string());
}

void PvpStartGUIImpl::ReplacePetInfo(NP2DSActorRef* anim, uint32_t petType, const std::string& layer) {
    const PetModel* pets = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
    // Pet type 0 means no pet. It skips the lookup and leaves the frame name empty, which hides
    // the layer.
    const PkgCS::PetConfig* config =
        petType != 0 && pets != nullptr ? pets->GetPetDataByType(petType) : nullptr;
    std::string frame;
    if (config != nullptr) {
        // The name sits in a fixed-size array that may be filled to its last character with no
        // terminator, so the length is bounded by the array's size.
        frame.assign(config->resName, strnlen(config->resName, sizeof(config->resName)));
    }
    // The pets share one frame file, and only the frame name tells them apart.
    SetVersusLayerFrame(anim, layer, GameStrDef::STATIC_PET_SKIN_FILEPATH,
                        GameStrDef::STATIC_PET_SKIN_FILENAME, frame);
}

void PvpStartGUIImpl::RefreshCharacterInfo(uint8_t side, int32_t role) {
    // Sides index arrays of two, so any other value is ignored.
    if (side < 2) {
        const bool shown = FigureActors::ShowOn(mRolePic[side], FigureActors::Role(role), kRoleFigureScale);
        r3aLog("PvpStartGUIImpl: side %u %s role %d", static_cast<unsigned>(side), shown ? "shows" : "has no",
               static_cast<int>(role));
    }
}

void PvpStartGUIImpl::RefreshMountInfo(uint8_t side, int32_t mount) {
    if (side < 2) {
        FigureActors::ShowOn(mMountPic[side], FigureActors::Mount(mount), kMountFigureScale);
    }
}

void PvpStartGUIImpl::RefreshPetInfo(uint8_t side, uint32_t petType) {
    if (side < 2) {
        // Pets are drawn at their own size, while roles are reduced to 0.861 and mounts enlarged
        // to 1.4.
        FigureActors::ShowOn(mPetPicture[side], FigureActors::Pet(petType), NPVector3(1.0f, 1.0f, 1.0f));
    }
}

void PvpStartGUIImpl::StartChallenge() {
    // The run and its waiting panel tell a friend's run from a world match by the kind the match
    // was given, which stays as it is.
    if (Game::self != nullptr && Game::self->GetWorldLoader() != nullptr) {
        // Without a game or a world loader the request is dropped and the page simply stays up.
        Game::self->GetWorldLoader()->Load(LOAD_GAME, true);
    }
}

} // namespace HalvornGame
