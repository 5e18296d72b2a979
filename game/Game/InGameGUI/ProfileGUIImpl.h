#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NumberScroll.h"
#include "ProfileGUIDesign.h"

class NPGUIListBoxAdvItem;

namespace HalvornGame {

class ProfileGUIComp;
class RatingModel;

// The run settlement page: the distance and score count up, then the coins with their bonus,
// the grade seal, a best-score or new-record mark, the friends passed with their pictures and a
// new achievement; it offers sharing (a photo of the page) or the way on.
class ProfileGUIImpl : public ::ProfileGUIDesign {
public:
    NP_DECLARE_RTTI

    enum SettleStep : int32_t {
        SETTLE_STEP_IDLE = 0,
        SETTLE_STEP_DISTANCE = 1,
        SETTLE_STEP_SCORE = 2,
        SETTLE_STEP_PAUSE = 3,
        SETTLE_STEP_RESULT = 4,
    };

    static constexpr float STAR_PARTICLE_DIFF = 1.0f;
    static constexpr float FRIEND_HEAD_DIFF = 0.08f;
    // Heads that appear one by one; the others come with the list's scrolling.
    static constexpr uint32_t kHeadPlaces = 4;
    static constexpr int32_t kShareKindBestScore = 3;
    static constexpr int32_t kShareKindNewRecord = 2;
    static constexpr uint32_t kShareOfferScore = 10000;
    static constexpr uint32_t kShareOfferRuns = 5;

    ProfileGUIImpl();
    ~ProfileGUIImpl() override;

    // The measures taken once the page is loaded (or built bare): the star effects' places.
    void BindControls();

    void Update(float seconds) override;
    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnShow(NPGUIEventArgs& args) override;
    void OnHide(NPGUIEventArgs& args) override;
    void OnEventMouseDown(NPGUIEventArgs& args) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventAnimStop(NPGUIEventArgs& args) override;
    void OnEventAnimFire(NPGUIEventArgs& args) override;
    void OnEventToggleClick(NPGUIEventArgs& args) override;
    void OnEventListBoxItemShow(NPGUIEventArgs& args) override;

    // A share went through: a social space is marked as shared, and the share layout closes.
    void OnShareSuccess();
    void ShowSharePanel();
    void HideSharePanel();

    // The number of count-up updates for an amount counted per unit: truncated to 16 bits, at
    // least 1.
    static int32_t CountUpdates(uint32_t amount, uint32_t perUpdate);
    // Coins earned plus the bonus percent of the points' coins, in single precision as shown;
    // the whole part, kept within 0..UINT32_MAX.
    static uint32_t CoinsWithBonus(uint32_t coins, uint32_t bonusPercent, uint32_t points,
                                   float coinPerPoint);
    // The grade's rating points of a run.
    static uint32_t RatingPoints(uint32_t longestStreak, uint32_t fullGroups, uint32_t distance,
                                 uint32_t points);
    // The grade of the rating points by the rating table: the last section whose threshold they
    // reach (the first below every threshold); -1 without sections.
    static int32_t GradeOf(const RatingModel& ratings, uint32_t ratingPoints);
    // The same by the configuration's table; -1 without one.
    static int32_t GradeOf(uint32_t ratingPoints);
    // The picture callback of a friend's head: the settlement page, if it still exists, puts it
    // into the item showing that friend.
    static void UserImage_CallBack(const std::string& id, int32_t result);

    SettleStep GetStep() const { return mStep; }
    int32_t GetShareKind() const { return mShareKind; }
    int32_t GetGradeIndex() const { return mGradeIndex; }
    uint32_t GetFriendHeadTimer() const { return mFriendHeadTimer; }
    uint32_t GetFriendHeadCount() const { return mFriendHeadCount; }
    bool IsHeadShown(uint32_t place) const { return place < kHeadPlaces && mHeadShown[place] != 0; }
    bool IsAutoScrolling() const { return mAutoScroll; }
    bool IsStarEffectOn() const { return mStarEffectOn; }
    // Where the star effect of point 0..2 starts, in screen pixels.
    NPVector2 GetStarEffectPoint(int point) const {
        return point >= 0 && point < kFirePoints ? NPVector2(mFirePoints[point][0], mFirePoints[point][1])
                                                 : NPVector2(0.0f, 0.0f);
    }
    bool IsSocialSpaceDone() const { return mSocialSpaceDone; }

private:
    ProfileGUIComp* Owner() const;
    void SwitchStep(SettleStep step);
    void FinishSettle();
    void UpdateResult();
    void ShowPrivilegeAndCoins();
    void ShowMarks();
    void ShowLevelAnim(uint32_t ratingPoints);
    void ShowNewAchievement();
    void StartFriendHeadAnim();
    void AppearNewHead();
    void OnShowFriendHead(unsigned int timerId);
    void CheckFriendHeadEnd();
    void FillFriendItem(NPGUIListBoxAdvItem* item, uint32_t place);
    void StopFriendHeadTimer();
    void UpdateAutoScroll(float seconds);
    void UpdateStarEffects(float seconds);
    void SetActors();
    void OnQuickStart();
    void OnShareButton();
    void ShareToFriends();
    void ShareToZone();
    // The screen's picture; encoded off the frame, its share goes out once it is (Update).
    void TakeScreenShot();
    void SendFriendsShare();
    void SendZoneShare();
    void MoveActorsDown(float dy);
    void MeasureFirePoints();

    NumberScroll mDistanceScroll;
    NumberScroll mScoreScroll;
    NumberScroll mRecordScroll;
    NumberScroll mPauseScroll;
    SettleStep mStep = SETTLE_STEP_IDLE;
    int32_t mGradeIndex = -1;
    float mStarCountdown = 0.0f;
    bool mStarEffectOn = false;
    float mFirePoints[kFirePoints][2] = {};
    int32_t mShareKind = kShareKindNewRecord;
    uint32_t mFriendHeadTimer = 0;
    uint32_t mSecondTimer = 0; // never started; unregistered with the other for symmetry
    uint8_t mHeadShown[kHeadPlaces] = {};
    uint32_t mFriendHeadCount = 0;
    bool mAchievementShown = false;
    float mSavedBeyondX = 0.0f;
    float mSavedBeyondY = 0.0f;
    bool mAutoScroll = false;
    float mAutoScrollTime = 0.0f;
    bool mSocialSpace = false;
    bool mSocialSpaceDone = false;
    // The share waiting for its picture (0 none, 1 friends, 2 social space) and the capture's ticket.
    int mPendingShare = 0;
    uint32_t mCaptureTicket = 0;
    // The friends passed in this run, in the run data's order.
    std::vector<std::string> mFriends;
};

} // namespace HalvornGame
