/*
 * Runs the results page shown after a run: it counts distance and points up into the final score,
 * then reveals coins, grade, record marks, a new achievement and the heads of the friends passed.
 * OnShow copies what it needs from the profile's GameData and starts the count; Update drives the
 * steps distance, score, pause and result, and a tap on the main panel jumps straight to the end.
 * Both ways meet in UpdateResult, which needs a profile. Sharing rearranges the same controls into
 * a photo layout, captures the screen, and sends from Update once the matching encode ticket is
 * done. Page controls are null-checked before use, since a layout may lack them.
 */
#include "ProfileGUIImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "AchievementModel.h"
#include "ActorAssistant.h"
#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "GUIUtils.h"
#include "GameConfig.h"
#include "GameData.h"
#include "GameStrDef.h"
#include "HostNumbers.h"
#include "LocalSaveHelper.h"
#include "NP2DSActor.h"
#include "NPGUIActorRef.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUIFrameRef.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxRow.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRemotePicture.h"
#include "NPGUIToggle.h"
#include "NPRect.h"
#include "NPRender.h"
#include "OfflineBestRecord.h"
#include "PanelCenter.h"
#include "ParticleManager.h"
#include "PetModel.h"
#include "PhotoCreator.h"
#include "PlayerManager.h"
#include "ProfileGUIComp.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "RankModel.h"
#include "RatingModel.h"
#include "RunEventPost.h"
#include "RunPageBuilder.h"
#include "ShareUtils.h"
#include "StrUtils.h"
#include "TPlatformUtil.h"
#include "TimerManager.h"
#include "UserImageMgr.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// Amounts counted per Update call, not per second: CountUpdates divides the total by these to get
// the length of a count, so a larger run takes longer.
constexpr uint32_t kSettleDistancePerUpdate = 50;
constexpr uint32_t kSettlePointsPerUpdate = 250;
// The pause before the result is a counter from 0 to 100 spread over 12 updates. Its value goes to
// no label; the time it takes is all that matters.
constexpr int32_t kSettlePauseUpdates = 12;
constexpr int32_t kSettlePauseEnd = 100;
constexpr float kSettleRoleScale = 0.861f;
constexpr float kSettleMountScale = 1.2f;
// Multiplied by the visual scale in UpdateAutoScroll, so the heads move at a matching pace on
// denser screens.
constexpr float kSettleScrollPixelsPerSecond = 60.0f;
constexpr size_t kSettleAchieveTextBytes = 100;
// Actor names of the grade stamps, lowest grade first: the grade index picks the entry, so the
// order must follow the rating table's.
constexpr const char* kSettleGradeNames[] = {"Level_B", "Level_A", "Level_S", "Level_SS"};

// Takes 64 bits so that every unsigned counter of the run fits unchanged. The scroll values are
// signed, so their callers cast them to unsigned first.
void SettleSetNumber(NPGUILabel* label, uint64_t value, const char* suffix = "") {
    if (label != nullptr) {
        label->SetTextA(std::to_string(value) + suffix);
    }
}

void SettleSetVisible(NPGUIControl* control, bool visible) {
    if (control != nullptr) {
        control->SetVisible(visible);
    }
}

// The scrolls and share calls take signed 32-bit numbers; a larger total is held at 2147483647
// instead of turning negative.
int32_t SettleClampToInt(uint64_t value) {
    return host::SaturatedInteger<int32_t>(value);
}

// Reads at most width characters, so a name that fills its fixed array without a terminating zero
// does not run past it. A null name gives an empty string, which SettlePlayActor refuses.
std::string SettleResName(const char* name, size_t width) {
    return name != nullptr ? std::string(name, strnlen(name, width)) : std::string();
}

// The value 0 also stands for "no platform object", so callers test for it before using the result
// as an index.
int32_t SettleLoginPlatform() {
    const TPlatformUtil* platform = TPlatformUtil::GetIns();
    return platform != nullptr ? platform->GetLoginPlatform() : 0;
}

bool SettleSupportsPhotoMessages() {
    TPlatformUtil* platform = TPlatformUtil::GetIns();
    return platform != nullptr && platform->SupportPhotoMsg();
}

// The player's own rank entry of the run's rank type, or null.
RankData* SettleOwnRank(int32_t rankType) {
    return ProfileManager::self != nullptr ? ProfileManager::self->GetPlayerRankData(rankType) : nullptr;
}

// Makes a looping or one-shot actor the control's only show animation and replays it.
bool SettlePlayActor(NPGUIControl* control, const std::string& path, const std::string& file,
                     const std::string& actorName, float scale, bool loop) {
    // The actor is looked up before the control is touched: when it does not exist the control
    // keeps its present look and visibility.
    if (control == nullptr || actorName.empty() || !ActorAssistant::HasActor(path, file, actorName)) {
        return false;
    }
    NPGUIActorRef* actor = ActorAssistant::CreateGUIActorRef(path, file, actorName, NPGUIEventType::Show, true);
    if (actor == nullptr) {
        return false;
    }
    // Scale and looping are set before the actor is attached and shown, so the first frame already
    // plays with them.
    actor->SetLocalScale(NPVector3(scale, scale, 1.0f));
    if (NP2DSActor* anim = actor->GetActor()) {
        anim->SetLoop(loop);
    }
    ActorAssistant::SetGUICtrlShowAnim(control, actor);
    // Hiding first makes the following Show a fresh one, which starts the show animation again
    // even when the control was already visible.
    control->Hide(false);
    control->Show(true);
    return true;
}

// The empty photo the share calls get when no capture could be made.
DataContainer& SettleNoPhoto() {
    // Static because the share calls take a reference: the container has to exist without a photo
    // creator, and all such calls use this one object.
    static DataContainer none(0, 1);
    return none;
}

} // namespace

NP_IMPLEMENT_RTTI(ProfileGUIImpl, ::ProfileGUIDesign)

ProfileGUIImpl::ProfileGUIImpl() = default;

// Takes back everything that could still reach the page after it is gone: the owner link, the
// encode, both timers and the picture downloads. Each manager is checked for null because it may
// be gone before the page.
ProfileGUIImpl::~ProfileGUIImpl() {
    ClearOwner();
    // A picture still encoding was for this page's share only.
    if (mPendingShare != 0 && PhotoCreator::self != nullptr) {
        PhotoCreator::self->DropEncoding();
    }
    if (TimerManager::self != nullptr) {
        if (mFriendHeadTimer != 0) {
            TimerManager::self->UnRegisterTimer(mFriendHeadTimer);
        }
        if (mSecondTimer != 0) {
            TimerManager::self->UnRegisterTimer(mSecondTimer);
        }
    }
    // Pictures still downloading must not be reported to a page that is gone.
    if (UserImageMgr::self != nullptr) {
        UserImageMgr::self->RemoveTasksOf(this);
    }
    if (PhotoCreator::self != nullptr) {
        // The captured photo lives in PhotoCreator, not in the page, so its memory is freed here
        // explicitly.
        PhotoCreator::self->GetPhoto().FreeAll();
    }
}

// Gives null when there is no owner or it is of another type, so each caller tests the result.
ProfileGUIComp* ProfileGUIImpl::Owner() const {
    return dynamic_cast<ProfileGUIComp*>(mOwner);
}

// ---- Numbers -----------------------------------------------------------------------------------

int32_t ProfileGUIImpl::CountUpdates(uint32_t amount, uint32_t perUpdate) {
    // A distance of 1230 at 50 per update gives 24 updates, the remainder being dropped. A
    // distance of 30 gives 0, which the next line raises to 1 so that a scroll has at least one
    // update to finish in. The cast keeps the count at or below 65535.
    const auto updates = static_cast<uint16_t>(perUpdate != 0 ? amount / perUpdate : amount);
    return updates != 0 ? updates : 1;
}

// The percentage applies to the coins earned by points, not to the coins already collected. With
// 300 coins, 50 percent, 1000 points and 0.25 coins per point, the bonus is 0.5 * 250 = 125 and
// the label shows 425.
uint32_t ProfileGUIImpl::CoinsWithBonus(uint32_t coins, uint32_t bonusPercent, uint32_t points, float coinPerPoint) {
    const float bonus = static_cast<float>(bonusPercent) * 0.01f;
    const float coinsShown = static_cast<float>(coins) + bonus * (static_cast<float>(points) * coinPerPoint);
    // A negative factor or a huge product has no whole part in range: it is kept at the ends.
    return host::SaturatedInteger<uint32_t>(coinsShown);
}

// Weighted sum that the grade is looked up by. A streak of 12, 5 full groups, distance 1000 and
// 3000 points give 600 + 100 + 5000 + 6000 = 11700. The sum is unsigned 32-bit arithmetic.
uint32_t ProfileGUIImpl::RatingPoints(uint32_t longestStreak, uint32_t fullGroups, uint32_t distance, uint32_t points) {
    return 50u * longestStreak + 20u * fullGroups + 5u * distance + 2u * points;
}

int32_t ProfileGUIImpl::GradeOf(const RatingModel& ratings, uint32_t ratingPoints) {
    return ratings.GetRatingIndex(ratingPoints);
}

// Returns -1 when there is no rating table. ShowLevelAnim takes any negative index as "no grade"
// and leaves the seal hidden.
int32_t ProfileGUIImpl::GradeOf(uint32_t ratingPoints) {
    const RatingModel* ratings = ConfigCenter::self != nullptr ? ConfigCenter::self->GetRatingModel() : nullptr;
    return ratings != nullptr ? GradeOf(*ratings, ratingPoints) : -1;
}

// ---- Loading and showing -----------------------------------------------------------------------

void ProfileGUIImpl::BindControls() {
    // The points are stored here and reused for each effect, so markers that move later do not
    // carry the effects with them.
    MeasureFirePoints();
}

void ProfileGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    ProfileGUIDesign::OnLoadChildren(args);
    // The flash is the camera's own animation when the layout gives it none.
    ActorAssistant::GiveOneShotShowAnim(mCameraTakeLabel, GameStrDef::LEVEL_ACTOR_FILEPATH,
                                        ActorAssistant::kCameraFlashFile, ActorAssistant::kCameraFlashActor);
}

void ProfileGUIImpl::MeasureFirePoints() {
    // The effects are drawn in screen pixels: each point is its marker's centre where the page
    // stands on the screen, which on a screen of another shape is not where the layout puts it.
    for (int i = 0; i < kFirePoints; ++i) {
        // A marker the layout lacks leaves its stored point as it was.
        if (mFire[i] == nullptr) {
            continue;
        }
        const NPVector2 at = GUIUtils::GetAbsRenderRealPT(mFire[i]);
        const NPVector2 size = mFire[i]->GetRenderRealSZ();
        // A marker whose left edge is at 100 and whose width is 40 gives 120.
        mFirePoints[i][0] = at.x + size.x / 2.0f;
        mFirePoints[i][1] = at.y + size.y / 2.0f;
    }
}

// Puts the page back to its starting state, since the same page can be shown again after OnHide.
// The score and the seal stay hidden until the counting is over.
void ProfileGUIImpl::OnShow(NPGUIEventArgs& args) {
    ProfileGUIDesign::OnShow(args);
    SettleSetVisible(mPanLogo, false);
    SettleSetVisible(mReturnBtn, true);
    SettleSetVisible(mQuickStartBtn, true);
    SettleSetVisible(mScoreLab, false);
    SettleSetVisible(mLevelPicture, false);
    // The seal's stamp and the record's shine play when the counting ends: their files are read
    // with the page, not on that frame.
    ActorAssistant::PrepareActorFile(GameStrDef::LEVEL_ACTOR_FILEPATH, GameStrDef::LEVEL_ACTOR_FILENAME);
    PrepareParticle(GameStrDef::BESTRECTORD_PARTICLE_PATH);
    if (mListBoxBeyondFriend != nullptr) {
        // The list of heads takes no touches during the count; UpdateResult turns them on.
        mListBoxBeyondFriend->SetAcceptHits(false);
    }
    if (mBtnShare != nullptr) {
        mBtnShare->SetEnable(true);
    }
    mFriends.clear();
    mFriendHeadCount = 0;
    std::fill(std::begin(mHeadShown), std::end(mHeadShown), 0);
    mAchievementShown = false;
    mAutoScroll = false;
    // Without a profile the page is shown with its controls reset, but no count is started.
    if (ProfileManager::self == nullptr) {
        return;
    }
    const GameData& data = ProfileManager::self->GetGameData();
    // A copy, so the places of the heads stay tied to the same accounts for as long as the page
    // shows them.
    mFriends.assign(data.runUpAccounts.begin(), data.runUpAccounts.end());
    // The game mode's number doubles as the rank type and as the frame index of the mode plates.
    const auto rankType = static_cast<int32_t>(data.gameMode);
    for (NPGUIPictureCondition* mode : {mModePictureCondition, mPicShareGameMode}) {
        GUIUtils::SetPictureIndex(mode, static_cast<uint32_t>(rankType));
    }
    SetActors();
    if (const RankData* own = SettleOwnRank(rankType)) {
        SettleSetNumber(mBestRecordLab, own->GetMaxScoreRecord(rankType));
    } else if (GameConfig::self != nullptr && !GameConfig::self->IsOnline() && !data.tutorialRun) {
        // Without the server there is no rank entry: the best of the offline runs is kept here.
        SettleSetNumber(mBestRecordLab, OfflineBestRecord().RecordRun(data.finalScore));
    }
    // Starts the count; from here Update moves it on. It comes after the labels and actors are
    // set, so the first update finds them ready.
    SwitchStep(SETTLE_STEP_DISTANCE);
    mStarEffectOn = true;
    // Zero makes the first sparkle come on the next update instead of after a full interval.
    mStarCountdown = 0.0f;
    SettleSetVisible(mPanAchigotit, false);
    if (mListBoxBeyondFriend != nullptr) {
        mListBoxBeyondFriend->DelItemAll();
        // At least kHeadPlaces places are made, so a player who passed fewer friends still sees a
        // full row, the rest being empty. The row scrolls only when there are more friends than
        // that.
        const auto places = static_cast<uint32_t>(std::max<size_t>(kHeadPlaces, mFriends.size()));
        mListBoxBeyondFriend->AddItem(0, places);
        mListBoxBeyondFriend->SetScrollSoft(NPGUIScrollable::kHorz, mFriends.size() > kHeadPlaces);
    }
    // The share box gets the final numbers at once, because it is a still picture and takes no
    // part in the counting.
    SettleSetNumber(mShareRecordLab, data.finalScore);
    SettleSetNumber(mShareDistanceLab, data.distance);
}

// Reads the profile without a check, so the caller must have made sure it exists, as OnShow does.
void ProfileGUIImpl::SetActors() {
    const GameData& data = ProfileManager::self->GetGameData();
    const RoleData role = data.GetGameRoleData();
    const std::string roleName = SettleResName(PlayerManager::GetRoleTypeResName(role.type), 64);
    SettlePlayActor(mRoleAnimCtrl, GameStrDef::RES_ACTION_PLAYER_UI_PATH,
                    GameStrDef::RES_UI_PREFIX + roleName + GameStrDef::RES_ACTION_SUFFIX,
                    GameStrDef::RES_UI_PREFIX + roleName, kSettleRoleScale, true);

    // Hidden first and shown again by SettlePlayActor, so a run without a mount, or a mount
    // without an actor, leaves no figure from an earlier run. The pet below works the same way.
    SettleSetVisible(mMountPic, false);
    const MountsData mount = data.GetGameMountData();
    if (mount.type != 0) {
        const std::string mountName = SettleResName(PlayerManager::GetMountTypeResName(mount.type), 64);
        SettlePlayActor(mMountPic, GameStrDef::RES_ACTION_MOUNTS_UI_PATH,
                        GameStrDef::RES_UI_PREFIX + mountName + GameStrDef::RES_ACTION_SUFFIX,
                        GameStrDef::RES_UI_PREFIX + mountName, kSettleMountScale, true);
    }

    SettleSetVisible(mPetAnimCtrl, false);
    const int32_t petType = data.GetCurrentPetType();
    const PetModel* pets = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
    // Type 0 means no pet. That, a missing config or an unknown type all end in null, and the
    // control stays hidden.
    const PkgCS::PetConfig* pet =
        petType != 0 && pets != nullptr ? pets->GetPetDataByType(static_cast<uint32_t>(petType)) : nullptr;
    if (pet != nullptr) {
        // The pets share one actor file and are told apart by actor name, unlike the role and
        // mount, whose file name is built from their own name.
        SettlePlayActor(mPetAnimCtrl, GameStrDef::LEVEL_ACTOR_FILEPATH, GameStrDef::UI_PET_ACTION,
                        SettleResName(pet->resName, sizeof(pet->resName)), 1.0f, true);
    }
}

// ---- Counting ------------------------------------------------------------------------------------

void ProfileGUIImpl::SwitchStep(SettleStep step) {
    // Set before the profile check, so the step changes even when there are no numbers to count.
    mStep = step;
    if (ProfileManager::self == nullptr) {
        return;
    }
    const GameData& data = ProfileManager::self->GetGameData();
    switch (step) {
        case SETTLE_STEP_DISTANCE: {
            // Distance and record get the same number of updates, so both counters stop together
            // although they cover different amounts.
            const int32_t updates = CountUpdates(data.distance, kSettleDistancePerUpdate);
            mDistanceScroll.Init(0, SettleClampToInt(data.distance), updates);
            // The final score is counted with its coefficients: the count ends on the score the
            // server was sent, never on the raw record parts.
            mRecordScroll.Init(0, SettleClampToInt(data.GetFinalScoreByDist()), updates);
            break;
        }
        case SETTLE_STEP_SCORE: {
            // A score of 5100 at 250 per update counts for 20 updates.
            const int32_t updates = CountUpdates(data.curScore, kSettlePointsPerUpdate);
            mScoreScroll.Init(0, SettleClampToInt(data.curScore), updates);
            // Goes on from the value reached in the distance step, so the total climbs to the
            // final score without dropping back to 0.
            mRecordScroll.Init(mRecordScroll.GetBaseNum(), SettleClampToInt(data.finalScore), updates);
            break;
        }
        case SETTLE_STEP_PAUSE:
            mPauseScroll.Init(0, kSettlePauseEnd, kSettlePauseUpdates);
            SettleSetVisible(mScoreLab, false);
            break;
        default:
            break;
    }
}

// Called each frame with the time passed. The counters move one step per call, while sparkles and
// head scrolling follow the seconds.
void ProfileGUIImpl::Update(float seconds) {
    ParticleGUIInterface::Update(seconds);
    UpdateStarEffects(seconds);
    // The photo is encoded outside this call, so a share waits here. The wait ends when a ticket
    // is done or when nothing is being encoded any more, which covers a capture that failed.
    if (mPendingShare != 0 && PhotoCreator::self != nullptr) {
        const uint32_t done = PhotoCreator::self->PollEncoded();
        if (done != 0 || !PhotoCreator::self->IsEncoding()) {
            const int share = mPendingShare;
            // Cleared before sending and also when nothing is sent: otherwise ShareToFriends and
            // ShareToZone would refuse every later tap.
            mPendingShare = 0;
            // A finished ticket that is not the one from the last capture belongs to another
            // picture, and nothing is sent for it.
            if (done != 0 && done == mCaptureTicket) {
                // 1 is a share to friends, 2 a share to the zone, as set by ShareToFriends and
                // ShareToZone.
                if (share == 1) {
                    SendFriendsShare();
                } else {
                    SendZoneShare();
                }
            }
        }
    }
    switch (mStep) {
        case SETTLE_STEP_DISTANCE:
            mDistanceScroll.Update();
            mRecordScroll.Update();
            SettleSetNumber(mRecordLab, static_cast<uint32_t>(mRecordScroll.GetBaseNum()));
            SettleSetNumber(mDistanceLab, static_cast<uint32_t>(mDistanceScroll.GetBaseNum()));
            // Both counters must have stopped, because SwitchStep sets the record counter going
            // again from wherever it stands.
            if (mDistanceScroll.WasStop() && mRecordScroll.WasStop()) {
                SwitchStep(SETTLE_STEP_SCORE);
            }
            // Posted on every update of a count, the last one included, so the ticking sound lasts
            // as long as the numbers move.
            PostToAudioManager(EVENT_CATEGORY_ENTITY, EVENT_SOUND_SETTLE_COUNT);
            break;
        case SETTLE_STEP_SCORE:
            mScoreScroll.Update();
            mRecordScroll.Update();
            SettleSetNumber(mFractionLabel, static_cast<uint32_t>(mScoreScroll.GetBaseNum()));
            SettleSetNumber(mRecordLab, static_cast<uint32_t>(mRecordScroll.GetBaseNum()));
            if (mScoreScroll.WasStop() && mRecordScroll.WasStop()) {
                SwitchStep(SETTLE_STEP_PAUSE);
            }
            PostToAudioManager(EVENT_CATEGORY_ENTITY, EVENT_SOUND_SETTLE_COUNT);
            break;
        case SETTLE_STEP_PAUSE:
            mPauseScroll.Update();
            if (mPauseScroll.WasStop()) {
                UpdateResult();
                // From here the switch has nothing left to do, and a tap on the main panel no
                // longer calls FinishSettle, which would show the result a second time.
                mStep = SETTLE_STEP_RESULT;
            }
            break;
        default:
            break;
    }
    UpdateAutoScroll(seconds);
}

void ProfileGUIImpl::UpdateStarEffects(float seconds) {
    if (!mStarEffectOn) {
        return;
    }
    // Counts down the seconds to the next sparkle. The interval restarts in full from the frame it
    // ends on; time beyond zero is not carried over.
    mStarCountdown -= seconds;
    if (mStarCountdown > 0.0f) {
        return;
    }
    mStarCountdown = STAR_PARTICLE_DIFF;
    const int point = std::rand() % kFirePoints;
    if (ParticleManager::self != nullptr) {
        ParticleManager::self->CreateParticleCase(PARTICLE_EFFECT_LIGHTSHINE,
                                                  Zudad::Vec2D<float>(mFirePoints[point][0], mFirePoints[point][1]),
                                                  PARTICLE_LAYER_DISPLAY);
    }
}

// Slides the row of heads until its last one is in view. It runs after CheckFriendHeadEnd has
// switched it on and stops at the end, on a touch or when the share layout opens.
void ProfileGUIImpl::UpdateAutoScroll(float seconds) {
    if (!mAutoScroll || mListBoxBeyondFriend == nullptr) {
        return;
    }
    mAutoScrollTime += seconds;
    const float scale = GameConfig::self != nullptr ? GameConfig::self->GetVisualScale() : 1.0f;
    // Worked out from the whole time since the start, not added up frame by frame: the list takes
    // whole pixels, and small steps would lose their fractions. At scale 1, 1.5 seconds give 90
    // pixels.
    float offset = mAutoScrollTime * kSettleScrollPixelsPerSecond * scale;
    const NPGUIListBoxAdvItem* item = mListBoxBeyondFriend->GetItemTemplate();
    const float itemWidth = item != nullptr ? item->GetRenderRealSZ().x : 0.0f;
    const float content =
        std::round((itemWidth + static_cast<float>(mListBoxBeyondFriend->GetHorzGap())) * static_cast<float>(mFriends.size()));
    // The furthest the row can move is its full width less the visible width. Items of 80 with a
    // gap of 10 and 12 friends make 1080; in a list 450 wide the limit is 630, reached after 10.5
    // seconds at scale 1.
    const float limit = std::round(content - mListBoxBeyondFriend->GetRenderRealSZ().x);
    // The last step is cut back to the limit, so a long frame does not push the row past its end.
    if (offset >= limit) {
        mAutoScroll = false;
        offset = limit;
    }
    mListBoxBeyondFriend->SetHScrollValue(static_cast<int32_t>(offset));
}

// Skips the rest of the count. The step is set to the result first, so Update no longer counts or
// calls UpdateResult on its own.
void ProfileGUIImpl::FinishSettle() {
    mStep = SETTLE_STEP_RESULT;
    for (NumberScroll* scroll : {&mDistanceScroll, &mScoreScroll, &mRecordScroll, &mPauseScroll}) {
        scroll->GoEnd();
    }
    // Moving the scrolls to their end does not write the labels, and Update no longer does so in
    // the result step, so the final numbers are written here straight from the run's data.
    if (ProfileManager::self != nullptr) {
        const GameData& data = ProfileManager::self->GetGameData();
        SettleSetNumber(mDistanceLab, data.distance);
        SettleSetNumber(mFractionLabel, data.curScore);
        SettleSetNumber(mRecordLab, data.finalScore);
    }
    UpdateResult();
}

// ---- The result ------------------------------------------------------------------------------------

void ProfileGUIImpl::UpdateResult() {
    SettleSetVisible(mScoreLab, true);
    if (mListBoxBeyondFriend != nullptr) {
        mListBoxBeyondFriend->SetAcceptHits(true);
    }
    // ShowPrivilegeAndCoins, ShowMarks and ShowNewAchievement read the profile without a check of
    // their own; this return is what keeps them from a null pointer.
    if (ProfileManager::self == nullptr) {
        return;
    }
    const GameData& data = ProfileManager::self->GetGameData();
    const auto friends = static_cast<int32_t>(mFriends.size());
    if (mFriendsNLabel != nullptr) {
        mFriendsNLabel->SetTextA(friends == 0 ? StrUtils::GetLocalizetionString("TEXT_You_Suprass_Nothing")
                                              : StrUtils::GetLocalizetionStringWithArgs("TEXT_You_Suprass_Friends", friends));
    }
    SettleSetNumber(mFriendNumberLab, static_cast<uint32_t>(friends));
    ShowPrivilegeAndCoins();
    SettleSetNumber(mFriendCoinLab, data.CalUpFriendBonus());
    ShowMarks();
    // The grade uses the distance and the score counted on the page, together with the star group
    // figures, which the count does not show.
    ShowLevelAnim(RatingPoints(data.maxStarGroupChain, data.starGroupsCompleted, data.distance, data.curScore));
    ShowNewAchievement();
    StartFriendHeadAnim();
    // Logs the texts the player actually sees rather than the values behind them; a dash stands
    // for a label the layout lacks.
    r3aLog("ProfileGUI: result: final score %s, best %s",
           mRecordLab != nullptr ? mRecordLab->GetTextA().c_str() : "-",
           mBestRecordLab != nullptr ? mBestRecordLab->GetTextA().c_str() : "-");
}

void ProfileGUIImpl::ShowPrivilegeAndCoins() {
    const GameData& data = ProfileManager::self->GetGameData();
    const PlayerData& player = ProfileManager::self->GetPlayerData();
    SettleSetVisible(mPiccViplogo, false);
    SettleSetVisible(mLabelcPercentVIP, false);
    // The platform's percentage counts only while the login carries a privilege; otherwise it is
    // 0, whatever value is stored.
    const uint32_t privilege = player.GetLoginPrivilege() != 0 ? player.GetPlatformValue() : 0;
    const int32_t platform = SettleLoginPlatform();
    if (privilege != 0 && platform != 0) {
        SettleSetVisible(mPiccViplogo, true);
        SettleSetVisible(mLabelcPercentVIP, true);
        if (mPiccViplogo != nullptr) {
            // Platform numbers start at 1 and frames at 0. The test for platform 0 above keeps
            // this from wrapping round to a huge index.
            mPiccViplogo->SetIndex(static_cast<uint32_t>(platform - 1));
        }
        if (mLabelcPercentVIP != nullptr) {
            const char* key = platform == TPlatformUtil::kPlatformOstrell ? "TEXT_Ostrell_privilege" : "TEXT_Zimo_privilege";
            mLabelcPercentVIP->SetTextA(StrUtils::GetLocalizetionStringWithArgs(key, privilege));
        }
    }
    SettleSetVisible(mLblPercent, false);
    SettleSetVisible(mPicMoneylogo, false);
    // Both percentages are added before they are applied: 10 from the platform and 20 from the
    // server show as "30%" and pay 30 percent once. The platform's part counts here even when its
    // logo stays hidden.
    const uint32_t bonus = privilege + data.serverBonus;
    if (bonus != 0) {
        SettleSetVisible(mLblPercent, true);
        SettleSetVisible(mPicMoneylogo, true);
        SettleSetNumber(mLblPercent, bonus, "%");
    }
    // Uses the points score, not the final score with its coefficients, as the base of the bonus.
    SettleSetNumber(mScoreLab, CoinsWithBonus(data.coinBonusTotal, bonus, data.curScore, data.coinBonusCoef));
}

// Shows at most one mark: the player's own best goes before the new-record seal. Exactly one of
// the share and confirm panels is switched on at the end.
void ProfileGUIImpl::ShowMarks() {
    const GameData& data = ProfileManager::self->GetGameData();
    SettleSetVisible(mSealPicture, false);
    SettleSetVisible(mHistoryBestPicture, false);
    const auto rankType = static_cast<int32_t>(data.gameMode);
    const RankData* own = SettleOwnRank(rankType);
    int32_t kind = 0;
    // An equal score counts too, so a run that matches the entry's stored best gets the mark.
    if (own != nullptr && data.finalScore >= own->GetMaxScoreRecord(rankType)) {
        SettleSetVisible(mHistoryBestPicture, true);
        kind = kShareKindBestScore;
    } else if (own != nullptr && data.newRecord) {
        // Without the player's own entry there is no list whose record the run could have beaten.
        SettleSetVisible(mSealPicture, true);
        kind = kShareKindNewRecord;
    } else {
        // With neither mark there is nothing to celebrate: the confirm panel comes up and the
        // shine and share offer are skipped.
        SettleSetVisible(mConfrimPanel, true);
        return;
    }
    SpawnParticle(GameStrDef::BESTRECTORD_PARTICLE_PATH);
    const uint32_t settledRuns = LocalSaveHelper::self != nullptr ? LocalSaveHelper::self->GetPlayCount() : 0;
    // Either a score above the threshold or enough runs played is sufficient. Without the save
    // helper the run count is 0, and the score alone can bring up the offer.
    if (data.finalScore > kShareOfferScore || settledRuns >= kShareOfferRuns) {
        if (mPiccShare != nullptr) {
            mPiccShare->SetIndex(SettleLoginPlatform() == TPlatformUtil::kPlatformZimo ? 1u : 0u);
        }
        SettleSetVisible(mPanShare, true);
        // Kept for the later send: SendFriendsShare, SendZoneShare and the server share all pass
        // this kind on.
        mShareKind = kind;
    } else {
        SettleSetVisible(mConfrimPanel, true);
    }
}

// The seal has two stages: a one-shot stamp animation, then a still frame, which OnEventAnimStop
// sets when the stamp has finished.
void ProfileGUIImpl::ShowLevelAnim(uint32_t ratingPoints) {
    mGradeIndex = GradeOf(ratingPoints);
    if (mLevelPicture == nullptr) {
        return;
    }
    // No frame is set while the stamp plays, so the finished seal does not show beneath it. Hiding
    // makes the Show below start afresh, and it also leaves the seal hidden when there is no
    // grade.
    mLevelPicture->SetIndex(NPGUIPictureCondition::kNoIndex);
    mLevelPicture->Hide(false);
    if (mGradeIndex < 0) {
        return;
    }
    // A table of more sections than seals shows the highest seal's stamp.
    const auto names = static_cast<int32_t>(std::size(kSettleGradeNames));
    // With four names, grade 5 plays entry 3, "Level_SS". Just the stamp is limited this way;
    // mGradeIndex keeps its value.
    const char* name = kSettleGradeNames[std::min(mGradeIndex, names - 1)];
    // Removes the stamp of an earlier result, so that the old one does not play along with the
    // new.
    mLevelPicture->DelFireAnimList();
    NPGUIActorRef* stamp = ActorAssistant::CreateGUIActorRef(GameStrDef::LEVEL_ACTOR_FILEPATH,
                                                             GameStrDef::LEVEL_ACTOR_FILENAME, name,
                                                             NPGUIEventType::Show, true);
    if (stamp != nullptr) {
        if (NP2DSActor* anim = stamp->GetActor()) {
            anim->SetLoop(false);
        }
        mLevelPicture->AddFireAnim(stamp);
    }
    // Comes after the stamp is attached, because it is the Show event that sets the stamp off.
    mLevelPicture->Show(true);
    // Without a stamp to play the seal rests on its frame at once.
    if (stamp == nullptr || stamp->GetActor() == nullptr) {
        mLevelPicture->SetIndex(static_cast<uint32_t>(mGradeIndex));
    }
}

// Announces the first new achievement that has a description and an icon. Items that fail a test
// are passed over, so one bad entry does not hide the next good one.
void ProfileGUIImpl::ShowNewAchievement() {
    AchievementModel& model = ProfileManager::self->GetAchievementModel();
    std::vector<AchievementItem>& fresh = model.GetNewAchieveVec();
    for (const AchievementItem& item : fresh) {
        if (item.kind != AchievementModel::kKindAnnounced) {
            continue;
        }
        const AchieveItemDesc* desc = model.GetAchieveItemDesc(item.id);
        if (desc == nullptr) {
            continue;
        }
        // The icon name is the base followed by the level, so level 2 adds "2" to the base.
        const std::string icon = desc->iconBase + std::to_string(item.level);
        // Owned by this pass of the loop, so the frame reference is deleted on every way out, the
        // skipped items included.
        std::unique_ptr<NPGUIFrameRef> frame(ActorAssistant::CreateGUIFrameRef(
            GameStrDef::ACHIEVE_FRAME_FILEPATH, GameStrDef::ACHIEVE_FRAME_FILENAME, icon));
        if (frame == nullptr || frame->GetFrame() == nullptr) {
            continue;
        }
        if (mLabAchieTitle != nullptr) {
            mLabAchieTitle->SetTextA(desc->name);
        }
        if (mLabAchieText != nullptr) {
            mLabAchieText->SetTextA(AchievementModel::FormatText(desc->valueText, item.value, kSettleAchieveTextBytes - 1));
        }
        if (mPicAchieve != nullptr) {
            mPicAchieve->SetBackFrame(*frame);
        }
        if (mPanAchigotit != nullptr) {
            mPanAchigotit->Show(true);
        }
        // Remembered for ShowSharePanel, which puts the announcement into the photo.
        mAchievementShown = true;
        break;
    }
    // The reference is to the model's own list, so this empties it there: items not announced now
    // are dropped and do not come up on a later page.
    fresh.clear();
}

// ---- Friend heads ------------------------------------------------------------------------------------

void ProfileGUIImpl::StartFriendHeadAnim() {
    // With no friends passed there is no timer to start, and the automatic scroll stays off.
    if (mFriends.empty()) {
        return;
    }
    mFriendHeadCount = 0;
    // A timer still running is removed first; its id would be overwritten below and could then no
    // longer be unregistered.
    StopFriendHeadTimer();
    if (TimerManager::self != nullptr) {
        // The timer brings in one head each FRIEND_HEAD_DIFF through OnShowFriendHead. The call to
        // release() gives up ownership of the slot here, so this function does not delete it.
        mFriendHeadTimer = TimerManager::self->RegisterTimer(
            NPMakeSlot(this, &ProfileGUIImpl::OnShowFriendHead).release(), FRIEND_HEAD_DIFF, true);
    }
    // The first head comes at once, without waiting for the timer. The check after it ends the
    // animation straight away when one head was all there was.
    AppearNewHead();
    CheckFriendHeadEnd();
}

void ProfileGUIImpl::AppearNewHead() {
    const uint32_t place = mFriendHeadCount;
    // Marked before the item is filled, because FillFriendItem reads the flag to decide whether
    // the face shows. The test keeps the write inside the array.
    if (place < kHeadPlaces) {
        mHeadShown[place] = 1;
    }
    if (place < mFriends.size() && mListBoxBeyondFriend != nullptr) {
        // The item is found by the account stored as its user text. When the list has no such item
        // yet, the flag above makes the face appear as soon as the list shows it.
        FillFriendItem(GUIUtils::GetItemByUserText(mListBoxBeyondFriend, mFriends[place]), place);
    }
    ++mFriendHeadCount;
}

void ProfileGUIImpl::OnShowFriendHead(unsigned int timerId) {
    (void)timerId;
    if (mFriendHeadCount < mFriends.size() && mFriendHeadCount <= kHeadPlaces - 1) {
        AppearNewHead();
    }
    CheckFriendHeadEnd();
}

// Ends the animation once every friend, or every one of the kHeadPlaces places, has a head. With 3
// friends and more places than that, it ends after the third.
void ProfileGUIImpl::CheckFriendHeadEnd() {
    if (mFriendHeadCount < mFriends.size() && mFriendHeadCount < kHeadPlaces) {
        return;
    }
    if (mListBoxBeyondFriend != nullptr) {
        // Takes back the touches UpdateResult allowed, now that the heads are in place.
        mListBoxBeyondFriend->SetAcceptHits(false);
    }
    StopFriendHeadTimer();
    // Friends beyond the visible places are brought into view by scrolling instead of one by one.
    if (mFriends.size() > kHeadPlaces) {
        mAutoScroll = true;
        mAutoScrollTime = 0.0f;
    }
}

// Id 0 means no timer, so calling this twice does no harm. The id is cleared even when the manager
// is already gone.
void ProfileGUIImpl::StopFriendHeadTimer() {
    if (mFriendHeadTimer != 0 && TimerManager::self != nullptr) {
        TimerManager::self->UnRegisterTimer(mFriendHeadTimer);
    }
    mFriendHeadTimer = 0;
}

void ProfileGUIImpl::OnEventListBoxItemShow(NPGUIEventArgs& args) {
    ProfileGUIDesign::OnEventListBoxItemShow(args);
    // The null test comes first because mListBoxBeyondFriend may be null too, and two null
    // pointers would compare as equal.
    if (args.sender == nullptr || args.sender != mListBoxBeyondFriend) {
        return;
    }
    // The event carries the item's pointer in param2 and its place in param1. A control of another
    // type becomes null in the cast, and FillFriendItem returns at once.
    FillFriendItem(NPDynamicCast<NPGUIListBoxAdvItem>(reinterpret_cast<NPGUIControl*>(args.param2)),
                   static_cast<uint32_t>(args.param1));
}

// Called both when the list shows an item and when a head's turn comes, so it sets the whole state
// of the place afresh each time.
void ProfileGUIImpl::FillFriendItem(NPGUIListBoxAdvItem* item, uint32_t place) {
    if (item == nullptr) {
        return;
    }
    auto* head = NPDynamicCast<NPGUIRemotePicture>(item->RecChildByName("Pic_FriendHead"));
    // A place shows a face (the friend's picture once it comes) only when a passed friend has
    // appeared there.
    const bool shown = place < mFriends.size() && (place >= kHeadPlaces || mHeadShown[place] != 0);
    if (head != nullptr) {
        // The item may still hold the face of its earlier use, which would show until the new
        // picture arrived.
        head->DeleteTexture();
        head->SetVisible(shown);
    }
    if (place >= mFriends.size()) {
        item->SetUserText(std::string());
        return;
    }
    const std::string& account = mFriends[place];
    // Set even while the face is still hidden: AppearNewHead and UserImage_CallBack both find the
    // item by this account.
    item->SetUserText(account);
    if (!shown) {
        return;
    }
    const RankData* entry =
        ProfileManager::self != nullptr ? ProfileManager::self->GetRankModel().GetExceedPlayerInfo(account) : nullptr;
    if (entry != nullptr && UserImageMgr::self != nullptr) {
        // Asks for the picture, which UserImage_CallBack puts in place. Passing the page along
        // lets the destructor withdraw its pending requests.
        UserImageMgr::self->SetContent(&ProfileGUIImpl::UserImage_CallBack, account, entry->GetLogoUrl(false), this);
    }
}

// Has no page of its own to work on, so it asks PanelCenter for the one in place now; a picture
// that arrives when there is none is ignored.
void ProfileGUIImpl::UserImage_CallBack(const std::string& id, int32_t result) {
    (void)result;
    if (PanelCenter::self == nullptr || UserImageMgr::self == nullptr) {
        return;
    }
    auto* page = NPDynamicCast<ProfileGUIImpl>(PanelCenter::self->GetPanel(ProfileGUIComp::kPanelType, false));
    if (page == nullptr || page->mListBoxBeyondFriend == nullptr) {
        return;
    }
    // Looked up again by account, since the item that asked for the picture may meanwhile show
    // another friend or be gone.
    NPGUIListBoxAdvItem* item = GUIUtils::GetItemByUserText(page->mListBoxBeyondFriend, id);
    auto* head = item != nullptr ? NPDynamicCast<NPGUIRemotePicture>(item->RecChildByName("Pic_FriendHead")) : nullptr;
    if (head != nullptr) {
        UserImageMgr::self->SetPictureContent(head, id);
    }
}

// ---- Touches ------------------------------------------------------------------------------------------

void ProfileGUIImpl::OnEventMouseDown(NPGUIEventArgs& args) {
    ProfileGUIDesign::OnEventMouseDown(args);
    // A touch gives the list over to the player. The scroll does not pick up again by itself.
    mAutoScroll = false;
}

void ProfileGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    ProfileGUIDesign::OnEventMouseClick(args);
    NPGUIControl* sender = args.sender;
    // Needed before the comparisons below: a null sender would equal the first button the layout
    // lacks and set off its action.
    if (sender == nullptr) {
        return;
    }
    if (sender == mReturnBtn) {
        if (ProfileGUIComp* owner = Owner()) {
            owner->QuitGame(QUIT_MENU_HALL);
        }
        // The page hides even when there is no owner to quit the game through.
        Hide(false);
    } else if (sender == mQuickStartBtn || sender == mBtnConfirm) {
        OnQuickStart();
    } else if (sender == mMainPanel) {
        // The first tap skips the count; once the result stands, further taps on the panel do
        // nothing.
        if (mStep != SETTLE_STEP_RESULT) {
            FinishSettle();
        }
    } else if (sender == mBtnShare) {
        OnShareButton();
    } else if (sender == mReturnButton) {
        HideSharePanel();
    } else if (sender == mBtnZimoFriend || sender == mBtnOstrellFriend) {
        ShareToFriends();
    } else if (sender == mBtnVistra || sender == mBtnOstrellZone) {
        ShareToZone();
    }
}

void ProfileGUIImpl::OnQuickStart() {
    ProfileGUIComp* owner = Owner();
    // Without a config the version counts as the debug one, so the button starts a new run.
    const GameVersion version = GameConfig::self != nullptr ? GameConfig::self->GetGameVersion() : GameVersionDebug;
    if (owner != nullptr) {
        // Login kind 2 is an offline one too.
        if (version == GameVersionGuest) {
            owner->QuitGame(QUIT_MENU_LOGIN);
        } else if (version == GameVersionDebug || static_cast<int32_t>(version) == 2) {
            owner->QuickStart();
        } else {
            // Any other version goes back to the main menu rather than directly into a run.
            owner->QuitGame(QUIT_MENU_MAIN_MENU);
        }
    }
    PostToAudioManager(EVENT_CATEGORY_ENTITY, EVENT_SOUND_QUIT_RUN);
}

void ProfileGUIImpl::OnShareButton() {
    PostToAudioManager(EVENT_CATEGORY_ENTITY, EVENT_SOUND_CAMERA_FLASH);
    if (mCameraTakeLabel == nullptr || mCameraTakeLabel->GetFireAnimList().empty()) {
        // No flash to wait for: the share layout opens at once.
        ShowSharePanel();
        return;
    }
    // Replays the flash. The share layout opens from OnEventAnimFire when the flash fires, not
    // from here.
    mCameraTakeLabel->Hide(false);
    mCameraTakeLabel->Show(true);
}

void ProfileGUIImpl::OnEventAnimFire(NPGUIEventArgs& args) {
    ProfileGUIDesign::OnEventAnimFire(args);
    if (args.sender != nullptr && args.sender == mCameraTakeLabel) {
        ShowSharePanel();
    }
}

void ProfileGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    ProfileGUIDesign::OnEventAnimStop(args);
    if (args.sender == nullptr) {
        return;
    }
    // The stamp has finished, so the seal now rests on the frame of its grade. A negative index
    // would turn into a huge one in the cast, hence the test.
    if (args.sender == mLevelPicture && mLevelPicture != nullptr && mGradeIndex >= 0) {
        mLevelPicture->SetIndex(static_cast<uint32_t>(mGradeIndex));
    } else if (args.sender == mCameraTakeLabel) {
        const auto* anim = dynamic_cast<const NPGUIAnimationEventArgs*>(&args);
        // Only the end of the show animation puts the flash label away; the end of its other
        // animations leaves it as it is.
        if (anim != nullptr && anim->eventType == NPGUIEventType::Show) {
            mCameraTakeLabel->SetVisible(false);
        }
    }
}

void ProfileGUIImpl::OnEventToggleClick(NPGUIEventArgs& args) {
    ProfileGUIDesign::OnEventToggleClick(args);
    if (args.sender == nullptr || args.sender != mChooseToggle) {
        return;
    }
    const bool pushed = mChooseToggle->GetPushed();
    // The two panels swap: pushed shows the friends passed, released the friends panel.
    SettleSetVisible(mPanBeyondFriends, pushed);
    SettleSetVisible(mFriendsPanel, !pushed);
}

// ---- Sharing ------------------------------------------------------------------------------------------

void ProfileGUIImpl::TakeScreenShot() {
    // A ticket of 0 means there is no capture. It is cleared first so that a failure below is not
    // taken for an earlier success.
    mCaptureTicket = 0;
    // The share buttons must not be in the photo. They go before the drawing and come back below
    // whether or not a capture was made.
    SettleSetVisible(mPanShareto, false);
    if (PhotoCreator::self != nullptr) {
        PhotoCreator::self->Begin();
        // The page draws itself once between Begin and EndAsync, so the capture gets the state
        // with the buttons hidden without waiting for the next frame.
        Render();
        const int32_t width = NPRender::sInstance != nullptr ? static_cast<int32_t>(NPRender::sInstance->GetResolutionW()) : 0;
        const int32_t height = NPRender::sInstance != nullptr ? static_cast<int32_t>(NPRender::sInstance->GetResolutionH()) : 0;
        mCaptureTicket = PhotoCreator::self->EndAsync(NPRect(0, 0, width, height));
    }
    SettleSetVisible(mPanShareto, true);
}

void ProfileGUIImpl::ShareToFriends() {
    if (mPendingShare != 0) {
        return; // one share at a time
    }
    // Tells OnShareSuccess which kind of share came through; a friends share does not use up the
    // zone one.
    mSocialSpace = false;
    // With a ticket the send waits for Update. Without photo support, or when the capture gave no
    // ticket, it goes out at once.
    if (SettleSupportsPhotoMessages()) {
        TakeScreenShot();
        if (mCaptureTicket != 0) {
            mPendingShare = 1;
            return;
        }
    }
    SendFriendsShare();
}

void ProfileGUIImpl::SendFriendsShare() {
    if (ShareUtils::self == nullptr || ProfileManager::self == nullptr) {
        return;
    }
    const GameData& data = ProfileManager::self->GetGameData();
    DataContainer& photo = PhotoCreator::self != nullptr ? PhotoCreator::self->GetPhoto() : SettleNoPhoto();
    ShareUtils::self->ShareToFriends(mShareKind, photo, static_cast<int32_t>(data.gameMode),
                                     SettleClampToInt(data.finalScore), std::string());
}

void ProfileGUIImpl::ShareToZone() {
    if (mPendingShare != 0) {
        return; // one share at a time
    }
    mSocialSpace = true;
    // The Ostrell platform takes the photo way even when it reports no support for photo messages.
    // Other platforms without that support share mode and score through the server instead.
    if (SettleLoginPlatform() == TPlatformUtil::kPlatformOstrell || SettleSupportsPhotoMessages()) {
        TakeScreenShot();
        if (mCaptureTicket != 0) {
            mPendingShare = 2;
            return;
        }
        SendZoneShare();
        return;
    }
    if (ShareUtils::self != nullptr && ProfileManager::self != nullptr) {
        const GameData& data = ProfileManager::self->GetGameData();
        ShareUtils::self->ShareToServer(mShareKind, static_cast<int32_t>(data.gameMode),
                                        SettleClampToInt(data.finalScore), std::string(), std::string());
    }
}

void ProfileGUIImpl::SendZoneShare() {
    if (ShareUtils::self != nullptr) {
        DataContainer& photo = PhotoCreator::self != nullptr ? PhotoCreator::self->GetPhoto() : SettleNoPhoto();
        ShareUtils::self->ShareToZone(mShareKind, photo);
    }
}

// Moves the figures by a distance relative to where they stand, so ShowSharePanel and
// HideSharePanel must pass equal and opposite amounts for them to come back to their places.
void ProfileGUIImpl::MoveActorsDown(float dy) {
    for (NPGUIControl* control : {mRoleAnimCtrl, mPetAnimCtrl, mMountPic, static_cast<NPGUIControl*>(mLevelPicture)}) {
        if (control != nullptr) {
            control->SetRenderRealY(control->GetRenderRealPT().y + dy);
        }
    }
}

// Rebuilds the page into the picture to be shared. HideSharePanel has to put back what is moved or
// hidden here, so a change to one needs its counterpart in the other.
void ProfileGUIImpl::ShowSharePanel() {
    mAutoScroll = false;
    const float renderHeight =
        NPRender::sInstance != nullptr ? static_cast<float>(NPRender::sInstance->GetResolutionH()) : 0.0f;
    const float logoHeight = mPanLogo != nullptr ? mPanLogo->GetRenderRealSZ().y : 0.0f;
    const float beyondHeight = mPanBeyondFriends != nullptr ? mPanBeyondFriends->GetRenderRealSZ().y : 0.0f;
    if (mMainPanel != nullptr && mSettlementAccounts != nullptr) {
        // The results block in the middle of the screen above the logo strip: its screen row, as
        // far from where it stands now as the main panel moves.
        const float top = (renderHeight - logoHeight - mSettlementAccounts->GetRenderRealSZ().y) / 2.0f;
        // On a screen 800 high with a logo strip of 100 and a results block of 300, the block's
        // top goes to row 200. That row is converted to the block's own coordinates before its
        // present position is subtracted.
        const float moveBy = GUIUtils::DesktopToRenderRealPT(mSettlementAccounts, NPVector2(0.0f, top)).y -
                             mSettlementAccounts->GetRenderRealPT().y;
        mMainPanel->SetRenderRealY(mMainPanel->GetRenderRealPT().y + moveBy);
    }
    // The figures go down by half the height of the friends panel.
    MoveActorsDown(beyondHeight / 2.0f);
    if (mAchievementShown && mPanAchigotit != nullptr) {
        // Still, in place: the photo must not catch it half way through its entrance.
        mPanAchigotit->Hide(false);
        mPanAchigotit->SetVisible(true);
        mPanAchigotit->SetRenderRealY(0.0f);
    }
    SettleSetVisible(mPanBeyondFriends, false);
    if (mPanLogo != nullptr) {
        // Along the bottom of the photo, which is the whole screen, wherever the page sits on it,
        // and from edge to edge of a screen wider than the design's.
        mPanLogo->SetVisible(true);
        const float renderWidth =
            NPRender::sInstance != nullptr ? static_cast<float>(NPRender::sInstance->GetResolutionW()) : 0.0f;
        // Widened before the position is worked out; a strip already wide enough keeps its width.
        if (mPanLogo->GetRenderRealSZ().x < renderWidth) {
            mPanLogo->SetRenderRealW(renderWidth);
        }
        const NPVector2 at =
            GUIUtils::DesktopToRenderRealPT(mPanLogo, NPVector2(0.0f, renderHeight - logoHeight));
        mPanLogo->SetRenderRealX(at.x);
        mPanLogo->SetRenderRealY(at.y);
    }
    SettleSetVisible(mPanShare, false);
    // The way back and the way on lie under the strip on the design's shape; on a taller screen the
    // strip lies lower than they do, so they go while the layout is open rather than peek out.
    SettleSetVisible(mReturnBtn, false);
    SettleSetVisible(mQuickStartBtn, false);
    // The share box carries its own mode plate: one plate in the photo.
    SettleSetVisible(mModePictureCondition, false);
    if (mLabUsername != nullptr) {
        // The nickname comes from the classic rank entry whatever mode was played; without that
        // entry the label gets an empty name.
        const RankData* own = SettleOwnRank(RANK_TYPE_CLASSIC);
        GUIUtils::SetTrimLabelWithDot(mLabUsername, own != nullptr ? own->nickname : std::string());
    }
    if (mPanBeyondFriends != nullptr) {
        // Saved before the panel is moved to the share box, for HideSharePanel to restore.
        const NPVector2 saved = mPanBeyondFriends->GetRenderRealPT();
        mSavedBeyondX = saved.x;
        mSavedBeyondY = saved.y;
        if (mDummyFriendHeadsPosition != nullptr) {
            // The marker's position is on the screen while the panel is placed in its own
            // coordinates, so the point has to be converted.
            const NPVector2 target = GUIUtils::DesktopToRenderRealPT(
                mPanBeyondFriends, GUIUtils::GetAbsRenderRealPT(mDummyFriendHeadsPosition));
            mPanBeyondFriends->SetRenderRealX(target.x);
            mPanBeyondFriends->SetRenderRealY(target.y);
        }
    }
    if (mChooseToggle != nullptr) {
        // Set to match the panel shown below, since OnEventToggleClick ties the pushed state to
        // the friends passed.
        mChooseToggle->SetPushed(true, false);
    }
    SettleSetVisible(mPanBeyondFriends, true);
    SettleSetVisible(mShareBox, true);
    SettleSetVisible(mFriendsPanel, false);
    SettleSetVisible(mEntireBox, false);
    SettleSetVisible(mPanShareto, true);
    const int32_t platform = SettleLoginPlatform();
    SettleSetVisible(mPanOstrell, platform == TPlatformUtil::kPlatformOstrell);
    SettleSetVisible(mPanZimo, platform == TPlatformUtil::kPlatformZimo);
    // After a zone share has succeeded the live buttons give way to their "Un" panels, so it is
    // not offered again on this page.
    SettleSetVisible(mPanOstrellZoneUn, mSocialSpaceDone);
    SettleSetVisible(mPanVistraUn, mSocialSpaceDone);
    SettleSetVisible(mPanVistra, !mSocialSpaceDone);
    SettleSetVisible(mPanOstrellZone, !mSocialSpaceDone);
    SettleSetVisible(mBeyondCoinPanel, false);
    SettleSetVisible(mBeyondFriendsPanel, true);
    // With nobody passed the other panel is used, and the toggle is disabled because it would
    // switch to an empty row.
    if (mFriends.empty()) {
        SettleSetVisible(mPanBeyondFriends, false);
        SettleSetVisible(mFriendsPanel, true);
        if (mChooseToggle != nullptr) {
            mChooseToggle->SetPushed(false, false);
            mChooseToggle->SetEnable(false);
        }
    }
    // Stops new sparkles and ends the running ones, so that none is caught in the photo.
    mStarEffectOn = false;
    if (ParticleManager::self != nullptr) {
        ParticleManager::self->FinishLayerParticle(PARTICLE_LAYER_DISPLAY);
    }
}

void ProfileGUIImpl::HideSharePanel() {
    const float beyondHeight = mPanBeyondFriends != nullptr ? mPanBeyondFriends->GetRenderRealSZ().y : 0.0f;
    if (mMainPanel != nullptr) {
        // The main panel's normal place is 0, so it is set back outright without keeping the
        // distance it was moved by.
        mMainPanel->SetRenderRealY(0.0f);
    }
    // The same half height as in ShowSharePanel, with the sign turned round.
    MoveActorsDown(-beyondHeight / 2.0f);
    SettleSetVisible(mPanShare, true);
    SettleSetVisible(mReturnBtn, true);
    SettleSetVisible(mQuickStartBtn, true);
    SettleSetVisible(mModePictureCondition, true);
    SettleSetVisible(mPanShareto, false);
    SettleSetVisible(mPanLogo, false);
    // The announcement has had its time and does not return with the results.
    SettleSetVisible(mPanAchigotit, false);
    if (mPanBeyondFriends != nullptr) {
        mPanBeyondFriends->SetVisible(true);
        mPanBeyondFriends->SetRenderRealX(mSavedBeyondX);
        mPanBeyondFriends->SetRenderRealY(mSavedBeyondY);
    }
    SettleSetVisible(mShareBox, false);
    SettleSetVisible(mEntireBox, true);
    SettleSetVisible(mFriendsPanel, false);
    SettleSetVisible(mBeyondCoinPanel, true);
    SettleSetVisible(mBeyondFriendsPanel, false);
    mStarEffectOn = true;
    mStarCountdown = 0.0f;
}

// Closes the share layout after either kind of share, but marks the zone as done only for a share
// that ShareToZone began.
void ProfileGUIImpl::OnShareSuccess() {
    if (mSocialSpace) {
        SettleSetVisible(mPanOstrellZoneUn, true);
        SettleSetVisible(mPanVistraUn, true);
        SettleSetVisible(mPanVistra, false);
        SettleSetVisible(mPanOstrellZone, false);
        // Outlasts the layout: ShowSharePanel reads it the next time it opens.
        mSocialSpaceDone = true;
        mSocialSpace = false;
    }
    HideSharePanel();
}

// ---- Hiding ---------------------------------------------------------------------------------------------

void ProfileGUIImpl::OnHide(NPGUIEventArgs& args) {
    ParticleGUIInterface::OnHide(args);
    mRecordScroll.Reset();
    mPauseScroll.Reset();
    mDistanceScroll.Reset();
    // These are switched on by the result or the share layout, and OnShow does not hide them, so
    // they would otherwise still stand there when the next count begins.
    for (NPGUIControl* control :
         {static_cast<NPGUIControl*>(mConfrimPanel), static_cast<NPGUIControl*>(mHistoryBestPicture),
          static_cast<NPGUIControl*>(mSealPicture), static_cast<NPGUIControl*>(mPanShare),
          static_cast<NPGUIControl*>(mPanShareto), static_cast<NPGUIControl*>(mPiccViplogo),
          static_cast<NPGUIControl*>(mLabelcPercentVIP), static_cast<NPGUIControl*>(mLblPercent),
          static_cast<NPGUIControl*>(mPicMoneylogo)}) {
        SettleSetVisible(control, false);
    }
    mStarEffectOn = false;
    if (ParticleManager::self != nullptr) {
        ParticleManager::self->FinishLayerParticle(PARTICLE_LAYER_DISPLAY);
    }
    // The idle step has no case in Update, so nothing counts until OnShow starts again.
    mStep = SETTLE_STEP_IDLE;
}

} // namespace HalvornGame

// Builds the page from its layout file, whereas Create below makes a bare page with nothing
// loaded.
NPGUIWindow* ProfileGUIDesign::CreateInstance() {
    return HalvornGame::BuildRunPage<HalvornGame::ProfileGUIImpl>(kLayoutFile);
}

NPGUIWindow* ProfileGUIDesign::Create() {
    return new HalvornGame::ProfileGUIImpl();
}
