/*
 * Fills the match result page from a challenge record and answers its buttons and the share panel.
 * ShowPvpResult does the main work: it seats the player on page side 0 whichever side of the
 * record they hold, takes the outcome from PvpPageRules::ViewResult, and leaves the match kind and
 * the win behind for later calls. ReqClose reads that kind to choose its close code, and the
 * screenshot hooks read the win to find the loser's panel. The buttons act outside the page,
 * through posted events or the owner component.
 */
#include "PvpResultGUIImpl.h"

#include <cstdlib>
#include <string>

#include "ChanllengeData.h"
#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "NPGUIActorKeyCtrlMove.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "PetManager.h"
#include "ProfileManager.h"
#include "PvpPageRules.h"
#include "PvpPlayerSides.h"
#include "PvpResultGUIComp.h"
#include "RunEventPost.h"
#include "TextModel.h"
#include "r3aLog.h"

NPGUIWindow* PvpResultGUIDesign::Create() {
    return new HalvornGame::PvpResultGUIImpl();
}

namespace HalvornGame {

namespace {

// Sound cues of the sound tables.
constexpr int32_t kResultLostCue = 439;
constexpr int32_t kResultWonCue = 440;
constexpr int32_t kResultShareKind = 7;

} // namespace

NP_IMPLEMENT_RTTI(PvpResultGUIImpl, ::PvpResultGUIDesign)

PvpResultGUIImpl::~PvpResultGUIImpl() {
    ClearOwner();
}

void PvpResultGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    PvpResultGUIDesign::OnLoadChildren(args);
    BindSides(*this);
    for (int side = 0; side < 2; ++side) {
        // The layout counts the captions from 1 and the code counts sides from 0, so side 0 takes
        // Lab_DistanceCaption1. No cast is needed, since the page only shows or hides them.
        mDistanceCaption[side] = RecChildByName("Lab_DistanceCaption" + std::to_string(side + 1));
    }
}

// Writes one run's score and distance to the labels of a page side. The side must be 0 or 1 and
// run must not be null; neither is checked. The values are stored unsigned but printed signed, and
// a score of 0 is printed, unlike a distance of 0.
void PvpResultGUIImpl::SetResult(int side, const uint32_t* run) {
    if (mLabRecord[side] != nullptr) {
        mLabRecord[side]->SetTextA(std::to_string(static_cast<int32_t>(run[ChanllengeData::kRunScore])));
    }
    // No run ends before its first metre: a distance of 0 is one the server's record does not
    // carry, and the page shows none rather than a made-up 0.
    const uint32_t distance = run[ChanllengeData::kRunDistance];
    if (mLabDistance[side] != nullptr) {
        mLabDistance[side]->SetTextA(distance != 0 ? std::to_string(static_cast<int32_t>(distance))
                                                   : std::string());
    }
    // Both calls also turn the controls on again, so a later result with a distance undoes the
    // hiding left by one without.
    SetVisibleNow(mLabDistance[side], distance != 0);
    SetVisibleNow(mDistanceCaption[side], distance != 0);
}

// With a null record only mInRun changes: mMatchKind and mWon keep their earlier values, so a
// later close or screenshot still follows the last result shown.
void PvpResultGUIImpl::ShowPvpResult(ChanllengeData* data, bool inRun) {
    mInRun = inRun;
    if (data != nullptr) {
        mMatchKind = data->matchKind;
        const std::string me =
            ProfileManager::self != nullptr ? ProfileManager::self->GetAccountId() : std::string();
        const int32_t mode = ProfileManager::self != nullptr
                                 ? static_cast<int32_t>(ProfileManager::self->GetGameData().gameMode)
                                 : 0;
        // An id that differs from side A's counts as side B. If the player is side B, sideB fills
        // page side 0, and firstRun, which belongs to side A, goes to page side 1 with its owner.
        const bool meFirst = data->sideA.accountId == me;
        SetPlayerInfo(0, meFirst ? data->sideA : data->sideB);
        SetPlayerInfo(1, meFirst ? data->sideB : data->sideA);
        SetResult(meFirst ? 0 : 1, data->firstRun);
        SetResult(meFirst ? 1 : 0, data->secondRun);
        const uint32_t* mine = meFirst ? data->firstRun : data->secondRun;
        const uint32_t* theirs = meFirst ? data->secondRun : data->firstRun;
        r3aLog("PvpResultGUIImpl: winner \"%s\", scores %d and %d, distances %u and %u",
               data->resultText.c_str(), static_cast<int32_t>(mine[ChanllengeData::kRunScore]),
               static_cast<int32_t>(theirs[ChanllengeData::kRunScore]), mine[ChanllengeData::kRunDistance],
               theirs[ChanllengeData::kRunDistance]);

        // The outcome is worked out once here. Banners, bonus panels, tip, moving panel and sound
        // all read this view, so they cannot disagree about who won.
        const PvpPageRules::ResultView view =
            PvpPageRules::ViewResult(*data, me, mode, PetManager::GetPVPPointBonus());
        SetVisibleNow(mBtnRevenge, view.revenge);
        SetVisibleNow(mPicRevenge, view.revenge);
        SetVisibleNow(mBtnConfirm, view.confirm);
        SetVisibleNow(mPicConfirm, view.confirm);
        // Back has no flag of its own: it appears exactly when revenge does.
        SetVisibleNow(mBtnBack, view.revenge);

        // All four banners are turned off before the matching ones start, so showing a second
        // result cannot leave the first one's banner up.
        for (NPGUIPicture* banner : {mWinPicture, mLostPicture, mNpcWinPicture, mNpcLostPicture}) {
            PvpAnimate(banner, false);
        }
        PvpAnimate(view.won ? mNpcWinPicture : mNpcLostPicture, true);
        PvpAnimate(view.won ? mWinPicture : mLostPicture, true);
        if (mPicConYourWinLose != nullptr) {
            // The index follows the player's own outcome: 1 for a win, 0 for a loss.
            mPicConYourWinLose->SetIndex(view.won ? 1 : 0);
        }
        // A negative modeIndex leaves the picture as it is. The test has to come before the cast,
        // which would turn -1 into 4294967295.
        if (mPicConModeShow != nullptr && view.modeIndex >= 0) {
            mPicConModeShow->SetIndex(static_cast<uint32_t>(view.modeIndex));
        }

        PvpAnimate(mLabConFriendEven, false);
        const std::string reward = "+" + std::to_string(view.reward);
        const std::string points = "+" + std::to_string(view.points);
        // The world panel has a label for each amount, so it is used when both are due; the friend
        // panel has a single label and shows one of them.
        if (view.bothBonuses) {
            SetVisibleNow(mPanWorldBonus, true);
            SetVisibleNow(mPanFriendBonus, false);
            if (mPicConGoldDiamond2 != nullptr) {
                mPicConGoldDiamond2->SetIndex(data->rewardCurrency);
            }
            if (mLabScore2 != nullptr) {
                mLabScore2->SetTextA(points);
            }
            if (mLabReward2 != nullptr) {
                mLabReward2->SetTextA(reward);
            }
        } else {
            SetVisibleNow(mPanFriendBonus, true);
            SetVisibleNow(mPanWorldBonus, false);
            // The reward goes before the points. A reward of 50 with 10 points shows "+50" and the
            // currency picture; a reward of 0 with 10 points shows "+10" and the point picture.
            if (view.reward >= 1 || view.points >= 1) {
                const bool isReward = view.reward >= 1;
                SetVisibleNow(mPicConGoldDiamond1, isReward);
                if (isReward && mPicConGoldDiamond1 != nullptr) {
                    mPicConGoldDiamond1->SetIndex(data->rewardCurrency);
                }
                SetVisibleNow(mPicPoint, !isReward);
                if (mLabBonus != nullptr) {
                    mLabBonus->SetTextA(isReward ? reward : points);
                }
            } else {
                if (view.evenText) {
                    if (mLabConFriendEven != nullptr) {
                        mLabConFriendEven->SetIndex(view.evenIndex);
                    }
                    PvpAnimate(mLabConFriendEven, true);
                }
                // With no amount to show, the friend panel turned on above goes off again.
                SetVisibleNow(mPanFriendBonus, false);
            }
        }

        // An empty list empties the text, won or lost: an earlier result's text never stays.
        const TextModel* texts = ConfigCenter::self != nullptr ? ConfigCenter::self->GetTextModel() : nullptr;
        if (mLabTips != nullptr) {
            std::string tip;
            if (texts != nullptr) {
                const auto& list = texts->GetMatchResultTips(view.textKind);
                if (!list.empty()) {
                    // The remainder keeps the index inside the list: with 3 tips, a random 7 picks
                    // index 1. The emptiness test above is required, as a remainder by zero is
                    // undefined.
                    const std::string& text = list[static_cast<size_t>(std::rand()) % list.size()].text;
                    const std::string& localised = texts->GetTextContent(text);
                    // The entry's text serves as the lookup key; if that finds no content, the
                    // entry itself is shown.
                    tip = localised.empty() ? text : localised;
                }
            }
            mLabTips->SetTextA(tip);
        }

        // The loser's panel moves in, the winner's rests.
        NPGUIControl* moving = view.won ? mPanYourProfile : mPanMyProfile;
        NPGUIControl* resting = view.won ? mPanMyProfile : mPanYourProfile;
        if (moving != nullptr) {
            moving->SetShowAnimPlay();
        }
        // An earlier result may have set this panel moving, so its controller is reset. A panel
        // can lack a move controller, hence the second test.
        if (resting != nullptr && resting->GetMoveCtrl() != nullptr) {
            resting->GetMoveCtrl()->Reset();
            resting->GetMoveCtrl()->UpdateControl();
        }
        mWon = view.won;
        // The cue number is sent as the event id itself, with no payload.
        PostToEntityManager(EVENT_CATEGORY_ENTITY, mWon ? kResultWonCue : kResultLostCue);
    }
    PostToGUIManager(EVENT_CATEGORY_ENTITY, EVENT_SHARE_PANEL_PREPARE);
}

// Buttons are told apart by pointer. The early return on a null sender matters: a button missing
// from the layout is null too, and would otherwise match and close the page.
void PvpResultGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    PvpResultGUIDesign::OnEventButtonClick(args);
    NPGUIControl* sender = args.sender;
    if (sender == nullptr) {
        return;
    }
    if (sender == mBtnConfirm || sender == mBtnBack) {
        ReqClose();
    } else if (sender == mBtnRevenge) {
        ReqChallengeAgain();
    } else if (sender == mBtnShare) {
        Share();
    }
}

void PvpResultGUIImpl::ReqClose() {
    // The kind comes from the last record shown, because the page keeps no pointer to the record.
    int32_t closed = PvpPageRules::ClosedTarget(mMatchKind);
    PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_MATCH_RESULT_QUIT, &closed);
}

void PvpResultGUIImpl::ReqChallengeAgain() {
    // A page without an owner, or with an owner of another class, ignores the button.
    if (auto* owner = dynamic_cast<PvpResultGUIComp*>(mOwner)) {
        owner->Challenge();
    }
}

void PvpResultGUIImpl::Share() {
    // The request lives in the page, so the pointer sent with the event stays valid as long as the
    // page does. Starting from a fresh value drops anything left by an earlier share.
    mShareData = StartShareData();
    mShareData.rankType = ProfileManager::self != nullptr
                              ? static_cast<int32_t>(ProfileManager::self->GetGameData().gameMode)
                              : 0;
    mShareData.shareKind = kResultShareKind;
    mShareData.caller = this;
    PostToGUIManager(EVENT_CATEGORY_ENTITY, EVENT_SHARE_REQUEST, &mShareData);
}

// The buttons stay off until OnShareDone turns them on again.
void PvpResultGUIImpl::OnShowSharePanel() {
    PvpAnimate(mPanButtons, false);
}

void PvpResultGUIImpl::OnShareDone() {
    PvpAnimate(mPanButtons, true);
}

// Before any result is shown mWon is false, so this gives the player's own panel. The result is
// null when the layout lacks the panel.
NPGUIControl* PvpResultGUIImpl::LoserPanel() const {
    return mWon ? mPanYourProfile : mPanMyProfile;
}

// Resets the panel that ShowPvpResult set moving; the winner's was already reset there.
void PvpResultGUIImpl::OnBeforeScreenShot() {
    NPGUIControl* loser = LoserPanel();
    if (loser != nullptr && loser->GetMoveCtrl() != nullptr) {
        loser->GetMoveCtrl()->Reset();
        loser->GetMoveCtrl()->UpdateControl();
    }
}

void PvpResultGUIImpl::OnAfterScreenShot() {
    // The panel is put straight into the pose where its animation ends, as the player saw it
    // before the capture, rather than moving in again: its clock is set past the last key of the
    // other player's panel (60 ms a key there, longer than the clock's own key frames).
    NPGUIControl* loser = LoserPanel();
    NPGUIActorKeyCtrlMove* move = loser != nullptr ? loser->GetMoveCtrl() : nullptr;
    if (move == nullptr) {
        return;
    }
    const NPGUIActorKeyCtrlMove* measure =
        mPanYourProfile != nullptr ? mPanYourProfile->GetMoveCtrl() : nullptr;
    // The length is measured on the other player's panel even when the player's own is the one
    // moved. A last key of 20 gives 20 * 0.060 = 1.2 seconds; without keys the time is 0.
    const uint32_t lastKey =
        measure != nullptr && !measure->GetFrames().empty() ? measure->GetFrames().back() : 0;
    constexpr float kKeySeconds = 0.060f;
    move->Reset();
    // Play is on for this single update and off again after it, so the panel stays in the pose it
    // reached.
    move->SetPlay(true);
    move->Update(static_cast<float>(lastKey) * kKeySeconds);
    move->SetPlay(false);
}

} // namespace HalvornGame
